#include "sim/gcode/gcode_modal_state.h"

namespace kelvora::gcode {
namespace {

struct GCodeInfo {
  int32_t tenths;
  GGroup group;
};
constexpr GCodeInfo kGCodes[] = {
    {0, GGroup::kMotion},
    {10, GGroup::kMotion},
    {20, GGroup::kMotion},
    {30, GGroup::kMotion},
    {50, GGroup::kMotion},
    {51, GGroup::kMotion},
    {52, GGroup::kMotion},
    {382, GGroup::kMotion},
    {383, GGroup::kMotion},
    {384, GGroup::kMotion},
    {385, GGroup::kMotion},
    {330, GGroup::kMotion},
    {331, GGroup::kMotion},
    {740, GGroup::kMotion},
    {840, GGroup::kMotion},
    {860, GGroup::kMotion},
    {870, GGroup::kMotion},
    {880, GGroup::kMotion},
    {53, GGroup::kNonModal},
    {730, GGroup::kMotion},
    {800, GGroup::kMotion},
    {810, GGroup::kMotion},
    {820, GGroup::kMotion},
    {830, GGroup::kMotion},
    {850, GGroup::kMotion},
    {890, GGroup::kMotion},
    {40, GGroup::kNonModal},
    {100, GGroup::kNonModal},
    {280, GGroup::kNonModal},
    {281, GGroup::kNonModal},
    {300, GGroup::kNonModal},
    {301, GGroup::kNonModal},
    {520, GGroup::kNonModal},
    {530, GGroup::kNonModal},
    {920, GGroup::kNonModal},
    {921, GGroup::kNonModal},
    {922, GGroup::kNonModal},
    {923, GGroup::kNonModal},
    {170, GGroup::kPlane},
    {171, GGroup::kPlane},
    {181, GGroup::kPlane},
    {191, GGroup::kPlane},
    {180, GGroup::kPlane},
    {190, GGroup::kPlane},
    {900, GGroup::kDistance},
    {910, GGroup::kDistance},
    {901, GGroup::kArcDistance},
    {911, GGroup::kArcDistance},
    {930, GGroup::kFeedMode},
    {940, GGroup::kFeedMode},
    {950, GGroup::kFeedMode},
    {200, GGroup::kUnits},
    {210, GGroup::kUnits},
    {400, GGroup::kCutterCompensation},
    {410, GGroup::kCutterCompensation},
    {411, GGroup::kCutterCompensation},
    {420, GGroup::kCutterCompensation},
    {421, GGroup::kCutterCompensation},
    {430, GGroup::kToolLength},
    {431, GGroup::kToolLength},
    {432, GGroup::kToolLength},
    {490, GGroup::kToolLength},
    {980, GGroup::kRetract},
    {990, GGroup::kRetract},
    {540, GGroup::kCoordinateSystem},
    {550, GGroup::kCoordinateSystem},
    {560, GGroup::kCoordinateSystem},
    {570, GGroup::kCoordinateSystem},
    {580, GGroup::kCoordinateSystem},
    {590, GGroup::kCoordinateSystem},
    {591, GGroup::kCoordinateSystem},
    {592, GGroup::kCoordinateSystem},
    {593, GGroup::kCoordinateSystem},
    {610, GGroup::kPathControl},
    {611, GGroup::kPathControl},
    {640, GGroup::kPathControl},
    {960, GGroup::kSpindleMode},
    {70, GGroup::kLatheMode},
    {80, GGroup::kLatheMode},
    {970, GGroup::kSpindleMode},
};

// Codes of the language whose motion or effect this simulator does not model; a program that
// uses them would be cut wrongly, so it stops with a message instead.
struct Refused {
  int32_t tenths;
  const char* what;
};
constexpr Refused kRefusedGCodes[] = {
    {680, "coordinate rotation"},
    {690, "coordinate rotation"},
    {760, "lathe threading cycles"},
};

MGroup GroupOfM(int32_t m) {
  switch (m) {
    case 0:
    case 1:
    case 2:
    case 30:
    case 60:
      return MGroup::kStop;
    case 6:
    case 61:
      return MGroup::kToolChange;
    case 3:
    case 4:
    case 5:
    case 19:  // orient: the spindle stops at an angle
      return MGroup::kSpindle;
    case 7:
    case 8:
    case 9:
      return MGroup::kCoolant;
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
      return MGroup::kOverride;
    case 70:
    case 71:
    case 72:
    case 73:
      return MGroup::kModalState;
    case 98:
    case 99:
      return MGroup::kProgramCall;
    case 62:
    case 63:
    case 64:
    case 65:
    case 67:  // analog outputs: nothing a cut would show
    case 68:
    case 66:  // waits for an input: in a simulation no input comes, and the program goes on
      return MGroup::kOutput;
    default:
      return MGroup::kUnknown;
  }
}

}  // namespace

std::string GCodeText(int32_t tenths) {
  std::string text = "G" + std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

bool ClassifyCodes(const Block& block, BlockCodes& codes, std::string& error) {
  for (int32_t& g : codes.g) g = -1;
  for (int32_t& m : codes.m) m = -1;
  codes.mistCoolant = false;
  for (int32_t i = 0; i < block.gCount; ++i) {
    const int32_t code = block.gCodes[i];
    GGroup group = GGroup::kUnknown;
    for (const GCodeInfo& info : kGCodes) {
      if (info.tenths == code) {
        group = info.group;
        break;
      }
    }
    if (group == GGroup::kUnknown) {
      for (const Refused& refused : kRefusedGCodes) {
        if (refused.tenths == code) {
          error = GCodeText(code) + " (" + refused.what + ") is not simulated";
          return false;
        }
      }
      error = "unknown G code " + GCodeText(code);
      return false;
    }
    int32_t& slot = codes.g[static_cast<int>(group)];
    // G80 beside another motion code (a "safe start" line such as G0 G17 G40 G80 G90) gives
    // way to it, whichever is written first, as on the controller.
    if (group == GGroup::kMotion && (code == 800 || slot == 800)) {
      if (code != 800)
        slot = code;
      else if (slot < 0)
        slot = code;
      continue;
    }
    if (slot >= 0) {
      error = GCodeText(slot) + " and " + GCodeText(code) + " are of one modal group";
      return false;
    }
    slot = code;
  }
  for (int32_t i = 0; i < block.mCount; ++i) {
    const int32_t code = block.mCodes[i];
    const MGroup group = GroupOfM(code);
    if (group == MGroup::kUnknown) {
      error = "unknown M code M" + std::to_string(code);
      return false;
    }
    int32_t& slot = codes.m[static_cast<int>(group)];
    if (group == MGroup::kCoolant && ((slot == 7 && code == 8) || (slot == 8 && code == 7))) {
      codes.mistCoolant = true;
      slot = 8;
      continue;
    }
    if (slot >= 0) {
      error = "M" + std::to_string(slot) + " and M" + std::to_string(code) + " are of one modal group";
      return false;
    }
    slot = code;
  }
  return true;
}

Motion MotionOfCode(int32_t tenths) {
  switch (tenths) {
    case 0:
      return Motion::kRapid;
    case 10:
      return Motion::kFeed;
    case 20:
      return Motion::kArcClockwise;
    case 30:
      return Motion::kArcCounterClockwise;
    case 50:
      return Motion::kCubicSpline;
    case 51:
      return Motion::kQuadraticSpline;
    case 52:
      return Motion::kNurbs;
    case 382:
    case 383:
    case 384:
    case 385:
      return Motion::kProbe;
    case 730:
      return Motion::kChipBreak;
    case 810:
      return Motion::kDrill;
    case 820:
      return Motion::kDrillDwell;
    case 830:
      return Motion::kPeckDrill;
    case 850:
      return Motion::kBore;
    case 890:
      return Motion::kBoreDwell;
    case 330:
      return Motion::kSpindleSync;
    case 331:
      return Motion::kRigidTap;
    case 840:
      return Motion::kTap;
    case 740:
      return Motion::kLeftTap;
    case 860:
      return Motion::kBoreSpindleStop;
    case 870:
      return Motion::kBackBore;
    case 880:
      return Motion::kBoreManual;
    default:
      return Motion::kNone;
  }
}

bool IsDrillingCycle(Motion motion) { return motion >= Motion::kDrill; }

}  // namespace kelvora::gcode
