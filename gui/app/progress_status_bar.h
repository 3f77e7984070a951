#pragma once
// The main window's status bar and the progress service of long operations: a caption in
// the message pane, a progress bar and a "Stop" button placed after the caption, an event
// pump that never waits, and the Stop request the running loop polls. Busy switches of a run
// are handed on to the busy handler given at construction.

#include <QRect>
#include <QStatusBar>
#include <functional>
#include <string>

#include "sim/run_observer.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvora {

// The caption's width as estimated from the font: n * average width when that is positive;
// else n * |h| / 2 for a character height h < 0; else measured * h / 100 for a cell height
// h > 0; else the measured width.
int CaptionWidth(int characterCount, int averageCharWidth, int fontHeight, int measuredWidth);

struct ProgressPlacement {
  QRect bar;
  QRect stop;
};
// The bar starts 8 pixels after the caption and is 128 wide, 2 pixels inside the pane's top
// and bottom; the 60-pixel Stop button follows 8 pixels after it over the pane's full height.
// paneBottom is exclusive.
ProgressPlacement PlaceProgressControls(int captionWidth, int paneTop, int paneBottom);

class CProgressStatusBar : public QStatusBar, public RunObserver {
  Q_OBJECT
 public:
  explicit CProgressStatusBar(std::function<void(bool)> busyHandler, QWidget* parent = nullptr);

  int BeginProgress(std::string_view caption, int low, int high, int step, int showStop) override;
  void StepProgress(int position) override;
  int CheckStopRequest() override;
  void EndProgress() override;
  void SetElapsedTime(int seconds) override;
  // The time pane empty, as before the first run.
  void ClearElapsedTime();
  void SetBusy(bool busy) override;

  // Dispatches every event already queued; never waits for one.
  void PumpMessages();
  // Repaints the status bar at once.
  void RefreshPanes();

  void SetZoomText(const QString& text);
  // Pane 0 when no command prompt is shown: the caption of a running progress display, else
  // the notice of the last run, else "Ready".
  void ShowIdleMessage();
  // The zoom and time panes belong to the 2D view: greyed while the 3D view is shown.
  void EnableViewPanes(bool enabled);
  bool viewPanesEnabled() const;
  // What the last run left to say (rapid moves through material, where a step stopped),
  // shown now and in place of "Ready" until the next long operation begins. Empty: "Ready".
  void SetNotice(const QString& text);
  QString notice() const { return notice_; }
  // The coordinate pane, shown at once.
  void SetCoordinateText(const QString& text);
  QString zoomText() const;
  QString coordinateText() const;

  // The controls of the current progress display; null while none is shown.
  QProgressBar* progressBar() const { return progressBar_; }
  QPushButton* stopButton() const { return stopButton_; }
  QString paneText() const { return currentMessage(); }
  QString timeText() const;

 private:
  void DestroyControls();

  QProgressBar* progressBar_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QLabel* zoomPane_ = nullptr;
  QLabel* coordinatePane_ = nullptr;
  QLabel* timePane_ = nullptr;
  int stopPressed_ = 0;
  int showStop_ = 0;
  QString caption_;
  QString notice_;
  std::function<void(bool)> busyHandler_;
};

}  // namespace kelvora
