// The realistic rendering of CKelvora3DView and the ways of moving it that CAD programs
// share: the wheel zooms about the pointer, the middle button pans, keys 7, 1, 3 and 0 choose
// the view presets and F fits. Kept apart from the specified mouse handling, which they only
// call into.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <thread>

#include "app/kelvora_app.h"
#include "render2d/depth_colors.h"
#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/picture.h"
#include "session/tool_stand.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {

namespace {

int32_t AllCores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int32_t>(n);
}

// The drag's picture has about a quarter of a million pixels, whatever the window.
int32_t DragDivisor(const PixelBuffer& picture) {
  const int64_t pixels = int64_t{picture.width} * picture.height;
  int32_t d = 1;
  while (d < 8 && pixels / (int64_t{d} * d) > 300000) ++d;
  return d;
}

}  // namespace

bool CKelvora3DView::RealisticShown() const { return ConfirmationMode(renderingFlags_) == Render3DMode::kRealistic; }

RealisticOptions CKelvora3DView::RealisticOptionsNow() const {
  RealisticOptions options;
  options.threads = AllCores();
  const DocumentData& d = doc_.data();
  options.mmPerDot = MmPerDot(d.workpiece, session_.runState().stepsPerMm);
  options.tool = realisticTool_;
  options.depthColors = depthColors_;
  options.marks = MarksNow();
  return options;
}

void CKelvora3DView::ToggleDepthColors() {
  depthColors_ = !depthColors_;
  if (!RealisticShown()) return;
  Draw();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvora3DView::DrawRealistic() {
  realisticTool_ = RealisticTool{};
  if (const std::optional<ToolPosition> at = ToolStandsAt(session_)) {
    const CuttingProfile& p = doc_.data().profile;
    realisticTool_ = ToolAtSteps(doc_.data().workpiece, session_.runState().stepsPerMm, p.toolKind, p.toolDiameter,
                                 p.tipDiameter, p.tipAngle, at->x, at->y, at->z);
  }
  const RealisticOutcome outcome = RenderRealistic(MakeScene(), camera_, RealisticOptionsNow(), picture_);
  lastOutcome_ = outcome == RealisticOutcome::kComplete ? RenderOutcome::kComplete : RenderOutcome::kFailed;
}

void CKelvora3DView::DrawRealisticMovingFrame() {
  const int32_t divisor = DragDivisor(picture_);
  if (reduced_.width != (picture_.width + divisor - 1) / divisor ||
      reduced_.height != (picture_.height + divisor - 1) / divisor) {
    if (!CreatePicture(reduced_, (picture_.width + divisor - 1) / divisor, (picture_.height + divisor - 1) / divisor)
             .ok) {
      return;
    }
  }
  RealisticOptions options = RealisticOptionsNow();
  options.samplesPerAxis = 1;
  RenderRealistic(MakeScene(), ReducedCamera(camera_, divisor), options, reduced_);
  EnlargePicture(reduced_, divisor, picture_);
  // When the pointer rests, the finished picture follows.
  restTimer_->start();
}

bool CKelvora3DView::PanWithMiddleButton(QMouseEvent* event, bool press, bool release) {
  if (press) {
    if (event->button() != Qt::MiddleButton || capturing_) return false;
    panning_ = true;
    panLast_ = event->position().toPoint();
    return true;
  }
  if (!panning_) return false;
  if (release) {
    if (event->button() != Qt::MiddleButton) return true;
    panning_ = false;
    Draw();
    viewport()->update();
    return true;
  }
  const QPoint position = event->position().toPoint();
  if (position == panLast_) return true;
  camera_.panX += position.x() - panLast_.x();
  camera_.panY -= position.y() - panLast_.y();
  panLast_ = position;
  ShowCameraStatus();
  // The drag's cheap drawing, through the same frame request as the left-button drags.
  capturing_ = true;
  DrawMovingFrame();
  capturing_ = false;
  restTimer_->stop();
  return true;
}

bool CKelvora3DView::PresetKey(QKeyEvent* event) {
  if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
  switch (event->key()) {
    case Qt::Key_7:
      ShowPreset(ViewPreset::kTop);
      return true;
    case Qt::Key_1:
      ShowPreset(ViewPreset::kFront);
      return true;
    case Qt::Key_3:
      ShowPreset(ViewPreset::kRight);
      return true;
    case Qt::Key_0:
      ShowPreset(ViewPreset::kIsometric);
      return true;
    case Qt::Key_F:
      FitToScreen();
      return true;
    default:
      return false;
  }
}

void CKelvora3DView::ShowPreset(ViewPreset preset) {
  camera_ = PresetCamera(camera_, preset);
  FitToScreen();
  ShowCameraStatus();
}

void CKelvora3DView::wheelEvent(QWheelEvent* event) {
  if (!app_.idle() || picture_.Empty() || capturing_) return;
  const int32_t eighths = event->angleDelta().y();
  if (eighths == 0) return;
  const QPoint at = event->position().toPoint() - PictureOrigin();
  camera_ = ZoomCameraAt(camera_, WheelZoomFactor(eighths), at.x(), picture_.height - at.y(), picture_.width,
                         picture_.height);
  ShowCameraStatus();
  // A turn of the wheel comes in bursts: the cheap picture now, the finished one at rest.
  capturing_ = true;
  DrawMovingFrame();
  capturing_ = false;
  restTimer_->stop();
  settleTimer_->start();
  event->accept();
}

}  // namespace kelvora
