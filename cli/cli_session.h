#pragma once
// What every kelvora-cli command shares: the settings store (in memory, or an INI file with
// --settings), the document constructed from it, prompts that answer without a user, and
// the load step run as opening the file in the application does.

#include <memory>
#include <string>
#include <vector>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "options.h"

namespace kelvora::cli {

// Messages go to standard error, or into `captured` when it is set (a batch collects each
// file's messages for its summary); questions are answered "No" / "Cancel".
class CliPrompts : public DocumentPrompts {
 public:
  // A failure of the command `command` itself ("kelvora-cli cut: ...").
  void Report(const char* command, const std::string& text);
  std::vector<std::string>* captured = nullptr;
  // The command a cut's failures name: "render" draws its configuration through a cut.
  const char* cutCommand = "cut";

  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  std::optional<std::string> ChooseFileToOpen(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const FileRequest&) override { return std::nullopt; }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues&) override { return kDialogCancel; }
  bool SaveDocument() override { return false; }
};

class CliSession {
 public:
  // `lenient` turns on "OPTION" "LENIENT" for this run.
  CliSession(std::unique_ptr<SettingsStore> store, bool lenient);

  SettingsStore& Store() { return *store_; }
  CKelvoraDoc& Doc() { return *doc_; }
  CliPrompts& Prompts() { return prompts_; }

  // Runs the load step on `path`; prints the message and returns false when it fails.
  bool Load(const std::string& path);

 private:
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<CKelvoraDoc> doc_;
  CliPrompts prompts_;
};

// The session of a command: the settings file is read into memory (the CLI never writes the
// user's settings). Null, with the file message printed, when that file cannot be read.
std::unique_ptr<CliSession> OpenSession(const SessionOptions& options);

// The settings a session starts from, read once: the file of --settings, or none. Null,
// with the file message printed, when that file cannot be read.
std::unique_ptr<MemorySettingsStore> ReadSessionSettings(const SessionOptions& options);

}  // namespace kelvora::cli
