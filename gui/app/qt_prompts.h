#pragma once
// The document's questions, messages and file choosers as Qt dialogs. The save that a Yes to
// "Save changes to %1?" asks for is handed to the main frame.

#include <QWidget>
#include <functional>

#include "doc/document_prompts.h"

namespace kelvora {

class CQtPrompts : public DocumentPrompts {
 public:
  // Dialogs open over `parent`; `save` is the save flow (file chooser, then the write) that
  // a Yes asks for, true only when a file was written; `workpieceSetup` runs the Workpiece
  // Setup dialog (none: the flow sees a cancel).
  CQtPrompts(QWidget* parent, std::function<bool()> save,
             std::function<int32_t(WorkpieceSetupValues&)> workpieceSetup = {})
      : parent_(parent), save_(std::move(save)), workpieceSetup_(std::move(workpieceSetup)) {}

  SaveChangesAnswer AskSaveChanges(const std::string& question) override;
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  std::optional<std::string> ChooseFileToOpen(const FileRequest& request) override;
  std::optional<std::string> ChooseFileToSave(const FileRequest& request) override;
  int32_t RunWorkpieceSetup(WorkpieceSetupValues& values) override {
    return workpieceSetup_ ? workpieceSetup_(values) : kDialogCancel;
  }
  bool SaveDocument() override { return save_(); }
  bool AskYesNo(const std::string& question) override;

 private:
  QWidget* parent_;
  std::function<bool()> save_;
  std::function<int32_t(WorkpieceSetupValues&)> workpieceSetup_;
};

}  // namespace kelvora
