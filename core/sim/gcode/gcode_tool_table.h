#pragma once
// The tool table of standard G-code runs: tool numbers with the kind and sizes of each tool,
// and the tool changer that makes M6 switch the footprint in the middle of a run. Without a
// table every T is the tool of Tool Setup.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sim/cutting_profile.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"
#include "sim/tool_assembly.h"

namespace kelvora::gcode {

// One tool, in the units of the CuttingProfile (mm, degrees).
struct ToolTableEntry {
  int32_t kind = kSquareEndMill;
  float diameter = 3.0f;
  float tipDiameter = 0.32f;  // engraving tool
  float tipAngle = 24.2f;     // engraving tool
  std::string profile;        // custom tool: "radius,height;" entries
  ToolAssembly assembly;      // flutes, shank and holder, for the run's checks
  bool operator==(const ToolTableEntry&) const = default;
};

using ToolTable = std::map<int32_t, ToolTableEntry>;

// `profile` with its tool replaced by `entry`.
CuttingProfile ProfileWithTool(const CuttingProfile& profile, const ToolTableEntry& entry);

// The cutting run's side of M6 and M61.
class ToolChanger {
 public:
  virtual ~ToolChanger() = default;
  // Tool `number` becomes the cutting tool. False with a message when it cannot.
  virtual bool ChangeTool(int32_t number, std::string& error) = 0;
  // Back to the tool of Tool Setup, at the end of a run.
  virtual void RestoreSetupTool() = 0;
};

// Switches the material removal between footprints of the table's tools. A footprint is built
// at the first change to its tool and kept for later changes; nothing is built per move. All
// references are borrowed for the changer's life.
class FootprintToolChanger final : public ToolChanger {
 public:
  FootprintToolChanger(const ToolTable& table, const CuttingProfile& setupProfile, const Footprint& setupFootprint,
                       MaterialRemoval& removal, int32_t stepsPerMm, int32_t scale, int32_t zoom);

  bool ChangeTool(int32_t number, std::string& error) override;
  void RestoreSetupTool() override;

 private:
  const ToolTable& table_;
  const CuttingProfile& setupProfile_;
  const Footprint& setupFootprint_;
  MaterialRemoval& removal_;
  int32_t stepsPerMm_, scale_, zoom_;
  std::map<int32_t, std::unique_ptr<Footprint>> built_;
};

}  // namespace kelvora::gcode
