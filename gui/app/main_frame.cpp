#include "app/main_frame.h"

#include <QLabel>
#include <QStatusBar>

namespace kelvora {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kelvora"));
  resize(768, 568);
  setCentralWidget(new QLabel(QStringLiteral("Kelvora"), this));
  statusBar()->showMessage(QStringLiteral("Ready"));
}

}  // namespace kelvora
