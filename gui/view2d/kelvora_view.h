#pragma once
// CKelvoraView: the 2D simulation view. A scrolling window around the core's cutting session
// and the 2D picture that listens to its runs: it paints the picture buffer (bottom-up rows, so through a vertical
// flip) inside a one-pixel black frame on a hatched grey background with the tool marker, the grid, the effective-range
// hatch and the rubber bands of the pointer modes over it; it carries the view's commands with their enable and check
// rules, its mouse and keys, and it coalesces the repaint requests of a cutting run to the screen's refresh.

#include <QAbstractScrollArea>
#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <vector>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "qt/picture_print.h"
#include "render2d/grid_title.h"
#include "render2d/measure_readout.h"
#include "render2d/palette.h"
#include "render2d/plan_overlays.h"
#include "render2d/pointer_modes.h"
#include "render2d/print_layout.h"
#include "render2d/simulation_picture.h"
#include "render2d/view_zoom.h"
#include "session/cutting_session.h"
#include "setup/texture_setup.h"
#include "sim/run_observer.h"
#include "view2d/checks_window.h"
#include "view2d/cutting_graph_window.h"
#include "view2d/deviation_window.h"
#include "view2d/playback_pacing.h"
#include "view2d/view_frame.h"

namespace kelvora {

class CKelvoraApp;
class CPrintCommands;

// Where the window's messages about the tool send the user.
inline constexpr const char* kChooseAnotherTool = "\nSettings > Tool Setup chooses the tool.";

class CKelvoraView : public QAbstractScrollArea, private PictureRepaintTarget {
  Q_OBJECT
 public:
  // `observer` shows the progress of runs; `store` keeps the export folder and "SECRET" "NOISE".
  CKelvoraView(CKelvoraApp& app, CKelvoraDoc& doc, DocumentPrompts& prompts, RunObserver& observer,
               SettingsStore& store, QWidget* parent = nullptr);
  ~CKelvoraView() override;

  // "OPTION" "ANIME", "SURFACE", "BEGINCUT".
  void ReadSettings(const SettingsStore& store);
  void WriteSettings(SettingsStore& store) const;
  // The window that shows the title and the panes.
  void SetFrame(ViewFrame* frame) { frame_ = frame != nullptr ? frame : &silentFrame_; }

  // After a new document or an opened file: picture, footprint and scrolling set up, the
  // title handed to the frame, and, once the view has been shown, the automatic start.
  void InitialiseForDocument();
  // Shown again in place of the 3D view: what changed meanwhile (the light dragged there, a
  // texture switched) is drawn anew when the document's revision is not the one the picture
  // shows, and the 3D view's camera text leaves the coordinate pane.
  void ReactivateAfter3DView();
  // The busy bracket of a run as the view sees it: the wait cursor, and the reminder stops.
  void OnRunBusy(bool busy);

