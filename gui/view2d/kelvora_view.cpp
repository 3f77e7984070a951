#include "view2d/kelvora_view.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "app/dialog_registry.h"
#include "app/file_dialogs.h"
#include "app/kelvora_app.h"
#include "dialogs/estimate_dialog.h"
#include "dialogs/print_commands.h"
#include "doc/bmp_export.h"
#include "doc/effective_range.h"
#include "doc/settings_keys.h"
#include "doc/tool_path_reader.h"
#include "export/stl_file.h"
#include "qt/pixel_image.h"
#include "render2d/check_overlay.h"
#include "render2d/deviation_overlay.h"
#include "render2d/grid_title.h"
#include "render2d/view_geometry.h"
#include "session/checks_report.h"
#include "session/print_source.h"
#include "session/run_notice.h"
#include "setup/checks_setup.h"
#include "setup/texture_setup.h"
#include "sim/estimate.h"
#include "view2d/view_cursors.h"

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
      picture_(*this),
      pacing_(session_, observer, [this](const std::string& text) { frame_->ShowMachineTime(text); }) {
  session_.AddListener(picture_);
  // After the picture: a paced move is drawn before the wait that follows it.
  session_.AddListener(pacing_);
  volumeGraph_.SetWindowChanged([this] { emit CommandStatesChanged(); });
  bladeLengthGraph_.SetWindowChanged([this] { emit CommandStatesChanged(); });
  setFrameShape(QFrame::NoFrame);
  // Every paint covers its whole rectangle; the background is drawn by paintEvent.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  rangeCursor_ = EffectiveRangeCursor();
  zoomCursor_ = PartialZoomCursor();
  // One repaint per screen refresh is all the eye can follow during a run.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const qreal rate = screen->refreshRate();
    if (rate >= 20.0 && rate <= 240.0) repaintIntervalMs_ = static_cast<int>(1000.0 / rate);
  }
  repaintTimer_.setSingleShot(true);
  connect(&repaintTimer_, &QTimer::timeout, this, &CKelvoraView::FlushRepaints);
}

CKelvoraView::~CKelvoraView() {
  session_.RemoveListener(picture_);
  for (CCuttingGraph* graph : {&volumeGraph_, &bladeLengthGraph_}) {
    graph->SetWindowChanged({});
    graph->CloseWindow();
  }
}

void CKelvoraView::ReadSettings(const SettingsStore& store) {
  session_.ReadSettings(store);
  session_.SetRunChecks(ReadChecksSetupTexts(ReadChecksSettings(store)).setup);
  showToolPath_ = ReadSetting(store, settings::kShowToolPath) != 0;
  showRapidCuts_ = ReadSetting(store, settings::kShowRapidCuts) != 0;
  showChecks_ = ReadSetting(store, settings::kShowChecks) != 0;
  fitOnOpen_ = ReadSetting(store, settings::kFitOnOpen) != 0;
  overlayStale_ = true;
}

void CKelvoraView::WriteSettings(SettingsStore& store) const {
  session_.WriteSettings(store);
  WriteSetting(store, settings::kShowToolPath, showToolPath_ ? 1 : 0);
  WriteSetting(store, settings::kShowRapidCuts, showRapidCuts_ ? 1 : 0);
  WriteSetting(store, settings::kShowChecks, showChecks_ ? 1 : 0);
  WriteSetting(store, settings::kFitOnOpen, fitOnOpen_ ? 1 : 0);
}

void CKelvoraView::RebuildPicture() {
  picture_.Rebuild(doc_.data().workpiece, session_.Look());
  overlayStale_ = true;
  shownRevision_ = doc_.revision();
}

void CKelvoraView::RedrawPicture() {
  picture_.FullRedraw(doc_.data().workpiece, session_.Look());
  overlayStale_ = true;
  shownRevision_ = doc_.revision();
}

void CKelvoraView::RebuildPalette() {
  const DocumentData& d = doc_.data();
  palette_ = BuildPalette(d.paletteMode, d.objR, d.objG, d.objB, d.surfaceColor);
}

