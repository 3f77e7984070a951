#include "interrupt_stop.h"

#include <atomic>

namespace kelvora::cli {
namespace {

// Lock-free, so the handler may set it and the cutting threads read it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

}  // namespace

InterruptStopsRun::InterruptStopsRun() {
  interrupted.store(false, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The first SIGINT asks for the stop; the handler is then the default again, so a second
  // one ends a program that does not come to its stop check.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &previous_);
}

InterruptStopsRun::~InterruptStopsRun() { sigaction(SIGINT, &previous_, nullptr); }

bool InterruptRequested() { return interrupted.load(std::memory_order_relaxed); }

}  // namespace kelvora::cli
