#pragma once
// The 2D view's share of playback at machine speed: a run listener that, after every move of
// an animated run, waits as long as the pacer says (pumping events, so that the picture, Stop
// and the toolbar keep working) and shows the machine time in the elapsed-time pane.

#include <QElapsedTimer>
#include <functional>
#include <string>

#include "session/cutting_session.h"
#include "session/playback_pacer.h"
#include "sim/run_listener.h"
#include "sim/run_observer.h"

namespace kelvora {

class CPlaybackPacing final : public RunListener {
 public:
  // `showTime` puts the machine time into the elapsed-time pane.
  CPlaybackPacing(CuttingSession& session, RunObserver& observer, std::function<void(const std::string&)> showTime)
      : session_(session), observer_(observer), showTime_(std::move(showTime)) {}

  PlaybackPacer& pacer() { return pacer_; }
  const PlaybackPacer& pacer() const { return pacer_; }

  void RunStarting(const Workpiece&, const SurfaceLook&) override;
  void MoveDone(const MoveChange& change) override;
  void RunFinished(bool) override {}

 private:
  CuttingSession& session_;
  RunObserver& observer_;
  std::function<void(const std::string&)> showTime_;
  PlaybackPacer pacer_;
  QElapsedTimer clock_;
};

}  // namespace kelvora
