// The G-code cases of tests/data/gcode: each program's trace (kelvora-cli trace --csv) must be
// its NAME.expected.csv byte for byte, and a program that stops at a fault must give the
// message of NAME.expected.error. NAME.args holds options of a case, NAME.known-fault marks a
// case whose expected file holds what LinuxCNC does where Kelvora does not yet: its trace must
// still differ, so that the marker goes once the fault is mended.
// scripts/update-gcode-traces.sh NAME rewrites an expected file after a change was checked.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Traced {
  int status = -1;
  std::string csv;
  std::string err;
};

Traced TraceCase(const fs::path& folder, const std::string& file, const std::string& args) {
  const fs::path errFile = fs::temp_directory_path() / ("kelvora_gcode_case_" + std::to_string(::getpid()) + ".err");
  const std::string command = "cd '" + folder.string() + "' && " + KELVORA_CLI + " trace '" + file + "' --csv " + args +
                              " 2>'" + errFile.string() + "'";
  Traced run;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.csv.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFile(errFile);
  fs::remove(errFile);
  return run;
}

TEST(GcodeCases, EachProgramTracesAsExpected) {
  const fs::path folder = fs::path(KELVORA_SOURCE_DIR) / "tests" / "data" / "gcode";
  std::vector<fs::path> programs;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".ngc" || ext == ".prn") programs.push_back(entry.path());
  }
  std::sort(programs.begin(), programs.end());
  ASSERT_GE(programs.size(), 40u);
  for (const fs::path& program : programs) {
    const std::string name = program.stem().string();
    SCOPED_TRACE(program.filename().string());
    const fs::path expectedCsv = folder / (name + ".expected.csv");
    ASSERT_TRUE(fs::exists(expectedCsv)) << "no expected trace: run scripts/update-gcode-traces.sh " << name;
    const fs::path args = folder / (name + ".args");
    const Traced run =
        TraceCase(folder, program.filename().string(), fs::exists(args) ? FirstLine(ReadFile(args)) : "");
    const std::string expected = ReadFile(expectedCsv);
    if (fs::exists(folder / (name + ".known-fault"))) {
      EXPECT_NE(run.csv, expected) << "the known fault is mended: remove " << name
                                   << ".known-fault and check the trace against the expected one";
      continue;
    }
    EXPECT_EQ(run.csv, expected) << "a changed trace: check it, then run scripts/update-gcode-traces.sh " << name;
    const fs::path expectedError = folder / (name + ".expected.error");
    if (fs::exists(expectedError)) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "kelvora-cli trace: " + ReadFile(expectedError));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
