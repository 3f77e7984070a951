#include "setup/checks_setup.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "doc/settings_keys.h"

namespace kelvora {
namespace {

std::string Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return std::string(text);
}

std::string Number(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

// Numbers separated by ','; nothing unless there are exactly `count` of them, each finite.
bool ReadNumbers(const std::string& text, size_t count, std::vector<float>& values) {
  values.clear();
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    const std::string part =
        Trim(std::string_view(text).substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    float value = 0.0f;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || !std::isfinite(value)) return false;
    values.push_back(value);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return values.size() == count;
}

bool ReadLength(const std::string& text, std::optional<float>& length) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    length.reset();
    return true;
  }
  std::vector<float> values;
  if (!ReadNumbers(trimmed, 1, values) || !(values[0] > 0.0f) || values[0] > kLongestAssemblyLength) return false;
  length = values[0];
  return true;
}

ChecksSetupRead Refuse(ChecksField field, std::string message) {
  ChecksSetupRead read;
  read.field = field;
  read.message = std::move(message);
  return read;
}

}  // namespace

ChecksSetupTexts ChecksSetupTextsOf(const RunChecksSetup& setup) {
  ChecksSetupTexts texts;
  const ToolAssembly& a = setup.assembly;
  if (a.fluteLength) texts.fluteLength = Number(*a.fluteLength);
  if (a.shankDiameter) texts.shankDiameter = Number(*a.shankDiameter);
  if (a.stickOut) texts.stickOut = Number(*a.stickOut);
  texts.holder = HolderText(a.holder);
  for (const FixtureBox& box : setup.fixtures) {
    if (!texts.fixtures.empty()) texts.fixtures += "\n";
    texts.fixtures += Number(box.low[0]) + "," + Number(box.low[1]) + "," + Number(box.low[2]) + "," +
                      Number(box.high[0]) + "," + Number(box.high[1]) + "," + Number(box.high[2]);
  }
  if (setup.travel) {
    texts.travel = Number((*setup.travel)[0]) + "," + Number((*setup.travel)[1]) + "," + Number((*setup.travel)[2]);
  }
  texts.table = setup.table;
  return texts;
}

ChecksSetupRead ReadChecksSetupTexts(const ChecksSetupTexts& texts) {
  ChecksSetupRead read;
  ToolAssembly& a = read.setup.assembly;
  const char* kLength = "a length in mm above 0 and at most 1000, or nothing";
  if (!ReadLength(texts.fluteLength, a.fluteLength))
    return Refuse(ChecksField::kFluteLength, std::string("Flute length: ") + kLength);
  if (!ReadLength(texts.shankDiameter, a.shankDiameter)) {
    return Refuse(ChecksField::kShankDiameter, std::string("Shank diameter: ") + kLength);
  }
  if (!ReadLength(texts.stickOut, a.stickOut))
    return Refuse(ChecksField::kStickOut, std::string("Stick-out: ") + kLength);
  const HolderRead holder = ReadHolderText(texts.holder);
  if (!holder.ok) return Refuse(ChecksField::kHolder, "Holder: " + holder.message);
  a.holder = holder.holder;
  if (a.shankDiameter && !a.fluteLength) {
    return Refuse(ChecksField::kFluteLength, "Flute length: the shank starts where the flutes end; give both");
  }
  if (!a.holder.empty() && !a.stickOut) {
    return Refuse(ChecksField::kStickOut,
                  "Stick-out: the holder starts this far above the tip; give it with the holder");
  }
  size_t at = 0;
  int line = 0;
  while (at <= texts.fixtures.size()) {
    const size_t end = texts.fixtures.find('\n', at);
    const std::string box =
        Trim(std::string_view(texts.fixtures).substr(at, end == std::string::npos ? std::string::npos : end - at));
    ++line;
    at = end == std::string::npos ? texts.fixtures.size() + 1 : end + 1;
    if (box.empty()) continue;
    std::vector<float> v;
    if (!ReadNumbers(box, 6, v)) {
      return Refuse(ChecksField::kFixtures,
                    "Fixtures, line " + std::to_string(line) + ": six numbers X0,Y0,Z0,X1,Y1,Z1 in mm");
    }
    read.setup.fixtures.push_back(MakeFixtureBox(v[0], v[1], v[2], v[3], v[4], v[5]));
  }
  const std::string travel = Trim(texts.travel);
  if (!travel.empty()) {
    std::vector<float> v;
    bool good = ReadNumbers(travel, 3, v);
    for (size_t i = 0; good && i < 3; ++i) good = v[i] > 0.0f && v[i] <= kLongestAssemblyLength;
    if (!good)
      return Refuse(ChecksField::kTravel, "Travel: three lengths X,Y,Z in mm above 0 and at most 1000, or nothing");
    read.setup.travel = std::array<float, 3>{v[0], v[1], v[2]};
  }
  read.setup.table = texts.table;
  read.ok = true;
  return read;
}

ChecksSetupTexts ReadChecksSettings(const SettingsStore& store) {
  ChecksSetupTexts texts;
  texts.fluteLength = ReadText(store, settings::kCheckFluteLength);
  texts.shankDiameter = ReadText(store, settings::kCheckShankDiameter);
  texts.stickOut = ReadText(store, settings::kCheckStickOut);
  texts.holder = ReadText(store, settings::kCheckHolder);
  texts.fixtures = ReadText(store, settings::kCheckFixtures);
  for (char& c : texts.fixtures) c = c == ';' ? '\n' : c;
  texts.travel = ReadText(store, settings::kCheckTravel);
  texts.table = ReadSetting(store, settings::kCheckTable) != 0;
  if (!ReadChecksSetupTexts(texts).ok) return {};
  return texts;
}

void WriteChecksSettings(SettingsStore& store, const ChecksSetupTexts& texts) {
  WriteText(store, settings::kCheckFluteLength, texts.fluteLength);
  WriteText(store, settings::kCheckShankDiameter, texts.shankDiameter);
  WriteText(store, settings::kCheckStickOut, texts.stickOut);
  WriteText(store, settings::kCheckHolder, texts.holder);
  // One line per box in the dialog; ';' between them in the INI file, which keeps one line.
  std::string fixtures = texts.fixtures;
  for (char& c : fixtures) c = c == '\n' ? ';' : c;
  WriteText(store, settings::kCheckFixtures, fixtures);
  WriteText(store, settings::kCheckTravel, texts.travel);
  WriteSetting(store, settings::kCheckTable, texts.table ? 1 : 0);
}

}  // namespace kelvora
