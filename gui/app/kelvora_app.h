#pragma once
// The application-wide values that the windows read: the idle flag (clear while a cutting
// run is busy), the start-up-complete flag, the unit of lengths, the special mode and the
// paths handed over by further starts of the program that have not been opened yet.

#include <QApplication>
#include <QLocale>
#include <deque>
#include <string>

namespace kelvora {

// Name of the single-instance lock and of the running instance's message socket.
inline constexpr const char* kInstanceName = "Zerant Kelvora";

// Kelvora writes every number with a point: in its fields, the title, the status panes, the
// printing layout and its files, whatever the user's locale. QApplication sets the C
// library's locale from the environment, after which printf would write "0,32" under
// de_DE; this puts the numeric part back to "C" and leaves the rest (messages, collation).
void KeepPointDecimals();

// The Qt application object of the window (and of the GUI tests): QApplication, then
// KeepPointDecimals.
class CQtApplication : public QApplication {
 public:
  CQtApplication(int& argc, char** argv) : QApplication(argc, argv) { KeepPointDecimals(); }
};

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
  // The oldest path handed over and not opened yet; empty when none waits. Each hand-over
  // waits its turn: one that comes while another's open still asks its questions is kept.
  const std::string& pendingPath() const { return pendingPaths_.empty() ? kNoPath : pendingPaths_.front(); }
  void AddPendingPath(std::string path) {
    if (!path.empty()) pendingPaths_.push_back(std::move(path));
  }
  std::string TakePendingPath() {
    if (pendingPaths_.empty()) return {};
    std::string path = std::move(pendingPaths_.front());
    pendingPaths_.pop_front();
    return path;
  }

 private:
  bool idle_ = true;
  bool startupComplete_ = false;
  bool useInch_ = false;
  bool specialMode_ = false;
  std::deque<std::string> pendingPaths_;
  static inline const std::string kNoPath;
};

}  // namespace kelvora
