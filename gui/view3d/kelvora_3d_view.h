#pragma once
// CKelvora3DView: the perspective view of the workpiece, shown in place of the 2D view. It
// keeps the camera, the rendering flags and the drawing size, paints the core's 3D picture on
// a hatched background, turns, zooms and pans the block and turns the light with the mouse,
// and runs the confirmation drawing (detail rendering with progress and Stop on the status
// bar). It listens to the cutting session, so that a run in the 2D view makes it draw anew
// when it is shown again.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "qt/picture_print.h"
#include "render2d/measure_readout.h"
#include "render2d/print_layout.h"
#include "render3d/camera.h"
#include "render3d/detail_render.h"
#include "render3d/drawing_size.h"
#include "render3d/realistic_render.h"
#include "render3d/scene.h"
#include "render3d/shaded_mesh.h"
#include "render3d/surface_pick.h"
#include "render3d/view_presets.h"
#include "render3d/wire_frame.h"
#include "session/cutting_session.h"
#include "sim/pixel_buffer.h"
#include "sim/run_listener.h"
#include "view3d/view3d_cursors.h"

class QPainter;

namespace kelvora {

class CDeviationWindow;
class CKelvoraApp;
class CPrintCommands;
class CProgressStatusBar;

class CKelvora3DView : public QAbstractScrollArea, private RunListener {
  Q_OBJECT
 public:
  // Reads "3D" "REND", "SIZE_X" and "SIZE_Y" from `store`; starts with the default camera,
  // fitting the window, without a picture. `statusBar` shows the camera and the progress of
  // detail rendering; every argument must outlive the view.
  CKelvora3DView(CKelvoraApp& app, CKelvoraDoc& doc, CuttingSession& session, CProgressStatusBar& statusBar,
                 SettingsStore& store, DocumentPrompts& prompts, QWidget* parent = nullptr);
  // Writes the settings and stops listening to the session.
  ~CKelvora3DView() override;

  // "REND", "SIZE_X", "SIZE_Y" and "FIT".
  void WriteSettings(SettingsStore& store) const;

  // The frame's switching protocol: InitialUpdate the first time the view is shown, Activate
  // every later time, then SizeUpdate.
  void InitialUpdate();
  void Activate();
  // The drawing size from the window (fit) or the specified size; a changed size makes the
  // picture anew and draws it. A picture that cannot be made is reported once per try, and
  // the view then shows only its background until a later size update succeeds.
  void SizeUpdate();
  // The confirmation drawing: white, then the renderer of the flags. Detail rendering shows
  // its progress and can be stopped; the part drawn stays.
  void Draw();

  // Commands.
  void FitToScreen();
  void FitToWindow();
  // "Specify Size": the dialog, then ApplySpecifiedSize on OK.
  void SpecifySize();
  void ApplySpecifiedSize(int32_t width, int32_t height);
  void SetMouseTool(int32_t tool);
  // "Depth Colours" of the realistic drawing (cut surfaces by depth, with the legend).
  void ToggleDepthColors();
  bool depthColors() const { return depthColors_; }
  // "Show Check Findings": the cells where the checks found something, over the realistic
  // drawing, with their legend (the view's own switch, as the plan view has its own).
  void ToggleShowChecks();
  bool checksShown() const { return showChecks_; }
  // The comparison with the design model whose map the realistic drawing can show: the
  // window's map is read at every drawing, and drawn anew when the window compares again
  // (the frame has it compare after every run while a view shows it). The window must
  // outlive the view.
  void WatchDeviationWindow(CDeviationWindow* window);
  void ToggleShowDeviation();
  bool deviationShown() const { return showDeviation_; }
  // The window has a map of this grid.
  bool CanShowDeviation() const;
  // "Measure": a click picks the surface point under the pointer, two give the distances and
  // depths between them (status bar and a label over the picture), a third starts again;
  // Escape, the right button or the command again leave the mode.
  void ToggleMeasureMode();
  void LeaveMeasureMode();
  bool measuring() const { return measuring_; }
  const MeasureTool& measureTool() const { return measureTool_; }
  // The surface point under a point of the viewport, nothing off the block.
  std::optional<SurfacePoint> SurfaceUnder(QPointF viewportPoint) const;
  // A view preset (keys 7, 1, 3, 0), fitted to the picture.
  void ShowPreset(ViewPreset preset);
  // Bit 16, 32 or 64: redrawn unless that mode is the present one.
  void ChooseConfirmationMode(int32_t bit);
  // Bit 1 or 2: takes effect at the next drag.
  void ChooseMovingMode(int32_t bit);
  void ToggleTextureMapping();
  // "Light-source Setup" and "Texture Setup": the dialogs, and the picture drawn again when the
  // document took a change.
  void LightSourceSetup();
  void TextureSetup();
  // After a dialog changed the colour, light, texture or palette: draw and show.
  void RedrawAfterChange();
  void ExportBmpFile();
  void CopyPictureToClipboard();
  // "Printing Layout", "Print", "Print Preview" of the whole picture, with the view's own
  // print placement.
  void PrintingLayout(CPrintCommands& printer);
  void Print(CPrintCommands& printer);
  void PrintPreview(CPrintCommands& printer);
  PrintJob CurrentPrintJob() const;

