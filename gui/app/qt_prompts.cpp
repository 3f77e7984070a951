#include "app/qt_prompts.h"

#include <QMessageBox>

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

}  // namespace

SaveChangesAnswer CQtPrompts::AskSaveChanges(const std::string& question) {
  const auto answer = QMessageBox::question(parent_, QStringLiteral("Kelvora"), QString::fromStdString(question),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return SaveChangesAnswer::kYes;
  if (answer == QMessageBox::No) return SaveChangesAnswer::kNo;
  return SaveChangesAnswer::kCancel;
}

void CQtPrompts::ShowMessage(const std::string& text, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), QStringLiteral("Kelvora"), QString::fromStdString(text), QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace kelvora
