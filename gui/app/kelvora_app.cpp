#include "app/kelvora_app.h"

namespace kelvora {

CKelvoraApp::CKelvoraApp() : CKelvoraApp(QLocale::system().measurementSystem()) {}

CKelvoraApp::CKelvoraApp(QLocale::MeasurementSystem system) : useInch_(UsesInch(system)) {}

}  // namespace kelvora