  // Commands.
  int NewWorkpiece();
  void StartResumeCutting();
  // "Step Move": one move of the tool path, then the run stops again; the status bar names
  // the line and byte of the command.
  void StepMove();
  void StopCutting() { session_.RequestStop(); }
  // The Program pane's double click: the run goes on to just before the first command on
  // `line` (or to the end), as --stop-at-line; a line the run has passed is run to from the
  // start again (Redo Cutting first).
  void RunToLine(int line);
  void RedoCutting();
  void EstimateCuttingTime();
  void SetCuttingStartTiming(int32_t timing);
  void ToggleAnimate();
  // The speed of an animated run: one of kPlaybackSpeeds, 0 as fast as possible. A paced
  // speed turns "Animate Cutting" on, since only an animated run shows its moves.
  void SetPlaybackSpeed(double factor);
  double playbackSpeed() const { return pacing_.pacer().speed(); }
  void ToggleZSmoothing();
  void ToggleShowGrid();
  void ToggleColorSurface();
  // "Depth Colours": cut cells in the depth ramp, the legend in the window's top right corner.
  void ToggleDepthColors();
  void ToggleEffectiveRange();
  void ToggleTextureMapping();
  // "Show Tool Path" and "Show Rapid Cuts": drawings over the plan view.
  void ToggleShowToolPath();
  void ToggleShowRapidCuts();
  // "Measure" (M): two clicks on the plan view measure between them; Escape leaves. In
  // kelvora_view_measure.cpp.
  void ToggleMeasureMode();
  void LeaveMeasureMode();
  bool measuring() const { return measuring_; }
  const MeasureTool& measureTool() const { return measureTool_; }
  // The frame of tool-path millimetres on the document's grid.
  SurfaceFrame Frame() const;
  // The checks before the machine, in kelvora_view_checks.cpp: "Checks Setup...", the
  // "Checks" window, "Show Check Findings" over the plan view, and the run to a file line
  // that a double click in the window asks for (from the uncut block, as Redo Cutting starts).
  void ChecksSetup();
  void ShowChecksWindow();
  void ToggleShowChecks();
  bool checksShown() const { return showChecks_; }
  void RunToFileLine(int32_t line);
  CChecksWindow* checksWindow() const { return checksWindow_; }
  // The deviation from the design model over the plan view, in kelvora_view_deviation.cpp:
  // the window whose map is drawn (it may go away), the switch, and a new map to draw.
  void SetDeviationWindow(CDeviationWindow* window);
  void ToggleShowDeviation();
  void SetShowDeviation(bool shown);
  bool deviationShown() const { return showDeviation_; }
  // The plan view shows and the window holds a map to draw.
  bool CanShowDeviation() const;
  void DeviationChanged();
  // Reload on change: the workpiece as it was before the tool path, without starting a run.
  void ReturnToWorkpieceBeforeToolPath();
  // A file was opened and refused: the untitled document keeps its workpiece but offers no tool
  // path, and the drawings and the status bar forget the old one.
  void ToolPathRefused();
  // True when the mode changed.
  bool SelectPaletteMode(int32_t mode);
  void StartPartialZoom();
  void OriginalReducedScale();
  // The display scale, beside the document's zoom (kelvora_view_zoom.cpp): the wheel zooms to
  // the pointer, "Fit to Window" (F) shows the whole picture as large as the window, and with
  // "Fit on Open" every opened file and new document is shown so. A fitted picture follows
  // the window's size until the wheel changes the scale.
  void ZoomAt(int32_t notches, const QPoint& viewportPoint);
  void FitToWindow();
  void ToggleFitOnOpen();
  bool fitOnOpen() const { return fitOnOpen_; }
  bool fitted() const { return fitted_; }
  ViewScale viewScale() const { return scale_; }
  void ShowPlanView();
  void ShowReliefView();
  void ToggleScreen();
  void RotateClockwise();
  void RotateCounterclockwise();
  // True when the workpiece colour changed.
  bool ChooseWorkpieceColor();
  void ChooseSurfaceColor();
  // The setup dialogs, in kelvora_view_settings.cpp.
  void ToolSetup();
  void WorkpieceLoadingPosition();
  void LightSourceSetup();
  void TextureSetup();
  // "Cutting Volume", "Used Blade Length" and the twelve "Update Interval" choices (0..11).
  void ToggleVolumeGraph();
  void ToggleBladeLengthGraph();
  void SetGraphInterval(int32_t index);
  // "Printing Layout", "Print", "Print Preview" through the frame's printer.
  void SetPrintCommands(CPrintCommands* printCommands) { printCommands_ = printCommands; }
  void PrintingLayout();
  void Print();
  void PrintPreview();
  // The picture to print now: the whole relief picture or the plan view's display region.
  PrintJob CurrentPrintJob() const;
  void ExportBmpFile();
  void ExportStlFile();
  void CopyPictureToClipboard();
  // Colour commands without the dialog (the dialog's OK ends here).
  bool ApplyWorkpieceColor(int red, int green, int blue);
  void ApplySurfaceColor(uint32_t color);

  // Enable and check rules.
  bool CanStartResume() const;
  bool CanRedo() const;
  bool CanEstimate() const { return session_.HasToolPath(); }
  bool CanPartialZoom() const;
  bool CanRestoreScale() const { return doc_.data().workpiece.zoom > 1; }
  bool CanMapTexture() const { return doc_.CanToggleTextureMapping(); }
  bool IsPlanView() const { return picture_.orientation() > 3; }
  bool IsReliefView() const { return picture_.orientation() < 4; }
  bool animateCutting() const { return session_.animateCutting(); }
  bool colorSurface() const { return session_.colorSurface(); }
  bool depthColors() const { return picture_.depthColors(); }
  bool zSmoothing() const { return doc_.data().zSmoothing != 0; }
  bool gridOn() const { return gridOn_; }
  bool toolPathShown() const { return showToolPath_; }
  bool rapidCutsShown() const { return showRapidCuts_; }
  // The plan picture as painted with the drawings switched on over it.
  const PixelBuffer& ShownPicture();
  bool textureMapping() const { return (doc_.data().textureFlags & 1) != 0; }
  int32_t cuttingStartTiming() const { return session_.cuttingStartTiming(); }
  int32_t paletteMode() const { return doc_.data().paletteMode; }
  int32_t graphInterval() const { return graphInterval_; }
  bool volumeGraphShown() const { return volumeGraph_.IsVisible(); }
  bool bladeLengthGraphShown() const { return bladeLengthGraph_.IsVisible(); }
  CCuttingGraph& volumeGraph() { return volumeGraph_; }
  CCuttingGraph& bladeLengthGraph() { return bladeLengthGraph_; }
  PrintPlacement& printPlacement() { return printPlacement_; }

