#pragma once
// Playback at machine speed: an animated run paced so that its moves take the time the
// machine needs for them (the run's own move times, acceleration included), sped up by a
// factor. The pacer only does the arithmetic; the window waits the time it says, pumping its
// events so that Stop keeps working, and shows the machine time.

#include <cstdint>
#include <string>

namespace kelvora {

// The speeds offered: x1, x2, x5, x10, x50, x100; 0 is "as fast as possible".
inline constexpr double kPlaybackSpeeds[] = {0.0, 1.0, 2.0, 5.0, 10.0, 50.0, 100.0};

// The elapsed-time pane's text while a run is paced: " H:MM:SS" of the machine time, to the
// second (the pane's own " H:MM" counts whole minutes started).
std::string FormatMachineTime(double seconds);

class PlaybackPacer {
 public:
  // 0 (or anything not above 0): no pacing. A change takes effect from the next move on.
  void SetSpeed(double factor);
  double speed() const { return speed_; }
  bool pacing() const { return speed_ > 0.0; }

  // A run begins: the next move starts the clock (so a resumed run and a step go on at once).
  void RunStarting() { started_ = false; }
  // After a move that ended at machine time `machineSeconds`, at `wallSeconds` on a steady
  // clock: how many seconds to wait before the next move, 0 when the run is behind or not
  // paced. A machine time that goes back (a new run counted from 0) starts the clock again.
  double WaitAfterMove(double machineSeconds, double wallSeconds);

 private:
  double speed_ = 0.0;
  bool started_ = false;
  double machineAtStart_ = 0.0;
  double wallAtStart_ = 0.0;
  double lastMachine_ = 0.0;
};

}  // namespace kelvora
