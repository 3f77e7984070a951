#include "view2d/kelvora_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/kelvora_app.h"
#include "dialogs/estimate_dialog.h"
#include "dialogs/print_commands.h"
#include "doc/bmp_export.h"
#include "qt/pixel_image.h"
#include "session/print_source.h"
#include "sim/estimate.h"

namespace kelvora {

CKelvoraView::CKelvoraView(CKelvoraApp& app, CKelvoraDoc& doc, DocumentPrompts& prompts, RunObserver& observer,
                           SettingsStore& store, QWidget* parent)
    : QAbstractScrollArea(parent),
      app_(app),
      doc_(doc),
      prompts_(prompts),
      observer_(observer),
      store_(store),
      volumeGraph_(GraphKind::kCuttingVolume, app),
      bladeLengthGraph_(GraphKind::kUsedBladeLength, app),
      session_(doc),
      picture_(*this) {
  session_.AddListener(picture_);
  volumeGraph_.SetWindowChanged([this] { emit CommandStatesChanged(); });
  bladeLengthGraph_.SetWindowChanged([this] { emit CommandStatesChanged(); });
  setFrameShape(QFrame::NoFrame);
  // Every paint covers its whole rectangle; the background is drawn by paintEvent.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

CKelvoraView::~CKelvoraView() {
  session_.RemoveListener(picture_);
  for (CCuttingGraph* graph : {&volumeGraph_, &bladeLengthGraph_}) {
    graph->SetWindowChanged({});
    graph->CloseWindow();
  }
}

void CKelvoraView::ReadSettings(const SettingsStore& store) { session_.ReadSettings(store); }

void CKelvoraView::WriteSettings(SettingsStore& store) const { session_.WriteSettings(store); }

void CKelvoraView::RebuildPicture() { picture_.Rebuild(doc_.data().workpiece, session_.Look()); }

void CKelvoraView::RedrawPicture() { picture_.FullRedraw(doc_.data().workpiece, session_.Look()); }

void CKelvoraView::InvalidateRect(const IntRect& imageRect) {
  InvalidateImageRect(QRect(imageRect.left, imageRect.top, imageRect.Width(), imageRect.Height()));
}

void CKelvoraView::InitialiseForDocument() {
  session_.InitialiseForDocument(prompts_);
  RebuildPicture();
  UpdateScrollGeometry(true);
  viewport()->update();
  emit CommandStatesChanged();
  // Before the first display the first paint starts the run, once the window can show it.
  if (!firstDisplay_ && doc_.data().configLoaded == 0) StartAutomatically();
}

void CKelvoraView::StartAutomatically() {
  if (session_.ShouldStartAutomatically()) StartResumeCutting();
}

bool CKelvoraView::CanStartResume() const { return app_.idle() && session_.runState().resumeRemaining > 0; }

bool CKelvoraView::CanRedo() const {
  return app_.idle() && session_.runState().resumeRemaining != doc_.data().toolPathLength;
}

void CKelvoraView::StartResumeCutting() {
  if (!app_.idle() || !session_.HasToolPath()) return;
  // The accounting form serves the graphs shown when the run starts, for the whole run.
  session_.AttachGraphs(&volumeGraph_, &bladeLengthGraph_, GraphIntervalSeconds(graphInterval_));
  session_.SetAccounting(volumeGraph_.IsVisible() || bladeLengthGraph_.IsVisible());
  lastRun_ = session_.StartResumeCutting(observer_);
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::RedoCutting() {
  if (!app_.idle()) return;
  session_.RedoCutting(prompts_);
  RebuildPicture();
  UpdateScrollGeometry(false);
  viewport()->update();
  emit CommandStatesChanged();
  StartAutomatically();
}

void CKelvoraView::EstimateCuttingTime() {
  const DocumentData& d = doc_.data();
  const char* commands = d.ToolPathCommands();
  if (commands == nullptr) return;
  const Workpiece& w = d.workpiece;
  const EstimateSetup setup = MakeEstimateSetup(d.profile, w.matZ, w.zoomOffsetX, w.zoomOffsetY);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<EstimateResult> result = kelvora::EstimateCuttingTime(commands, d.toolPathLength, setup);
  QApplication::restoreOverrideCursor();
  if (!result) return;
  CEstimateDialog dialog(FormatEstimate(*result, w.matZ, setup.stepsPerMm, app_.useInch()), this);
  dialog.exec();
}

void CKelvoraView::ToggleAnimate() {
  CuttingRunState& state = session_.runState();
  // Regions were not repainted while the animation was off: bring the picture up to date.
  if (state.animateCutting == 0 && !app_.idle()) RedrawPicture();
  state.animateCutting = state.animateCutting != 0 ? 0 : 1;
  picture_.ParkToolMarker();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleZSmoothing() {
  int32_t& smoothing = doc_.data().zSmoothing;
  smoothing = smoothing != 0 ? 0 : 1;
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleColorSurface() {
  session_.SetColorSurface(!session_.colorSurface());
  RedrawPicture();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::SetOrientation(int32_t orientation) {
  const bool screenChanged = (orientation < 4) != (picture_.orientation() < 4);
  picture_.SetOrientation(orientation);
  RebuildPicture();
  picture_.ParkToolMarker();
  if (screenChanged) UpdateScrollGeometry(true);
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::ShowPlanView() {
  if (app_.idle() && IsReliefView()) SetOrientation(picture_.orientation() + 4);
}

void CKelvoraView::ShowReliefView() {
  if (app_.idle() && IsPlanView()) SetOrientation(picture_.orientation() - 4);
}

void CKelvoraView::RotateClockwise() {
  if (app_.idle() && IsReliefView()) SetOrientation((picture_.orientation() + 1) & 3);
}

void CKelvoraView::RotateCounterclockwise() {
  if (app_.idle() && IsReliefView()) SetOrientation((picture_.orientation() + 3) & 3);
}

void CKelvoraView::ExportBmpFile() {
  const Result result = ExportBmp(picture_.picture(), doc_.data().title, store_, prompts_);
  if (!result.ok) prompts_.ShowMessage(result.message, MessageIcon::kExclamation);
}

void CKelvoraView::CopyPictureToClipboard() {
  const PixelBuffer& picture = picture_.picture();
  if (picture.Empty()) return;
  const std::vector<uint8_t> file = BmpFileBytes(picture);
  auto* mime = new QMimeData;
  mime->setImageData(ToImage(picture));
  mime->setData(QStringLiteral("image/bmp"),
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void CKelvoraView::ToggleVolumeGraph() {
  volumeGraph_.Toggle(*this, bladeLengthGraph_, GraphIntervalSeconds(graphInterval_));
}

void CKelvoraView::ToggleBladeLengthGraph() {
  bladeLengthGraph_.Toggle(*this, volumeGraph_, GraphIntervalSeconds(graphInterval_));
}

void CKelvoraView::SetGraphInterval(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kGraphIntervals.size())) return;
  graphInterval_ = index;
  emit CommandStatesChanged();
}

PrintJob CKelvoraView::CurrentPrintJob() const {
  const PixelBuffer& picture = picture_.picture();
  return {&picture, PrintSourceRect(doc_.data(), picture_.orientation(), picture), logicalDpiX()};
}

void CKelvoraView::PrintingLayout() {
  if (printCommands_ == nullptr) return;
  const PrintJob job = CurrentPrintJob();
  printCommands_->PrintingLayout(this, job.source.Width(), job.source.Height(), printPlacement_, app_.useInch());
}

void CKelvoraView::Print() {
  if (printCommands_ == nullptr || picture_.picture().Empty()) return;
  printCommands_->Print(this, CurrentPrintJob(), printPlacement_, false);
}

void CKelvoraView::PrintPreview() {
  if (printCommands_ == nullptr) return;
  printCommands_->PrintPreview(this, CurrentPrintJob(), printPlacement_);
}

QPoint CKelvoraView::ImageOrigin() const { return {-horizontalScrollBar()->value(), -verticalScrollBar()->value()}; }

void CKelvoraView::InvalidateImageRect(const QRect& imageRect) {
  viewport()->update(imageRect.translated(ImageOrigin()));
}

void CKelvoraView::UpdateScrollGeometry(bool centreRelief) {
  const PixelBuffer& picture = picture_.picture();
  const QSize client = viewport()->size();
  const struct {
    QScrollBar* bar;
    int total;
    int client;
  } axes[] = {{horizontalScrollBar(), picture.width, client.width()},
              {verticalScrollBar(), picture.height, client.height()}};
  for (const auto& a : axes) {
    a.bar->setRange(0, std::max(0, a.total - a.client));
    a.bar->setPageStep(std::max(1, a.client));
    a.bar->setSingleStep(std::max(1, a.total / 100));
    if (!centreRelief) continue;
    if (IsPlanView()) {
      a.bar->setValue(0);
    } else if (a.total > a.client) {
      a.bar->setValue((a.total - a.client) / 2);
    }
  }
}

void CKelvoraView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollGeometry(false);
}

void CKelvoraView::scrollContentsBy(int, int) { viewport()->update(); }

void CKelvoraView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const PixelBuffer& picture = picture_.picture();
  const QRect image(ImageOrigin(), QSize(picture.width, picture.height));
  const QRegion background = QRegion(event->rect()) - (picture.Empty() ? QRegion() : QRegion(image));
  for (const QRect& r : background) {
    painter.fillRect(r, palette().color(QPalette::Window));
    painter.fillRect(r, QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
  }
  if (!picture.Empty()) {
    painter.setClipRect(image & event->rect());
    painter.save();
    // Buffer row 0 is the bottom line of the picture.
    painter.translate(image.left(), image.top() + picture.height);
    painter.scale(1.0, -1.0);
    painter.drawImage(0, 0, UpsideDownView(picture));
    painter.restore();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(image.adjusted(0, 0, -1, -1));
  }
  if (firstDisplay_) {
    firstDisplay_ = false;
    // The run pumps events itself; it must not start inside a paint.
    if (doc_.data().configLoaded == 0) QTimer::singleShot(0, this, [this] { StartAutomatically(); });
  }
}

}  // namespace kelvora
