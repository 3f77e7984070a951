#pragma once
// The one place that answers SIGINT, SIGTERM and SIGHUP for the safe save: a temporary file
// that has a name in the folder (on file systems without unnamed temporary files, or for the
// instant between giving the finished file its name and renaming it over the target) is
// removed when one of these signals ends the program, so that Ctrl-C never leaves a hidden
// ".NAME.PID.N.tmp" behind. The target itself is never touched here.

#include <signal.h>

#include <string>

namespace kelvora {

// A temporary file's name, removed if a terminating signal arrives while the guard lives.
// Each guard installs the handler for those of the three signals that have the default
// action (a program that handles one itself keeps its own handler and then ends the save
// normally). Safe to use on several threads at once.
class InterruptedSaveCleanup {
 public:
  explicit InterruptedSaveCleanup(const std::string& temporaryPath);
  ~InterruptedSaveCleanup();
  InterruptedSaveCleanup(const InterruptedSaveCleanup&) = delete;
  InterruptedSaveCleanup& operator=(const InterruptedSaveCleanup&) = delete;

 private:
  int slot_ = -1;  // -1: too many saves at once, or a path too long to keep
};

// Holds SIGINT, SIGTERM and SIGHUP back from the calling thread while a temporary name is
// made and registered, so that the signal comes only once the name is known to the cleanup.
class TerminatingSignalsBlocked {
 public:
  TerminatingSignalsBlocked();
  ~TerminatingSignalsBlocked();
  TerminatingSignalsBlocked(const TerminatingSignalsBlocked&) = delete;
  TerminatingSignalsBlocked& operator=(const TerminatingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace kelvora
