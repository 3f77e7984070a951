#include "json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelvora::cli {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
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
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double number) {
  if (!std::isfinite(number)) return "null";
  char buf[40];
  // Shortest text that reads back as the same double.
  for (int precision = 6; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, number);
    if (std::strtod(buf, nullptr) == number) break;
  }
  return buf;
}

void JsonObject::Key(std::string_view key) {
  if (!body_.empty()) body_ += ", ";
  body_ += JsonString(key) + ": ";
}

void JsonObject::Add(std::string_view key, std::string_view text) {
  Key(key);
  body_ += JsonString(text);
}

void JsonObject::Add(std::string_view key, int64_t number) {
  Key(key);
  body_ += std::to_string(number);
}

void JsonObject::Add(std::string_view key, double number) {
  Key(key);
  body_ += JsonNumber(number);
}

void JsonObject::Add(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
}

void JsonObject::AddNull(std::string_view key) {
  Key(key);
  body_ += "null";
}

void JsonObject::AddRange(std::string_view key, double low, double high) {
  Key(key);
  body_ += "[" + JsonNumber(low) + ", " + JsonNumber(high) + "]";
}

void JsonObject::AddRaw(std::string_view key, std::string_view json) {
  Key(key);
  body_ += json;
}

}  // namespace kelvora::cli
