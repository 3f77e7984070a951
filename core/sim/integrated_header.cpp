#include "sim/integrated_header.h"

#include <algorithm>
#include <string_view>

#include "sim/machine_profiles.h"

namespace kelvora {
namespace {

// Lines are read into an 80-character window, keys into 31.
constexpr size_t kLineLength = 80;
constexpr size_t kKeyLength = 31;
constexpr size_t kTextLength = 31;
constexpr size_t kFloatLength = 15;
constexpr size_t kIntLength = 7;
constexpr size_t kTripleLength = 79;

// Bytes are single-byte characters (ASCII, Latin-1 or UTF-8 sequences, whose bytes are all
// above 0x7F), so no byte is the lead of a two-byte character and only 0x00..0x1F end a line.
bool IsLineBreak(char c) { return static_cast<unsigned char>(c) < 0x20; }
bool IsKeyChar(char c) { return static_cast<unsigned char>(c) > 0x20 && c != '='; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Walks the header line by line over the given bytes only.
class HeaderLines {
 public:
  HeaderLines(const char* data, int32_t length) : text_(data, length > 0 ? static_cast<size_t>(length) : 0) {}

  // The current line, cut to the line window.
  std::string_view Line() const { return text_.substr(start_, std::min(LineEnd() - start_, kLineLength)); }

  // To the start of the next line: past the rest of this one (also what the window cut
  // off) and the whole run of line-break characters after it.
  void Advance() {
    size_t i = LineEnd();
    while (i < text_.size() && IsLineBreak(text_[i])) ++i;
    start_ = i;
  }

  bool AtEnd() const { return start_ >= text_.size(); }
  size_t Position() const { return start_; }

 private:
  size_t LineEnd() const {
    size_t i = start_;
    while (i < text_.size() && !IsLineBreak(text_[i])) ++i;
    return i;
  }

  std::string_view text_;
  size_t start_ = 0;
};

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

KeyLine SplitKeyLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsKeyChar(line[i]) && i < kKeyLength) ++i;
  KeyLine result{line.substr(0, i), {}};
  while (i < line.size() && (static_cast<unsigned char>(line[i]) <= 0x20 || line[i] == '=')) ++i;
  result.value = line.substr(i);
  return result;
}

std::string_view Cut(std::string_view value, size_t length) { return value.substr(0, std::min(value.size(), length)); }

void ReadFloatKey(std::string_view value, float& field) { ScanFloat(Cut(value, kFloatLength), field); }

void ReadIntKey(std::string_view value, int32_t& field) { ScanInt(Cut(value, kIntLength), field); }

// Appends the lines after "BEGIN_TOOL" up to one that is exactly "END_TOOL", or the end.
void ReadToolProfile(HeaderLines& lines, CuttingProfile& profile) {
  profile.toolProfileText.clear();
  lines.Advance();
  while (!lines.AtEnd() && lines.Line() != "END_TOOL") {
    profile.toolProfileText.append(lines.Line());
    profile.toolProfileText.append("\r\n");
    lines.Advance();
  }
}

// Whether this header has set the acceleration distance. A distance left by an earlier file
// must not keep a machine named here from being looked up.
struct HeaderState {
  bool accelDistanceSet = false;
};

void RecomputeFromHeader(CuttingProfile& profile, HeaderState& state) {
  RecomputeAccelDistance(profile);
  if (profile.acceleration > 0.0f) state.accelDistanceSet = true;
}

void ApplyKey(const KeyLine& line, HeaderLines& lines, CuttingProfile& profile, HeaderState& state) {
  std::string_view key = line.key;
  std::string_view value = line.value;
  if (EqualsIgnoringCase(key, "APP_NAME")) {
    profile.appName = Cut(value, kTextLength);
  } else if (EqualsIgnoringCase(key, "DOC_NAME")) {
    profile.docName = Cut(value, kTextLength);
  } else if (EqualsIgnoringCase(key, "MATERIAL")) {
    profile.materialName = Cut(value, kTextLength);
  } else if (EqualsIgnoringCase(key, "MACHINE")) {
    profile.machineName = Cut(value, kTextLength);
    if (!state.accelDistanceSet) {
      profile.accelDistance = MachineAccelDistance(profile.machineName);
      state.accelDistanceSet = profile.accelDistance != 0.0f;
    }
  } else if (EqualsIgnoringCase(key, "ACCEL")) {
    ReadFloatKey(value, profile.acceleration);
    RecomputeFromHeader(profile, state);
  } else if (EqualsIgnoringCase(key, "VSMAX")) {
    ReadFloatKey(value, profile.maxSpeed);
    RecomputeFromHeader(profile, state);
  } else if (EqualsIgnoringCase(key, "TOOL")) {
    ReadIntKey(value, profile.toolKind);
  } else if (EqualsIgnoringCase(key, "TOOL_DIA")) {
    ReadFloatKey(value, profile.toolDiameter);
    if (profile.toolDiameter > profile.maxToolDiameter) profile.toolDiameter = profile.maxToolDiameter;
  } else if (EqualsIgnoringCase(key, "TIP_DIA")) {
    ReadFloatKey(value, profile.tipDiameter);
    if (profile.tipDiameter >= profile.maxToolDiameter) profile.tipDiameter = profile.maxToolDiameter - 0.01f;
    if (profile.tipDiameter <= 0.0f) profile.tipDiameter = 0.1f;
  } else if (EqualsIgnoringCase(key, "TIP_ANGLE")) {
    ReadFloatKey(value, profile.tipAngle);
    if (profile.tipAngle > 89.0f) profile.tipAngle = 89.0f;
    if (profile.tipAngle <= 0.0f) profile.tipAngle = 0.1f;
  } else if (EqualsIgnoringCase(key, "RESO")) {
    int32_t resolution = profile.resolution;
    ReadIntKey(value, resolution);
    // 0, negative or overflowing resolutions would give an empty or negative grid.
    if (IsUsableResolution(resolution)) profile.resolution = resolution;
    RecomputeFromHeader(profile, state);
  } else if (EqualsIgnoringCase(key, "SIZE")) {
    ScanFloatTriple(Cut(value, kTripleLength), profile.materialSizeX, profile.materialSizeY, profile.materialSizeZ);
    float limit = profile.maxMaterialSize;
    if (profile.materialSizeX > limit) profile.materialSizeX = limit;
    if (profile.materialSizeY > limit) profile.materialSizeY = limit;
    if (profile.materialSizeZ > limit) profile.materialSizeZ = limit;
  } else if (EqualsIgnoringCase(key, "ORIGIN")) {
    profile.originX = profile.originY = profile.originZ = 0.0f;
    ScanFloatTriple(Cut(value, kTripleLength), profile.originX, profile.originY, profile.originZ);
    float limit = profile.maxMaterialSize;
    for (float* origin : {&profile.originX, &profile.originY, &profile.originZ}) {
      if (*origin > limit) *origin = limit;
      if (*origin < -limit) *origin = -limit;
    }
  } else if (EqualsIgnoringCase(key, "BEGIN_TOOL")) {
    ReadToolProfile(lines, profile);
  } else if (EqualsIgnoringCase(key, "NEWWORKPIECE")) {
    ReadIntKey(value, profile.newWorkpiece);
  }
}

}  // namespace

int32_t ReadIntegratedHeader(const char* data, int32_t length, CuttingProfile& profile) {
  ClearHeaderStrings(profile);
  if (data == nullptr || length <= 0) return 0;
  HeaderLines lines(data, length);
  if (!EqualsIgnoringCase(lines.Line(), "ZERANT INTEGRATED TOOL PATH DATA")) return 0;
  lines.Advance();
  HeaderState state;
  while (!lines.AtEnd() && !EqualsIgnoringCase(lines.Line(), "END OF HEADER")) {
    ApplyKey(SplitKeyLine(lines.Line()), lines, profile, state);
    lines.Advance();
  }
  lines.Advance();
  return static_cast<int32_t>(lines.Position());
}

}  // namespace kelvora