void CKelvoraView::InvalidateRect(const IntRect& imageRect) {
  overlayStale_ = true;
  reducedReliefStale_ = true;
  InvalidateImageRect(QRect(imageRect.left, imageRect.top, imageRect.Width(), imageRect.Height()));
}

void CKelvoraView::InitialiseForDocument() {
  EndProbe();
  EndZoomMode();
  session_.InitialiseForDocument(prompts_);
  frame_->ClearRunFigures();
  // Another file's bytes may lie where the last one's did: traced again whatever the key says.
  tracedPathValid_ = false;
  RebuildPicture();
  RebuildPalette();
  frame_->SetZoomText(doc_.data().workpiece.zoom);
  if (fitOnOpen_) fitted_ = true;
  UpdateScrollGeometry(true);
  FollowWindow();
  UpdateTitle();
  Invalidate();
  emit CommandStatesChanged();
  // Before the first display the first paint starts the run, once the window can show it.
  if (!firstDisplay_ && doc_.data().configLoaded == 0) StartAutomatically(false);
}

void CKelvoraView::StartAutomatically(bool invalidate) {
  if (!session_.HasToolPath()) return;
  if (session_.ShouldStartAutomatically()) {
    StartResumeCutting();
    if (invalidate) Invalidate();
    return;
  }
  if (!reminderStarted_) {
    frame_->SetBlinking(true);
    reminderStarted_ = true;
  }
}

void CKelvoraView::OnRunBusy(bool busy) {
  runBusy_ = busy;
  if (busy && reminderStarted_) {
    frame_->SetBlinking(false);
    reminderStarted_ = false;
  }
  UpdateCursor();
  if (!busy) {
    FlushRepaints();
    setFocus(Qt::OtherFocusReason);
  }
}

bool CKelvoraView::CanStartResume() const { return app_.idle() && session_.CanStartResume(); }

bool CKelvoraView::CanRedo() const { return app_.idle() && !session_.AtToolPathStart(); }

bool CKelvoraView::CanPartialZoom() const { return IsPlanView() && doc_.data().effectiveRangeState == kRangeOff; }

void CKelvoraView::ReactivateAfter3DView() {
  frame_->ClearCoordinates();
  if (doc_.revision() == shownRevision_) return;
  picture_.ParkToolMarker();
  RebuildPicture();
  UpdateScrollGeometry(false);
  UpdateTitle();
  Invalidate();
  session_.ResumeFromStartIfUncut();
  emit CommandStatesChanged();
}

int CKelvoraView::NewWorkpiece() {
  if (!app_.idle()) return kDialogCancel;
  const int result = session_.NewWorkpiece(prompts_);
  if (result == kDialogOk) {
    // The picture is re-created whether or not its size changed: a re-creation of the same
    // size costs one allocation and keeps the sequence simple.
    frame_->ClearRunFigures();
    picture_.ParkToolMarker();
    RebuildPicture();
    if (fitOnOpen_) fitted_ = true;
    UpdateScrollGeometry(true);
    FollowWindow();
    UpdateTitle();
    frame_->SetZoomText(doc_.data().workpiece.zoom);
  }
  Invalidate();
  emit CommandStatesChanged();
  return result;
}

void CKelvoraView::StartResumeCutting() { RunCutting(false); }

void CKelvoraView::StepMove() { RunCutting(true); }

void CKelvoraView::RunToLine(int line) {
  if (!app_.idle() || !session_.HasToolPath()) return;
  // A line the run has passed is reached from the start again.
  const std::optional<FilePlace> place = session_.StopPlace();
  if (place && (line <= place->line || !session_.CanStartResume())) RedoWithoutStart();
  RunCutting(false, line);
}

