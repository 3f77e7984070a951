#include <QApplication>
#include <QStringList>

#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "doc/kelvora_doc.h"
#include "qt/qt_settings_store.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Zerant"));
  QApplication::setApplicationName(QStringLiteral("Kelvora"));

  kelvora::CKelvoraApp app;
  kelvora::QtSettingsStore store;
  kelvora::CKelvoraDoc doc(store);
  kelvora::CMainFrame frame(app, store, doc);
  frame.show();

  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) frame.OpenFileInDocument(arguments.at(1));
  app.SetStartupComplete();
  return QApplication::exec();
}
