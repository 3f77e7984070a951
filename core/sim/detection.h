#pragma once
// Command-set detection: which of the three command sets a tool-path stream uses.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora {

enum CommandSet : int32_t {
  kZCommandSet = 0,
  kPlotterSet = 1,
  kNcCodeSet = 2,
  // Standard G-code (RS-274/NGC): never detected, chosen by the file's name or the user.
  kStandardGcodeSet = 3,
};

// The first deciding pattern in the stream wins. Returns nothing for an empty stream, a
// stream without any pattern, or one whose deciding character is its last byte.
std::optional<CommandSet> DetectCommandSet(const char* data, int32_t length);

// "z", "plotter", "nc" or "gcode".
const char* CommandSetName(CommandSet set);

// Which reader NC files get ("OPTION" "GCODE"): decided by the file, or always the classic NC
// interpreter, or always standard G-code.
enum GcodeReaderChoice : int32_t {
  kGcodeByFile = 0,
  kGcodeClassic = 1,
  kGcodeStandard = 2,
};

// The opening of classic NC code.
inline constexpr std::string_view kClassicNcOpening = "%\nG90\n";
// The openings of the Z-command and plotter-style sets.
inline constexpr std::string_view kZCommandAndPlotterOpenings[] = {";;^IN;", ";;^DF;", ";IN;", ";^IN;"};

// The upper-cased bytes begin with one of the classic openings.
bool HasClassicOpening(const char* data, int32_t length);

// The name ends in ".nc", ".ngc", ".gcode", ".tap" or ".cnc", in any letter case.
bool HasGcodeExtension(std::string_view fileName);

// Whether the tool path `commands` is read as standard G-code: never with kGcodeClassic,
// always with kGcodeStandard; by file, when `gcodeFile` (its file's name marks G-code) and it
// does not begin with a classic opening. Every other file, ".prn" included, stays classic.
bool ReadsAsStandardGcode(GcodeReaderChoice choice, bool gcodeFile, const char* commands, int32_t length);

}  // namespace kelvora
