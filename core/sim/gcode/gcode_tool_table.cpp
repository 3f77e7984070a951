#include "sim/gcode/gcode_tool_table.h"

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
                                           int32_t stepsPerMm, int32_t scale, int32_t zoom)
    : table_(table),
      setupProfile_(setupProfile),
      setupFootprint_(setupFootprint),
      removal_(removal),
      stepsPerMm_(stepsPerMm),
      scale_(scale),
      zoom_(zoom) {}

bool FootprintToolChanger::ChangeTool(int32_t number, std::string& error) {
  if (table_.empty()) return true;
  auto entry = table_.find(number);
  if (entry == table_.end()) {
    error = "tool " + std::to_string(number) + " is not in the tool table";
    return false;
  }
  auto built = built_.find(number);
  if (built == built_.end()) {
    auto footprint = std::make_unique<Footprint>();
    if (!footprint->Build(ProfileWithTool(setupProfile_, entry->second), stepsPerMm_, scale_, zoom_)) {
      error = "tool " + std::to_string(number) + " is too wide to simulate";
      return false;
    }
    built = built_.emplace(number, std::move(footprint)).first;
  }
  removal_.UseFootprint(*built->second);
  return true;
}

void FootprintToolChanger::RestoreSetupTool() { removal_.UseFootprint(setupFootprint_); }

}  // namespace kelvora::gcode
