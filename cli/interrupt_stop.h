#pragma once
// Ctrl-C (SIGINT) during a cut works as the window's Stop: the run stops at its next stop
// check, what was cut stays, and the report says the run stopped. Only while a scope of
// InterruptStopsRun is alive; outside it SIGINT keeps the handling it had (the save's own,
// for instance), and a second SIGINT inside it ends the program at once as usual.

#include <csignal>

namespace kelvora::cli {

class InterruptStopsRun {
 public:
  InterruptStopsRun();
  ~InterruptStopsRun();
  InterruptStopsRun(const InterruptStopsRun&) = delete;
  InterruptStopsRun& operator=(const InterruptStopsRun&) = delete;

 private:
  struct sigaction previous_ {};
};

// A SIGINT arrived while a scope was alive (and until the next scope begins).
bool InterruptRequested();

}  // namespace kelvora::cli
