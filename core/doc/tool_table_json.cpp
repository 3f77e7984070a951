#include "doc/tool_table_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "doc/echoed_text.h"
#include "doc/tool_assembly_json.h"
#include "sim/footprint.h"

namespace kelvora {
namespace {

// Document order, so that a message names the first tool that is wrong as the user wrote it.
using Json = nlohmann::ordered_json;

constexpr int32_t kDeepestJson = 32;

struct KindName {
  std::string_view name;
  int32_t kind;
};
constexpr KindName kKinds[] = {
    {"square", kSquareEndMill}, {"ball", kBallEndMill}, {"engraving", kEngravingTool}, {"custom", kCustomTool}};

// The library's words for a syntax fault, in the words of the table's messages.
std::string SyntaxFault(const std::string& what) {
  auto has = [&what](const char* part) { return what.find(part) != std::string::npos; };
  if (has("surrogate")) return "a lone surrogate in a \\u escape";
  if (has("control character")) return "a control character in a string";
  if (has("missing closing quote")) return "a string lacks its closing '\"'";
  if (has("after backslash")) return "an unknown escape in a string";
  if (has("must be followed by 4 hex digits")) return "a \\u escape needs four hex digits";
  if (has("ill-formed UTF-8")) return "a string that is not UTF-8";
  if (has("expected digit after '.'")) return "digits are expected after '.'";
  if (has("after exponent")) return "digits are expected in the exponent";
  if (has("; expected end of input")) return "text after the end of the table";
  if (has("invalid literal")) return "an unknown word";
  if (has("parsing object key")) return "a name in quotes is expected";
  if (has("; expected ':'")) return "':' is expected";
  if (has("; expected '}'")) return "',' or '}' is expected";
  if (has("; expected ']'")) return "',' or ']' is expected";
  if (has("unexpected end of input")) return "a value is missing";
  return "a value is expected";
}

// "parse error at line L, column C: ..." gives the place: the character at which the library
// noticed the fault (for a word or an escape it cannot read, its last character).
std::string PlaceOf(const std::string& what) {
  const size_t at = what.find("at line ");
  if (at == std::string::npos) return "";
  const size_t end = what.find(':', at);
  return " " + what.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool ToolNumber(const std::string& key, int32_t& number) {
  if (key.empty() || key.size() > 10) return false;
  int64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 2147483647) return false;
  number = static_cast<int32_t>(value);
  return true;
}

// A size as the table stores it: a float. Values that only become 0 or the limit as a float
// are kept just inside, so that what was accepted is written back as something accepted again.
float StoredSize(double value, double limit) {
  auto stored = static_cast<float>(value);
  if (static_cast<double>(stored) >= limit) stored = std::nextafter(static_cast<float>(limit), 0.0f);
  if (value > 0.0 && stored == 0.0f) stored = std::nextafter(0.0f, 1.0f);
  return stored;
}

// One tool's object; false with `message` set.
bool ReadEntry(const std::string& key, const Json& value, gcode::ToolTableEntry& entry, std::string& message) {
  const std::string tool = "tool \"" + EchoedText(key) + "\": ";
  if (!value.is_object()) {
    message = tool + "its value is an object such as {\"kind\": \"square\", \"diameter_mm\": 3}";
    return false;
  }
  bool hasDiameter = false, hasTip = false;
  for (const auto& [name, field] : value.items()) {
    // `zeroAllowed`: 0 itself is a size (a sharp tip); else sizes are above 0.
    auto size = [&, &name = name, &field = field](float& target, double limit, bool zeroAllowed = false) {
      const bool number = field.is_number();
      const double v = number ? field.get<double>() : 0.0;
      if (!number || !(zeroAllowed ? v >= 0.0 : v > 0.0) || v >= limit) {
        message = tool + "\"" + name + "\" must be a number " + (zeroAllowed ? "of 0 or more" : "above 0") +
                  (limit < 1.0e30 ? " and below " + std::to_string(static_cast<int>(limit)) : "");
        return false;
      }
      target = StoredSize(v, limit);
      return true;
    };
    if (name == "kind") {
      bool known = false;
      for (const KindName& k : kKinds) {
        if (field.is_string() && field.get_ref<const std::string&>() == k.name) {
          entry.kind = k.kind;
          known = true;
        }
      }
      if (!known) {
        message = tool + "\"kind\" is one of \"square\", \"ball\", \"engraving\" and \"custom\"";
        return false;
      }
    } else if (name == "diameter_mm") {
      if (!size(entry.diameter, 1.0e6)) return false;
      hasDiameter = true;
    } else if (name == "tip_diameter_mm") {
      // A sharp V-bit has no tip width, as --tip-dia 0 says.
      if (!size(entry.tipDiameter, 1.0e6, true)) return false;
      hasTip = true;
    } else if (name == "tip_angle_deg") {
      if (!size(entry.tipAngle, 90.0)) return false;
    } else if (name == "length_mm") {
      // The length offset G43 applies; it may be negative, as a table's Z is.
      if (!field.is_number() || !std::isfinite(field.get<double>()) || std::fabs(field.get<double>()) >= 1.0e6) {
        message = tool + "\"length_mm\" must be a number between -1000000 and 1000000";
        return false;
      }
      entry.length = static_cast<float>(field.get<double>());
    } else if (name == "profile") {
      if (!field.is_string()) {
        message = tool + "\"profile\" is a text of \"radius,height;\" entries in mm";
        return false;
      }
      entry.profile = field.get<std::string>();
    } else if (IsToolAssemblyKey(name)) {
      if (!ReadToolAssemblyKey(name, field, entry.assembly, message)) {
        message = tool + message;
        return false;
      }
    } else {
      message = tool + "unknown field \"" + EchoedText(name) +
                "\" (known: kind, diameter_mm, tip_diameter_mm, tip_angle_deg, profile, flute_length_mm, "
                "shank_diameter_mm, stick_out_mm, holder, length_mm)";
      return false;
    }
  }
  if (entry.kind == kCustomTool) {
    const std::vector<ProfilePoint> points = ParseToolProfile(entry.profile);
    if (points.empty()) {
      message = tool + "a custom tool needs a \"profile\" of \"radius,height;\" entries in mm";
      return false;
    }
    if (!hasDiameter) {
      float widest = 0.0f;
      for (const ProfilePoint& p : points) widest = std::max(widest, p.radius);
      // As if written: a diameter the table would refuse when it is written back is refused now.
      const double diameter = 2.0 * static_cast<double>(widest);
      if (!(diameter > 0.0) || diameter >= 1.0e6) {
        message = tool + "\"diameter_mm\" is missing and the profile's widest radius gives none above 0 and below " +
                  "1000000";
        return false;
      }
      entry.diameter = StoredSize(diameter, 1.0e6);
    }
    return true;
  }
  if (!hasDiameter) {
    message = tool + "\"diameter_mm\" is missing";
    return false;
  }
  if (entry.kind == kEngravingTool && entry.tipDiameter >= entry.diameter) {
    message = tool + "\"tip_diameter_mm\" must be smaller than \"diameter_mm\"" +
              (hasTip ? "" : " (it is 0.32 when not given)");
    return false;
  }
  return true;
}

// Adds the tool of `key` to `read.table`; false with the message.
bool AddTool(const std::string& key, const Json& value, ToolTableRead& read) {
  int32_t number = 0;
  if (!ToolNumber(key, number)) {
    read.message = "tool \"" + EchoedText(key) + "\": tool numbers are whole numbers of 0 or more";
    return false;
  }
  if (read.table.count(number) != 0) {
    read.message = "tool \"" + EchoedText(key) + "\" appears twice";
    return false;
  }
  gcode::ToolTableEntry entry;
  if (!ReadEntry(key, value, entry, read.message)) return false;
  read.table.emplace(number, std::move(entry));
  return true;
}

ToolTableRead Refused(std::string message) {
  ToolTableRead read;
  read.message = std::move(message);
  return read;
}

}  // namespace

std::string JsonNumberText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string JsonQuotedText(const std::string& text) {
  return Json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* ToolKindJsonName(int32_t kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name.data();
  }
  return "square";
}

ToolTableRead ReadToolTableJson(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    ToolTableRead empty;
    empty.ok = true;
    return empty;
  }
  // The library keeps the last of two equal names; the table refuses them, naming the path.
  std::vector<std::set<std::string>> names;
  std::string fault;
  const Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (!fault.empty()) return false;
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (depth >= kDeepestJson) fault = "the tool table is not valid JSON (nesting too deep)";
        if (event == Json::parse_event_t::object_start) names.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!names.empty()) names.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!names.empty() && !names.back().insert(parsed.get<std::string>()).second) {
          fault = names.size() == 1 ? "tool \"" + parsed.get<std::string>() + "\" appears twice"
                                    : "a name appears twice in one object: \"" + parsed.get<std::string>() + "\"";
        }
        break;
      default:
        break;
    }
    return true;
  };
  Json document;
  try {
    document = Json::parse(text, watch);
  } catch (const nlohmann::json::parse_error& e) {
    if (!fault.empty()) return Refused(fault);
    return Refused("the tool table is not valid JSON (" + SyntaxFault(e.what()) + PlaceOf(e.what()) + ")");
  } catch (const nlohmann::json::exception&) {
    // The only other fault of parsing: a number beyond a double.
    return Refused("the tool table is not valid JSON (a number out of range)");
  }
  if (!fault.empty()) return Refused(fault);
  if (!document.is_object()) {
    return Refused("the tool table is an object of tool numbers, such as {\"1\": {\"diameter_mm\": 3}}");
  }
  ToolTableRead read;
  for (const auto& [key, value] : document.items()) {
    if (!AddTool(key, value, read)) return Refused(std::move(read.message));
  }
  read.ok = true;
  return read;
}

