// kelvora-cli on hostile inputs: output folders that cannot be used, sizes that overflow,
// tool tables that are no files, runs without end and too little memory.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../address_sanitizer.h"
#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

TEST_F(CliTest, BatchSaysWhyAnOutputFolderCannotBeUsed) {
  fs::create_symlink("loop-b", Path("loop-a"));
  fs::create_symlink("loop-a", Path("loop-b"));
  Write("plain", "a file, not a folder");
  struct Case {
    std::string out;
    std::string reason;
  };
  const Case cases[] = {
      {std::string(300, 'x'), "File name too long"},
      {"loop-a/results", "Too many levels of symbolic links"},
      {"plain/results", "Not a directory"},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(Expand("batch {prn} --out ") + c.out);
    EXPECT_EQ(r.status, 1) << c.out << r.err;
    EXPECT_NE(r.err.find("cannot make the folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
  // A parent the user cannot search; root searches every folder, so only others see it.
  if (::geteuid() != 0) {
    fs::create_directories(Path("locked"));
    ::chmod(Path("locked").c_str(), 0);
    const CliRun r = Cli(Expand("batch {prn} --out locked/results"));
    ::chmod(Path("locked").c_str(), 0700);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, APictureSizeWhoseBytesOverflowIsRefused) {
  const CliRun r =
      Cli(Expand("cut {prn} --quiet --view quick --size 2147483647,2147483647 --picture ") + Path("p.png"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Could not perform 3D display."), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("p.png")));
}

#if KELVORA_ADDRESS_SANITIZER
constexpr bool kSanitized = true;  // the sanitizer's shadow memory needs more address space than any limit here
#else
constexpr bool kSanitized = false;
#endif

// A command run by the shell with its address space limited to `megabytes`.
class LimitedMemoryTest : public CliTest {
 protected:
  CliRun LimitedCli(int megabytes, const std::string& arguments) const {
    const std::string command = "cd '" + dir_.string() + "' && ulimit -v " + std::to_string(megabytes * 1024) + " && " +
                                KELVORA_CLI + " " + arguments + " 2>stderr.txt";
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadFile(Path("stderr.txt"));
    return run;
  }
};

// A 120 x 120 mm block at scale 1 has 23 million cells: some 100 MB of heights.
TEST_F(LimitedMemoryTest, TooLittleMemoryIsOutOfMemoryNeverAnAbort) {
  if (kSanitized) GTEST_SKIP();
  const struct {
    const char* options;
    const char* failure;  // what a failure says
  } results[] = {
      {"--picture p.png", "Out of memory."},
      {"--picture p.png --overlay-path --overlay-rapid-cuts", "Out of memory."},
      {"--picture p.bmp --view relief2", "Out of memory."},
      {"--stl p.stl", "Out of memory."},
      {"--save p.kvd", "Failed to save document."},  // a save's failure other than the file's own
      {"--pdf p.pdf", "Out of memory."},
      {"--picture p.png --view quick --size 4000,4000", "Could not perform 3D display."},
  };
  for (const int megabytes : {250, 330, 450}) {
    for (const auto& result : results) {
      const CliRun r =
          LimitedCli(megabytes, Expand("cut {prn} --quiet --workpiece 120,120,20 --scale 1 ") + result.options);
      EXPECT_TRUE(r.status == 0 || r.status == 1) << megabytes << " MB, " << result.options << ": " << r.err;
      if (r.status == 1) {
        EXPECT_TRUE(r.err.find(result.failure) != std::string::npos ||
                    r.err.find("Out of memory.") != std::string::npos)
            << megabytes << " MB, " << result.options << ": " << r.err;
      }
    }
  }
}

// Four files that each need some 300 MB in 1.2 GB: batch runs as many at once as fit, and
// every file is cut.
TEST_F(LimitedMemoryTest, BatchRunsAsManyJobsAtOnceAsMemoryHolds) {
  if (kSanitized) GTEST_SKIP();
  std::string files;
  for (const char* name : {"a.prn", "b.prn", "c.prn", "d.prn"}) {
    fs::copy_file(Example("pocket.prn"), Path(name));
    files += std::string(name) + " ";
  }
  const CliRun r = LimitedCli(1200, "batch " + files + "--workpiece 120,120,20 --scale 1 --jobs 4 --out results");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("4 files, 0 failed"), std::string::npos) << r.out << r.err;
  EXPECT_TRUE(fs::exists(Path("results/summary.json")));
}

TEST_F(CliTest, AnUnreadableStoredToolTableIsNamed) {
  const std::string ini = Write("settings.ini", "[TOOL]\nTABLE=\"{\\\"1\\\": {\\\"diameter_mm\\\": -3}}\"\n");
  const CliRun r = Cli("cut " + Write("t.ngc", "T1 M6\nG0 X1\nM2\n") + " --quiet --settings " + ini);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The stored tool table (TOOL/TABLE) cannot be read: tool \"1\""), std::string::npos) << r.err;
}

TEST_F(CliTest, ASettingBroughtIntoRangeIsNamed) {
  const std::string ini = Write("settings.ini", "[OPTION]\nMATZ=1e10\n");
  const CliRun r = Cli(Expand("cut {prn} --json --settings ") + ini);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["matZ"], 1 << 26);
  EXPECT_NE(r.err.find(ini + ": OPTION/MATZ=1e10 is outside 1 to 67108864; 67108864 is used"), std::string::npos)
      << r.err;
}

constexpr const char* kEndlessProgram = "G0 X1\nO1 REPEAT [1000000000]\nG1 X2 F6000\nG1 X1\nO1 ENDREPEAT\n";

TEST_F(CliTest, MaxMovesEndsARunWithAFaultAtTheLine) {
  const std::string program = Write("endless.ngc", kEndlessProgram);
  const CliRun r = Cli("cut " + program + " --max-moves 1000 --json");
  EXPECT_EQ(r.status, 1) << r.err;
  const nlohmann::json report = Report(r);
  EXPECT_EQ(report["moves"], 1000);
  // Move 1001 would be the G1 X1 of line 4.
  EXPECT_EQ(report["gcode_error"]["line"], 4) << r.out;
  EXPECT_EQ(report["gcode_error"]["message"], "more than 1000 moves: the run ends here");
  EXPECT_NE(r.err.find("Line 4: more than 1000 moves"), std::string::npos) << r.err;
  EXPECT_EQ(Cli("cut " + program + " --max-moves 0").status, 2);
}

// Whether the process catches SIGINT now, from its status in /proc.
bool CatchesInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
  }
  return false;
}

TEST_F(CliTest, CtrlCStopsACutAsStopDoesAndTheReportSaysSo) {
  const std::string program = Write("endless.ngc", kEndlessProgram);
  const std::string out = Path("report.json");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::execl(KELVORA_CLI, KELVORA_CLI, "cut", program.c_str(), "--json", "--threads", "1", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The handler is there only while the cut runs: wait for it, then press Ctrl-C.
  int status = 0;
  bool exited = false;
  while (!CatchesInterrupt(pid)) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    ::usleep(1000);
  }
  ASSERT_FALSE(exited) << "the cut ended before it could be interrupted";
  ::kill(pid, SIGINT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const nlohmann::json report = nlohmann::json::parse(ReadFile(out));
  EXPECT_EQ(report["stopped"], true);
  EXPECT_GT(report["moves"].get<int64_t>(), 0);
  EXPECT_TRUE(report["gcode_error"].is_null()) << report;
}

}  // namespace
}  // namespace kelvora::cli_test
