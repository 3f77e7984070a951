#include "sim/gcode/gcode_tool_table.h"

#include <algorithm>

namespace kelvora::gcode {

CuttingProfile ProfileWithTool(const CuttingProfile& profile, const ToolTableEntry& entry) {
  CuttingProfile p = profile;
  p.toolKind = entry.kind;
  p.toolDiameter = entry.diameter;
  p.tipDiameter = entry.tipDiameter;
  p.tipAngle = entry.tipAngle;
  p.toolProfileText = entry.profile;
  return p;
}

FootprintToolChanger::FootprintToolChanger(const ToolTable& table, const CuttingProfile& setupProfile,
                                           const Footprint& setupFootprint, MaterialRemoval& removal,
                                           int32_t stepsPerMm, int32_t scale, int32_t zoom, size_t budgetBytes)
    : table_(table),
      setupProfile_(setupProfile),
      setupFootprint_(setupFootprint),
      removal_(removal),
      stepsPerMm_(stepsPerMm),
      scale_(scale),
      zoom_(zoom),
      budget_(budgetBytes) {}

bool FootprintToolChanger::ChangeTool(int32_t number, std::string& error) {
  if (table_.empty()) return true;
  auto entry = table_.find(number);
  if (entry == table_.end() && number == 0) {
    // T0 empties the spindle on a controller, whatever the table holds: the cut goes on with
    // the tool of Tool Setup, as without a table.
    removal_.UseFootprint(setupFootprint_);
    return true;
  }
  if (entry == table_.end()) {
    error = "tool " + std::to_string(number) + " is not in the tool table";
    return false;
  }
  auto built = std::find_if(built_.begin(), built_.end(), [&](const Built& b) { return b.number == number; });
  if (built != built_.end()) {
    built_.splice(built_.begin(), built_, built);
  } else {
    // The tool cutting now is the front one; the others may go to make room.
    const Footprint* cutting = &removal_.footprint();
    auto footprint = std::make_unique<Footprint>();
    bool made = footprint->Build(ProfileWithTool(setupProfile_, entry->second), stepsPerMm_, scale_, zoom_);
    while (!made && footprint->outOfMemory() && DropLeastRecent(cutting)) {
      made = footprint->Build(ProfileWithTool(setupProfile_, entry->second), stepsPerMm_, scale_, zoom_);
    }
    if (!made) {
      error =
          "tool " + std::to_string(number) +
          (footprint->outOfMemory() ? ": there is not enough memory for its footprint" : " is too wide to simulate");
      return false;
    }
    heldBytes_ += footprint->Bytes();
    built_.push_front(Built{number, std::move(footprint)});
  }
  removal_.UseFootprint(*built_.front().footprint);
  // Older footprints beyond the budget go; the one cutting stays.
  while (heldBytes_ > budget_ && built_.size() > 1) DropLeastRecent(built_.front().footprint.get());
  return true;
}

bool FootprintToolChanger::DropLeastRecent(const Footprint* keep) {
  for (auto it = built_.end(); it != built_.begin();) {
    --it;
    if (it->footprint.get() == keep) continue;
    heldBytes_ -= std::min(heldBytes_, it->footprint->Bytes());
    built_.erase(it);
    return true;
  }
  return false;
}

void FootprintToolChanger::RestoreSetupTool() { removal_.UseFootprint(setupFootprint_); }

}  // namespace kelvora::gcode
