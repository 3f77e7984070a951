#include "doc/tool_table_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "doc/file_errors.h"
#include "sim/footprint.h"

namespace kelvora {
namespace {

constexpr int32_t kDeepestJson = 32;

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  double number = 0.0;
  std::string text;
  // An object's members: names[i] holds values[i]. (A vector may hold the incomplete type,
  // a pair may not.)
  std::vector<std::string> names;
  std::vector<JsonValue> values;
};

// A strict reader of RFC 8259 JSON.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool ReadDocument(JsonValue& value) {
    SkipBlanks();
    if (!ReadValue(value, 0)) return false;
    SkipBlanks();
    if (p_ != text_.size()) return Fail("text after the end of the table");
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const char* what) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < p_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error_ = "the tool table is not valid JSON (" + std::string(what) + " at line " + std::to_string(line) +
             ", column " + std::to_string(column) + ")";
    return false;
  }
  void SkipBlanks() {
    while (p_ < text_.size() && (text_[p_] == ' ' || text_[p_] == '\t' || text_[p_] == '\n' || text_[p_] == '\r')) ++p_;
  }
  bool Literal(std::string_view word) {
    if (text_.substr(p_, word.size()) != word) return Fail("an unknown word");
    p_ += word.size();
    return true;
  }

  bool ReadValue(JsonValue& value, int32_t depth) {
    if (depth > kDeepestJson) return Fail("nesting too deep");
    if (p_ >= text_.size()) return Fail("a value is missing");
    switch (text_[p_]) {
      case '{':
        return ReadObject(value, depth);
      case '[':
        return ReadArray(value, depth);
      case '"':
        value.kind = JsonValue::kString;
        return ReadString(value.text);
      case 't':
        value.kind = JsonValue::kBool;
        value.number = 1.0;
        return Literal("true");
      case 'f':
        value.kind = JsonValue::kBool;
        return Literal("false");
      case 'n':
        value.kind = JsonValue::kNull;
        return Literal("null");
      default:
        value.kind = JsonValue::kNumber;
        return ReadNumber(value.number);
    }
  }

  bool ReadObject(JsonValue& value, int32_t depth) {
    value.kind = JsonValue::kObject;
    ++p_;
    SkipBlanks();
    if (p_ < text_.size() && text_[p_] == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      if (p_ >= text_.size() || text_[p_] != '"') return Fail("a name in quotes is expected");
      std::string name;
      if (!ReadString(name)) return false;
      SkipBlanks();
      if (p_ >= text_.size() || text_[p_] != ':') return Fail("':' is expected");
      ++p_;
      SkipBlanks();
      value.names.push_back(std::move(name));
      value.values.emplace_back();
      if (!ReadValue(value.values.back(), depth + 1)) return false;
      bool more = false;
      if (!AfterElement('}', more)) return false;
      if (!more) return true;
    }
  }

  bool ReadArray(JsonValue& value, int32_t depth) {
    value.kind = JsonValue::kArray;
    ++p_;
    SkipBlanks();
    if (p_ < text_.size() && text_[p_] == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      value.values.emplace_back();
      if (!ReadValue(value.values.back(), depth + 1)) return false;
      bool more = false;
      if (!AfterElement(']', more)) return false;
      if (!more) return true;
    }
  }

  // After an element of an object or array: a ',' (more follow) or the closing `close`.
  bool AfterElement(char close, bool& more) {
    SkipBlanks();
    if (p_ < text_.size() && (text_[p_] == ',' || text_[p_] == close)) {
      more = text_[p_] == ',';
      ++p_;
      return true;
    }
    return Fail(close == '}' ? "',' or '}' is expected" : "',' or ']' is expected");
  }

  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool ReadHex4(uint32_t& code) {
    if (p_ + 4 > text_.size()) return Fail("a \\u escape needs four hex digits");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[p_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return Fail("a \\u escape needs four hex digits");
      }
    }
    return true;
  }

  bool ReadString(std::string& out) {
    ++p_;  // '"'
    for (;;) {
      if (p_ >= text_.size()) return Fail("a string lacks its closing '\"'");
      const char c = text_[p_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= text_.size()) return Fail("a string lacks its closing '\"'");
      const char e = text_[p_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t code = 0;
          if (!ReadHex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            uint32_t low = 0;
            if (text_.substr(p_, 2) != "\\u") return Fail("a lone surrogate in a \\u escape");
            p_ += 2;
            if (!ReadHex4(low) || low < 0xDC00 || low >= 0xE000) return Fail("a lone surrogate in a \\u escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return Fail("a lone surrogate in a \\u escape");
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return Fail("an unknown escape in a string");
      }
    }
  }

  bool ReadNumber(double& number) {
    const size_t start = p_;
    auto digits = [&] {
      const size_t from = p_;
      while (p_ < text_.size() && text_[p_] >= '0' && text_[p_] <= '9') ++p_;
      return p_ > from;
    };
    if (p_ < text_.size() && text_[p_] == '-') ++p_;
    if (p_ < text_.size() && text_[p_] == '0') {
      ++p_;
    } else if (!digits()) {
      return Fail("a value is expected");
    }
    if (p_ < text_.size() && text_[p_] == '.') {
      ++p_;
      if (!digits()) return Fail("digits are expected after '.'");
    }
    if (p_ < text_.size() && (text_[p_] == 'e' || text_[p_] == 'E')) {
      ++p_;
      if (p_ < text_.size() && (text_[p_] == '+' || text_[p_] == '-')) ++p_;
      if (!digits()) return Fail("digits are expected in the exponent");
    }
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + p_, number);
    if (error != std::errc() || end != text_.data() + p_ || !std::isfinite(number))
      return Fail("a number out of range");
    return true;
  }

  std::string_view text_;
  size_t p_ = 0;
  std::string error_;
};

