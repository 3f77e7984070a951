#include "app/dialog_registry.h"

#include <QDialog>

namespace kelvora {

ScopedDialogRegistration::ScopedDialogRegistration(QDialog* dialog) {
  QWidget* above = dialog != nullptr ? dialog->parentWidget() : nullptr;
  while (above != nullptr) {
    QWidget* window = above->window();
    registry_ = dynamic_cast<DialogRegistry*>(window);
    if (registry_ != nullptr) {
      registry_->RegisterDialog(dialog);
      return;
    }
    above = window->parentWidget();
  }
}

ScopedDialogRegistration::~ScopedDialogRegistration() {
  if (registry_ != nullptr) registry_->UnregisterDialog();
}

int ExecRegistered(QDialog& dialog) {
  ScopedDialogRegistration registration(&dialog);
  return dialog.exec();
}

}  // namespace kelvora
