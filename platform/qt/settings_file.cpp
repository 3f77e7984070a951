#include "qt/settings_file.h"

#include <QSettings>
#include <limits>

#include "doc/file_errors.h"
#include "doc/settings_keys.h"

namespace kelvora {

SettingsFileRead ReadSettingsFile(const std::string& path) {
  SettingsFileRead read;
  const Result readable = CheckReadableFile(path);
  if (!readable.ok) {
    read.message = readable.message;
    return read;
  }
  read.store = std::make_unique<MemorySettingsStore>();
  QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
  for (const QString& key : ini.allKeys()) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    if (slash <= 0) continue;
    const std::string section = key.left(slash).toStdString();
    const std::string name = key.mid(slash + 1).toStdString();
    const QString value = ini.value(key).toString();
    bool isInt = false;
    const qlonglong n = value.toLongLong(&isInt);
    // Colour words are unsigned 32-bit numbers; a number beyond that stays text, which the
    // store reads saturated rather than wrapped round to a small value.
    if (isInt && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<uint32_t>::max()) {
      read.store->SetInt(section, name, static_cast<int32_t>(static_cast<uint32_t>(n)));
    } else {
      read.store->SetString(section, name, value.toStdString());
    }
  }
  read.notices = SettingsBroughtIntoRange(*read.store);
  return read;
}

}  // namespace kelvora
