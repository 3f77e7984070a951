#include "view2d/kelvora_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/file_dialogs.h"
#include "app/kelvora_app.h"
#include "dialogs/estimate_dialog.h"
#include "doc/bmp_export.h"
#include "sim/estimate.h"
#include "view2d/pixel_image.h"

namespace kelvora {

CKelvoraView::CKelvoraView(CKelvoraApp& app, CKelvoraDoc& doc, DocumentPrompts& prompts, QWidget* parent)
    : QAbstractScrollArea(parent), app_(app), doc_(doc), prompts_(prompts), simulation_(doc) {
  setFrameShape(QFrame::NoFrame);
  // Every paint covers its whole rectangle; the background is drawn by paintEvent.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void CKelvoraView::ReadSettings(const SettingsStore& store) { simulation_.ReadSettings(store); }

void CKelvoraView::WriteSettings(SettingsStore& store) const { simulation_.WriteSettings(store); }

void CKelvoraView::InitialiseForDocument() {
  simulation_.InitialiseForDocument(prompts_);
  UpdateScrollGeometry(true);
  viewport()->update();
  emit CommandStatesChanged();
  // Before the first display the first paint starts the run, once the window can show it.
  if (!firstDisplay_ && doc_.data().configLoaded == 0) StartAutomatically();
}

void CKelvoraView::StartAutomatically() {
  if (simulation_.ShouldStartAutomatically()) StartResumeCutting();
}

bool CKelvoraView::CanStartResume() const { return app_.idle() && simulation_.runState().resumeRemaining > 0; }

bool CKelvoraView::CanRedo() const {
  return app_.idle() && simulation_.runState().resumeRemaining != doc_.data().toolPathLength;
}

void CKelvoraView::StartResumeCutting() {
  if (!app_.idle() || !simulation_.HasToolPath()) return;
  lastRun_ = simulation_.StartResumeCutting(observer_ != nullptr ? *observer_ : nullObserver_);
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::RedoCutting() {
  if (!app_.idle()) return;
  simulation_.RedoCutting(prompts_);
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
  CuttingRunState& state = simulation_.runState();
  // Regions were not repainted while the animation was off: bring the picture up to date.
  if (state.animateCutting == 0 && !app_.idle()) simulation_.FullRedraw();
  state.animateCutting = state.animateCutting != 0 ? 0 : 1;
  state.toolMarkerParked = true;
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleZSmoothing() {
  int32_t& smoothing = doc_.data().zSmoothing;
  smoothing = smoothing != 0 ? 0 : 1;
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleColorSurface() {
  simulation_.SetColorSurface(!simulation_.colorSurface());
  simulation_.FullRedraw();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::SetOrientation(int32_t orientation) {
  const bool screenChanged = (orientation < 4) != (simulation_.orientation() < 4);
  simulation_.SetOrientation(orientation);
  simulation_.runState().toolMarkerParked = true;
  if (screenChanged) UpdateScrollGeometry(true);
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::ShowPlanView() {
  if (app_.idle() && IsReliefView()) SetOrientation(simulation_.orientation() + 4);
}

void CKelvoraView::ShowReliefView() {
  if (app_.idle() && IsPlanView()) SetOrientation(simulation_.orientation() - 4);
}

void CKelvoraView::RotateClockwise() {
  if (app_.idle() && IsReliefView()) SetOrientation((simulation_.orientation() + 1) & 3);
}

void CKelvoraView::RotateCounterclockwise() {
  if (app_.idle() && IsReliefView()) SetOrientation((simulation_.orientation() + 3) & 3);
}

void CKelvoraView::ExportBmpFile() {
  if (store_ == nullptr) return;
  const SaveFileChooser chooser = [this](const SaveFileRequest& request) -> std::optional<std::string> {
    FileChoice choice{QString::fromStdString(request.title), request.filter,
                      QString::fromStdString(request.defaultExtension), QString::fromStdString(request.initialFolder),
                      QString::fromStdString(request.proposedName)};
    std::optional<QString> path = ChooseFileToSave(this, choice);
    if (!path) return std::nullopt;
    return path->toStdString();
  };
  const BmpExportResult result = ExportBmp(simulation_.picture(), doc_.data().title, *store_, chooser);
  if (!result.message.empty()) prompts_.ShowMessage(result.message, MessageIcon::kExclamation);
}

void CKelvoraView::CopyPictureToClipboard() {
  const PixelBuffer& picture = simulation_.picture();
  if (picture.Empty()) return;
  const std::vector<uint8_t> file = BmpFileBytes(picture);
  auto* mime = new QMimeData;
  mime->setImageData(ToImage(picture));
  mime->setData(QStringLiteral("image/bmp"),
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
}

QPoint CKelvoraView::ImageOrigin() const { return {-horizontalScrollBar()->value(), -verticalScrollBar()->value()}; }

void CKelvoraView::InvalidateImageRect(const QRect& imageRect) {
  viewport()->update(imageRect.translated(ImageOrigin()));
}

void CKelvoraView::UpdateScrollGeometry(bool centreRelief) {
  const PixelBuffer& picture = simulation_.picture();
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
  const PixelBuffer& picture = simulation_.picture();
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
