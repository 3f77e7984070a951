#include "doc/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kelvora {

const MemorySettingsStore::Value* MemorySettingsStore::Find(std::string_view section, std::string_view key) const {
  auto it = values_.find(std::make_pair(std::string(section), std::string(key)));
  return it == values_.end() ? nullptr : &it->second;
}

int32_t MemorySettingsStore::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  const Value* v = Find(section, key);
  if (v == nullptr) return defaultValue;
  if (const auto* i = std::get_if<int32_t>(v)) return *i;
  const std::string& s = std::get<std::string>(*v);
  const char* end = s.data() + s.size();
  // A whole number or a number in any notation ("1e10") is taken, saturated, so that the
  // key's range brings it to its nearest bound rather than to the digits before an 'e'.
  double number = 0.0;
  const auto whole = std::from_chars(s.data(), end, number);
  if (whole.ec == std::errc() && whole.ptr == end && !std::isnan(number)) {
    return static_cast<int32_t>(std::clamp(std::round(number), -2147483648.0, 2147483647.0));
  }
  // Anything else reads as its leading number, like an INI file.
  int32_t parsed = defaultValue;
  std::from_chars(s.data(), end, parsed);
  return parsed;
}

std::string MemorySettingsStore::GetString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const {
  const Value* v = Find(section, key);
  if (v == nullptr) return std::string(defaultValue);
  if (const auto* s = std::get_if<std::string>(v)) return *s;
  return std::to_string(std::get<int32_t>(*v));
}

bool MemorySettingsStore::Contains(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

void MemorySettingsStore::SetInt(std::string_view section, std::string_view key, int32_t value) {
  values_[std::make_pair(std::string(section), std::string(key))] = value;
}

void MemorySettingsStore::SetString(std::string_view section, std::string_view key, std::string_view value) {
  values_[std::make_pair(std::string(section), std::string(key))] = std::string(value);
}

}  // namespace kelvora
