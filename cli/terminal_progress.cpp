#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>

#include "interrupt_stop.h"

namespace kelvora::cli {

TerminalProgress::TerminalProgress(int64_t stopAfterMoves)
    : terminal_(isatty(STDERR_FILENO) != 0), stopAfterMoves_(stopAfterMoves) {}

int TerminalProgress::BeginProgress(std::string_view caption, int low, int high, int, int) {
  caption_ = std::string(caption);
  low_ = low;
  high_ = high;
  position_ = low;
  showing_ = true;
  Draw();
  return 1;
}

void TerminalProgress::StepProgress(int position) {
  position_ = position;
  Draw();
}

int TerminalProgress::CheckStopRequest() {
  ++stopChecks_;
  if (InterruptRequested()) return 1;
  return stopAfterMoves_ > 0 && stopChecks_ == stopAfterMoves_ ? 1 : 0;
}

void TerminalProgress::EndProgress() {
  if (showing_ && terminal_) std::fprintf(stderr, "\r\033[K");
  showing_ = false;
}

void TerminalProgress::SetElapsedTime(int seconds) {
  elapsedSeconds_ = seconds;
  Draw();
}

void TerminalProgress::Draw() {
  if (!terminal_ || !showing_) return;
  constexpr int kWidth = 40;
  int span = high_ - low_;
  int filled = span > 0 ? (position_ - low_) * kWidth / span : kWidth;
  if (filled < 0) filled = 0;
  if (filled > kWidth) filled = kWidth;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '-');
  int minutes = (elapsedSeconds_ + 59) / 60;  // partial minutes count as whole, like the time pane
  std::fprintf(stderr, "\r%s [%s] %3d%%  %d:%02d", caption_.c_str(), bar.c_str(),
               span > 0 ? (position_ - low_) * 100 / span : 100, minutes / 60, minutes % 60);
  std::fflush(stderr);
}

}  // namespace kelvora::cli
