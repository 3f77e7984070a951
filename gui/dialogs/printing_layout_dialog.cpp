#include "dialogs/printing_layout_dialog.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "dialogs/numeric_edit.h"
#include "expr/field_text.h"

namespace kelvora {
namespace {

QRect ToQRect(const IntRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The C library's formatting, so that halves round as in every other number the program prints.
QString LengthText(float value, bool useInch) {
  char text[64];
  std::snprintf(text, sizeof text, "%6.*lf", useInch ? 2 : 1, static_cast<double>(value));
  return QString::fromLatin1(text);
}

QString UnitWord(bool useInch) { return useInch ? QStringLiteral("inch") : QStringLiteral("mm"); }

constexpr LayoutDrag kCorners[] = {LayoutDrag::kTopLeft, LayoutDrag::kTopRight, LayoutDrag::kBottomRight,
                                   LayoutDrag::kBottomLeft};

}  // namespace

CLayoutPreview::CLayoutPreview(PrintLayoutEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setMouseTracking(true);
  setMinimumSize(200, 260);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CLayoutPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // One pixel more on the right and at the bottom for the paper's shadow line.
  editor_.SetPreviewSize(width() - 2, height() - 2);
}

void CLayoutPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect paper = ToQRect(editor_.PaperRect());
  painter.fillRect(paper, Qt::white);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(paper);
  painter.drawLine(paper.right() + 1, paper.top() + 1, paper.right() + 1, paper.bottom() + 1);
  painter.drawLine(paper.left() + 1, paper.bottom() + 1, paper.right() + 1, paper.bottom() + 1);

  const QRect picture = ToQRect(editor_.PictureRect());
  painter.setBrush(QColor(192, 192, 192));
  painter.setPen(QPen(editor_.dragging() ? Qt::DashLine : Qt::SolidLine));
  painter.drawRect(picture);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(picture.topLeft(), picture.bottomRight());
  painter.drawLine(picture.topRight(), picture.bottomLeft());
  painter.setBrush(Qt::black);
  for (LayoutDrag corner : kCorners) painter.drawRect(ToQRect(editor_.HandleRect(corner)).adjusted(0, 0, -1, -1));
}

void CLayoutPreview::UpdatePointer(const QPoint& position) {
  LayoutDrag drag = LayoutDrag::kMove;
  if (!editor_.HitTest(position.x(), position.y(), drag)) {
    unsetCursor();
  } else if (drag == LayoutDrag::kMove) {
    setCursor(Qt::SizeAllCursor);
  } else if (drag == LayoutDrag::kTopLeft || drag == LayoutDrag::kBottomRight) {
    setCursor(Qt::SizeFDiagCursor);
  } else {
    setCursor(Qt::SizeBDiagCursor);
  }
}

void CLayoutPreview::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  if (editor_.BeginDrag(p.x(), p.y())) update();
}

void CLayoutPreview::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!editor_.dragging()) {
    UpdatePointer(p);
    return;
  }
  const PreviewPoint anchor = editor_.DragTo(p.x(), p.y());
  update();
  emit LayoutChanged();
  // The next step measures from the picture's (or the handle's) centre: the pointer goes there.
  if (anchor.x != p.x() || anchor.y != p.y()) QCursor::setPos(mapToGlobal(QPoint(anchor.x, anchor.y)));
}

void CLayoutPreview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !editor_.dragging()) return;
  editor_.EndDrag();
  update();
  UpdatePointer(event->position().toPoint());
}

// The fields are destroyed after this dialog's own part, and a field that had the focus
// reports its editing finished on the way: by then there is no dialog left to hear it.
CPrintingLayoutDialog::~CPrintingLayoutDialog() {
  for (CNumericEdit* field : fields_) field->disconnect(this);
}

PrintLayout CPrintingLayoutDialog::WithScreenResolution(PrintLayout layout, int32_t screenResolution) {
  layout.screenResolution = screenResolution;
  return layout;
}

