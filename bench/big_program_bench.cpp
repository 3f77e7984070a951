// A big CAM program in standard G-code: the relief raster of a 100 x 80 mm block (401 passes
// along X of 500 moves of 0.2 mm, 0.2 mm apart, the depth following a relief on every move:
// 200,901 moves of "X.. Y.. Z.." with two decimals) repeated 24 times, about 100 MB and
// 4.8 M moves. Bytes per second are those of the program's text.
//
//   BigProgramRead      the interpreter alone, its moves handed to a sink that drops them
//   BigProgramEstimate  the cutting-time estimate
//   BigProgramCut       the cut at 0.2 mm cells (2540 steps per inch, scale 20) on one
//                       thread, a 3 mm square end mill, the normal form
//
// `--write-program=FILE` writes the program and exits: the same bytes for timing
// kelvora-cli's estimate and cut on it from outside.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "relief_block.h"
#include "sim/cutting_run.h"
#include "sim/estimate.h"
#include "sim/footprint.h"
#include "sim/gcode/gcode_interpreter.h"
#include "sim/material_removal.h"
#include "sim/units.h"

namespace kelvora {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kRepeats = 24;

double ReliefDepthMm(double x, double y) {
  return -(1.0 + 0.8 * std::sin(2.0 * kPi * x / 20.0) * std::cos(2.0 * kPi * y / 16.0));
}

std::string BigProgram() {
  std::string body;
  char line[64];
  auto move = [&](double x, double y) {
    const int n = std::snprintf(line, sizeof line, "X%.2f Y%.2f Z%.2f\n", x, y, ReliefDepthMm(x, y));
    body.append(line, static_cast<size_t>(n));
  };
  move(0.0, 0.0);
  for (int pass = 0; pass <= 400; ++pass) {
    const double y = pass * 0.2;
    if (pass > 0) move(pass % 2 == 1 ? 100.0 : 0.0, y);
    for (int k = 1; k <= 500; ++k) {
      const double along = k * 0.2;
      move(pass % 2 == 0 ? along : 100.0 - along, y);
    }
  }
  std::string text = "G21 G90 G17 G94\nG1 F600\n";
  text.reserve(text.size() + body.size() * kRepeats + 4);
  for (int32_t r = 0; r < kRepeats; ++r) text += body;
  text += "M2\n";
  return text;
}

const std::string& Program() {
  static const std::string program = BigProgram();
  return program;
}

class DroppingMotion final : public gcode::MotionSink {
 public:
  bool Move(const gcode::Point3& to, double) override {
    benchmark::DoNotOptimize(to);
    return false;
  }
  void Dwell(double) override {}
  bool ChangeTool(int32_t, std::string&) override { return true; }
  void LineStarted(int32_t, int32_t) override {}
  bool Poll() override { return false; }
};

void BigProgramRead(benchmark::State& state) {
  const std::string& program = Program();
  gcode::GcodeOptions options;
  for (auto _ : state) {
    DroppingMotion sink;
    gcode::GcodeInterpreter interpreter(program.data(), static_cast<int32_t>(program.size()), options, sink);
    const gcode::GcodeOutcome outcome = interpreter.Run();
    if (outcome.end != gcode::GcodeEnd::kFinished) state.SkipWithError(outcome.error.message.c_str());
    benchmark::DoNotOptimize(interpreter.position());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(program.size()));
}
BENCHMARK(BigProgramRead)->Unit(benchmark::kMillisecond);

void BigProgramEstimate(benchmark::State& state) {
  const std::string& program = Program();
  EstimateSetup setup;
  setup.standardGcode = true;
  setup.stepsPerMm = StepsPerMm(2540);
  setup.matZ = ThicknessSteps(setup.stepsPerMm, 20.0f);
  setup.scale = 20;
  for (auto _ : state) {
    const EstimateResult r =
        EstimateToolPath(kStandardGcodeSet, program.data(), static_cast<int32_t>(program.size()), setup);
    if (r.gcodeError) state.SkipWithError(r.gcodeError->message.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(program.size()));
}
BENCHMARK(BigProgramEstimate)->Unit(benchmark::kMillisecond);

void BigProgramCut(benchmark::State& state) {
  const std::string& program = Program();
  bench::ReliefBlock block(20);
  const CuttingProfile& profile = block.profile;
  Workpiece& workpiece = block.workpiece;
  Footprint& footprint = block.footprint;
  MaterialRemoval removal(workpiece, footprint);
  NullRunObserver observer;
  int64_t moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights.assign(static_cast<size_t>(workpiece.matX) * workpiece.matY, workpiece.TopHeight());
    CuttingRunState run;
    run.ResetForToolPath(profile.resolution, static_cast<int32_t>(program.size()));
    run.animateCutting = 0;
    state.ResumeTiming();
    CuttingRunRequest request{.workpiece = workpiece,
                              .profile = profile,
                              .data = program.data(),
                              .length = static_cast<int32_t>(program.size()),
                              .threads = 1,
                              .sink = removal,
                              .observer = observer,
                              .standardGcode = true,
                              .gcodeSubroutines = {}};
    const CuttingRunResult result = RunCutting(run, request);
    if (result.gcodeError) state.SkipWithError(result.gcodeError->message.c_str());
    moves = result.movesExecuted;
    benchmark::DoNotOptimize(workpiece.heights.data());
  }
  state.counters["moves"] = static_cast<double>(moves);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(program.size()));
}
BENCHMARK(BigProgramCut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora

int main(int argc, char** argv) {
  constexpr const char* kWrite = "--write-program=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kWrite, std::strlen(kWrite)) != 0) continue;
    const char* path = argv[i] + std::strlen(kWrite);
    std::FILE* file = std::fopen(path, "wb");
    const std::string& program = kelvora::Program();
    const bool written = file != nullptr && std::fwrite(program.data(), 1, program.size(), file) == program.size();
    if (file != nullptr && std::fclose(file) != 0) return 1;
    if (!written) {
      std::fprintf(stderr, "cannot write %s\n", path);
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
