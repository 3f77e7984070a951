// Playback at machine speed: the waits that keep an animated run at the machine's time times
// the speed, a run that falls behind, a new run and a change of speed.

#include "session/playback_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvora {
namespace {

TEST(PlaybackPacer, WaitsForTheMachineTimeOverTheSpeed) {
  PlaybackPacer pacer;
  EXPECT_EQ(pacer.WaitAfterMove(5.0, 0.0), 0.0);  // not paced: as fast as possible
  pacer.SetSpeed(2.0);
  pacer.RunStarting();
  const struct {
    double machine, wall, wait;
  } moves[] = {
      {1.0, 10.0, 0.0},  // the first move starts the clock
      {3.0, 10.2, 0.8},  // 2 s of machine time at x2 is 1 s: due at 11.0
      {4.0, 11.6, 0.0},  // behind (due at 11.5): no wait, and no catching up later
      {9.0, 12.0, 2.0},  // due at 14.0
      {2.0, 20.0, 0.0},  // machine time went back: a new run, the clock starts again
      {3.0, 20.0, 0.5},
  };
  for (const auto& m : moves) EXPECT_NEAR(pacer.WaitAfterMove(m.machine, m.wall), m.wait, 1e-9) << m.machine;
  // A new speed counts from the next move.
  pacer.SetSpeed(100.0);
  EXPECT_EQ(pacer.WaitAfterMove(4.0, 30.0), 0.0);
  EXPECT_NEAR(pacer.WaitAfterMove(104.0, 30.0), 1.0, 1e-9);
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
    pacer.SetSpeed(bad);
    EXPECT_FALSE(pacer.pacing()) << bad;
  }
}

TEST(PlaybackPacer, MachineTimeToTheSecond) {
  EXPECT_EQ(FormatMachineTime(0.0), " 0:00:00");
  EXPECT_EQ(FormatMachineTime(59.9), " 0:00:59");
  EXPECT_EQ(FormatMachineTime(3725.0), " 1:02:05");
  EXPECT_EQ(FormatMachineTime(-5.0), " 0:00:00");
  EXPECT_EQ(FormatMachineTime(std::nan("")), " 0:00:00");
}

}  // namespace
}  // namespace kelvora
