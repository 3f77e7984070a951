/*
 * Shows the findings it is handed in two lists, one row per kind of check and one row per hit,
 * under a heading that sums them up. ShowFindings() replaces the whole content on each call, and
 * the window keeps no findings besides the list items. Each hit row carries its line number as
 * item data; a double click reads it back and emits lineChosen(), and whoever is connected starts
 * the run.
 */
#include "view2d/checks_window.h"

#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "render2d/check_overlay.h"

namespace kelvora {
namespace {

// The colour is packed with red in the lowest byte, then green, then blue: 0xFF8000 gives red 0,
// green 128, blue 255. Bits above these are ignored.
QIcon Swatch(CheckKind kind) {
  const uint32_t c = CheckKindColor(kind);
  QPixmap pixmap(12, 12);
  pixmap.fill(
      QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)));
  return QIcon(pixmap);
}

// Fixed notation with three decimals, so 12.5 reads "12.500" and 0.0004 reads "0.000".
QString Volume(double mm3) { return QString::number(mm3, 'f', 3); }

}  // namespace

CChecksWindow::CChecksWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Checks"));
  setObjectName(QStringLiteral("checksWindow"));
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(this);
  heading_->setWordWrap(true);
  layout->addWidget(heading_);
  summaries_ = new QTreeWidget(this);
  summaries_->setObjectName(QStringLiteral("checkSummaries"));
  summaries_->setRootIsDecorated(false);
  summaries_->setHeaderLabels({QStringLiteral("Check"), QStringLiteral("Moves"), QStringLiteral("Material (mm\u00b3)"),
                               QStringLiteral("First line")});
  summaries_->setMaximumHeight(150);
  layout->addWidget(summaries_);
  hits_ = new QTreeWidget(this);
  hits_->setObjectName(QStringLiteral("checkHits"));
  hits_->setRootIsDecorated(false);
  hits_->setHeaderLabels(
      {QStringLiteral("Check"), QStringLiteral("Line"), QStringLiteral("Byte"), QStringLiteral("Material (mm\u00b3)")});
  hits_->setToolTip(QStringLiteral("Double-click a finding to run the simulation to its line"));
  layout->addWidget(hits_, 1);
  for (QTreeWidget* list : {summaries_, hits_}) list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(hits_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // The line is stored in column 1, so it is read from there whichever column was clicked.
    if (item != nullptr) emit lineChosen(item->data(1, Qt::UserRole).toInt());
  });
  resize(460, 420);
}

// Both lists are emptied first, so the early return for no summaries leaves no old rows behind;
// any hits passed with it are not shown.
void CChecksWindow::ShowFindings(const std::vector<CheckSummary>& summaries, const std::vector<CheckListEntry>& hits) {
  summaries_->clear();
  hits_->clear();
  if (summaries.empty()) {
    heading_->setText(
        QStringLiteral("No check is set up. Settings > Checks Setup... gives the tool's flutes, shank "
                       "and holder, the fixtures and the machine's travel."));
    return;
  }
  int64_t found = 0;
  for (const CheckSummary& s : summaries) {
    auto* item = new QTreeWidgetItem(summaries_);
    item->setIcon(0, Swatch(s.kind));
    item->setText(0, QString::fromLatin1(CheckKindTitle(s.kind)));
    item->setText(1, QString::number(s.moves));
    item->setText(2, s.kind == CheckKind::kTravel ? QStringLiteral("-") : Volume(s.volumeMm3));
    item->setText(3, s.first ? QString::number(s.first->line) : QStringLiteral("-"));
    // The total adds the moves of the kinds, not the rows of the hit list: 3 moves of one kind and
    // 2 of another make "5 finding(s)", even if a move is in both.
    found += s.moves;
  }
  heading_->setText(found == 0 ? QStringLiteral("Nothing found in the run so far.")
                               : QStringLiteral("%1 finding(s). The colours mark the cells in the plan view "
                                                "(View > Show Check Findings).")
                                     .arg(found));
  for (const CheckListEntry& hit : hits) {
    auto* item = new QTreeWidgetItem(hits_);
    item->setIcon(0, Swatch(hit.kind));
    item->setText(0, QString::fromLatin1(CheckKindTitle(hit.kind)));
    item->setText(1, QString::number(hit.place.line));
    item->setData(1, Qt::UserRole, hit.place.line);
    item->setText(2, QString::number(hit.place.offset));
    item->setText(3, hit.kind == CheckKind::kTravel ? QStringLiteral("-") : Volume(hit.volumeMm3));
  }
}

}  // namespace kelvora
