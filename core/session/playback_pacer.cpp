/*
 * Turns machine time into display text and into waits, measuring each wait from a fixed start
 * point so that rounding and late wake-ups don't add up.
 */
#include "session/playback_pacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvora {

std::string FormatMachineTime(double seconds) {
  // Non-finite input shows as zero, and the cap keeps the cast in range; 3725.9 gives 1:02:05.
  const double whole = std::isfinite(seconds) ? std::clamp(std::floor(seconds), 0.0, 9.0e15) : 0.0;
  const auto total = static_cast<long long>(whole);
  char text[48];
  std::snprintf(text, sizeof text, " %lld:%02lld:%02lld", total / 3600, total % 3600 / 60, total % 60);
  return text;
}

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
  // Started at machine 10 and wall 100, speed 2, a move ending at 16 is due at 103.
  const double due = wallAtStart_ + (machineSeconds - machineAtStart_) / speed_;
  return std::max(due - wallSeconds, 0.0);
}

}  // namespace kelvora