struct KindName {
  std::string_view name;
  int32_t kind;
};
constexpr KindName kKinds[] = {
    {"square", kSquareEndMill}, {"ball", kBallEndMill}, {"engraving", kEngravingTool}, {"custom", kCustomTool}};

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

// One tool's object; false with `message` set.
bool ReadEntry(const std::string& key, const JsonValue& value, gcode::ToolTableEntry& entry, std::string& message) {
  const std::string tool = "tool \"" + key + "\": ";
  if (value.kind != JsonValue::kObject) {
    message = tool + "its value is an object such as {\"kind\": \"square\", \"diameter_mm\": 3}";
    return false;
  }
  bool hasDiameter = false, hasTip = false;
  for (size_t m = 0; m < value.names.size(); ++m) {
    const std::string& name = value.names[m];
    const JsonValue& field = value.values[m];
    auto positive = [&](float& target, double limit) {
      if (field.kind != JsonValue::kNumber || !(field.number > 0.0) || field.number >= limit) {
        message = tool + "\"" + name + "\" must be a number above 0" +
                  (limit < 1.0e30 ? " and below " + std::to_string(static_cast<int>(limit)) : "");
        return false;
      }
      target = static_cast<float>(field.number);
      return true;
    };
    if (name == "kind") {
      bool known = false;
      for (const KindName& k : kKinds) {
        if (field.kind == JsonValue::kString && field.text == k.name) {
          entry.kind = k.kind;
          known = true;
        }
      }
      if (!known) {
        message = tool + "\"kind\" is one of \"square\", \"ball\", \"engraving\" and \"custom\"";
        return false;
      }
    } else if (name == "diameter_mm") {
      if (!positive(entry.diameter, 1.0e6)) return false;
      hasDiameter = true;
    } else if (name == "tip_diameter_mm") {
      if (!positive(entry.tipDiameter, 1.0e6)) return false;
      hasTip = true;
    } else if (name == "tip_angle_deg") {
      if (!positive(entry.tipAngle, 90.0)) return false;
    } else if (name == "profile") {
      if (field.kind != JsonValue::kString) {
        message = tool + "\"profile\" is a text of \"radius,height;\" entries in mm";
        return false;
      }
      entry.profile = field.text;
    } else {
      message =
          tool + "unknown field \"" + name + "\" (known: kind, diameter_mm, tip_diameter_mm, tip_angle_deg, profile)";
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
      entry.diameter = 2.0f * widest;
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

}  // namespace

std::string JsonNumberText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string JsonQuotedText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

const char* ToolKindJsonName(int32_t kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name.data();
  }
  return "square";
}

ToolTableRead ReadToolTableJson(std::string_view text) {
  ToolTableRead read;
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    read.ok = true;
    return read;
  }
  JsonValue document;
  JsonReader reader(text);
  if (!reader.ReadDocument(document)) {
    read.message = reader.error();
    return read;
  }
  if (document.kind != JsonValue::kObject) {
    read.message = "the tool table is an object of tool numbers, such as {\"1\": {\"diameter_mm\": 3}}";
    return read;
  }
  for (size_t m = 0; m < document.names.size(); ++m) {
    const std::string& key = document.names[m];
    const JsonValue& value = document.values[m];
    int32_t number = 0;
    if (!ToolNumber(key, number)) {
      read.message = "tool \"" + key + "\": tool numbers are whole numbers of 0 or more";
      read.table.clear();
      return read;
    }
    if (read.table.count(number) != 0) {
      read.message = "tool \"" + key + "\" appears twice";
      read.table.clear();
      return read;
    }
    gcode::ToolTableEntry entry;
    if (!ReadEntry(key, value, entry, read.message)) {
      read.table.clear();
      return read;
    }
    read.table.emplace(number, std::move(entry));
  }
  read.ok = true;
  return read;
}

std::string WriteToolTableJson(const gcode::ToolTable& table) {
  if (table.empty()) return "";
  std::string out = "{";
  bool first = true;
  for (const auto& [number, entry] : table) {
    if (!first) out += ", ";
    first = false;
    out += "\"" + std::to_string(number) + "\": {\"kind\": \"" + ToolKindJsonName(entry.kind) +
           "\", \"diameter_mm\": " + JsonNumberText(entry.diameter) +
           ", \"tip_diameter_mm\": " + JsonNumberText(entry.tipDiameter) +
           ", \"tip_angle_deg\": " + JsonNumberText(entry.tipAngle);
    if (!entry.profile.empty()) out += ", \"profile\": " + JsonQuotedText(entry.profile);
    out += "}";
  }
  return out + "}";
}

ToolTableRead ReadToolTableFile(const std::string& path) {
  ToolTableRead table;
  const Result readable = CheckReadableFile(path);
  if (!readable.ok) {
    table.message = readable.message;
    return table;
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  table = ReadToolTableJson(text.str());
  if (!table.ok) table.message = path + ": " + table.message;
  return table;
}

}  // namespace kelvora
