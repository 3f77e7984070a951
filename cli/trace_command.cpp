#include "trace_command.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli_session.h"
#include "cut_run.h"
#include "json_report.h"
#include "session/cutting_session.h"

namespace kelvora::cli {
namespace {

// The shortest text that reads back to exactly this double, so that a trace compares with
// another interpreter's to the last bit.
std::string Number(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

void PrintCsv(const FullTrace& trace) {
  std::printf("%s\n", kTraceCsvHeader);
  int64_t index = 0;
  for (const TraceEntry& m : trace.moves) {
    const StraightMove& s = m.steps;
    std::printf("%lld,%d,%s,%d,%s,%s,%s,%s,%s,%s,%d,%d,%d,%d,%d,%d,%s\n", static_cast<long long>(++index), m.line,
                TraceKindName(m.kind), m.tool, Number(m.fromMm.x).c_str(), Number(m.fromMm.y).c_str(),
                Number(m.fromMm.z).c_str(), Number(m.toMm.x).c_str(), Number(m.toMm.y).c_str(),
                Number(m.toMm.z).c_str(), s.x0, s.y0, s.z0, s.x1, s.y1, s.z1, Number(m.feed).c_str());
  }
}

void PrintText(const FullTrace& trace) {
  std::printf("%s: %zu moves\n", CommandSetName(*trace.commandSet), trace.moves.size());
  int64_t index = 0;
  for (const TraceEntry& m : trace.moves) {
    const StraightMove& s = m.steps;
    std::printf(
        "%6lld  line %-6d %-6s T%-3d (%s, %s, %s) -> (%s, %s, %s) mm  (%d, %d, %d) -> (%d, %d, %d) steps  %s mm/s\n",
        static_cast<long long>(++index), m.line, TraceKindName(m.kind), m.tool, Number(m.fromMm.x).c_str(),
        Number(m.fromMm.y).c_str(), Number(m.fromMm.z).c_str(), Number(m.toMm.x).c_str(), Number(m.toMm.y).c_str(),
        Number(m.toMm.z).c_str(), s.x0, s.y0, s.z0, s.x1, s.y1, s.z1, Number(m.feed).c_str());
  }
}

void PrintJsonTrace(const FullTrace& trace) {
  Json report;
  report["command_set"] = CommandSetName(*trace.commandSet);
  if (trace.gcodeError) {
    report["gcode_error"] = {{"line", trace.gcodeError->line}, {"message", trace.gcodeError->message}};
  } else {
    report["gcode_error"] = nullptr;
  }
  Json moves = Json::array();
  int64_t index = 0;
  for (const TraceEntry& m : trace.moves) {
    const StraightMove& s = m.steps;
    Json move;
    move["index"] = ++index;
    move["line"] = m.line;
    move["kind"] = TraceKindName(m.kind);
    move["tool"] = m.tool;
    move["start_mm"] = {m.fromMm.x, m.fromMm.y, m.fromMm.z};
    move["end_mm"] = {m.toMm.x, m.toMm.y, m.toMm.z};
    move["start_steps"] = {s.x0, s.y0, s.z0};
    move["end_steps"] = {s.x1, s.y1, s.z1};
    move["feed_mm_s"] = m.feed;
    moves.push_back(std::move(move));
  }
  report["moves"] = std::move(moves);
  PrintJson(report);
}

}  // namespace

int RunTraceCommand(const TraceOptions& options) {
  std::unique_ptr<CliSession> cli = OpenSession(options.cut.session);
  if (!cli) return kExitFileProblem;
  if (const int status = PrepareCutDocument(options.cut, *cli, "trace"); status != kExitDone) return status;
  CuttingSession session(cli->Doc());
  session.InitialiseForDocument(cli->Prompts());
  const FullTrace trace = session.TraceEveryMove();
  if (!trace.commandSet) {
    if (options.json) {
      PrintJson(Json{{"command_set", nullptr}, {"gcode_error", nullptr}, {"moves", Json::array()}});
    } else if (options.csv) {
      std::printf("%s\n", kTraceCsvHeader);
    } else {
      std::printf("No command set recognised: nothing to trace.\n");
    }
    return kExitDone;
  }
  if (options.json) {
    PrintJsonTrace(trace);
  } else if (options.csv) {
    PrintCsv(trace);
  } else {
    PrintText(trace);
  }
  // The moves before a fault are listed; the fault makes the file one that was not read through.
  if (trace.gcodeError) {
    cli->Prompts().Report("trace", gcode::FormatGcodeError(*trace.gcodeError));
    return kExitFileProblem;
  }
  return kExitDone;
}

}  // namespace kelvora::cli
