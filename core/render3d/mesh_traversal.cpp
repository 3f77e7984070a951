#include "render3d/mesh_traversal.h"

namespace kelvora {

int32_t SamplePositions::Count() const {
  if (hi <= lo) return 0;
  if (step == 1) return hi - lo;
  return StepCount(lo, hi) + 1;
}

int32_t StripPlan::Position(int32_t n) const {
  if (step == 1) return first + n * advance;
  return n < count - 1 ? first + n * advance : last;
}

StripPlan PlanStrips(int32_t azimuth, const DisplayRegion& region, int32_t step) {
  StripPlan plan;
  plan.step = step;
  const bool rows = (azimuth > -45 && azimuth < 45) || azimuth > 135 || azimuth < -135;
  const bool beyondNinety = azimuth < -90 || azimuth > 90;
  int32_t lo, hi;
  if (rows) {
    plan.axis = StripAxis::kRows;
    lo = region.y0;
    hi = region.y1;
    plan.samples = {region.x0, region.x1, step};
    plan.facetsFromLow = azimuth >= 0;
    plan.progressLow = region.y0;
    plan.progressHigh = region.y1;
  } else {
    plan.axis = StripAxis::kColumns;
    lo = region.x0;
    hi = region.x1;
    plan.samples = {region.y0, region.y1, step};
    plan.facetsFromLow = beyondNinety;
    plan.progressLow = region.x0;
    plan.progressHigh = region.x1;
  }
  const bool upward = rows ? beyondNinety : azimuth >= 0;
  plan.first = upward ? lo : hi - 1;
  plan.last = upward ? hi - 1 : lo;
  plan.advance = upward ? step : -step;
  plan.normalSign = static_cast<float>(rows ? plan.advance : -plan.advance);
  if (region.Empty()) {
    plan.count = 0;
  } else {
    plan.count = step == 1 ? hi - lo : StepCount(lo, hi) + 1;
  }
  return plan;
}

}  // namespace kelvora
