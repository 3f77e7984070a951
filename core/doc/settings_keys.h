#pragma once
// Every key the program keeps in the settings store, declared once: section, key, type,
// default and the range a value must lie in. Reading through these brings a stored value
// into its range, so a hand-edited INI file can neither divide by zero nor ask for an
// unbounded allocation. The document, the views, the dialogs and the CLI all read and write
// through this table.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/settings_store.h"
#include "sim/surface_look.h"

namespace kelvora {

// Cutting-start timings ("OPTION" "BEGINCUT"), numbered as their commands.
inline constexpr int32_t kStartCuttingImmediately = 32776;
inline constexpr int32_t kCutUncutWorkpieceImmediately = 32777;
inline constexpr int32_t kWaitForInstructions = 32778;

enum class SettingKind {
  kInteger,  // a number; outside [min, max] it is clamped
  kChoice,   // one of a set of values in [min, max]; anything else reads as the default
  kFlag,     // on (1) for any non-zero value, else off (0)
  kText,     // a string
  kNumber,   // a floating-point number stored as text ("%f"); clamped to [minNumber, maxNumber]
};

struct SettingKey {
  std::string_view section;
  std::string_view key;
  SettingKind kind = SettingKind::kInteger;
  int32_t defaultValue = 0;
  int32_t min = 0;
  int32_t max = 0;
  std::string_view defaultText = {};  // kText and kNumber
  float minNumber = 0.0f;             // kNumber
  float maxNumber = 0.0f;
};

namespace settings {

constexpr SettingKey Integer(std::string_view section, std::string_view key, int32_t defaultValue, int32_t min,
                             int32_t max) {
  return {section, key, SettingKind::kInteger, defaultValue, min, max};
}
constexpr SettingKey Choice(std::string_view section, std::string_view key, int32_t defaultValue, int32_t min,
                            int32_t max) {
  return {section, key, SettingKind::kChoice, defaultValue, min, max};
}
constexpr SettingKey Flag(std::string_view section, std::string_view key, int32_t defaultValue) {
  return {section, key, SettingKind::kFlag, defaultValue, 0, 1};
}
constexpr SettingKey Text(std::string_view section, std::string_view key) {
  return {section, key, SettingKind::kText, 0, 0, 0, ""};
}
constexpr SettingKey Number(std::string_view section, std::string_view key, std::string_view defaultText, float min,
                            float max) {
  return {section, key, SettingKind::kNumber, 0, 0, 0, defaultText, min, max};
}

// The workpiece and its look (document).
inline constexpr SettingKey kScale = Integer("OPTION", "SCALE", 4, 1, 2000);
inline constexpr SettingKey kMatX = Integer("OPTION", "MATX", 500, 2, 1 << 16);
inline constexpr SettingKey kMatY = Integer("OPTION", "MATY", 500, 2, 1 << 16);
// Default: "SCALE" as read times 500, given by the reader.
inline constexpr SettingKey kMatZ = Integer("OPTION", "MATZ", 4 * 500, 1, 1 << 26);
inline constexpr SettingKey kObjR = Integer("OPTION", "OBJR", 0, 0, 255);
inline constexpr SettingKey kObjG = Integer("OPTION", "OBJG", 128, 0, 255);
inline constexpr SettingKey kObjB = Integer("OPTION", "OBJB", 255, 0, 255);
inline constexpr SettingKey kSurfaceColor = Integer("OPTION", "COLSURFACE", 0xff0000, 0, 0xffffff);
inline constexpr SettingKey kTextureFlags = Integer("OPTION", "TEXTURE", 2, 0, 255);
inline constexpr SettingKey kTextureFile = Text("OPTION", "TXT_FILE");
inline constexpr SettingKey kPalette =
    Choice("OPTION", "PALETTE", kPaletteDoNotUse, kPaletteDoNotUse, kPaletteOptimized);
inline constexpr SettingKey kZSmoothing = Flag("OPTION", "ZSMOOTH", 0);
inline constexpr SettingKey kLenient = Choice("OPTION", "LENIENT", 0, 0, 1);
// Which reader NC files get: 0 by the file's name and opening, 1 the classic NC interpreter,
// 2 standard G-code (GcodeReaderChoice).
inline constexpr SettingKey kGcodeReader = Choice("OPTION", "GCODE", 0, 0, 2);
inline constexpr SettingKey kLightX = Integer("LIGHT", "X", 50, 0, 200);
inline constexpr SettingKey kLightY = Integer("LIGHT", "Y", 150, 0, 200);
inline constexpr SettingKey kLightZ = Integer("LIGHT", "Z", 200, 0, 200);
inline constexpr SettingKey kBrightnessPrimary = Integer("LIGHT", "MAX", 950, 0, 1000);
inline constexpr SettingKey kBrightnessSecondary = Integer("LIGHT", "MIN", 50, 0, 1000);
inline constexpr SettingKey kShadingThreshold = Integer("LIGHT", "OBJ", 750, 0, 1000);
inline constexpr SettingKey kNoise = Integer("SECRET", "NOISE", 0, 0, 3);

// The 2D view.
inline constexpr SettingKey kAnimate = Flag("OPTION", "ANIME", 1);
inline constexpr SettingKey kColorSurface = Flag("OPTION", "SURFACE", 0);
inline constexpr SettingKey kCuttingStart =
    Choice("OPTION", "BEGINCUT", kStartCuttingImmediately, kStartCuttingImmediately, kWaitForInstructions);
// Threads that cut a run whose picture is not animated; 0: one per processor.
inline constexpr SettingKey kCuttingThreads = Integer("OPTION", "THREADS", 0, 0, 256);
// "Show Tool Path" and "Show Rapid Cuts", the drawings over the plan view.
inline constexpr SettingKey kShowToolPath = Flag("OPTION", "SHOWPATH", 0);
inline constexpr SettingKey kShowRapidCuts = Flag("OPTION", "SHOWRAPID", 0);
// "Fit on Open": every opened file and new document is shown as large as the 2D view's window.
inline constexpr SettingKey kFitOnOpen = Flag("OPTION", "FITOPEN", 0);

// The main window and the file choosers.
inline constexpr SettingKey kWindowLeft = Integer("WINDOW", "LEFT", 16, -100000, 100000);
inline constexpr SettingKey kWindowTop = Integer("WINDOW", "TOP", 16, -100000, 100000);
inline constexpr SettingKey kWindowRight = Integer("WINDOW", "RIGHT", 784, -100000, 100000);
inline constexpr SettingKey kWindowBottom = Integer("WINDOW", "BOTTOM", 584, -100000, 100000);
inline constexpr SettingKey kWindowMaximized = Choice("WINDOW", "MAXMIZE", 1, 1, 3);
inline constexpr SettingKey kProgramPath = Text("FOLDER", "PATH");
inline constexpr SettingKey kDocumentFolder = Text("FOLDER", "DOCUMENT");
inline constexpr SettingKey kExportFolder = Text("FOLDER", "EXPORT");
inline constexpr SettingKey kTextureFolder = Text("FOLDER", "TEXTURE");
inline constexpr SettingKey kHandOverPath = Text("COMMON", "FILEPATH");

// The 3D view.
inline constexpr SettingKey kRenderFlags = Integer("3D", "REND", 129, 0, 0xffff);
inline constexpr SettingKey kDrawingWidth = Integer("3D", "SIZE_X", 640, 1, 1000000);
inline constexpr SettingKey kDrawingHeight = Integer("3D", "SIZE_Y", 480, 1, 1000000);
inline constexpr SettingKey kFit = Integer("3D", "FIT", 0, INT32_MIN, INT32_MAX);

// Recently used textures: "TEXTURE" "NUM" entries named by TextureListKey.
inline constexpr SettingKey kTextureCount = Integer("TEXTURE", "NUM", 0, 0, 16);

// Machine, material and tool.
inline constexpr SettingKey kResolution = Choice("MACHINE", "RESO", 1016, 1, INT32_MAX / 10);
inline constexpr SettingKey kMaxMaterialSize = Integer("MATERIAL", "MAX", 1000, 1, 100000);
inline constexpr SettingKey kMaterialX = Number("MATERIAL", "FMATX", "40.00", 0.0f, 100000.0f);
inline constexpr SettingKey kMaterialY = Number("MATERIAL", "FMATY", "30.00", 0.0f, 100000.0f);
inline constexpr SettingKey kMaterialZ = Number("MATERIAL", "FMATZ", "20.00", 0.0f, 100000.0f);
inline constexpr SettingKey kOriginX = Number("MATERIAL", "FORGX", "0.00", -100000.0f, 100000.0f);
inline constexpr SettingKey kOriginY = Number("MATERIAL", "FORGY", "0.00", -100000.0f, 100000.0f);
inline constexpr SettingKey kOriginZ = Number("MATERIAL", "FORGZ", "0.00", -100000.0f, 100000.0f);
inline constexpr SettingKey kMaxToolDiameter = Integer("TOOL", "MAXR", 100, 1, 10000);
inline constexpr SettingKey kToolDiameter = Number("TOOL", "TOOLW", "3.00", 0.0f, 10000.0f);
inline constexpr SettingKey kTipDiameter = Number("TOOL", "CONEW", "0.32", 0.0f, 10000.0f);
inline constexpr SettingKey kTipAngle = Number("TOOL", "CONET", "24.2", 0.0f, 180.0f);
inline constexpr SettingKey kToolKind = Choice("TOOL", "KIND", 0, 0, 3);
// The custom tool's profile text ("radius,height;" entries), kept with "KIND" 3.
inline constexpr SettingKey kToolProfile = Text("TOOL", "PROFILE");
// The tool table of standard G-code as JSON (doc/tool_table_json.h); "" for none.
inline constexpr SettingKey kToolTable = Text("TOOL", "TABLE");

// The checks before the machine (setup/checks_setup.h), as the Checks Setup dialog's texts;
// "" leaves a check off. Kept with the settings, not in a configuration: the holder and the
// fixtures belong to the machine, not to the part.
inline constexpr SettingKey kCheckFluteLength = Text("CHECKS", "FLUTE");
inline constexpr SettingKey kCheckShankDiameter = Text("CHECKS", "SHANK");
inline constexpr SettingKey kCheckStickOut = Text("CHECKS", "STICKOUT");
inline constexpr SettingKey kCheckHolder = Text("CHECKS", "HOLDER");
inline constexpr SettingKey kCheckFixtures = Text("CHECKS", "FIXTURES");
inline constexpr SettingKey kCheckTravel = Text("CHECKS", "TRAVEL");
inline constexpr SettingKey kCheckTable = Flag("CHECKS", "TABLE", 0);
// View > Show Check Findings.
inline constexpr SettingKey kShowChecks = Flag("CHECKS", "SHOW", 0);

}  // namespace settings

// Every key above, in the order of the sections.
std::span<const SettingKey* const> AllSettingKeys();

// A notice per stored value that reading brings into its key's range (or back to the
// default): "OPTION/MATZ=1e10 is outside 1 to 67108864; 67108864 is used". A value silently
// moved (a block 670 m thick instead of the asked ten thousand kilometres) would surprise.
std::vector<std::string> SettingsBroughtIntoRange(const SettingsStore& store);

// The name of entry `index` (0-based) of the recent-texture list: "TEXT0", "TEXT1", ...
std::string TextureListKey(int32_t index);

// The recent-file list of the File menu: texts "File1" .. "File7" of its own section.
inline constexpr std::string_view kRecentFileSection = "Recent File List";
inline constexpr int32_t kRecentFileCount = 7;
// The name of entry `index` (0-based): "File1", "File2", ...
std::string RecentFileKey(int32_t index);

// Integer kinds: the stored value brought into range, or the key's default when absent.
int32_t ReadSetting(const SettingsStore& store, const SettingKey& key);
// The same with a default computed by the caller (still brought into range).
int32_t ReadSetting(const SettingsStore& store, const SettingKey& key, int32_t defaultValue);
void WriteSetting(SettingsStore& store, const SettingKey& key, int32_t value);

// kText: the stored string or "" when absent.
std::string ReadText(const SettingsStore& store, const SettingKey& key);
void WriteText(SettingsStore& store, const SettingKey& key, std::string_view value);

// kNumber: the stored text read with the "%f" rules; a text that does not read as a number
// keeps the default; the result clamped into range (NaN reads as the default).
float ReadNumber(const SettingsStore& store, const SettingKey& key);
// Written as "%f" writes it.
void WriteNumber(SettingsStore& store, const SettingKey& key, float value);

// A value brought into the key's range as reading does (integer kinds).
int32_t BringIntoRange(const SettingKey& key, int32_t value);
// The same for kNumber keys: clamped, NaN becomes the default. Values of the same meaning
// read from a file are brought into the same range.
float BringNumberIntoRange(const SettingKey& key, float value);

}  // namespace kelvora
