#include "view2d/program_pane.h"

#include <QBrush>
#include <QFontDatabase>
#include <QListView>

namespace kelvora {

void CProgramModel::SetText(const std::vector<char>& buffer) {
  beginResetModel();
  index_.Build(buffer.data(), static_cast<int32_t>(buffer.size()));
  currentLine_ = 0;
  digits_ = QString::number(std::max(index_.LineCount(), 1)).size();
  endResetModel();
}

void CProgramModel::SetCurrentLine(int32_t line) {
  if (line == currentLine_) return;
  const int32_t before = currentLine_;
  currentLine_ = line;
  for (int32_t changed : {before, line}) {
    if (changed >= 1 && changed <= index_.LineCount()) {
      const QModelIndex row = createIndex(changed - 1, 0);
      emit dataChanged(row, row, {Qt::BackgroundRole});
    }
  }
}

int CProgramModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : index_.LineCount(); }

QVariant CProgramModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int32_t line = index.row() + 1;
  if (role == Qt::DisplayRole) {
    const std::string_view text = index_.Line(line);
    // Tool paths are ASCII; anything above 127 shows as Latin-1, never as a decoding error.
    return QStringLiteral("%1  %2")
        .arg(line, digits_)
        .arg(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  }
  if (role == Qt::BackgroundRole && line == currentLine_) return QBrush(QColor(255, 230, 120));
  return {};
}

CProgramPane::CProgramPane(const CKelvoraDoc& doc, const CuttingSession& session, QWidget* parent)
    : QDockWidget(QStringLiteral("Program"), parent), doc_(doc), session_(session) {
  setObjectName(QStringLiteral("ProgramPane"));
  list_ = new QListView(this);
  list_->setModel(&model_);
  // Every row as high as the first: the view never measures a million rows.
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setWidget(list_);
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit RunToLineRequested(index.row() + 1);
  });
  // The run pumps events between its moves, so the timer follows it while it cuts.
  followTimer_.setInterval(100);
  connect(&followTimer_, &QTimer::timeout, this, &CProgramPane::Follow);
  followTimer_.start();
}

void CProgramPane::Follow() {
  const DocumentData& d = doc_.data();
  if (d.toolPathBuffer.data() != indexedData_ || d.toolPathBuffer.size() != indexedSize_) {
    indexedData_ = d.toolPathBuffer.data();
    indexedSize_ = d.toolPathBuffer.size();
    model_.SetText(d.toolPathBuffer);
  }
  if (!isVisible()) return;
  const std::optional<int32_t> offset = session_.CurrentCommandOffset();
  // Nothing cut yet (the tool path's start, or after Redo): no line is current.
  const int32_t line = offset ? model_.lines().LineOf(*offset) : 0;
  if (line == model_.currentLine()) return;
  model_.SetCurrentLine(line);
  if (line > 0) list_->scrollTo(model_.index(line - 1, 0), QAbstractItemView::PositionAtCenter);
}

}  // namespace kelvora