void CKelvoraView::RunCutting(bool oneMove, std::optional<int32_t> toLine) {
  if (!app_.idle() || !session_.HasToolPath()) return;
  EndProbe();
  EndZoomMode();
  // A tool that lowers no cell is said once for each tool it is; the run goes on, since its
  // time and moves still tell something.
  const std::string toolProblem = session_.ToolCutsNothingMessage();
  const ToolSetupValues tool = ToolSetupOf(doc_.data().profile);
  if (toolProblem.empty()) {
    toolProblemSaidFor_.reset();
  } else if (toolProblemSaidFor_ != tool) {
    toolProblemSaidFor_ = tool;
    prompts_.ShowMessage(toolProblem + kChooseAnotherTool, MessageIcon::kExclamation);
  }
  // The accounting form serves the graphs shown when the run starts, for the whole run.
  session_.AttachGraphs(&volumeGraph_, &bladeLengthGraph_, GraphIntervalSeconds(graphInterval_));
  session_.SetAccounting(volumeGraph_.IsVisible() || bladeLengthGraph_.IsVisible());
  if (toLine) {
    lastRun_ = session_.RunToLine(*toLine, observer_).value_or(CuttingRunResult{});
  } else {
    lastRun_ = oneMove ? session_.StepMove(observer_) : session_.StartResumeCutting(observer_);
  }
  overlayStale_ = true;
  // The run drew its moves into the picture as it went (or once at its end).
  shownRevision_ = doc_.revision();
  // Said only when there is something to say; otherwise the status bar says "Ready" as ever.
  // A G-code fault comes first: it is why the run ended.
  std::string notice =
      RunNotice(session_.RapidCuts(), oneMove || toLine ? session_.StopPlace() : std::optional<FilePlace>());
  const std::string checks = ChecksNotice(SummariseChecks(session_));
  if (!checks.empty()) notice = notice.empty() ? checks : notice + "; " + checks;
  AfterRunChecks(toLine.has_value());
  const std::string fault = lastRun_.gcodeError ? gcode::FormatGcodeError(*lastRun_.gcodeError) : std::string();
  if (!fault.empty()) notice = notice.empty() ? fault : fault + "; " + notice;
  for (const gcode::GcodeError& n : lastRun_.gcodeNotices) {
    const std::string text = "Note: " + gcode::FormatGcodeError(n);
    notice = notice.empty() ? text : notice + "; " + text;
  }
  if (!notice.empty()) frame_->ShowRunNotice(notice);
  FlushRepaints();
  Invalidate();
  emit CommandStatesChanged();
  // The status bar keeps the fault until the next run; the box makes sure it is seen, since
  // the run ended early and nothing else says so.
  if (!fault.empty()) {
    prompts_.ShowMessage(fault + "\n\nCutting stopped at this line; what was cut before it stays.",
                         MessageIcon::kExclamation);
  }
}

