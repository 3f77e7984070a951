#pragma once
// Run observer of the CLI: a progress bar on standard error when it is a terminal, and the
// scripted Stop of --stop-after (the N-th stop check after a move answers "stop"); Ctrl-C
// answers "stop" as well (interrupt_stop.h).

#include <cstdint>
#include <string>

#include "sim/run_observer.h"

namespace kelvora::cli {

class TerminalProgress : public RunObserver {
 public:
  // stopAfterMoves 0: never stop.
  explicit TerminalProgress(int64_t stopAfterMoves);

  int BeginProgress(std::string_view caption, int low, int high, int step, int showStop) override;
  void StepProgress(int position) override;
  int CheckStopRequest() override;
  void EndProgress() override;
  void SetElapsedTime(int seconds) override;
  void SetBusy(bool) override {}

  int64_t StopChecks() const { return stopChecks_; }

 private:
  void Draw();

  bool terminal_ = false;
  bool showing_ = false;
  std::string caption_;
  int low_ = 0;
  int high_ = 0;
  int position_ = 0;
  int elapsedSeconds_ = 0;
  int64_t stopAfterMoves_ = 0;
  int64_t stopChecks_ = 0;
};

}  // namespace kelvora::cli
