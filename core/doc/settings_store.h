#pragma once
// Seam to the per-user settings store: sections of named integer and string values.
// The application uses an INI file through QSettings; tests and the CLI an in-memory store.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kelvora {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const = 0;
  virtual std::string GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const = 0;
  virtual bool Contains(std::string_view section, std::string_view key) const = 0;
  virtual void SetInt(std::string_view section, std::string_view key, int32_t value) = 0;
  virtual void SetString(std::string_view section, std::string_view key, std::string_view value) = 0;
};

class MemorySettingsStore : public SettingsStore {
 public:
  int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const override;
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const override;
  bool Contains(std::string_view section, std::string_view key) const override;
  void SetInt(std::string_view section, std::string_view key, int32_t value) override;
  void SetString(std::string_view section, std::string_view key, std::string_view value) override;

 private:
  using Value = std::variant<int32_t, std::string>;
  std::map<std::pair<std::string, std::string>, Value, std::less<>> values_;
  const Value* Find(std::string_view section, std::string_view key) const;
};

}  // namespace kelvora
