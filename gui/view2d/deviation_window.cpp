#include "view2d/deviation_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "export/model_compare.h"
#include "qt/pixel_image.h"
#include "render2d/deviation_picture.h"
#include "sim/surface_measure.h"

namespace kelvora {
namespace {

QDoubleSpinBox* LengthBox(double low, double high, double value, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(4);
  box->setRange(low, high);
  box->setSingleStep(0.01);
  box->setValue(value);
  box->setSuffix(QStringLiteral(" mm"));
  return box;
}

}  // namespace

CDeviationWindow::CDeviationWindow(const CKelvoraDoc& doc, CuttingSession& session, bool useInch, QWidget* parent)
    : QWidget(parent, Qt::Tool), doc_(doc), session_(session), useInch_(useInch) {
  setObjectName(QStringLiteral("DeviationWindow"));
  auto* layout = new QVBoxLayout(this);
  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Tolerance"), this));
  tolerance_ = LengthBox(0.0, 1000.0, 0.01, this);
  controls->addWidget(tolerance_);
  controls->addSpacing(16);
  controls->addWidget(new QLabel(QStringLiteral("Model offset X, Y, Z"), this));
  for (QDoubleSpinBox*& box : offset_) {
    box = LengthBox(-100000.0, 100000.0, 0.0, this);
    controls->addWidget(box);
  }
  controls->addStretch(1);
  layout->addLayout(controls);
  layout->addStretch(1);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary_);
  auto* actions = new QHBoxLayout;
  onPlanView_ = new QCheckBox(QStringLiteral("Show on Plan View"), this);
  onPlanView_->setObjectName(QStringLiteral("ShowDeviationOnPlanView"));
  onPlanView_->setToolTip(QStringLiteral("Draws the colour map over the 2D view, the deepest gouge ringed"));
  actions->addWidget(onPlanView_);
  actions->addStretch(1);
  runToLine_ = new QPushButton(QStringLiteral("Run to Line"), this);
  runToLine_->setObjectName(QStringLiteral("RunToWorstGougeLine"));
  runToLine_->setToolTip(QStringLiteral("Cuts again from the start up to the line that cut the deepest gouge last"));
  runToLine_->setEnabled(false);
  actions->addWidget(runToLine_);
  layout->addLayout(actions);
  connect(onPlanView_, &QCheckBox::toggled, this, &CDeviationWindow::showOnPlanViewRequested);
  connect(runToLine_, &QPushButton::clicked, this, [this] {
    if (worstLine_) emit lineChosen(*worstLine_);
  });
  for (QDoubleSpinBox* box : {tolerance_, offset_[0], offset_[1], offset_[2]}) {
    connect(box, &QDoubleSpinBox::editingFinished, this, &CDeviationWindow::Refresh);
  }
  resize(760, 520);
}

CDeviationWindow::~CDeviationWindow() {
  // A field that loses the focus while the window is taken down would compare into members
  // already gone.
  for (QDoubleSpinBox* box : {tolerance_, offset_[0], offset_[1], offset_[2]}) box->disconnect(this);
}

void CDeviationWindow::SetModel(std::vector<StlTriangle> model, const QString& path) {
  model_ = std::move(model);
  // From the next cut on, the runs name the line of every cell.
  session_.RecordCutLines(true);
  setWindowTitle(QStringLiteral("Deviation from %1").arg(QFileInfo(path).fileName()));
  Refresh();
}

void CDeviationWindow::SetTolerance(double mm) {
  tolerance_->setValue(mm);
  Refresh();
}

void CDeviationWindow::SetOffset(const std::array<double, 3>& mm) {
  for (size_t i = 0; i < 3; ++i) offset_[i]->setValue(mm[i]);
  Refresh();
}

QString CDeviationWindow::summary() const { return summary_->text(); }

void CDeviationWindow::Refresh() {
  const DocumentData& d = doc_.data();
  const SurfaceFrame frame = SurfaceFrameOf(d.workpiece, d.profile);
  map_ = CompareWithModel(d.workpiece, frame.stepsPerMm, model_,
                          {offset_[0]->value(), offset_[1]->value(), offset_[2]->value()}, tolerance_->value());
  picture_ = map_.deviationMm.empty() ? QImage() : ToImage(DrawDeviationPicture(map_));
  std::optional<WorstGougePlace> worst;
  worstLine_.reset();
  if (map_.worstGougeX) {
    const GridCell cell{*map_.worstGougeX, *map_.worstGougeY};
    const PlanPoint at = CentreOfCell(frame, cell);
    worst = WorstGougePlace{at.x, at.y};
    if (!session_.HasToolPath()) {
      worst->line = GougeLine::kNoToolPath;
    } else if (const std::optional<FilePlace> place = session_.LastCutPlace(cell)) {
      worst->line = GougeLine::kNamed;
      worst->number = place->line;
      worstLine_ = place->line;
    } else {
      worst->line = session_.cutLinesComplete() ? GougeLine::kNotCut : GougeLine::kNotRecorded;
    }
  }
  runToLine_->setEnabled(worstLine_.has_value());
  runToLine_->setText(worstLine_ ? QStringLiteral("Run to Line %1").arg(*worstLine_) : QStringLiteral("Run to Line"));
  summary_->setText(map_.deviationMm.empty() ? QStringLiteral("There is no workpiece to compare.")
                                             : QString::fromStdString(FormatDeviationSummary(map_, worst, useInch_)));
  update();
  emit mapChanged();
}

void CDeviationWindow::SetShownOnPlanView(bool shown) {
  const QSignalBlocker quiet(onPlanView_);
  onPlanView_->setChecked(shown);
}

QRect CDeviationWindow::PictureArea() const {
  const int top = tolerance_->geometry().bottom() + 8;
  const int bottom = summary_->geometry().top() - 8;
  return QRect(8, top, width() - 16, std::max(bottom - top, 1));
}

void CDeviationWindow::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  const QRect area = PictureArea();
  // Whole pixels of the map where it fits, scaled down where it does not.
  const QSize size = picture_.size().scaled(area.size(), Qt::KeepAspectRatio).boundedTo(picture_.size());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, size != picture_.size());
  painter.drawImage(QRect(area.topLeft(), size), picture_);
}

}  // namespace kelvora
