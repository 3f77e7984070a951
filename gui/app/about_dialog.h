#pragma once
// "About Kelvora": the icon, the title, the version of this build, the legal notice and the
// licence. A click on the version text while Ctrl and Shift are held switches the special mode,
// which lets a tool path with any opening be loaded; the text tells of it the next time.

#include <QDialog>

namespace kelvora {

class CKelvoraApp;

class CAboutDialog : public QDialog {
  Q_OBJECT
 public:
  CAboutDialog(CKelvoraApp& app, QWidget* parent = nullptr);

  // "Version 0.1.0", followed by " - special" in the special mode.
  static QString VersionText(bool specialMode);
};

}  // namespace kelvora
