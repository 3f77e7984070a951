#include "doc/save_interruption.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace kelvora {
namespace {

// Fixed storage, so that the handler reads paths without allocating or locking. A slot is
// free (0), being filled (1) or holds a path to remove (2).
struct Slot {
  std::atomic<int> state{0};
  char path[PATH_MAX];
};
constexpr int kSlots = 64;
Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndEnd(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == 2) ::unlink(slot.path);
  }
  // The default action ends the program as the signal would have; it is delivered as soon as
  // this handler returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

// Looked at for every temporary file rather than once: a program may handle a signal itself
// for a while (a cut that SIGINT stops) and give it back to the default action afterwards.
void InstallHandlerWhereDefault() {
  static std::mutex installing;
  const std::lock_guard<std::mutex> lock(installing);
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction cleanup {};
    cleanup.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&cleanup.sa_mask);
    for (const int other : kSignals) sigaddset(&cleanup.sa_mask, other);
    ::sigaction(signal, &cleanup, nullptr);
  }
}

}  // namespace

InterruptedSaveCleanup::InterruptedSaveCleanup(const std::string& temporaryPath) {
  if (temporaryPath.size() >= PATH_MAX) return;
  InstallHandlerWhereDefault();
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
    std::memcpy(slots[i].path, temporaryPath.c_str(), temporaryPath.size() + 1);
    slots[i].state.store(2, std::memory_order_release);
    slot_ = i;
    return;
  }
}

InterruptedSaveCleanup::~InterruptedSaveCleanup() {
  if (slot_ >= 0) slots[slot_].state.store(0, std::memory_order_release);
}

TerminatingSignalsBlocked::TerminatingSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : kSignals) sigaddset(&blocked, signal);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

TerminatingSignalsBlocked::~TerminatingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace kelvora
