#pragma once
// Seam between a long operation (cutting run, detail rendering) and whatever shows it:
// the status bar's progress protocol, the elapsed-time pane and the busy bracket. What a
// move changed goes to the run's listeners instead (run_listener.h). The GUI implements it
// with the status bar and the event pump, the CLI with a terminal progress bar, tests with
// fakes.

#include <string_view>

namespace kelvora {

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // Shows the caption and a bar over low..high; returns 1 on success, 0 if it could not.
  virtual int BeginProgress(std::string_view caption, int low, int high, int step, int showStop) = 0;
  // Moves the bar; pumps pending events first.
  virtual void StepProgress(int position) = 0;
  // Pumps pending events, then returns and clears the Stop request (1 or 0).
  virtual int CheckStopRequest() = 0;
  // Shows "Ready" and removes the bar.
  virtual void EndProgress() = 0;

  // Elapsed-time pane, whole seconds (partial minutes are shown as whole by the pane).
  virtual void SetElapsedTime(int seconds) = 0;
  // Busy bracket: idle flag, EnableCommands and dropped-file acceptance in one switch.
  virtual void SetBusy(bool busy) = 0;
};

// Observer that shows nothing and never stops.
class NullRunObserver : public RunObserver {
 public:
  int BeginProgress(std::string_view, int, int, int, int) override { return 1; }
  void StepProgress(int) override {}
  int CheckStopRequest() override { return 0; }
  void EndProgress() override {}
  void SetElapsedTime(int) override {}
  void SetBusy(bool) override {}
};

}  // namespace kelvora
