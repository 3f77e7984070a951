#pragma once
// The application-wide values that the windows read: the idle flag (clear while a cutting
// run is busy), the start-up-complete flag, the unit of lengths, the special mode and the
// path handed over by a further start of the program that has not been opened yet.

#include <QLocale>
#include <string>

namespace kelvora {

// Name of the single-instance lock and of the running instance's message socket.
inline constexpr const char* kInstanceName = "Zerant Kelvora";

class CKelvoraApp {
 public:
  // useInch from the system locale's measurement system.
  CKelvoraApp();
  explicit CKelvoraApp(QLocale::MeasurementSystem system);

  // Lengths are shown in inches for any measurement system but the metric one.
  static bool UsesInch(QLocale::MeasurementSystem system) { return system != QLocale::MetricSystem; }

  bool idle() const { return idle_; }
  void SetIdle(bool idle) { idle_ = idle; }
  bool startupComplete() const { return startupComplete_; }
  void SetStartupComplete() { startupComplete_ = true; }
  bool useInch() const { return useInch_; }
  bool specialMode() const { return specialMode_; }
  void ToggleSpecialMode() { specialMode_ = !specialMode_; }
  const std::string& pendingPath() const { return pendingPath_; }
  void SetPendingPath(std::string path) { pendingPath_ = std::move(path); }

 private:
  bool idle_ = true;
  bool startupComplete_ = false;
  bool useInch_ = false;
  bool specialMode_ = false;
  std::string pendingPath_;
};

}  // namespace kelvora
