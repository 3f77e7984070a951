#pragma once
// The custom tool profile editor that the Tool Setup dialog opens on a double click on its
// surface with Ctrl and Shift held: the profile text ("r,h;r,h;...") in a multi-line field.

#include <QString>

#include "dialogs/dialog_support.h"

class QPlainTextEdit;

namespace kelvora {

class CCustomToolDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  CCustomToolDialog(const QString& profileText, QWidget* parent = nullptr);
  // The edited text; the caller takes it on OK.
  QString profileText() const;
  QPlainTextEdit* textField() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

}  // namespace kelvora
