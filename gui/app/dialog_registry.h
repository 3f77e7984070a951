#pragma once
// The dialogs open over the main window, so that a file handed over by a further start of the
// program can close them before it is opened. A dialog registers with the registry of the
// first window up its chain of parents that is one, for as long as it runs.

class QDialog;
class QWidget;

namespace kelvora {

class DialogRegistry {
 public:
  virtual ~DialogRegistry() = default;
  virtual void RegisterDialog(QWidget* dialog) = 0;
  virtual void UnregisterDialog() = 0;
};

// Registers `dialog` with the DialogRegistry above it, if there is one, until destroyed. A
// dialog opened over another dialog registers with the main window too.
class ScopedDialogRegistration {
 public:
  explicit ScopedDialogRegistration(QDialog* dialog);
  ~ScopedDialogRegistration();
  ScopedDialogRegistration(const ScopedDialogRegistration&) = delete;
  ScopedDialogRegistration& operator=(const ScopedDialogRegistration&) = delete;

 private:
  DialogRegistry* registry_ = nullptr;
};

// Runs `dialog` modally while it is registered; returns its result.
int ExecRegistered(QDialog& dialog);

}  // namespace kelvora
