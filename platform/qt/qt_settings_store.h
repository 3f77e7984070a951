#pragma once
// The settings store on QSettings: an INI file per user under the configuration folder
// (organisation "Zerant", application "Kelvora"), or an explicit INI file.

#include <QSettings>
#include <memory>

#include "doc/settings_store.h"

namespace kelvora {

class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();                                 // the user's file
  explicit QtSettingsStore(const QString& iniPath);  // a given file

  int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const override;
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const override;
  bool Contains(std::string_view section, std::string_view key) const override;
  void SetInt(std::string_view section, std::string_view key, int32_t value) override;
  void SetString(std::string_view section, std::string_view key, std::string_view value) override;

  void Sync() { settings_->sync(); }
  QString FileName() const { return settings_->fileName(); }

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace kelvora