  // The current title text (with the grid spacing while the grid is on).
  std::string TitleText() const;

  // A rectangle of the picture, in top-down image coordinates, to repaint. Requests are
  // gathered and handed to the window at most once per screen refresh.
  void InvalidateImageRect(const QRect& imageRect);
  // Hands the gathered requests to the window now.
  void FlushRepaints();
  // Where the picture's top-left pixel lies in the viewport.
  QPoint ImageOrigin() const;

  // Pointer modes, for the frame's states and for tests.
  bool probing() const { return probing_; }
  bool zoomMode() const { return zoomMode_; }
  ImagePoint probePoint() const { return probePoint_; }
  const ZoomRectangle& zoomRectangle() const { return zoomRectangle_; }

  CuttingSession& session() { return session_; }
  const CuttingSession& session() const { return session_; }
  const SimulationPicture& simulationPicture() const { return picture_; }
  // The palette of the current mode (empty with "Do Not Use").
  const std::vector<PaletteEntry>& framePalette() const { return palette_; }
  bool firstDisplayDone() const { return !firstDisplay_; }
  const CuttingRunResult& lastRun() const { return lastRun_; }

 signals:
  // Something an enable or check rule reads has changed.
  void CommandStatesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void StartAutomatically(bool invalidate);
  // Start/Resume or Step Move, and what the status bar is told afterwards.
  void RunCutting(bool oneMove, std::optional<int32_t> toLine = std::nullopt);
  // "Redo Cutting" without the automatic start that follows it.
  void RedoWithoutStart();
  // After a run: the Checks window shows the findings, unless the run went to a line it chose.
  void AfterRunChecks(bool toLine);
  void Redraw();
  void RebuildPicture();
  void RedrawPicture();
  void RebuildPalette();
  void InvalidateRect(const IntRect& imageRect) override;
  void SetOrientation(int32_t orientation);
  void AfterOrientationChange(bool screenChanged);
  void UpdateTitle();
  // Scroll ranges from the picture size; a relief picture larger than the window is centred.
  void UpdateScrollGeometry(bool centreRelief);
  void Invalidate();

