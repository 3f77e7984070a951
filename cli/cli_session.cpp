#include "cli_session.h"

#include <cstdio>
#include <filesystem>
#include <limits>

#include "doc/settings_keys.h"
#include "doc/tool_path_loader.h"
#include "file_paths.h"
#include "qt/qt_picture_reader.h"
#include "qt/qt_settings_store.h"
#include "sim/units.h"

namespace kelvora::cli {

namespace {
void PrintMessage(const std::string& command, const std::string& subject, const std::string& text) {
  const std::string prefix = command.empty() ? "kelvora-cli" : "kelvora-cli " + command;
  const bool named = subject.empty() || text.find(subject) != std::string::npos;
  std::fprintf(stderr, "%s: %s%s%s\n", prefix.c_str(), named ? "" : subject.c_str(), named ? "" : ": ", text.c_str());
}
}  // namespace

void CliPrompts::ShowMessage(const std::string& text, MessageIcon) {
  if (captured != nullptr) {
    captured->push_back(text);
    return;
  }
  PrintMessage(command, subject, text);
}

void CliPrompts::Report(const char* reporting, const std::string& text) {
  if (captured != nullptr) {
    captured->push_back(text);
    return;
  }
  PrintMessage(command.empty() ? std::string(reporting) : command, {}, text);
}

namespace {
// An INI file read into memory, so that nothing the CLI changes is written back to it.
std::unique_ptr<MemorySettingsStore> ReadSettingsFile(const std::string& path) {
  auto memory = std::make_unique<MemorySettingsStore>();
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
      memory->SetInt(section, name, static_cast<int32_t>(static_cast<uint32_t>(n)));
    } else {
      memory->SetString(section, name, value.toStdString());
    }
  }
  return memory;
}
}  // namespace

CliSession::CliSession(std::unique_ptr<SettingsStore> store, bool lenient, const char* command)
    : store_(std::move(store)) {
  prompts_.command = command;
  if (lenient) WriteSetting(*store_, settings::kLenient, 1);
  doc_ = StartDocument(*store_, QtPictureReader{});
  // Said rather than ignored: the run goes on without the table, M6 then keeps the tool.
  if (!doc_->storedToolTableProblem().empty()) {
    std::fprintf(stderr, "kelvora-cli: %s\n", doc_->storedToolTableProblem().c_str());
  }
}

bool CliSession::Load(const std::string& path) {
  LoadContext context;
  context.lenient = LenientSettingOn(*store_);
  context.window = StoredWindowRect(*store_);
  // A folder is refused by the load step as an invalid path; the user is told what it is.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    prompts_.Report("", FolderMessage(path));
    return false;
  }
  prompts_.subject = path;
  LoadOutcome outcome = LoadFile(*doc_, path, context, prompts_);
  prompts_.subject.clear();
  return outcome.result.ok;
}

std::unique_ptr<MemorySettingsStore> ReadSessionSettings(const SessionOptions& options, const char* command) {
  if (!options.settingsFile) return std::make_unique<MemorySettingsStore>();
  // QSettings takes a file it cannot read for an empty one; a script that names a settings
  // file must not run on the defaults without noticing.
  const Result readable = CheckReadableFile(*options.settingsFile);
  if (!readable.ok) {
    CliPrompts prompts;
    prompts.command = command;
    prompts.ShowMessage(readable.message, MessageIcon::kExclamation);
    return nullptr;
  }
  std::unique_ptr<MemorySettingsStore> store = ReadSettingsFile(*options.settingsFile);
  for (const std::string& notice : SettingsBroughtIntoRange(*store)) {
    std::fprintf(stderr, "kelvora-cli: %s: %s\n", options.settingsFile->c_str(), notice.c_str());
  }
  return store;
}

std::unique_ptr<CliSession> OpenSession(const SessionOptions& options, const char* command) {
  std::unique_ptr<MemorySettingsStore> store = ReadSessionSettings(options, command);
  if (!store) return nullptr;
  return std::make_unique<CliSession>(std::move(store), options.lenient, command);
}

}  // namespace kelvora::cli
