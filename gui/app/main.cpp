#include <QApplication>

#include "app/main_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Zerant"));
  QApplication::setApplicationName(QStringLiteral("Kelvora"));
  kelvora::CMainFrame frame;
  frame.show();
  return QApplication::exec();
}
