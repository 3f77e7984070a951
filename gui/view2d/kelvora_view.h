#pragma once
// CKelvoraView: the 2D simulation view. A scrolling window around the core's SimulationView:
// it paints the picture buffer (bottom-up rows, so through a vertical flip) inside a
// one-pixel black frame on a hatched grey background, repaints the rectangles a cutting run
// reports, and carries the view's commands with their enable and check rules.

#include <QAbstractScrollArea>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "render2d/simulation_view.h"
#include "sim/run_observer.h"

namespace kelvora {

class CKelvoraApp;

class CKelvoraView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  CKelvoraView(CKelvoraApp& app, CKelvoraDoc& doc, DocumentPrompts& prompts, QWidget* parent = nullptr);

  // "OPTION" "ANIME", "SURFACE", "BEGINCUT".
  void ReadSettings(const SettingsStore& store);
  void WriteSettings(SettingsStore& store) const;
  // Where runs report progress and the store BMP export keeps its folder in.
  void SetRunObserver(RunObserver* observer) { observer_ = observer; }
  void SetSettingsStore(SettingsStore* store) { store_ = store; }

  // After a new document or an opened file: picture, footprint and scrolling set up, and,
  // once the view has been shown, the automatic start of cutting.
  void InitialiseForDocument();

  // Commands.
  void StartResumeCutting();
  void StopCutting() { simulation_.runState().stopRequested = 1; }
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
  bool CanEstimate() const { return simulation_.HasToolPath(); }
  bool IsPlanView() const { return simulation_.orientation() > 3; }
  bool IsReliefView() const { return simulation_.orientation() < 4; }
  bool animateCutting() const { return simulation_.runState().animateCutting != 0; }
  bool colorSurface() const { return simulation_.colorSurface(); }
  bool zSmoothing() const { return doc_.data().zSmoothing != 0; }

  // A rectangle of the picture, in top-down image coordinates, to repaint at the next paint.
  void InvalidateImageRect(const QRect& imageRect);
  // Where the picture's top-left pixel lies in the viewport.
  QPoint ImageOrigin() const;

  SimulationView& simulation() { return simulation_; }
  const SimulationView& simulation() const { return simulation_; }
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

  CKelvoraApp& app_;
  CKelvoraDoc& doc_;
  DocumentPrompts& prompts_;
  SimulationView simulation_;
  RunObserver* observer_ = nullptr;
  SettingsStore* store_ = nullptr;
  NullRunObserver nullObserver_;
  CuttingRunResult lastRun_;
  bool firstDisplay_ = true;
};

}  // namespace kelvora
