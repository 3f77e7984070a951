#pragma once
// A flat JSON object written in insertion order, for the CLI's machine-readable reports.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::cli {

class JsonObject {
 public:
  void Add(std::string_view key, std::string_view text);
  void Add(std::string_view key, const char* text) { Add(key, std::string_view(text)); }
  void Add(std::string_view key, int64_t number);
  void Add(std::string_view key, int32_t number) { Add(key, static_cast<int64_t>(number)); }
  void Add(std::string_view key, double number);
  void Add(std::string_view key, bool value);
  void AddNull(std::string_view key);
  void AddRange(std::string_view key, double low, double high);  // [low, high]
  void AddRaw(std::string_view key, std::string_view json);      // an already encoded value

  std::string Text() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

std::string JsonString(std::string_view text);
std::string JsonNumber(double number);

}  // namespace kelvora::cli
