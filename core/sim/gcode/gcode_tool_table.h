#pragma once
// The tool table of standard G-code runs: tool numbers with the kind and sizes of each tool,
// and the tool changer that makes M6 switch the footprint in the middle of a run. Without a
// table every T is the tool of Tool Setup.

#include <cstdint>
#include <list>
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
  float length = 0.0f;        // mm: the length offset G43 applies (a LinuxCNC table's Z)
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

// Bytes the footprints of recently used tools may hold together (the one cutting is kept
// whatever its size).
inline constexpr size_t kToolFootprintBudget = size_t{256} << 20;

// Switches the material removal between footprints of the table's tools. A footprint is built
// at a change to its tool and kept for later changes while the footprints of the tools used
// since fit in `budgetBytes`; a program that switches among thousands of tools builds them
// again instead of holding them all. Nothing is built per move. All references are borrowed
// for the changer's life.
class FootprintToolChanger final : public ToolChanger {
 public:
  FootprintToolChanger(const ToolTable& table, const CuttingProfile& setupProfile, const Footprint& setupFootprint,
                       MaterialRemoval& removal, int32_t stepsPerMm, int32_t scale, int32_t zoom,
                       size_t budgetBytes = kToolFootprintBudget);

  bool ChangeTool(int32_t number, std::string& error) override;
  void RestoreSetupTool() override;

  // Footprints kept now, and the bytes they hold.
  size_t builtCount() const { return built_.size(); }
  size_t heldBytes() const { return heldBytes_; }

 private:
  // Releases the least recently used footprint other than `keep`; false when there is none.
  bool DropLeastRecent(const Footprint* keep);
  const ToolTable& table_;
  const CuttingProfile& setupProfile_;
  const Footprint& setupFootprint_;
  MaterialRemoval& removal_;
  int32_t stepsPerMm_, scale_, zoom_;
  size_t budget_;
  struct Built {
    int32_t number;
    std::unique_ptr<Footprint> footprint;
  };
  std::list<Built> built_;  // most recently used first; the front one cuts after a change
  size_t heldBytes_ = 0;
};

}  // namespace kelvora::gcode