CPrintingLayoutDialog::CPrintingLayoutDialog(const PrintLayout& layout, bool useInch, QWidget* parent,
                                             const QString& pageNote)
    : QDialog(parent), editor_(WithScreenResolution(layout, logicalDpiX()), useInch) {
  setWindowTitle(QStringLiteral("Printing Layout"));
  const QString unit = UnitWord(useInch);

  auto* previewFrame = new QFrame(this);
  previewFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* previewLayout = new QVBoxLayout(previewFrame);
  previewLayout->setContentsMargins(6, 6, 6, 6);
  preview_ = new CLayoutPreview(editor_, previewFrame);
  previewLayout->addWidget(preview_);
  connect(preview_, &CLayoutPreview::LayoutChanged, this, &CPrintingLayoutDialog::ShowValues);

  auto* position = new QGroupBox(QStringLiteral("%1(%2)").arg(QStringLiteral("Position"), unit), this);
  auto* grid = new QGridLayout(position);
  grid->addWidget(new QLabel(QStringLiteral("X"), position), 0, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("Y"), position), 0, 2, Qt::AlignCenter);
  const char* rows[] = {"Upper Left:", "Size:", "Lower Right:"};
  for (int row = 0; row < 3; ++row) grid->addWidget(new QLabel(QString::fromLatin1(rows[row]), position), row + 1, 0);
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new CNumericEdit(position);
    fields_[i]->SetDecimals(editor_.decimals());
    fields_[i]->setAlignment(Qt::AlignRight);
    fields_[i]->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")));
    grid->addWidget(fields_[i], 1 + i / 2, 1 + i % 2);
    connect(fields_[i], &QLineEdit::editingFinished, this, [this, i] { FieldLeft(i); });
  }
  lowerRight_[0] = new QLabel(QStringLiteral("OFSX2"), position);
  lowerRight_[1] = new QLabel(QStringLiteral("OFSY2"), position);
  for (int i = 0; i < 2; ++i) {
    lowerRight_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lowerRight_[i], 3, 1 + i);
  }

  auto* paperBox = new QGroupBox(QStringLiteral("%1(%2)").arg(QStringLiteral("Paper Size"), unit), this);
  auto* paperGrid = new QGridLayout(paperBox);
  paper_[0] = new QLabel(QStringLiteral("WIDTH"), paperBox);
  paper_[1] = new QLabel(QStringLiteral("HEIGHT"), paperBox);
  paperGrid->addWidget(new QLabel(QStringLiteral("Width:"), paperBox), 0, 0);
  paperGrid->addWidget(paper_[0], 0, 1, Qt::AlignRight);
  paperGrid->addWidget(new QLabel(QStringLiteral("Length:"), paperBox), 1, 0);
  paperGrid->addWidget(paper_[1], 1, 1, Qt::AlignRight);
  if (!pageNote.isEmpty()) {
    pageNote_ = new QLabel(pageNote, paperBox);
    pageNote_->setObjectName(QStringLiteral("pageNote"));
    pageNote_->setWordWrap(true);
    paperGrid->addWidget(pageNote_, 2, 0, 1, 2);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  side->addWidget(position);
  side->addWidget(paperBox);
  side->addStretch(1);
  side->addWidget(buttons);
  auto* main = new QHBoxLayout(this);
  main->addWidget(previewFrame, 1);
  main->addLayout(side);

  const LayoutValues& v = editor_.values();
  paper_[0]->setText(LengthText(v.paperWidth, useInch));
  paper_[1]->setText(LengthText(v.paperLength, useInch));
  ShowValues();
}

void CPrintingLayoutDialog::FieldLeft(int field) {
  // Return ends the editing without leaving the field: the expression is evaluated here then.
  fields_[field]->Commit();
  bool ok = false;
  const float value = fields_[field]->text().trimmed().toFloat(&ok);
  // A text that is no number stays for the user to correct; OK then refuses it.
  if (!ok) return;
  switch (field) {
    case 0:
      editor_.EditUpperLeftX(value);
      break;
    case 1:
      editor_.EditUpperLeftY(value);
      break;
    case 2:
      editor_.EditSizeX(value);
      break;
    default:
      editor_.EditSizeY(value);
      break;
  }
  ShowValues();
  preview_->update();
}

void CPrintingLayoutDialog::ShowValues() {
  const LayoutValues& v = editor_.values();
  const float shown[4] = {v.upperLeftX, v.upperLeftY, v.sizeX, v.sizeY};
  for (int i = 0; i < 4; ++i) {
    fields_[i]->setText(QString::fromStdString(FormatFieldValue(static_cast<double>(shown[i]), editor_.decimals())));
  }
  lowerRight_[0]->setText(LengthText(v.lowerRightX, editor_.useInch()));
  lowerRight_[1]->setText(LengthText(v.lowerRightY, editor_.useInch()));
}

void CPrintingLayoutDialog::accept() {
  for (CNumericEdit* field : fields_) {
    bool ok = field->Commit() != 0;
    field->text().trimmed().toDouble(&ok);
    if (!ok) {
      QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter a number."));
      field->setFocus();
      field->selectAll();
      return;
    }
  }
  QDialog::accept();
}

}  // namespace kelvora
