#include "app/qt_prompts.h"

#include <QMessageBox>

#include "app/dialog_registry.h"
#include "app/file_dialogs.h"

namespace kelvora {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kNone:
      return QMessageBox::NoIcon;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kStop:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

FileChoice ChoiceFor(const FileRequest& request) {
  return {QString::fromStdString(request.title), request.filter, QString::fromStdString(request.defaultExtension),
          QString::fromStdString(request.initialFolder), QString::fromStdString(request.proposedName)};
}

std::optional<std::string> PathOf(const std::optional<QString>& chosen) {
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

}  // namespace

SaveChangesAnswer CQtPrompts::AskSaveChanges(const std::string& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Kelvora"), QString::fromStdString(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  ExecRegistered(box);
  // A box closed from outside (a file handed over by a further start) counts as Cancel.
  const auto answer = box.standardButton(box.clickedButton());
  if (answer == QMessageBox::Yes) return SaveChangesAnswer::kYes;
  if (answer == QMessageBox::No) return SaveChangesAnswer::kNo;
  return SaveChangesAnswer::kCancel;
}

bool CQtPrompts::AskYesNo(const std::string& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Kelvora"), QString::fromStdString(question),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  ExecRegistered(box);
  return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}

void CQtPrompts::ShowMessage(const std::string& text, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), QStringLiteral("Kelvora"), QString::fromStdString(text), QMessageBox::Ok, parent_);
  ExecRegistered(box);
}

std::optional<std::string> CQtPrompts::ChooseFileToOpen(const FileRequest& request) {
  return PathOf(kelvora::ChooseFileToOpen(parent_, ChoiceFor(request)));
}

std::optional<std::string> CQtPrompts::ChooseFileToSave(const FileRequest& request) {
  return PathOf(kelvora::ChooseFileToSave(parent_, ChoiceFor(request)));
}

}  // namespace kelvora
