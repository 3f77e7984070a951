#include "view3d/kelvora_3d_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <new>

#include "app/dialog_registry.h"
#include "app/kelvora_app.h"
#include "app/progress_status_bar.h"
#include "dialogs/print_commands.h"
#include "doc/bmp_export.h"
#include "doc/settings_keys.h"
#include "qt/pixel_image.h"
#include "render3d/display_region.h"
#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/light_drag.h"
#include "render3d/picture.h"
#include "render3d/quick_render.h"
#include "render3d/view_mouse.h"
#include "sim/units.h"
#include "view3d/drawing_size_dialog.h"

namespace kelvora {
namespace {

// Off unless asked for (QT_LOGGING_RULES="kelvora.view3d.debug=true"): how fast drags draw.
Q_LOGGING_CATEGORY(lcView3D, "kelvora.view3d", QtWarningMsg)

// Posted behind the mouse moves already queued: a drag draws once per burst of moves.
const QEvent::Type kMovingFrameEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Posted when the pointer is put back at the centre: moves queued before it are dropped.
const QEvent::Type kEndOfDiscardEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The status bar's progress for detail rendering, with the view shown again now and then so
// that the user watches the picture grow. Every strip repainted would cost more than it draws.
class DetailProgress final : public RunObserver {
 public:
  DetailProgress(RunObserver& bar, QWidget& viewport) : bar_(bar), viewport_(viewport) {}

  int BeginProgress(std::string_view caption, int low, int high, int step, int showStop) override {
    shown_.start();
    return bar_.BeginProgress(caption, low, high, step, showStop);
  }
  void StepProgress(int position) override {
    if (shown_.elapsed() >= 100) {
      viewport_.update();
      shown_.restart();
    }
    bar_.StepProgress(position);
  }
  int CheckStopRequest() override { return bar_.CheckStopRequest(); }
  void EndProgress() override { bar_.EndProgress(); }
  void SetElapsedTime(int seconds) override { bar_.SetElapsedTime(seconds); }
  void SetBusy(bool busy) override { bar_.SetBusy(busy); }

 private:
  RunObserver& bar_;
  QWidget& viewport_;
  QElapsedTimer shown_;
};

float CosOfDegrees(int32_t degrees) { return static_cast<float>(std::cos(degrees * kDegreesToRadians)); }
float SinOfDegrees(int32_t degrees) { return static_cast<float>(std::sin(degrees * kDegreesToRadians)); }

}  // namespace

CKelvora3DView::CKelvora3DView(CKelvoraApp& app, CKelvoraDoc& doc, CuttingSession& session,
                               CProgressStatusBar& statusBar, SettingsStore& store, DocumentPrompts& prompts,
                               QWidget* parent)
    : QAbstractScrollArea(parent),
      app_(app),
      doc_(doc),
      session_(session),
      statusBar_(statusBar),
      store_(store),
      prompts_(prompts),
      renderingFlags_(ReadSetting(store, settings::kRenderFlags)),
      drawingSize_(ReadSetting(store, settings::kDrawingWidth), ReadSetting(store, settings::kDrawingHeight)) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Every move clears the ignore-next-press flag, also without a button held.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  restTimer_ = new QTimer(this);
  restTimer_->setSingleShot(true);
  restTimer_->setInterval(200);
  connect(restTimer_, &QTimer::timeout, this, [this] {
    if (!capturing_ || !RealisticShown()) return;
    DrawRealistic();
    viewport()->repaint();
  });
  settleTimer_ = new QTimer(this);
  settleTimer_->setSingleShot(true);
  settleTimer_->setInterval(200);
  connect(settleTimer_, &QTimer::timeout, this, [this] {
    if (capturing_ || panning_ || !app_.idle()) return;
    Draw();
    viewport()->update();
  });
  UpdateCursor();
  session_.AddListener(*this);
}

CKelvora3DView::~CKelvora3DView() {
  session_.RemoveListener(*this);
  WriteSettings(store_);
}

