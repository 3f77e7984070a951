#pragma once
// CKelvoraView: the 2D simulation view. A scrolling window around the core's cutting session
// and the 2D picture that listens to its runs: it paints the picture buffer (bottom-up rows, so through a vertical
// flip) inside a one-pixel black frame on a hatched grey background, repaints the rectangles a cutting run reports, and
// carries the view's commands with their enable and check rules.

#include <QAbstractScrollArea>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"
#include "sim/run_observer.h"

namespace kelvora {

class CKelvoraApp;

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

  // Enable and check rules.
  bool CanStartResume() const;
  bool CanRedo() const;
  bool CanEstimate() const { return session_.HasToolPath(); }
  bool IsPlanView() const { return picture_.orientation() > 3; }
  bool IsReliefView() const { return picture_.orientation() < 4; }
  bool animateCutting() const { return session_.runState().animateCutting != 0; }
  bool colorSurface() const { return session_.colorSurface(); }
  bool zSmoothing() const { return doc_.data().zSmoothing != 0; }

  // A rectangle of the picture, in top-down image coordinates, to repaint at the next paint.
  void InvalidateImageRect(const QRect& imageRect);
  // Where the picture's top-left pixel lies in the viewport.
  QPoint ImageOrigin() const;

  CuttingSession& session() { return session_; }
  const CuttingSession& session() const { return session_; }
  const SimulationPicture& simulationPicture() const { return picture_; }
  bool firstDisplayDone() const { return !firstDisplay_; }
  const CuttingRunResult& lastRun() const { return lastRun_; }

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
  CuttingSession session_;
  SimulationPicture picture_;
  CuttingRunResult lastRun_;
  bool firstDisplay_ = true;
};

}  // namespace kelvora