  // State for the frame's command rules and for tests.
  const Camera& camera() const { return camera_; }
  int32_t renderingFlags() const { return renderingFlags_; }
  int32_t mouseTool() const { return mouseTool_; }
  const DrawingSize& drawingSize() const { return drawingSize_; }
  const PixelBuffer& picture() const { return picture_; }
  int32_t baseHeight() const { return baseHeight_; }
  bool dragging() const { return capturing_; }
  // Pictures drawn during drags so far: one per burst of queued mouse moves.
  int64_t movingFrames() const { return movingFrames_; }
  // How the last confirmation drawing ended.
  RenderOutcome lastOutcome() const { return lastOutcome_; }

 signals:
  // Something a command's enable or check rule reads has changed.
  void CommandStatesChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // RunListener: a run changes the workpiece behind the view's back.
  void RunStarting(const Workpiece& workpiece, const SurfaceLook& look) override;
  void MoveDone(const MoveChange&) override {}
  void RunFinished(bool animated) override;

  Scene3D MakeScene() const;
  void RecomputeBaseHeight();
  void StartDrag(QPoint position);
  void EndDrag();
  void RequestMovingFrame();
  void DrawMovingFrame();
  // The realistic picture: the options of the document and the session (tool, mm per dot,
  // every core), the finished picture, and the drag's picture at a reduced resolution
  // enlarged into the picture.
  RealisticOptions RealisticOptionsNow() const;
  void DrawRealistic();
  void DrawRealisticMovingFrame();
  bool RealisticShown() const;
  // Middle-button pan and the presets' keys; true when the event was taken.
  bool PanWithMiddleButton(QMouseEvent* event, bool press, bool release);
  bool PresetKey(QKeyEvent* event);
  // The marks over the surface the switches ask for and that there is something to show.
  SurfaceMarks MarksNow() const;
  void RedrawMarks();
  // Measure mode's press, move and key; true when the event was taken.
  bool MeasurePress(QMouseEvent* event);
  void MeasureHover(QPointF viewportPoint);
  bool MeasureKey(QKeyEvent* event);
  void ShowMeasureText();
  void ForgetPointsOffTheGrid();
  void PaintMeasurement(QPainter& painter);
  void ShowCameraStatus();
  void UpdateCursor();
  void UpdateScrollGeometry();
  QPoint PictureOrigin() const;

  CKelvoraApp& app_;
  CKelvoraDoc& doc_;
  CuttingSession& session_;
  CProgressStatusBar& statusBar_;
  SettingsStore& store_;
  DocumentPrompts& prompts_;
  View3DCursors cursors_;

  Camera camera_;
  int32_t renderingFlags_;
  DrawingSize drawingSize_;
  PixelBuffer picture_;
  int32_t baseHeight_ = 0;
  bool stale_ = false;  // a run changed the workpiece since the last drawing
  // The document's revision this view has taken in (its base height and drawing size).
  uint64_t shownRevision_ = 0;

  int32_t drawnAzimuth_ = kDefaultAzimuth;  // of the last camera set-up: the light drag turns by it
  int32_t mouseTool_ = 1;
  int32_t modifierBits_ = 0;
  bool ignoreNextPress_ = false;
  bool capturing_ = false;
  bool leftDown_ = false;
  bool rightDown_ = false;
  QPoint last_;
  // Moves queued before the pointer was put back at the centre are dropped until this posted
  // marker arrives.
  bool discardingMoves_ = false;
  bool movingFramePending_ = false;
  int64_t movingFrames_ = 0;
  QElapsedTimer dragClock_;
  int64_t dragFramesAtStart_ = 0;
  WireFramePoints points_;
  ShadedMesh movingMesh_;  // kept through a drag, so its frames allocate nothing
  PixelBuffer reduced_;    // the realistic drag frame before it is enlarged
  bool panning_ = false;   // a middle-button pan is going on
  QPoint panLast_;
  QTimer* restTimer_ = nullptr;    // the pointer rested during a drag: the finished picture
  QTimer* settleTimer_ = nullptr;  // the wheel came to rest: the confirmation drawing
  bool fittedOnce_ = false;
  bool depthColors_ = false;
  RealisticTool realisticTool_;  // where the tool stood at the last finished picture
  bool showChecks_ = false;
  bool showDeviation_ = false;
  CDeviationWindow* deviationWindow_ = nullptr;
  bool measuring_ = false;
  MeasureTool measureTool_;

  PrintPlacement printPlacement_;
  bool drawing_ = false;
  RenderOutcome lastOutcome_ = RenderOutcome::kComplete;
};

}  // namespace kelvora
