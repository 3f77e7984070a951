#include "batch_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "cli_session.h"
#include "cut_report.h"
#include "cut_run.h"
#include "doc/atomic_file.h"
#include "doc/usable_processors.h"
#include "interrupt_stop.h"
#include "json_report.h"
#include "memory_budget.h"
#include "output_targets.h"
#include "qt/pixel_image.h"
#include "sim/units.h"

namespace kelvora::cli {
namespace {

namespace fs = std::filesystem;

// What became of one tool path.
struct FileOutcome {
  std::string toolPath;
  std::string name;  // the output files' name without extension
  bool ok = false;
  std::string message;  // the failures, one per line
  bool ran = false;
  bool checkFound = false;  // a check named by --fail-on found something
  CutFigures figures;
  Json report;
};

// Output names after the tool paths' names; a name taken already (the summary's included)
// gets "-2", "-3", ... in the order of the command line, so no file overwrites another's.
std::vector<std::string> OutputNames(const std::vector<std::string>& toolPaths) {
  std::vector<std::string> names;
  std::set<std::string> used = {"summary"};
  for (const std::string& path : toolPaths) {
    std::string stem = fs::path(path).stem().string();
    if (stem.empty()) stem = "toolpath";
    std::string name = stem;
    for (int n = 2; used.count(name) != 0; ++n) name = stem + "-" + std::to_string(n);
    used.insert(name);
    names.push_back(name);
  }
  return names;
}

void CutOne(const BatchOptions& batch, const MemorySettingsStore& settings, FileOutcome& file) {
  // After Ctrl-C the runs under way stop and report it; the files not begun are not begun.
  if (InterruptRequested()) {
    file.message = "not cut: the batch was interrupted";
    return;
  }
  CutOptions o = batch.cut;
  o.toolPath = file.toolPath;
  // The files already run side by side, one per core: each cuts on one thread unless asked.
  if (!o.picture.threads) o.picture.threads = 1;
  const fs::path folder(batch.outputFolder);
  o.picture.picture = (folder / (file.name + (batch.bmp ? ".bmp" : ".png"))).string();
  if (batch.stl) o.stl = (folder / (file.name + ".stl")).string();

  std::vector<std::string> messages;
  CliSession session(std::make_unique<MemorySettingsStore>(settings), o.session.lenient, "batch");
  session.Prompts().captured = &messages;
  const CutOutcome outcome = RunCut(o, session, false);
  file.ran = outcome.ran;
  file.figures = outcome.figures;
  int status = outcome.exitStatus;
  // A finding is not a failure of the file: its picture and report are written as ever.
  if (status == kExitCheckFound) {
    file.checkFound = true;
    status = kExitDone;
  }
  if (outcome.ran) {
    file.report = CutReportJson(o, outcome.figures, session.Doc().data());
    file.report["file"] = file.toolPath;
    const std::string text = file.report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const Result written = WriteFileAtomically((folder / (file.name + ".json")).string(), text.data(), text.size());
    if (!written.ok) {
      messages.push_back(written.message);
      status = kExitFileProblem;
    }
  }
  file.ok = status == kExitDone;
  for (const std::string& message : messages) file.message += (file.message.empty() ? "" : "\n") + message;
  if (!file.ok && file.message.empty()) file.message = "failed";
}

// Cells of the workpiece the options give every file (a file's own header may change it).
int64_t WorkpieceCellsOfOptions(const CutOptions& o, const MemorySettingsStore& settings) {
  CliSession probe(std::make_unique<MemorySettingsStore>(settings), o.session.lenient);
  const DocumentData& d = probe.Doc().data();
  int64_t x = d.workpiece.matX, y = d.workpiece.matY;
  if (o.workpieceSize || o.resolution || o.scale) {
    const int32_t resolution = o.resolution.value_or(d.profile.resolution);
    const int32_t scale = o.scale.value_or(d.workpiece.scale);
    const float sizeX = o.workpieceSize ? (*o.workpieceSize)[0] : d.profile.materialSizeX;
    const float sizeY = o.workpieceSize ? (*o.workpieceSize)[1] : d.profile.materialSizeY;
    x = GridCells(StepsPerMm(resolution), sizeX, scale);
    y = GridCells(StepsPerMm(resolution), sizeY, scale);
  }
  return std::max<int64_t>(x, 0) * std::max<int64_t>(y, 0);
}

bool RanOutOfMemory(const FileOutcome& file) {
  return !file.ok && file.message.find(kOutOfMemory) != std::string::npos;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// One row per tool path in the order given, with the figures a comparison of runs needs.
Json SummaryJson(const std::vector<FileOutcome>& files, const BatchOptions& batch) {
  Json list = Json::array();
  int failed = 0;
  for (const FileOutcome& f : files) {
    Json row;
    row["file"] = f.toolPath;
    row["status"] = f.ok ? "ok" : "failed";
    row["message"] = f.message;
    if (f.ran) {
      row["command_set"] = f.report["command_set"];
      row["moves"] = f.figures.moves;
      row["seconds"] = f.figures.seconds;
      row["removed_mm3"] = f.figures.removedMm3;
      row["volume_mm3"] = f.figures.after.volumeMm3;
      row["rapid_cut_mm3"] = f.figures.rapidCutMm3;
      row["rapid_cut_first_line"] = f.figures.rapidCutFirst ? Json(f.figures.rapidCutFirst->line) : Json(nullptr);
      // The checks' columns of the kinds checked.
      for (const CheckSummary& c : f.figures.checks) {
        const std::string kind = CheckKindName(c.kind);
        row[kind + "_moves"] = c.moves;
        row[kind + "_volume_mm3"] = c.volumeMm3;
        row[kind + "_first_line"] = c.first ? Json(c.first->line) : Json(nullptr);
      }
      row["picture"] = f.name + (batch.bmp ? ".bmp" : ".png");
      row["report"] = f.name + ".json";
      row["stl"] = batch.stl ? Json(f.name + ".stl") : Json(nullptr);
    }
    failed += f.ok ? 0 : 1;
    list.push_back(std::move(row));
  }
  Json summary;
  summary["files"] = static_cast<int64_t>(files.size());
  summary["failed"] = failed;
  summary["results"] = std::move(list);
  return summary;
}

std::string SummaryCsv(const Json& summary) {
  std::vector<std::string> columns = {"file",    "status",      "message",    "command_set",   "moves",
                                      "seconds", "removed_mm3", "volume_mm3", "rapid_cut_mm3", "rapid_cut_first_line",
                                      "picture", "report",      "stl"};
  // The checks' columns follow, those of every kind some file was checked for.
  for (CheckKind kind : kCheckKinds) {
    const std::string name = CheckKindName(kind);
    bool used = false;
    for (const Json& row : summary["results"]) used = used || row.contains(name + "_moves");
    if (!used) continue;
    for (const char* figure : {"_moves", "_volume_mm3", "_first_line"}) columns.push_back(name + figure);
  }
  std::string csv;
  for (const std::string& column : columns) csv += std::string(csv.empty() ? "" : ",") + column;
  csv += "\n";
  for (const Json& row : summary["results"]) {
    std::string line;
    bool first = true;
    for (const std::string& column : columns) {
      if (!first) line += ",";
      first = false;
      const auto it = row.find(column);
      if (it == row.end() || it->is_null()) continue;
      if (it->is_string()) {
        line += CsvField(it->get<std::string>());
      } else if (it->is_number_integer()) {
        line += std::to_string(it->get<int64_t>());
      } else if (it->is_number()) {
        line += Number(it->get<double>());
      }
    }
    csv += line + "\n";
  }
  return csv;
}

// "" when `folder` is a folder (made now if need be), else why it cannot be used.
std::string MakeOutputFolder(const std::string& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (fs::is_directory(status)) return {};
  if (fs::exists(status)) return "cannot use " + folder + " as the output folder: it is a file, not a folder";
  fs::create_directories(folder, error);
  if (error) return "cannot make the folder " + folder + ": " + error.message();
  if (!fs::is_directory(folder, error)) {
    return "cannot make the folder " + folder + (error ? ": " + error.message() : std::string());
  }
  return {};
}

// Every file the batch writes; none may be one of its inputs (a tool path named NAME.json).
std::vector<OutputTarget> BatchOutputs(const BatchOptions& batch, const std::vector<std::string>& names) {
  const fs::path folder(batch.outputFolder);
  std::vector<OutputTarget> outputs;
  for (const std::string& name : names) {
    outputs.push_back({"the picture", (folder / (name + (batch.bmp ? ".bmp" : ".png"))).string(), {}});
    outputs.push_back({"the report", (folder / (name + ".json")).string(), {}});
    if (batch.stl) outputs.push_back({"--stl", (folder / (name + ".stl")).string(), {}});
  }
  outputs.push_back({"the summary", (folder / "summary.json").string(), {}});
  outputs.push_back({"the summary", (folder / "summary.csv").string(), {}});
  return outputs;
}

std::vector<InputFile> BatchInputs(const BatchOptions& batch) {
  std::vector<InputFile> inputs = CutInputs(batch.cut);
  for (const std::string& path : batch.toolPaths) inputs.push_back({"a tool path", path});
  return inputs;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvora-cli batch: %s\n", message.c_str());
  return kExitFileProblem;
}

}  // namespace

int RunBatchCommand(const BatchOptions& options) {
  const std::unique_ptr<MemorySettingsStore> settings = ReadSessionSettings(options.cut.session, "batch");
  if (!settings) return kExitFileProblem;
  const std::string folderProblem = MakeOutputFolder(options.outputFolder);
  if (!folderProblem.empty()) return Fail(folderProblem);

  std::vector<FileOutcome> files(options.toolPaths.size());
  const std::vector<std::string> names = OutputNames(options.toolPaths);
  for (size_t i = 0; i < files.size(); ++i) {
    files[i].toolPath = options.toolPaths[i];
    files[i].name = names[i];
  }
  const Result targets = CheckOutputTargets(BatchOutputs(options, names), BatchInputs(options));
  if (!targets.ok) return Fail(targets.message);
  // Qt's picture writers take their format plugins at the first picture written; taken by a
  // worker thread, they are torn down at exit after that thread's data and the process may
  // crash on its way out. One small picture here has them taken on the main thread.
  PixelBuffer dot{1, 1, StrideForWidth(1), std::vector<uint8_t>(static_cast<size_t>(StrideForWidth(1)), 0)};
  (void)EncodePng(dot);
  // Each file has a session of its own; they share nothing but the settings they copy.
  const auto cores = static_cast<int64_t>(UsableProcessors());
  const int64_t asked = options.jobs ? *options.jobs : cores;
  const size_t jobs = std::min<size_t>(
      static_cast<size_t>(JobsWithinMemory(asked, CutMemoryNeed(WorkpieceCellsOfOptions(options.cut, *settings)),
                                           AvailableMemoryBytes())),
      files.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < files.size(); i = next++) CutOne(options, *settings, files[i]);
  };
  {
    const InterruptStopsRun interruptStops;
    std::vector<std::thread> workers;
    for (size_t j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    // A file that ran out of memory beside the others gets the machine to itself once.
    if (jobs > 1) {
      for (FileOutcome& file : files) {
        if (!RanOutOfMemory(file)) continue;
        FileOutcome again;
        again.toolPath = file.toolPath;
        again.name = file.name;
        CutOne(options, *settings, again);
        file = std::move(again);
      }
    }
  }

  int status = kExitDone;
  bool checkFound = false;
  for (const FileOutcome& f : files) {
    checkFound = checkFound || f.checkFound;
    if (f.ok) {
      std::printf("ok      %s\n", f.toolPath.c_str());
    } else {
      std::printf("failed  %s\n", f.toolPath.c_str());
      // Most messages name the file already.
      if (f.message.find(f.toolPath) != std::string::npos) {
        std::fprintf(stderr, "kelvora-cli batch: %s\n", f.message.c_str());
      } else {
        std::fprintf(stderr, "kelvora-cli batch: %s: %s\n", f.toolPath.c_str(), f.message.c_str());
      }
      status = kExitFileProblem;
    }
  }
  const Json summary = SummaryJson(files, options);
  const fs::path folder(options.outputFolder);
  const std::string json = summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::string csv = SummaryCsv(summary);
  for (const auto& [name, text] : {std::pair<const char*, const std::string&>{"summary.json", json},
                                   std::pair<const char*, const std::string&>{"summary.csv", csv}}) {
    const Result written = WriteFileAtomically((folder / name).string(), text.data(), text.size());
    if (!written.ok) status = Fail(written.message);
  }
  if (status == kExitDone && checkFound) status = kExitCheckFound;
  std::printf("%d %s, %d failed\n", static_cast<int>(files.size()), files.size() == 1 ? "file" : "files",
              summary["failed"].get<int>());
  return status;
}

}  // namespace kelvora::cli