void CKelvora3DView::WriteSettings(SettingsStore& store) const {
  WriteSetting(store, settings::kRenderFlags, renderingFlags_);
  WriteSetting(store, settings::kDrawingWidth, drawingSize_.specifiedWidth());
  WriteSetting(store, settings::kDrawingHeight, drawingSize_.specifiedHeight());
  WriteSetting(store, settings::kFit, drawingSize_.fit() ? 1 : 0);
}

Scene3D CKelvora3DView::MakeScene() const { return SceneOf(session_.Shown(), baseHeight_); }

void CKelvora3DView::RecomputeBaseHeight() { baseHeight_ = BaseHeightOf(session_.Shown()); }

// ---- Switching, size and drawing --------------------------------------------------------

void CKelvora3DView::InitialUpdate() {
  shownRevision_ = doc_.revision();
  stale_ = false;
  RecomputeBaseHeight();
  SizeUpdate();
  // The realistic view's first picture shows the whole block, whatever the window's size.
  if (!fittedOnce_ && !picture_.Empty() && RealisticShown()) {
    fittedOnce_ = true;
    camera_ = kelvora::FitToScreen(MakeScene(), camera_, picture_.width, picture_.height);
    Draw();
    viewport()->update();
  }
  ShowCameraStatus();
}

void CKelvora3DView::Activate() {
  if (doc_.revision() != shownRevision_ || stale_) {
    drawingSize_.Forget();
    RecomputeBaseHeight();
    // The points may lie off a new grid.
    if (doc_.revision() != shownRevision_) measureTool_.Clear();
    shownRevision_ = doc_.revision();
    stale_ = false;
  }
  ShowCameraStatus();
}

void CKelvora3DView::SizeUpdate() {
  // Measured as if there were no scroll bars, so that a fitted picture never needs them.
  const QSize client = maximumViewportSize();
  const bool changed = drawingSize_.Update(client.width(), client.height());
  // A picture that could not be made is tried again, so that asking again is answered.
  if (changed || picture_.Empty()) {
    const Result made = CreatePicture(picture_, drawingSize_.width(), drawingSize_.height());
    UpdateScrollGeometry();
    if (made.ok) {
      Draw();
    } else {
      prompts_.ShowMessage(made.message, MessageIcon::kExclamation);
    }
  }
  UpdateScrollGeometry();
  viewport()->update();
}

void CKelvora3DView::Draw() {
  if (drawing_) return;
  drawing_ = true;
  DetailProgress progress(statusBar_, *viewport());
  if (ConfirmationMode(renderingFlags_) == Render3DMode::kRealistic) {
    DrawRealistic();
  } else {
    lastOutcome_ = Draw3D(ConfirmationMode(renderingFlags_), MakeScene(), camera_, picture_, progress);
  }
  drawnAzimuth_ = camera_.azimuth;
  stale_ = false;
  drawing_ = false;
}

void CKelvora3DView::ShowCameraStatus() {
  statusBar_.SetCoordinateText(QString::fromStdString(CameraStatusText(camera_)));
}

// ---- Commands -----------------------------------------------------------------------------

