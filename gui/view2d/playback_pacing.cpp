#include "view2d/playback_pacing.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace kelvora {

void CPlaybackPacing::RunStarting(const Workpiece&, const SurfaceLook&) {
  pacer_.RunStarting();
  clock_.start();
}

void CPlaybackPacing::MoveDone(const MoveChange& change) {
  if (!pacer_.pacing()) return;
  // Machine time, second by second, rather than the minute marks of a run at full speed.
  if (showTime_) showTime_(FormatMachineTime(change.seconds));
  const double wait = pacer_.WaitAfterMove(change.seconds, static_cast<double>(clock_.nsecsElapsed()) * 1e-9);
  if (wait <= 0.0) return;
  QElapsedTimer waited;
  waited.start();
  const auto waitMs = static_cast<qint64>(wait * 1000.0);
  while (waited.elapsed() < waitMs && session_.runState().stopRequested == 0 && pacer_.pacing()) {
    // The status bar's Stop button is read here, so it is handed on to the run.
    if (observer_.CheckStopRequest() != 0) {
      session_.RequestStop();
      break;
    }
    QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(waitMs - waited.elapsed(), 0, 10)));
  }
}

}  // namespace kelvora