ToolTableRead ToolTableFromEntries(std::span<const ToolTableFields> tools) {
  ToolTableRead read;
  for (const ToolTableFields& tool : tools) {
    Json fields = Json::object();
    fields["kind"] = ToolKindJsonName(tool.kind);
    if (tool.diameter) fields["diameter_mm"] = *tool.diameter;
    if (tool.tipDiameter) fields["tip_diameter_mm"] = *tool.tipDiameter;
    if (tool.tipAngle) fields["tip_angle_deg"] = *tool.tipAngle;
    if (tool.profile) fields["profile"] = *tool.profile;
    if (!AddTool(std::to_string(tool.number), fields, read)) return Refused(std::move(read.message));
    // Not a field of the form: kept as it came.
    read.table[tool.number].assembly = tool.assembly;
    read.table[tool.number].length = tool.length;
  }
  read.ok = true;
  return read;
}

std::string WriteToolTableJson(const gcode::ToolTable& table) {
  if (table.empty()) return "";
  // Laid out as a person writes it ("name": value, ...), each number the shortest text that
  // reads back to the same float.
  std::string out = "{";
  bool first = true;
  for (const auto& [number, entry] : table) {
    if (!first) out += ", ";
    first = false;
    out += JsonQuotedText(std::to_string(number)) + ": {\"kind\": " + JsonQuotedText(ToolKindJsonName(entry.kind)) +
           ", \"diameter_mm\": " + JsonNumberText(entry.diameter) +
           ", \"tip_diameter_mm\": " + JsonNumberText(entry.tipDiameter) +
           ", \"tip_angle_deg\": " + JsonNumberText(entry.tipAngle);
    if (!entry.profile.empty()) out += ", \"profile\": " + JsonQuotedText(entry.profile);
    if (entry.length != 0.0f) out += ", \"length_mm\": " + JsonNumberText(entry.length);
    out += ToolAssemblyJsonKeys(entry.assembly);
    out += "}";
  }
  return out + "}";
}

}  // namespace kelvora
