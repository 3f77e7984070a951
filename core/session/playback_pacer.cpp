#include "session/playback_pacer.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

void PlaybackPacer::SetSpeed(double factor) {
  speed_ = factor > 0.0 && std::isfinite(factor) ? factor : 0.0;
  // From here on at the new speed: the clock starts again at the next move.
  started_ = false;
}

double PlaybackPacer::WaitAfterMove(double machineSeconds, double wallSeconds) {
  if (!pacing() || !std::isfinite(machineSeconds) || !std::isfinite(wallSeconds)) return 0.0;
  if (!started_ || machineSeconds < lastMachine_) {
    started_ = true;
    machineAtStart_ = machineSeconds;
    wallAtStart_ = wallSeconds;
    lastMachine_ = machineSeconds;
    return 0.0;
  }
  lastMachine_ = machineSeconds;
  const double due = wallAtStart_ + (machineSeconds - machineAtStart_) / speed_;
  return std::max(due - wallSeconds, 0.0);
}

}  // namespace kelvora
