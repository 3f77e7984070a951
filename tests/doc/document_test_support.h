#pragma once
// Scripted answers for the document's prompts, and temporary files.

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "doc/document_prompts.h"

namespace kelvora::testing {

class ScriptedPrompts : public DocumentPrompts {
 public:
  std::deque<SaveChangesAnswer> saveAnswers;
  std::deque<bool> saveResults;
  // Each dialog run takes the next script step: it may change the values and returns the result.
  std::deque<std::function<int32_t(WorkpieceSetupValues&)>> dialogSteps;
  // Runs while "Save changes to %1?" is asked, before it is answered.
  std::function<void()> whileAskingToSave;

  std::vector<std::string> questions;
  std::vector<std::string> messages;
  std::vector<MessageIcon> icons;
  std::vector<WorkpieceSetupValues> dialogInputs;
  int saves = 0;
  // File choosers answer from here in turn (nothing left: cancel) and record the requests.
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<FileRequest> fileRequests;

  SaveChangesAnswer AskSaveChanges(const std::string& question) override {
    questions.push_back(question);
    if (whileAskingToSave) std::exchange(whileAskingToSave, nullptr)();
    SaveChangesAnswer answer = saveAnswers.empty() ? SaveChangesAnswer::kCancel : saveAnswers.front();
    if (!saveAnswers.empty()) saveAnswers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    messages.push_back(text);
    icons.push_back(icon);
  }
  std::optional<std::string> ChooseFileToOpen(const FileRequest& request) override { return NextFile(request); }
  std::optional<std::string> ChooseFileToSave(const FileRequest& request) override { return NextFile(request); }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues& values) override {
    dialogInputs.push_back(values);
    // A script that runs out cancels, so a flow that loops for ever fails instead of hanging.
    if (dialogSteps.empty() || dialogInputs.size() > 20) throw std::runtime_error("dialog not scripted");
    auto step = dialogSteps.front();
    dialogSteps.pop_front();
    return step(values);
  }
  // Yes/No questions take the next scripted answer (none left: No) and are recorded.
  std::deque<bool> yesNoAnswers;
  std::vector<std::string> yesNoQuestions;
  bool AskYesNo(const std::string& question) override {
    yesNoQuestions.push_back(question);
    const bool yes = !yesNoAnswers.empty() && yesNoAnswers.front();
    if (!yesNoAnswers.empty()) yesNoAnswers.pop_front();
    return yes;
  }
  bool SaveDocument() override {
    ++saves;
    bool ok = saveResults.empty() ? false : saveResults.front();
    if (!saveResults.empty()) saveResults.pop_front();
    return ok;
  }

 private:
  std::optional<std::string> NextFile(const FileRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-doc-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvora::testing
