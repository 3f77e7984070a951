#pragma once
// The parameters of a standard G-code program: numbered ones (#1..#5602, 0 until set), named
// ones (#<name>, an error to read before it is set), and the scopes of subroutine calls. A
// name that begins with '_' is global; any other name belongs to the call level that set it,
// and a call also saves #1..#30 for its caller. Storage grows with the first use of a name
// or call level and is reused afterwards, so loops and calls do not allocate. Names are
// hashed per scope: a program of 400,000 names looks each up in constant time.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvora::gcode {

inline constexpr int32_t kHighestParameter = 5602;
inline constexpr int32_t kCallArguments = 30;  // #1..#30 are a call's arguments
inline constexpr int32_t kDeepestCall = 100;

// Numbered parameters the interpreter keeps: the G28 and G30 positions, the G92 offsets, the
// coordinate system in use and the work offsets of G54..G59.3 (nine systems, 20 apart), the
// tool in the spindle and the current position.
inline constexpr int32_t kG28Home = 5161;
inline constexpr int32_t kG30Home = 5181;
inline constexpr int32_t kG92Offset = 5211;
inline constexpr int32_t kG92Applied = 5210;
inline constexpr int32_t kCoordinateSystem = 5220;
inline constexpr int32_t kWorkOffsets = 5221;  // X of G54; + 20 * (system - 1) + axis
inline constexpr int32_t kCurrentTool = 5400;  // then its X..W offsets, 5410 its diameter, 5411..5413
inline constexpr int32_t kCurrentToolDiameter = 5410;
inline constexpr int32_t kCurrentPosition = 5420;
inline constexpr int32_t kProbePosition = 5061;  // X..W where the last G38 probe ended
inline constexpr int32_t kProbeTripped = 5070;
inline constexpr int32_t kInputResult = 5399;  // what M66 read

class Parameters {
 public:
  Parameters();

  // Back to the start of a program: all numbered ones 0, no names, no calls.
  void Reset();

  double Numbered(int32_t number) const { return numbered_[static_cast<size_t>(number)]; }
  void SetNumbered(int32_t number, double value) { numbered_[static_cast<size_t>(number)] = value; }

  // False when the name has no value at this call level (or globally for '_' names).
  bool Named(std::string_view name, double& value) const;
  void SetNamed(std::string_view name, double value);

  // A subroutine call: #1..#30 saved, a fresh local scope. False when calls are nested
  // deeper than kDeepestCall.
  bool PushCall();
  // The return: the caller's #1..#30 and locals back.
  void PopCall();
  int32_t callDepth() const { return depth_; }

 private:
  // Hashing for lookups by string_view without making a string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  // A local is live while its generation is its scope's: a call or a return moves the
  // scope's generation on instead of erasing, so a name a subroutine sets on every call
  // keeps its node.
  struct Local {
    double value = 0.0;
    uint64_t generation = 0;
  };
  struct Scope {
    std::unordered_map<std::string, Local, NameHash, std::equal_to<>> locals;
    uint64_t generation = 1;
    double saved[kCallArguments] = {};
  };

  static bool IsGlobal(std::string_view name) { return !name.empty() && name[0] == '_'; }

  std::vector<double> numbered_;
  std::unordered_map<std::string, double, NameHash, std::equal_to<>> globals_;
  std::vector<Scope> scopes_;  // scopes_[0] is the main program
  int32_t depth_ = 0;
};

}  // namespace kelvora::gcode
