#include "app/kelvora_app.h"

#include <clocale>

namespace kelvora {

CKelvoraApp::CKelvoraApp() : CKelvoraApp(QLocale::system().measurementSystem()) {}

CKelvoraApp::CKelvoraApp(QLocale::MeasurementSystem system) : useInch_(UsesInch(system)) {}

void KeepPointDecimals() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace kelvora