  // Painting, in kelvora_view_paint.cpp.
  void PaintPicture(QPainter& painter, const QRect& image, const QRect& dirty);
  // The picture at a scale other than one to one, drawn anew for the dirty part of the window.
  void PaintScaledPicture(QPainter& painter, const QRect& image, const QRect& dirty);
  // The picture's size on the screen at the current scale.
  ImageSize ShownSize();
  // The screen rectangle (relative to the picture's top-left) of an image rectangle.
  QRect ScreenRectOf(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  int32_t ScreenX(int32_t imageX) const { return static_cast<int32_t>(ScreenOfPicture(imageX, scale_)); }
  // The grid of the picture as shown: its step follows the scale.
  GridScale ShownGridScale() const;
  // The relief at a reduced scale, drawn from the block at the coarser dot when stale.
  const PixelBuffer& ReducedRelief();
  // Fits again when the picture is fitted.
  void FollowWindow();
  // The largest scale at which the whole picture as drawn fits the window.
  ViewScale WindowFit() const;
  void ApplyScale(ViewScale scale, const QPoint& anchor);
  void PaintMarker(QPainter& painter, const QRect& image);
  void PaintGrid(QPainter& painter, const QRect& image);
  void PaintDepthLegend(QPainter& painter);
  void PaintDeviationLegend(QPainter& painter);
  // Whether the deviation map is drawn over the picture now.
  bool DeviationDrawn() const;
  // Middle-button drag scrolls the picture (press, move, release); true when it took the event.
  bool PanWithMiddleButton(QMouseEvent* event);
  void PaintRangeHatch(QPainter& painter, const QRect& image);
  void PaintRubberBands(QPainter& painter, const QRect& image);
  void PaintMeasurement(QPainter& painter);

  // The Measure mode's share of the mouse and keys; true when it took the event.
  bool MeasurePress(QMouseEvent* event);
  void MeasureHover(const QPoint& viewportPoint);
  bool MeasureKey(QKeyEvent* event);
  std::optional<GridCell> CellUnder(const QPoint& viewportPoint) const;
  QPointF CentreInViewport(GridCell cell) const;
  void ShowMeasureText();

  // Pointer, in kelvora_view_input.cpp.
  ImagePoint ToImage(const QPoint& viewportPoint) const;
  QPoint ToViewport(const ImagePoint& imagePoint) const;
  void ShowCoordinates(const QPoint& viewportPoint);
  bool AutoScroll(const QPoint& viewportPoint);
  void MoveCursorTo(const ImagePoint& imagePoint);
  void Capture();
  void ReleaseCapture();
  void EndProbe();
  void EndZoomMode();
  void CommitPartialZoom();
  // The release of a range drag; the hatch shows the range, the picture stays as it is.
  void FinishRangeDrag();
  // After the zoom changed: the workpiece as before the tool path at the new zoom, the picture,
  // panes and title anew, and the automatic start of cutting.
  void CutAgainAtNewZoom();
  void UpdateCursor();
  VisibleArea Visible() const;

  CKelvoraApp& app_;
  CKelvoraDoc& doc_;
  DocumentPrompts& prompts_;
  RunObserver& observer_;
  SettingsStore& store_;
  CCuttingGraph volumeGraph_;
  CCuttingGraph bladeLengthGraph_;
  CuttingSession session_;
  SimulationPicture picture_;
  bool panning_ = false;  // a middle-button drag scrolls the picture
  QPoint panLast_;
  CPlaybackPacing pacing_;
  std::vector<PaletteEntry> palette_;
  SilentViewFrame silentFrame_;
  ViewFrame* frame_ = &silentFrame_;
  CuttingRunResult lastRun_;
  std::optional<ToolSetupValues> toolProblemSaidFor_;  // the tool that cuts nothing, once told
  // The document's revision the picture shows (set where the picture is drawn anew).
  uint64_t shownRevision_ = 0;
  bool firstDisplay_ = true;
  bool gridOn_ = false;
  bool reminderStarted_ = false;
  bool runBusy_ = false;
  int32_t graphInterval_ = kDefaultGraphIntervalIndex;
  PrintPlacement printPlacement_;
  CPrintCommands* printCommands_ = nullptr;

  // Pointer modes.
  bool captured_ = false;
  bool probing_ = false;
  ImagePoint probePoint_{-1, -1};
  bool zoomMode_ = false;
  bool measuring_ = false;
  MeasureTool measureTool_;
  bool zoomRectangleShown_ = false;
  ZoomRectangle zoomRectangle_;
  bool ignoreNextPress_ = false;
  QCursor rangeCursor_;
  QCursor zoomCursor_;

  // Repaints gathered during a run.
  QRect pendingRepaint_;
  QElapsedTimer sinceLastRepaint_;
  QTimer repaintTimer_;
  int repaintIntervalMs_ = 16;

  std::vector<GridLine> gridLines_;  // reused by every paint

  // Drawings over the plan view: the picture with them, redrawn after the picture changed,
  // and the traced tool path, traced again when what it depends on changed.
  struct TraceKey {
    const char* commands = nullptr;
    int32_t length = 0;
    float originX = 0, originY = 0, originZ = 0;
    int32_t zoomOffsetX = 0, zoomOffsetY = 0, matZ = 0, scale = 0, zoom = 0, resolution = 0;
    bool operator==(const TraceKey&) const = default;
  };
  TraceKey CurrentTraceKey() const;
  bool showToolPath_ = false;
  bool showRapidCuts_ = false;
  bool showChecks_ = false;
  QPointer<CChecksWindow> checksWindow_;
  bool showDeviation_ = false;
  QPointer<CDeviationWindow> deviationWindow_;
  PixelBuffer overlayPicture_;
  bool overlayStale_ = true;

  // Display scale.
  ViewScale scale_;
  bool fitted_ = false;        // the scale is the window's fit, and follows it
  bool fitOnOpen_ = false;     // "OPTION" "FITOPEN"
  int32_t wheelEighths_ = 0;   // a touchpad's small wheel steps, gathered to whole notches
  PixelBuffer screenPicture_;  // reused by every scaled paint
  Workpiece reducedBlock_;
  PixelBuffer reducedRelief_;
  bool reducedReliefStale_ = true;
  ViewScale reducedReliefScale_;
  QElapsedTimer reducedReliefAge_;
  std::vector<TracedMove> tracedPath_;
  TraceKey tracedKey_;
  bool tracedPathValid_ = false;
};

}  // namespace kelvora
