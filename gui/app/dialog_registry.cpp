#include "app/dialog_registry.h"

#include <QDialog>

namespace kelvora {

ScopedDialogRegistration::ScopedDialogRegistration(QDialog* dialog) {
  QWidget* parent = dialog != nullptr ? dialog->parentWidget() : nullptr;
  if (parent == nullptr) return;
  registry_ = dynamic_cast<DialogRegistry*>(parent->window());
  if (registry_ != nullptr) registry_->RegisterDialog(dialog);
}

ScopedDialogRegistration::~ScopedDialogRegistration() {
  if (registry_ != nullptr) registry_->UnregisterDialog();
}

int ExecRegistered(QDialog& dialog) {
  ScopedDialogRegistration registration(&dialog);
  return dialog.exec();
}

}  // namespace kelvora
