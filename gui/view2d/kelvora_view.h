#pragma once
// CKelvoraView: the 2D simulation view. A scrolling window around the core's cutting session
// and the 2D picture that listens to its runs: it paints the picture buffer (bottom-up rows, so through a vertical
// flip) inside a one-pixel black frame on a hatched grey background, repaints the rectangles a cutting run reports, and
// carries the view's commands with their enable and check rules.

#include <QAbstractScrollArea>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "qt/picture_print.h"
#include "render2d/print_layout.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"
#include "sim/run_observer.h"
#include "view2d/cutting_graph_window.h"

namespace kelvora {

class CKelvoraApp;
class CPrintCommands;

class CKelvoraView : public QAbstractScrollArea, private PictureRepaintTarget {
  Q_OBJECT
 public:
  // `observer` shows the progress of runs; `store` keeps the export folder.
  CKelvoraView(CKelvoraApp& app, CKelvoraDoc& doc, DocumentPrompts& prompts, RunObserver& observer,
               SettingsStore& store, QWidget* parent = nullptr);
  ~CKelvoraView() override;

  // "OPTION" "ANIME", "SURFACE", "BEGINCUT".
  void ReadSettings(const SettingsStore& store);
  void WriteSettings(SettingsStore& store) const;

  // After a new document or an opened file: picture, footprint and scrolling set up, and,
  // once the view has been shown, the automatic start of cutting.
  void InitialiseForDocument();

  // Commands.
  void StartResumeCutting();
  void StopCutting() { session_.runState().stopRequested = 1; }
  void RedoCutting();
  void EstimateCuttingTime();
  void ToggleAnimate();
  void ToggleZSmoothing();
  void ToggleColorSurface();
  void ShowPlanView();
  void ShowReliefView();
  void RotateClockwise();
  void RotateCounterclockwise();
  void ExportBmpFile();
  void CopyPictureToClipboard();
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

  // Enable and check rules.
  bool CanStartResume() const;
  bool CanRedo() const;
  bool CanEstimate() const { return session_.HasToolPath(); }
  bool IsPlanView() const { return picture_.orientation() > 3; }
  bool IsReliefView() const { return picture_.orientation() < 4; }
  bool animateCutting() const { return session_.runState().animateCutting != 0; }
  bool colorSurface() const { return session_.colorSurface(); }
  bool zSmoothing() const { return doc_.data().zSmoothing != 0; }
  bool volumeGraphShown() const { return volumeGraph_.IsVisible(); }
  bool bladeLengthGraphShown() const { return bladeLengthGraph_.IsVisible(); }
  int32_t graphInterval() const { return graphInterval_; }

  // A rectangle of the picture, in top-down image coordinates, to repaint at the next paint.
  void InvalidateImageRect(const QRect& imageRect);
  // Where the picture's top-left pixel lies in the viewport.
  QPoint ImageOrigin() const;

  CuttingSession& session() { return session_; }
  const CuttingSession& session() const { return session_; }
  const SimulationPicture& simulationPicture() const { return picture_; }
  bool firstDisplayDone() const { return !firstDisplay_; }
  const CuttingRunResult& lastRun() const { return lastRun_; }
  CCuttingGraph& volumeGraph() { return volumeGraph_; }
  CCuttingGraph& bladeLengthGraph() { return bladeLengthGraph_; }
  PrintPlacement& printPlacement() { return printPlacement_; }

 signals:
  // Something an enable or check rule reads has changed.
  void CommandStatesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void StartAutomatically();
  void SetOrientation(int32_t orientation);
  // Scroll ranges from the picture size; a relief picture larger than the window is centred.
  void UpdateScrollGeometry(bool centreRelief);
  void RebuildPicture();
  void RedrawPicture();
  void InvalidateRect(const IntRect& imageRect) override;

  CKelvoraApp& app_;
  CKelvoraDoc& doc_;
  DocumentPrompts& prompts_;
  RunObserver& observer_;
  SettingsStore& store_;
  // Declared before the session: the session's removal points at them while it lives.
  CCuttingGraph volumeGraph_;
  CCuttingGraph bladeLengthGraph_;
  int32_t graphInterval_ = kDefaultGraphIntervalIndex;
  CuttingSession session_;
  SimulationPicture picture_;
  PrintPlacement printPlacement_;
  CPrintCommands* printCommands_ = nullptr;
  CuttingRunResult lastRun_;
  bool firstDisplay_ = true;
};

}  // namespace kelvora
