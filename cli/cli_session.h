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

// Messages go to standard error in one form, "kelvora-cli COMMAND: PATH: reason" (the path
// only when the reason does not name it already), or into `captured` when it is set (a batch
// collects each file's messages for its summary); questions are answered "No" / "Cancel".
class CliPrompts : public DocumentPrompts {
 public:
  // A failure of the command itself; `command` names it unless the prompts belong to
  // another one (render runs a cut).
  void Report(const char* command, const std::string& text);
  std::vector<std::string>* captured = nullptr;
  std::string command;  // the command messages are of: "cut", ...
  std::string subject;  // the file being loaded, named in messages that do not name it

  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  std::optional<std::string> ChooseFileToOpen(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const FileRequest&) override { return std::nullopt; }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues&) override { return kDialogCancel; }
  bool SaveDocument() override { return false; }
};

class CliSession {
 public:
  // `lenient` turns on "OPTION" "LENIENT" for this run; `command` is the one messages name.
  CliSession(std::unique_ptr<SettingsStore> store, bool lenient, const char* command = "");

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
std::unique_ptr<CliSession> OpenSession(const SessionOptions& options, const char* command = "");

// The settings a session starts from, read once: the file of --settings, or none. Null,
// with the file message printed, when that file cannot be read.
std::unique_ptr<MemorySettingsStore> ReadSessionSettings(const SessionOptions& options, const char* command = "");

}  // namespace kelvora::cli
