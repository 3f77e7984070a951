#pragma once
// What every kelvora-cli command shares: the settings store (in memory, or an INI file with
// --settings), the document constructed from it, prompts that answer without a user, and
// the load step run as opening the file in the application does.

#include <memory>
#include <string>

#include "arguments.h"
#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "doc/tool_path_loader.h"

namespace kelvora::cli {

// Messages go to standard error; questions are answered "No" / "Cancel".
class CliPrompts : public DocumentPrompts {
 public:
  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  std::optional<std::string> ChooseFileToOpen(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const FileRequest&) override { return std::nullopt; }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues&) override { return kDialogCancel; }
  bool SaveDocument() override { return false; }
};

class CliSession {
 public:
  // --settings FILE selects an INI file (read only; the CLI never writes the user's settings).
  // --lenient turns on "OPTION" "LENIENT" for this run.
  explicit CliSession(const Arguments& args);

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

}  // namespace kelvora::cli
