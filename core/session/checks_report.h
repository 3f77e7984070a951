#pragma once
// What the checks before the machine found in the tool path cut since its start, in the
// user's units: per kind the moves that hit, the material they met in mm³ and where the
// first of them is in the file; every hit with its place for the Checks window; and the
// status bar's words for them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/cutting_session.h"
#include "sim/run_checks.h"

namespace kelvora {

struct CheckSummary {
  CheckKind kind = CheckKind::kShank;
  int64_t moves = 0;
  double volumeMm3 = 0.0;
  std::optional<FilePlace> first;
};

// Every kind that is checked, in the order of CheckKind, rapid moves last; empty when no check
// is set up (rapid moves alone keep their own report).
std::vector<CheckSummary> SummariseChecks(const CuttingSession& session);

struct CheckListEntry {
  CheckKind kind = CheckKind::kShank;
  FilePlace place;
  double volumeMm3 = 0.0;
};

// Every hit in run order (the first RunChecks::kMostHitsKept), rapid moves included.
std::vector<CheckListEntry> ListCheckHits(const CuttingSession& session);

// "Holder hits material: 3 moves, first at line 812", one phrase per kind that found
// something (rapid moves excepted: RunNotice tells of them), joined by "; ". Empty when
// nothing was found.
std::string ChecksNotice(const std::vector<CheckSummary>& summaries);

// "" when every kind in `failOn` is checked by the session, else why not, in the words of
// kelvora-cli's --fail-on ("--fail-on shank: nothing to check it with; give --flute-length ...").
std::string FailOnProblem(const std::vector<CheckKind>& failOn, const CuttingSession& session);
// True when a kind in `failOn` found something; rapid moves through material count also when
// no other check is on.
bool FailOnFound(const std::vector<CheckKind>& failOn, const std::vector<CheckSummary>& summaries, int64_t rapidCuts);

}  // namespace kelvora
