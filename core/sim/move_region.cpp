#include "sim/move_region.h"

#include <algorithm>
#include <limits>

#include "sim/units.h"

namespace kelvora {
namespace {

// v * zoom / scale to the nearest whole number, halves away from zero, kept in 64 bits so
// that a large zoom cannot wrap the cell index.
int64_t K(int64_t v, int32_t zoom, int32_t scale) {
  int64_t magnitude = v < 0 ? -v : v;
  int64_t cells = (2 * magnitude * zoom + scale) / (2 * static_cast<int64_t>(scale));
  return v < 0 ? -cells : cells;
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

MoveRegion ComputeMoveRegion(const MoveRegionInput& in) {
  MoveRegion region;
  const int32_t zoom = in.zoom;
  const int32_t scale = in.scale > 0 ? in.scale : 1;
  const int64_t m = static_cast<int64_t>(in.halfWidth) + 1;
  const int64_t matX = in.matX;
  const int64_t matY = in.matY;

  const int64_t L = K(std::min(in.previousX, in.newX), zoom, scale) - m;
  const int64_t Rt = K(std::max(in.previousX, in.newX), zoom, scale) + m;
  const int64_t T = K(std::min(in.previousY, in.newY), zoom, scale) - m;
  const int64_t B = K(std::max(in.previousY, in.newY), zoom, scale) + m;
  if (Rt < 1 || L >= matX || B < 1 || T >= matY) return region;

  region.empty = false;
  region.cells = {Saturate(L), Saturate(T), Saturate(Rt), Saturate(B)};

  const int64_t t = K(in.newX, zoom, scale);
  const int64_t u = K(in.newY, zoom, scale);
  const int64_t v = in.newZ < 0 ? K(-static_cast<int64_t>(in.matZ), zoom, scale)
                                : K(static_cast<int64_t>(in.newZ) - in.matZ, zoom, scale);
  const auto H = static_cast<int64_t>(TopHeightDots(in.matZ, zoom, scale) + 0.5f);  // under 2^62 for any inputs

  int64_t markerX = 0, markerY = 0, left = 0, top = 0, right = 0, bottom = 0;
  switch (in.orientation) {
    case 0:
      markerX = t + u;
      markerY = (t - u) / 2 + matY / 2 - v;
      left = T + L;
      top = 1;
      right = B + Rt;
      bottom = (Rt - T) / 2 + H + matY / 2;
      break;
    case 1:
      markerX = u + matX - t;
      markerY = (t + u) / 2 - v;
      left = matX + T - Rt;
      top = 1;
      right = matX + B - L;
      bottom = H + (Rt + B) / 2;
      break;
    case 2:
      markerX = matY + matX - u - t;
      markerY = (u - t) / 2 + matX / 2 - v;
      left = matY + matX - B - Rt;
      top = 1;
      right = matY + matX - T - L;
      bottom = (B - L) / 2 + H + matX / 2;
      break;
    case 3:
      markerX = matY + t - u;
      markerY = (matY + matX) / 2 - (t + u) / 2 - v;
      left = matY + L - B;
      top = 1;
      right = matY + Rt - T;
      bottom = (matY + matX) / 2 + H - (L + T) / 2;
      break;
    default:
      markerX = t;
      markerY = matY - u;
      left = L;
      top = matY - B;
      right = Rt;
      bottom = matY - T;
      break;
  }
  if (in.orientation >= 0 && in.orientation <= 3) {
    left = std::max<int64_t>(left, 1);
    top = std::max<int64_t>(top, 1);
    right = std::min<int64_t>(right, matX + matY - 1);
    bottom = std::min<int64_t>(bottom, H + (matX + matY + 1) / 2 - 1);
  }
  region.window = {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
  region.markerX = Saturate(markerX - in.halfWidth);
  region.markerY = Saturate(markerY - in.halfWidth);
  return region;
}

}  // namespace kelvora
