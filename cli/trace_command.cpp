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

void PrintCsvRow(int64_t index, const TraceEntry& m) {
  const StraightMove& s = m.steps;
  std::printf("%lld,%d,%s,%d,%s,%s,%s,%s,%s,%s,%d,%d,%d,%d,%d,%d,%s\n", static_cast<long long>(index), m.line,
              TraceKindName(m.kind), m.tool, Number(m.fromMm.x).c_str(), Number(m.fromMm.y).c_str(),
              Number(m.fromMm.z).c_str(), Number(m.toMm.x).c_str(), Number(m.toMm.y).c_str(), Number(m.toMm.z).c_str(),
              s.x0, s.y0, s.z0, s.x1, s.y1, s.z1, Number(m.feed).c_str());
}

void PrintTextRow(int64_t index, const TraceEntry& m) {
  const StraightMove& s = m.steps;
  std::printf(
      "%6lld  line %-6d %-6s T%-3d (%s, %s, %s) -> (%s, %s, %s) mm  (%d, %d, %d) -> (%d, %d, %d) steps  %s mm/s\n",
      static_cast<long long>(index), m.line, TraceKindName(m.kind), m.tool, Number(m.fromMm.x).c_str(),
      Number(m.fromMm.y).c_str(), Number(m.fromMm.z).c_str(), Number(m.toMm.x).c_str(), Number(m.toMm.y).c_str(),
      Number(m.toMm.z).c_str(), s.x0, s.y0, s.z0, s.x1, s.y1, s.z1, Number(m.feed).c_str());
}

// One object on one line, written as the moves come: {"moves": [...], "command_set": ...,
// "gcode_error": ...}.
void PrintJsonRow(int64_t index, const TraceEntry& m) {
  const StraightMove& s = m.steps;
  Json move;
  move["index"] = index;
  move["line"] = m.line;
  move["kind"] = TraceKindName(m.kind);
  move["tool"] = m.tool;
  move["start_mm"] = {m.fromMm.x, m.fromMm.y, m.fromMm.z};
  move["end_mm"] = {m.toMm.x, m.toMm.y, m.toMm.z};
  move["start_steps"] = {s.x0, s.y0, s.z0};
  move["end_steps"] = {s.x1, s.y1, s.z1};
  move["feed_mm_s"] = m.feed;
  std::fputs(index > 1 ? "," : "", stdout);
  std::fputs(move.dump().c_str(), stdout);
}

void PrintJsonEnd(const TraceEnd& end) {
  Json tail;
  tail["command_set"] = end.commandSet ? Json(CommandSetName(*end.commandSet)) : Json(nullptr);
  if (end.gcodeError) {
    tail["gcode_error"] = {{"line", end.gcodeError->line}, {"message", end.gcodeError->message}};
  } else {
    tail["gcode_error"] = nullptr;
  }
  // The members after "moves": the object's text without its opening brace.
  std::printf("],%s\n", tail.dump().substr(1).c_str());
}

}  // namespace

int RunTraceCommand(const TraceOptions& options) {
  std::unique_ptr<CliSession> cli = OpenSession(options.cut.session);
  if (!cli) return kExitFileProblem;
  if (const int status = PrepareCutDocument(options.cut, *cli, "trace"); status != kExitDone) return status;
  CuttingSession session(cli->Doc());
  session.InitialiseForDocument(cli->Prompts());
  if (options.json) {
    std::fputs("{\"moves\":[", stdout);
  } else if (options.csv) {
    std::printf("%s\n", kTraceCsvHeader);
  }
  // Each move is written as it is made: a long program needs no memory for its moves.
  int64_t index = 0;
  const TraceEnd end = session.TraceEveryMove([&](const TraceEntry& move) {
    ++index;
    if (options.json) {
      PrintJsonRow(index, move);
    } else if (options.csv) {
      PrintCsvRow(index, move);
    } else {
      PrintTextRow(index, move);
    }
  });
  if (options.json) {
    PrintJsonEnd(end);
  } else if (!options.csv) {
    if (end.commandSet) {
      std::printf("%s: %lld moves\n", CommandSetName(*end.commandSet), static_cast<long long>(end.moves));
    } else {
      std::printf("No command set recognised: nothing to trace.\n");
    }
  }
  // The moves before a fault are listed; the fault makes the file one that was not read through.
  if (end.gcodeError) {
    cli->Prompts().Report("trace", gcode::FormatGcodeError(*end.gcodeError));
    return kExitFileProblem;
  }
  return kExitDone;
}

}  // namespace kelvora::cli
