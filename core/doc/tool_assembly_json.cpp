/*
 * Translates the measurements of a tool's shank and holder between JSON values and a ToolAssembly.
 * IsToolAssemblyKey has to come first, as it picks out the names that ReadToolAssemblyKey can
 * handle. That reader takes one key per call and fills in the matching member, and
 * ToolAssemblyJsonKeys turns the members that are set back into the same keys.
 */
#include "doc/tool_assembly_json.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace kelvora {
namespace {

// A name added here also needs a branch in ReadToolAssemblyKey, where a name that matches no other
// branch is stored as the stick-out.
constexpr std::string_view kKeys[] = {"flute_length_mm", "shank_diameter_mm", "stick_out_mm", "holder"};
constexpr const char* kSectionHelp =
    "\"holder\" is a list of sections such as {\"bottom_diameter_mm\": 20, \"top_diameter_mm\": 32, "
    "\"height_mm\": 18}";

bool ReadLength(const nlohmann::ordered_json& value, float& length) {
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  // The negated comparison refuses NaN as well. The range is tested on the double, before
  // narrowing to float.
  if (!(number > 0.0) || number > kLongestAssemblyLength) return false;
  length = static_cast<float>(number);
  return true;
}

// Gives the shortest text that reads back as the same float, whatever the locale, so no decimal
// comma can get into the JSON.
std::string Number(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

}  // namespace

bool IsToolAssemblyKey(std::string_view name) {
  for (std::string_view key : kKeys) {
    if (name == key) return true;
  }
  return false;
}

bool ReadToolAssemblyKey(std::string_view name, const nlohmann::ordered_json& value, ToolAssembly& assembly,
                         std::string& message) {
  if (name != "holder") {
    float length = 0.0f;
    if (!ReadLength(value, length)) {
      message = "\"" + std::string(name) + "\" must be a length in mm above 0 and at most 1000";
      return false;
    }
    (name == "flute_length_mm"     ? assembly.fluteLength
     : name == "shank_diameter_mm" ? assembly.shankDiameter
                                   : assembly.stickOut) = length;
    return true;
  }
  if (!value.is_array()) {
    message = kSectionHelp;
    return false;
  }
  // The new list replaces the old one, and an empty list leaves the tool without a holder. After a
  // failure further down, the sections before the bad one remain in the assembly.
  assembly.holder.clear();
  for (const nlohmann::ordered_json& section : value) {
    HolderSection s;
    // Record which fields were present, so that missing ones can be told apart after the loop.
    bool bottom = false, top = false, height = false;
    if (!section.is_object()) {
      message = kSectionHelp;
      return false;
    }
    for (const auto& [key, field] : section.items()) {
      float* target = key == "bottom_diameter_mm" ? &s.bottomDiameter
                      : key == "top_diameter_mm"  ? &s.topDiameter
                      : key == "height_mm"        ? &s.height
                                                  : nullptr;
      if (target == nullptr || !ReadLength(field, *target)) {
        // Messages count sections from 1: with two already stored, a fault in the next is reported
        // for section 3.
        message = "\"holder\" section " + std::to_string(assembly.holder.size() + 1) + ": " +
                  (target == nullptr ? "unknown field \"" + key + "\""
                                     : "\"" + key + "\" must be a length in mm above 0 and at most 1000");
        return false;
      }
      (key == "bottom_diameter_mm" ? bottom : key == "top_diameter_mm" ? top : height) = true;
    }
    if (!bottom || !height) {
      message = "\"holder\" section " + std::to_string(assembly.holder.size() + 1) +
                ": needs \"bottom_diameter_mm\" and \"height_mm\"";
      return false;
    }
    // A cylinder needs only one diameter.
    if (!top) s.topDiameter = s.bottomDiameter;
    assembly.holder.push_back(s);
  }
  return true;
}

// Each key brings its own leading comma, so the text must follow another key in the object. An
// assembly with nothing set gives an empty string.
std::string ToolAssemblyJsonKeys(const ToolAssembly& a) {
  std::string out;
  if (a.fluteLength) out += ", \"flute_length_mm\": " + Number(*a.fluteLength);
  if (a.shankDiameter) out += ", \"shank_diameter_mm\": " + Number(*a.shankDiameter);
  if (a.stickOut) out += ", \"stick_out_mm\": " + Number(*a.stickOut);
  if (!a.holder.empty()) {
    out += ", \"holder\": [";
    for (size_t i = 0; i < a.holder.size(); ++i) {
      const HolderSection& s = a.holder[i];
      // The top diameter is written even if it was left out on reading: a section given as bottom
      // 20 and height 18 comes back with top 20.
      out += std::string(i == 0 ? "" : ", ") + "{\"bottom_diameter_mm\": " + Number(s.bottomDiameter) +
             ", \"top_diameter_mm\": " + Number(s.topDiameter) + ", \"height_mm\": " + Number(s.height) + "}";
    }
    out += "]";
  }
  return out;
}

}  // namespace kelvora
