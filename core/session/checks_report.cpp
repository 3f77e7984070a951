#include "session/checks_report.h"

#include <cstdio>

#include "sim/workpiece_stats.h"

namespace kelvora {
namespace {

double CubicMmPerDot(const CuttingSession& session) {
  const double dot = DotSizeMm(session.document().data().workpiece, session.runState().stepsPerMm);
  return dot * dot * dot;
}

const char* NoticeWords(CheckKind kind) {
  switch (kind) {
    case CheckKind::kShank:
      return "Shank hits material";
    case CheckKind::kHolder:
      return "Holder hits material";
    case CheckKind::kFixture:
      return "Tool enters a fixture";
    case CheckKind::kTable:
      return "Tool goes below the block's bottom";
    case CheckKind::kTravel:
      return "Move outside the machine's travel";
    case CheckKind::kRapid:
      break;
  }
  return "Rapid moves cut material";
}

}  // namespace

std::vector<CheckSummary> SummariseChecks(const CuttingSession& session) {
  std::vector<CheckSummary> summaries;
  const RunChecks& checks = session.runChecks();
  if (!checks.AnyCheck()) return summaries;
  const double mm3 = CubicMmPerDot(session);
  for (CheckKind kind : kCheckKinds) {
    if (!checks.Checks(kind)) continue;
    CheckSummary summary;
    summary.kind = kind;
    if (kind == CheckKind::kRapid) {
      const RapidCutReport rapid = session.RapidCuts();
      summary.moves = rapid.moves;
      summary.volumeMm3 = rapid.volumeMm3;
      summary.first = rapid.first;
    } else {
      const CheckFinding& f = checks.finding(kind);
      summary.moves = f.moves;
      summary.volumeMm3 = f.volumeDots * mm3;
      if (f.firstBytesRead && session.HasToolPath()) summary.first = session.PlaceOfBytesRead(*f.firstBytesRead);
    }
    summaries.push_back(summary);
  }
  return summaries;
}

std::vector<CheckListEntry> ListCheckHits(const CuttingSession& session) {
  std::vector<CheckListEntry> list;
  if (!session.HasToolPath()) return list;
  const double mm3 = CubicMmPerDot(session);
  const DocumentData& d = session.document().data();
  // One counter for them all: hits come in stream order, so the file is read once.
  LineCounter lines(d.toolPathBuffer.data(), static_cast<int32_t>(d.toolPathBuffer.size()));
  const std::vector<CheckHit>& hits = session.runChecks().hits();
  list.reserve(hits.size());
  for (const CheckHit& hit : hits) {
    list.push_back({hit.kind, lines.PlaceOfCommand(d.toolPathStart, hit.bytesRead), hit.volumeDots * mm3});
  }
  return list;
}

std::string ChecksNotice(const std::vector<CheckSummary>& summaries) {
  std::string notice;
  for (const CheckSummary& s : summaries) {
    if (s.kind == CheckKind::kRapid || s.moves == 0) continue;
    char text[160];
    std::snprintf(text, sizeof text, "%s: %lld move%s", NoticeWords(s.kind), static_cast<long long>(s.moves),
                  s.moves == 1 ? "" : "s");
    if (!notice.empty()) notice += "; ";
    notice += text;
    if (s.first) {
      std::snprintf(text, sizeof text, ", first at line %d", s.first->line);
      notice += text;
    }
  }
  return notice;
}

namespace {

// What a kind needs to be checked, for the message of a --fail-on it cannot serve.
const char* Needs(CheckKind kind) {
  switch (kind) {
    case CheckKind::kShank:
      return "--flute-length (or a tool table tool with \"flute_length_mm\")";
    case CheckKind::kHolder:
      return "--holder and --stick-out (or a tool table tool with \"holder\" and \"stick_out_mm\")";
    case CheckKind::kFixture:
      return "--fixture";
    case CheckKind::kTravel:
      return "--travel";
    default:
      return "";
  }
}

}  // namespace

std::string FailOnProblem(const std::vector<CheckKind>& failOn, const CuttingSession& session) {
  for (CheckKind kind : failOn) {
    if (session.runChecks().Checks(kind)) continue;
    return std::string("--fail-on ") + CheckKindName(kind) + ": nothing to check it with; give " + Needs(kind);
  }
  return {};
}

bool FailOnFound(const std::vector<CheckKind>& failOn, const std::vector<CheckSummary>& summaries, int64_t rapidCuts) {
  for (CheckKind kind : failOn) {
    if (kind == CheckKind::kRapid && rapidCuts > 0) return true;
    for (const CheckSummary& s : summaries) {
      if (s.kind == kind && s.moves > 0) return true;
    }
  }
  return false;
}

}  // namespace kelvora