void CKelvora3DView::FitToScreen() {
  if (!app_.idle() || picture_.Empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  camera_ = kelvora::FitToScreen(MakeScene(), camera_, picture_.width, picture_.height);
  QApplication::restoreOverrideCursor();
  Draw();
  viewport()->update();
  ShowCameraStatus();
}

void CKelvora3DView::FitToWindow() {
  if (!app_.idle()) return;
  drawingSize_.FitToWindow();
  SizeUpdate();
  emit CommandStatesChanged();
}

void CKelvora3DView::SpecifySize() {
  if (!app_.idle()) return;
  CDrawingSizeDialog dialog(drawingSize_.specifiedWidth(), drawingSize_.specifiedHeight(), this);
  if (ExecRegistered(dialog) != QDialog::Accepted) return;
  ApplySpecifiedSize(dialog.drawingWidth(), dialog.drawingHeight());
}

void CKelvora3DView::ApplySpecifiedSize(int32_t width, int32_t height) {
  if (!app_.idle()) return;
  drawingSize_.Specify(width, height);
  SizeUpdate();
  emit CommandStatesChanged();
}

void CKelvora3DView::SetMouseTool(int32_t tool) {
  mouseTool_ = tool;
  UpdateCursor();
  emit CommandStatesChanged();
}

void CKelvora3DView::ChooseConfirmationMode(int32_t bit) {
  if (!app_.idle()) return;
  bool redraw = false;
  renderingFlags_ = WithConfirmationMode(renderingFlags_, bit, redraw);
  if (redraw) {
    Draw();
    viewport()->update();
  }
  emit CommandStatesChanged();
}

void CKelvora3DView::ChooseMovingMode(int32_t bit) {
  renderingFlags_ = WithMovingMode(renderingFlags_, bit);
  emit CommandStatesChanged();
}

void CKelvora3DView::ToggleTextureMapping() {
  if (!app_.idle() || !doc_.CanToggleTextureMapping()) return;
  doc_.ToggleTextureMapping();
  RedrawAfterChange();
}

void CKelvora3DView::RedrawAfterChange() {
  if (!app_.idle()) return;
  // The change is this view's own: it is drawn here, and the 2D view draws it when shown.
  shownRevision_ = doc_.revision();
  Draw();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvora3DView::ExportBmpFile() {
  if (!app_.idle()) return;
  const Result result = ExportBmp(picture_, doc_.data().title, store_, prompts_);
  if (!result.ok) prompts_.ShowMessage(result.message, MessageIcon::kExclamation);
}

void CKelvora3DView::CopyPictureToClipboard() {
  if (picture_.Empty()) return;
  const std::vector<uint8_t> file = BmpFileBytes(picture_);
  auto* mime = new QMimeData;
  mime->setImageData(ToImage(picture_));
  mime->setData(QStringLiteral("image/bmp"),
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
}

PrintJob CKelvora3DView::CurrentPrintJob() const {
  return {&picture_, IntRect{0, 0, picture_.width, picture_.height}, logicalDpiX()};
}

void CKelvora3DView::PrintingLayout(CPrintCommands& printer) {
  if (!app_.idle()) return;
  printer.PrintingLayout(this, picture_.width, picture_.height, printPlacement_, app_.useInch());
}

void CKelvora3DView::Print(CPrintCommands& printer) {
  if (!app_.idle() || picture_.Empty()) return;
  printer.Print(this, CurrentPrintJob(), printPlacement_);
}

void CKelvora3DView::PrintPreview(CPrintCommands& printer) {
  if (!app_.idle() || picture_.Empty()) return;
  printer.PrintPreview(this, CurrentPrintJob(), printPlacement_);
}

// ---- The run in the 2D view ------------------------------------------------------------------

void CKelvora3DView::RunStarting(const Workpiece&, const SurfaceLook&) { stale_ = true; }

void CKelvora3DView::RunFinished(bool) {
  stale_ = true;
  if (!isVisible()) return;
  // Drawn once the run has returned, never from inside it.
  QTimer::singleShot(0, this, [this] {
    if (!stale_ || !app_.idle() || !isVisible()) return;
    Activate();
    SizeUpdate();
  });
}

// ---- Mouse and keys ---------------------------------------------------------------------

void CKelvora3DView::StartDrag(QPoint position) {
  dragClock_.start();
  dragFramesAtStart_ = movingFrames_;
  const Workpiece& wp = doc_.data().workpiece;
  try {
    points_.Allocate(WireFrameKind::kFast, wp.matX, wp.matY);
  } catch (const std::bad_alloc&) {
    points_.Release();
  }
  capturing_ = true;
  last_ = position;
}

void CKelvora3DView::EndDrag() {
  if (capturing_ && lcView3D().isDebugEnabled()) {
    const double seconds = static_cast<double>(dragClock_.nsecsElapsed()) * 1e-9;
    const int64_t frames = movingFrames_ - dragFramesAtStart_;
    qCDebug(lcView3D, "drag: %lld frames in %.3f s, %.1f per second (%s)", static_cast<long long>(frames), seconds,
            seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0,
            MovesWithQuickRendering(renderingFlags_) ? "quick rendering" : "wire frame");
  }
  points_.Release();
  movingMesh_.Release();
  restTimer_->stop();
  capturing_ = false;
  leftDown_ = rightDown_ = false;
  movingFramePending_ = false;
  discardingMoves_ = false;
}

void CKelvora3DView::mousePressEvent(QMouseEvent* event) {
  if (!app_.idle()) return;
  if (PanWithMiddleButton(event, true, false)) return;
  if (MeasurePress(event)) return;
  const Qt::MouseButton button = event->button();
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  if (ignoreNextPress_) {
    ignoreNextPress_ = false;
    return;
  }
  const Qt::MouseButtons held = event->buttons();
  const QPoint position = event->position().toPoint();
  if (button == Qt::LeftButton) {
    // The light drag already going on becomes a drag of camera and light together.
    if ((held & Qt::RightButton) != 0) return;
    StartDrag(position);
  } else {
    if ((held & Qt::LeftButton) == 0) StartDrag(position);
    ClearPicture(picture_);
  }
}

void CKelvora3DView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CKelvora3DView::mouseMoveEvent(QMouseEvent* event) {
  ignoreNextPress_ = false;
  if (PanWithMiddleButton(event, false, false)) return;
  if (measuring_ && !capturing_) {
    MeasureHover(event->position());
    return;
  }
  if (!capturing_ || discardingMoves_) return;
  const Qt::MouseButtons held = event->buttons();
  // Only a release that went elsewhere leaves a drag without a button; the next press starts anew.
  if ((held & (Qt::LeftButton | Qt::RightButton)) == 0) return;
  const QPoint position = event->position().toPoint();
  if (position == last_) return;
  const int32_t dx = position.x() - last_.x();
  const int32_t dy = position.y() - last_.y();
  leftDown_ = (held & Qt::LeftButton) != 0;
  rightDown_ = (held & Qt::RightButton) != 0;
  if (leftDown_) {
    const Qt::KeyboardModifiers keys = event->modifiers();
    camera_ =
        DragCamera(camera_, dx, dy, {(keys & Qt::ShiftModifier) != 0, (keys & Qt::ControlModifier) != 0}, mouseTool_);
    ShowCameraStatus();
  }
  if (rightDown_) {
    // The axes follow the azimuth of the last drawing, the one the user is looking at.
    doc_.TurnLight(
        TurnLightByDrag(doc_.data().lightVector, dx, dy, CosOfDegrees(drawnAzimuth_), SinOfDegrees(drawnAzimuth_)));
  }
  RequestMovingFrame();
  const QSize client = viewport()->size();
  const DragPosition next =
      WrapDragPosition(position.x(), position.y(), IntRect{0, 0, client.width(), client.height()});
  last_ = QPoint(next.x, next.y);
  if (next.wrapped) {
    QCursor::setPos(viewport()->mapToGlobal(last_));
    discardingMoves_ = true;
    QCoreApplication::postEvent(this, new QEvent(kEndOfDiscardEvent), Qt::LowEventPriority);
  }
}

void CKelvora3DView::mouseReleaseEvent(QMouseEvent* event) {
  if (PanWithMiddleButton(event, false, true)) return;
  if (!capturing_) return;
  const Qt::MouseButton button = event->button();
  const Qt::MouseButtons held = event->buttons();
  if (button == Qt::LeftButton) {
    if ((held & Qt::RightButton) != 0) return;  // the light drag goes on
    EndDrag();
    Draw();
    viewport()->update();
  } else if (button == Qt::RightButton) {
    if ((held & Qt::LeftButton) == 0) {
      EndDrag();
      Draw();
      viewport()->update();
    }
    doc_.SetEnteredLight(EnteredLightOfUnit(doc_.data().lightVector));
    shownRevision_ = doc_.revision();
  }
}

void CKelvora3DView::RequestMovingFrame() {
  if (movingFramePending_) return;
  movingFramePending_ = true;
  // Low priority: delivered after every mouse move that is already waiting.
  QCoreApplication::postEvent(this, new QEvent(kMovingFrameEvent), Qt::LowEventPriority);
}

void CKelvora3DView::DrawMovingFrame() {
  if (picture_.Empty()) return;
  const Scene3D scene = MakeScene();
  if (RealisticShown()) {
    DrawRealisticMovingFrame();
  } else if (MovesWithQuickRendering(renderingFlags_) || rightDown_) {
    // Only the light moved: the facets cover the same pixels as before.
    if (leftDown_) ClearPicture(picture_);
    QuickRender(scene, camera_, picture_, movingMesh_);
  } else {
    DrawWireFrame(scene, camera_, WireFrameKind::kFast, picture_, points_);
  }
  drawnAzimuth_ = camera_.azimuth;
  ++movingFrames_;
  viewport()->repaint();
}

bool CKelvora3DView::event(QEvent* event) {
  if (event->type() == kMovingFrameEvent) {
    if (movingFramePending_ && capturing_) DrawMovingFrame();
    movingFramePending_ = false;
    return true;
  }
  if (event->type() == kEndOfDiscardEvent) {
    discardingMoves_ = false;
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void CKelvora3DView::keyPressEvent(QKeyEvent* event) {
  if (MeasureKey(event)) return;
  if (PresetKey(event)) return;
  if (event->key() == Qt::Key_Shift) modifierBits_ |= kShiftBit;
  if (event->key() == Qt::Key_Control) modifierBits_ |= kCtrlBit;
  UpdateCursor();
  QAbstractScrollArea::keyPressEvent(event);
}

void CKelvora3DView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift) modifierBits_ &= ~kShiftBit;
  if (event->key() == Qt::Key_Control) modifierBits_ &= ~kCtrlBit;
  UpdateCursor();
  QAbstractScrollArea::keyReleaseEvent(event);
}

void CKelvora3DView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The click that brings the view the focus only activates it; the next press drags.
  const bool byClick = event->reason() == Qt::MouseFocusReason ||
                       (event->reason() == Qt::ActiveWindowFocusReason && QGuiApplication::mouseButtons() != 0);
  if (byClick) ignoreNextPress_ = true;
}

void CKelvora3DView::UpdateCursor() {
  if (measuring_) {
    viewport()->setCursor(Qt::CrossCursor);
    return;
  }
  viewport()->setCursor(cursors_.For(CursorFor(modifierBits_, mouseTool_)));
}

// ---- Painting and scrolling -------------------------------------------------------------

QPoint CKelvora3DView::PictureOrigin() const {
  return {-horizontalScrollBar()->value(), -verticalScrollBar()->value()};
}

void CKelvora3DView::UpdateScrollGeometry() {
  // A picture that fits the area without scroll bars needs none: measured with the bars that
  // are still shown, a picture made to fit the window would keep both (hiding 14 pixels).
  const QSize whole = maximumViewportSize();
  const bool fits = picture_.width <= whole.width() && picture_.height <= whole.height();
  const QSize client = fits ? whole : viewport()->size();
  const struct {
    QScrollBar* bar;
    int total;
    int client;
  } axes[] = {{horizontalScrollBar(), picture_.width, client.width()},
              {verticalScrollBar(), picture_.height, client.height()}};
  for (const auto& a : axes) {
    a.bar->setRange(0, std::max(0, a.total - a.client));
    a.bar->setPageStep(std::max(1, a.client));
    a.bar->setSingleStep(std::max(1, a.client / 20));
  }
}

void CKelvora3DView::resizeEvent(QResizeEvent* event) {
  // The drawing size stays: only the scrolling follows the window.
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollGeometry();
}

void CKelvora3DView::scrollContentsBy(int, int) { viewport()->update(); }

void CKelvora3DView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect image(PictureOrigin(), QSize(picture_.width, picture_.height));
  const QRegion background = QRegion(event->rect()) - (picture_.Empty() ? QRegion() : QRegion(image));
  for (const QRect& r : background) {
    painter.fillRect(r, palette().color(QPalette::Window));
    painter.fillRect(r, QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
  }
  if (picture_.Empty()) return;
  painter.setClipRect(image & event->rect());
  painter.save();
  // Row 0 of the picture is its bottom line.
  painter.translate(image.left(), image.top() + picture_.height);
  painter.scale(1.0, -1.0);
  painter.drawImage(0, 0, UpsideDownView(picture_));
  painter.restore();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(image.adjusted(0, 0, -1, -1));
  PaintMeasurement(painter);
}

}  // namespace kelvora
