#include "cli_session.h"

#include <cstdio>
#include <filesystem>

#include "doc/settings_keys.h"
#include "doc/tool_path_loader.h"
#include "file_paths.h"
#include "qt/qt_picture_reader.h"
#include "qt/settings_file.h"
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
  SettingsFileRead read = ReadSettingsFile(*options.settingsFile);
  if (!read.store) {
    CliPrompts prompts;
    prompts.command = command;
    prompts.ShowMessage(read.message, MessageIcon::kExclamation);
    return nullptr;
  }
  for (const std::string& notice : read.notices) {
    std::fprintf(stderr, "kelvora-cli: %s: %s\n", options.settingsFile->c_str(), notice.c_str());
  }
  return std::move(read.store);
}

std::unique_ptr<CliSession> OpenSession(const SessionOptions& options, const char* command) {
  std::unique_ptr<MemorySettingsStore> store = ReadSessionSettings(options, command);
  if (!store) return nullptr;
  return std::make_unique<CliSession>(std::move(store), options.lenient, command);
}

}  // namespace kelvora::cli
