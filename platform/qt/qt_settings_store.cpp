#include "qt/qt_settings_store.h"

namespace kelvora {
namespace {
QString KeyPath(std::string_view section, std::string_view key) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + QLatin1Char('/') +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}
}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zerant"),
                                            QStringLiteral("Kelvora"))) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

int32_t QtSettingsStore::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  QVariant v = settings_->value(KeyPath(section, key));
  if (!v.isValid()) return defaultValue;
  bool ok = false;
  // Stored integers may be read back as strings from the INI file. Colour words and light
  // values are kept as unsigned 32-bit numbers ("4294967295"), which read back as their
  // int32 bit pattern.
  qlonglong n = v.toLongLong(&ok);
  if (!ok) return defaultValue;
  return static_cast<int32_t>(static_cast<uint32_t>(n));
}

std::string QtSettingsStore::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
  QVariant v = settings_->value(KeyPath(section, key));
  if (!v.isValid()) return std::string(defaultValue);
  return v.toString().toStdString();
}

bool QtSettingsStore::Contains(std::string_view section, std::string_view key) const {
  return settings_->contains(KeyPath(section, key));
}

void QtSettingsStore::SetInt(std::string_view section, std::string_view key, int32_t value) {
  settings_->setValue(KeyPath(section, key), value);
}

void QtSettingsStore::SetString(std::string_view section, std::string_view key, std::string_view value) {
  settings_->setValue(KeyPath(section, key), QString::fromStdString(std::string(value)));
}

}  // namespace kelvora
