#pragma once
// The one timing model of every move: the machine accelerates and decelerates over e steps
// in total at half the speed on average and runs at full speed for the rest.

namespace kelvora {

// Seconds for a straight move of length L steps at v steps per second with acceleration
// distance e steps. A speed that is not positive (a "V 0" in a tool path) would make the
// time infinite or NaN; such moves take no time, so elapsed-time loops always end.
inline float MoveTime(float L, float v, float e) {
  if (!(v > 0.0f)) return 0.0f;
  float t = L > e ? e / (v / 2.0f) + (L - e) / v : L / (v / 2.0f);
  return t == t && t < 3.0e38f ? t : 0.0f;
}

}  // namespace kelvora