void CKelvoraView::ToolPathRefused() {
  session_.ForgetToolPath();
  frame_->ClearRunFigures();
  tracedPathValid_ = false;
  overlayStale_ = true;
  picture_.ParkToolMarker();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::ReturnToWorkpieceBeforeToolPath() {
  if (!app_.idle()) return;
  session_.RedoCutting(prompts_);
  frame_->ClearRunFigures();
  picture_.ParkToolMarker();
  RebuildPicture();
  Invalidate();
}

void CKelvoraView::RedoCutting() {
  if (!app_.idle()) return;
  RedoWithoutStart();
  StartAutomatically(true);
}

void CKelvoraView::RedoWithoutStart() {
  session_.RedoCutting(prompts_);
  frame_->ClearRunFigures();
  picture_.ParkToolMarker();
  RebuildPicture();
  frame_->SetZoomText(doc_.data().workpiece.zoom);
  UpdateScrollGeometry(false);
  UpdateTitle();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::EstimateCuttingTime() {
  const DocumentData& d = doc_.data();
  const char* commands = d.ToolPathCommands();
  if (commands == nullptr) return;
  const Workpiece& w = d.workpiece;
  // The reader the run would use, so that standard G-code is estimated as it is cut.
  const EstimateSetup setup = EstimateSetupFor(d);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<EstimateResult> result = kelvora::EstimateCuttingTime(commands, d.toolPathLength, setup);
  QApplication::restoreOverrideCursor();
  if (!result) return;
  const std::string fault = result->gcodeError ? gcode::FormatGcodeError(*result->gcodeError) : std::string();
  CEstimateDialog dialog(FormatEstimate(*result, w.matZ, setup.stepsPerMm, app_.useInch()), this, fault);
  ExecRegistered(dialog);
}

void CKelvoraView::SetCuttingStartTiming(int32_t timing) {
  session_.SetCuttingStartTiming(timing);
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleAnimate() {
  // Regions were not repainted while the animation was off: bring the picture up to date.
  if (!session_.animateCutting() && !app_.idle()) RedrawPicture();
  session_.SetAnimateCutting(!session_.animateCutting());
  picture_.ParkToolMarker();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleZSmoothing() {
  doc_.SetZSmoothing(doc_.data().zSmoothing == 0);
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleShowGrid() {
  if (!IsPlanView()) return;
  gridOn_ = !gridOn_;
  UpdateTitle();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleColorSurface() {
  session_.SetColorSurface(!session_.colorSurface());
  Redraw();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleShowToolPath() {
  if (!IsPlanView()) return;
  showToolPath_ = !showToolPath_;
  overlayStale_ = true;
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleShowRapidCuts() {
  if (!IsPlanView()) return;
  showRapidCuts_ = !showRapidCuts_;
  overlayStale_ = true;
  Invalidate();
  emit CommandStatesChanged();
}

CKelvoraView::TraceKey CKelvoraView::CurrentTraceKey() const {
  const DocumentData& d = doc_.data();
  const Workpiece& w = d.workpiece;
  return {d.ToolPathCommands(),
          d.toolPathLength,
          d.profile.originX,
          d.profile.originY,
          d.profile.originZ,
          w.zoomOffsetX,
          w.zoomOffsetY,
          w.matZ,
          w.scale,
          w.zoom,
          d.profile.resolution};
}

const PixelBuffer& CKelvoraView::ShownPicture() {
  const PixelBuffer& picture = picture_.picture();
  const bool deviation = DeviationDrawn();
  if ((!showToolPath_ && !showRapidCuts_ && !showChecks_ && !deviation) || !IsPlanView() || picture.Empty())
    return picture;
  if (!overlayStale_) return overlayPicture_;
  overlayPicture_.width = picture.width;
  overlayPicture_.height = picture.height;
  overlayPicture_.stride = picture.stride;
  overlayPicture_.bytes.assign(picture.bytes.begin(), picture.bytes.end());  // keeps its block when the size stays
  const Workpiece& w = doc_.data().workpiece;
  // The map first: the marks and the tool path show over it.
  if (deviation) DrawDeviationOverlay(overlayPicture_, w, deviationWindow_->map());
  if (showRapidCuts_) MarkRapidCutCells(overlayPicture_, w, session_.RapidCutCells());
  if (showChecks_) MarkCheckCells(overlayPicture_, w, session_.runChecks().cells(), session_.RapidCutCells());
  if (showToolPath_) {
    const TraceKey key = CurrentTraceKey();
    if (!tracedPathValid_ || !(key == tracedKey_)) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      tracedPath_ = session_.TraceToolPath();
      QApplication::restoreOverrideCursor();
      tracedKey_ = key;
      tracedPathValid_ = true;
    }
    DrawToolPath(overlayPicture_, w, tracedPath_,
                 CurrentToolSpot(session_.runState(), doc_.data().toolPathLength, tracedPath_));
  }
  overlayStale_ = false;
  return overlayPicture_;
}

void CKelvoraView::ToggleEffectiveRange() {
  if (!IsPlanView()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  doc_.ToggleEffectiveRange();
  // The hatch over the picture shows the range; the picture itself stays as it is.
  shownRevision_ = doc_.revision();
  QApplication::restoreOverrideCursor();
  UpdateCursor();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleTextureMapping() {
  if (!CanMapTexture()) return;
  doc_.ToggleTextureMapping();
  Redraw();
  emit CommandStatesChanged();
}

bool CKelvoraView::SelectPaletteMode(int32_t mode) {
  const bool changed = doc_.SelectPaletteMode(mode);
  if (changed) {
    RebuildPalette();
    Redraw();
  }
  emit CommandStatesChanged();
  return changed;
}

void CKelvoraView::OriginalReducedScale() {
  if (!app_.idle() || !CanRestoreScale()) return;
  EndZoomMode();
  doc_.ResetZoom();
  CutAgainAtNewZoom();
}

void CKelvoraView::CutAgainAtNewZoom() {
  session_.RedoAtNewZoom(prompts_);
  frame_->ClearRunFigures();
  picture_.ParkToolMarker();
  RebuildPicture();
  frame_->SetZoomText(doc_.data().workpiece.zoom);
  UpdateScrollGeometry(true);
  UpdateTitle();
  Invalidate();
  emit CommandStatesChanged();
  StartAutomatically(true);
}

bool CKelvoraView::ChooseWorkpieceColor() {
  const DocumentData& d = doc_.data();
  QColorDialog dialog(QColor(d.objR, d.objG, d.objB), this);
  dialog.setWindowTitle(QStringLiteral("Workpiece Color"));
  if (ExecRegistered(dialog) != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  return ApplyWorkpieceColor(chosen.red(), chosen.green(), chosen.blue());
}

bool CKelvoraView::ApplyWorkpieceColor(int red, int green, int blue) {
  if (!doc_.SetWorkpieceColor(red, green, blue)) return false;
  RebuildPalette();
  Redraw();
  return true;
}

void CKelvoraView::ChooseSurfaceColor() {
  const uint32_t c = doc_.data().surfaceColor;
  QColorDialog dialog(QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff), this);
  dialog.setWindowTitle(QStringLiteral("Surface Color"));
  if (ExecRegistered(dialog) != QDialog::Accepted) return;
  const QColor chosen = dialog.selectedColor();
  ApplySurfaceColor(static_cast<uint32_t>(chosen.red()) | static_cast<uint32_t>(chosen.green()) << 8 |
                    static_cast<uint32_t>(chosen.blue()) << 16);
}

void CKelvoraView::ApplySurfaceColor(uint32_t color) {
  // Stored either way; shown only where the surface colour is in use.
  if (!doc_.SetSurfaceColor(color) || !session_.colorSurface()) return;
  RebuildPalette();
  Redraw();
}

void CKelvoraView::Redraw() {
  RedrawPicture();
  frame_->SetZoomText(doc_.data().workpiece.zoom);
  Invalidate();
}

void CKelvoraView::SetOrientation(int32_t orientation) {
  const bool screenChanged = (orientation < 4) != (picture_.orientation() < 4);
  picture_.SetOrientation(orientation);
  RebuildPicture();
  picture_.ParkToolMarker();
  AfterOrientationChange(screenChanged);
}

void CKelvoraView::AfterOrientationChange(bool screenChanged) {
  if (screenChanged) {
    EndProbe();
    EndZoomMode();
    UpdateScrollGeometry(true);
    // The other screen's picture has another size: a fitted one is fitted again.
    FollowWindow();
    // The readout belongs to the plan view; a relief shows no coordinates.
    frame_->ClearCoordinates();
    frame_->EnableRotationButtons(IsReliefView());
    if (!IsPlanView() && doc_.data().effectiveRangeState == kRangeBeingSet) FinishRangeDrag();
  }
  frame_->SetZoomText(doc_.data().workpiece.zoom);
  UpdateCursor();
  Invalidate();
  emit CommandStatesChanged();
}

// These work during a run too: the run only lowers cells, and the picture maps each move onto
// the orientation it has when the move is done (a switch redraws it whole first).
void CKelvoraView::ShowPlanView() {
  if (IsReliefView()) SetOrientation(picture_.orientation() + 4);
}

void CKelvoraView::ShowReliefView() {
  if (IsPlanView()) SetOrientation(picture_.orientation() - 4);
}

void CKelvoraView::ToggleScreen() { SetOrientation((picture_.orientation() + 4) % 8); }

void CKelvoraView::RotateClockwise() {
  if (IsReliefView()) SetOrientation((picture_.orientation() + 1) & 3);
}

void CKelvoraView::RotateCounterclockwise() {
  if (IsReliefView()) SetOrientation((picture_.orientation() + 3) & 3);
}

void CKelvoraView::ExportBmpFile() {
  const Result result = ExportBmp(picture_.picture(), doc_.data().title, store_, prompts_);
  if (!result.ok) prompts_.ShowMessage(result.message, MessageIcon::kExclamation);
}

void CKelvoraView::ExportStlFile() {
  if (!app_.idle()) return;
  const DocumentData& d = doc_.data();
  const Result result = ExportStl(d.workpiece, session_.runState().stepsPerMm, d.title, store_, prompts_);
  if (!result.ok) prompts_.ShowMessage(result.message, MessageIcon::kExclamation);
}

void CKelvoraView::CopyPictureToClipboard() {
  const PixelBuffer& picture = picture_.picture();
  if (picture.Empty()) return;
  const std::vector<uint8_t> file = BmpFileBytes(picture);
  auto* mime = new QMimeData;
  mime->setImageData(kelvora::ToImage(picture));
  mime->setData(QStringLiteral("image/bmp"),
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
}

std::string CKelvoraView::TitleText() const {
  const DocumentData& d = doc_.data();
  const Workpiece& w = d.workpiece;
  const CuttingProfile& p = d.profile;
  // The grid's step is that of the lines shown, which follow the display scale.
  const GridScale grid = ShownGridScale();
  const TitleTexts texts =
      MakeTitleTexts(p.materialSizeX, p.materialSizeY, p.materialSizeZ, w.scale, w.zoom, p.resolution, grid);
  return gridOn_ ? texts.gridTitle : texts.title;
}

void CKelvoraView::UpdateTitle() { frame_->SetTitleText(TitleText()); }

QPoint CKelvoraView::ImageOrigin() const { return {-horizontalScrollBar()->value(), -verticalScrollBar()->value()}; }

void CKelvoraView::InvalidateImageRect(const QRect& imageRect) {
  if (scale_.IsUnit()) {
    pendingRepaint_ |= imageRect;
  } else if (scale_.Reduces() && IsReliefView()) {
    // The relief is drawn from the whole block; its part on the screen is not worth working out.
    pendingRepaint_ = viewport()->rect().translated(-ImageOrigin());
  } else {
    // A dot is shaded from the dots of the row above it and beside it: one more on each side.
    pendingRepaint_ |= ScreenRectOf(imageRect.left(), imageRect.top(), imageRect.left() + imageRect.width(),
                                    imageRect.top() + imageRect.height())
                           .adjusted(-1, -1, 1, 1);
  }
  if (!sinceLastRepaint_.isValid() || sinceLastRepaint_.elapsed() >= repaintIntervalMs_) {
    FlushRepaints();
  } else if (!repaintTimer_.isActive()) {
    repaintTimer_.start(repaintIntervalMs_ - static_cast<int>(sinceLastRepaint_.elapsed()));
  }
}

void CKelvoraView::FlushRepaints() {
  repaintTimer_.stop();
  sinceLastRepaint_.start();
  // The moves since the last refresh are drawn into the picture once, for all of them.
  picture_.RenderPendingRegion();
  if (pendingRepaint_.isEmpty()) return;
  viewport()->update(pendingRepaint_.translated(ImageOrigin()));
  pendingRepaint_ = QRect();
}

void CKelvoraView::Invalidate() {
  reducedReliefStale_ = true;
  viewport()->update();
}

void CKelvoraView::UpdateScrollGeometry(bool centreRelief) {
  const ImageSize picture = ShownSize();
  // A picture that fits the area without scroll bars needs none, whatever bars are shown now.
  const QSize whole = maximumViewportSize();
  const bool fits = picture.width <= whole.width() && picture.height <= whole.height();
  const QSize client = fits ? whole : viewport()->size();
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
    } else if (a.bar == verticalScrollBar()) {
      // A relief taller than the window opens at its top, where the top face is.
      a.bar->setValue(0);
    } else if (a.total > a.client) {
      a.bar->setValue((a.total - a.client) / 2);
    }
  }
}

void CKelvoraView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollGeometry(false);
  FollowWindow();
}

void CKelvoraView::scrollContentsBy(int, int) { viewport()->update(); }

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
  printCommands_->Print(this, CurrentPrintJob(), printPlacement_);
}

void CKelvoraView::PrintPreview() {
  if (printCommands_ == nullptr) return;
  printCommands_->PrintPreview(this, CurrentPrintJob(), printPlacement_);
}

}  // namespace kelvora
