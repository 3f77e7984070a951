#include "render3d/light_drag.h"

#include <cmath>

#include "sim/units.h"

namespace kelvora {
namespace {

constexpr std::array<float, 3> kLightFromAbove{0.0f, 0.0f, 1.0f};

float CosDegrees(float degrees) { return static_cast<float>(std::cos(degrees * kDegreesToRadians)); }
float SinDegrees(float degrees) { return static_cast<float>(std::sin(degrees * kDegreesToRadians)); }

}  // namespace

std::array<float, 3> TurnLightByDrag(const std::array<float, 3>& unitLight, int32_t dx, int32_t dy, float cosAzimuth,
                                     float sinAzimuth) {
  float lx = unitLight[0];
  float ly = unitLight[1];
  float lz = unitLight[2];
  const float fx = static_cast<float>(dx);
  const float fy = static_cast<float>(dy);
  const float a = fx * cosAzimuth + fy * sinAzimuth;
  if (a != 0.0f) {
    const float c = CosDegrees(a);
    const float s = SinDegrees(a);
    const float x = c * lx + s * lz;
    lz = c * lz - s * lx;
    lx = x;
  }
  const float b = fy * cosAzimuth - fx * sinAzimuth;
  if (b != 0.0f) {
    const float c = CosDegrees(-b);
    const float s = SinDegrees(-b);
    const float y = c * ly + s * lz;
    lz = c * lz - s * ly;
    ly = y;
  }
  const float length = std::sqrt(lx * lx + ly * ly + lz * lz);
  if (!(length > 0.0f) || !std::isfinite(length)) return kLightFromAbove;
  return {lx / length, ly / length, lz / length};
}

std::array<float, 3> EnteredLightOfUnit(const std::array<float, 3>& unitLight) {
  float largest = 0.0f;
  for (const float v : unitLight) {
    if (!std::isfinite(v)) return kLightFromAbove;
    largest = std::fmax(largest, std::fabs(v));
  }
  if (!(largest > 0.0f)) return kLightFromAbove;
  std::array<float, 3> entered{};
  for (size_t i = 0; i < 3; ++i) {
    const float v = unitLight[i] / largest;
    entered[i] = static_cast<float>(std::floor(v * 100.0 + 0.5) * 0.01);
  }
  return entered;
}

}  // namespace kelvora
