// kelvora-cli as a Unix program: a report that cannot be written is a failure, --version and
// "help COMMAND", "-" for standard input, the thread count the process is given, output files
// checked before the cut, an interrupted save, and messages of one form.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

// Runs the built kelvora-cli through the fixture's Cli, which takes shell text, and holds its exit
// status, standard output and standard error against fixed expectations. Expand fills in
// placeholders such as {prn} and {dir} first, while Write and Path work on files in the test's
// scratch folder, where relative names on the command line also land. In these tests status 2 goes
// with a wrong command line and status 1 with files or work that failed. Several tests depend on
// order: a first run saves saved.kvd, and later commands read it.
TEST_F(CliTest, AReportThatCannotBeWrittenExitsOne) {
  ASSERT_EQ(Cli(Expand("cut {prn} --quiet --save saved.kvd")).status, 0);
  const char* commands[] = {
      "cut {prn} --json", "cut {prn}",
      "estimate {prn}",   "estimate {prn} --json",
      "info saved.kvd",   "batch {prn} --out results",
      "--version",        "help cut",
      "cut --help",
  };
  for (const char* command : commands) {
    // GTEST_SKIP returns from the whole test, so without this device the closed-output checks
    // after the loop do not run either.
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Opening /dev/full succeeds and only writing to it fails. A short report can sit in the
    // output buffer until the final flush, so a program that ignored the result of that flush
    // would still exit with 0.
    const CliRun r = Cli(Expand(command) + " >/dev/full");
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("the report could not be written to standard output (No space left on device)"),
              std::string::npos)
        << command << "\n"
        << r.err;
  }
  // Nothing to write: nothing lost, even into a closed standard output.
  EXPECT_EQ(Cli(Expand("cut {prn} --quiet >/dev/full")).status, 0);
  // The shell closes descriptor 1 before the program starts. With --quiet there is no report, so
  // the missing output must not count as a failure.
  EXPECT_EQ(Cli(Expand("cut {prn} --quiet >&-")).status, 0);
  const CliRun closed = Cli(Expand("cut {prn} --json >&-"));
  EXPECT_EQ(closed.status, 1);
  // Matched only up to "written": the reason that follows need not be that of a full device.
  EXPECT_NE(closed.err.find("kelvora-cli cut: the report could not be written"), std::string::npos) << closed.err;
}

TEST_F(CliTest, VersionAndHelpOfEachCommand) {
  const CliRun version = Cli("--version");
  EXPECT_EQ(version.status, 0);
  // As `kelvora --version`: the program's name and the one version of the project.
  EXPECT_EQ(version.out, std::string("kelvora-cli ") + KELVORA_VERSION + "\n");
  for (const char* command : {"cut", "batch", "estimate", "info", "render"}) {
    const CliRun help = Cli(std::string("help ") + command);
    EXPECT_EQ(help.status, 0) << command;
    // Compared with the command's own --help rather than a fixed text, so help can be reworded
    // without touching this test, but the two ways to ask cannot drift apart.
    EXPECT_EQ(help.out, Cli(std::string(command) + " --help").out) << command;
    EXPECT_NE(help.out.find(std::string("kelvora-cli ") + command), std::string::npos) << help.out;
  }
  EXPECT_NE(Cli("--help").out.find("--version"), std::string::npos);
  // An unknown command and one name too many are both usage errors, and standard output stays
  // empty so that a script capturing it gets no text by mistake.
  for (const char* wrong : {"help bogus", "help cut batch"}) {
    const CliRun r = Cli(wrong);
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_EQ(r.out, "") << wrong;
  }
}

TEST_F(CliTest, ADashReadsTheToolPathFromStandardInput) {
  const CliRun file = Cli(Expand("cut {prn} --json"));
  ASSERT_EQ(file.status, 0) << file.err;
  // The fixture puts the program first: the pipe comes after a harmless start.
  for (const char* way : {"cut - --json <{prn}", "--version >/dev/null; cat {prn} | {cli} cut - --json"}) {
    std::string command = Expand(way);
    const size_t at = command.find("{cli}");
    // Only the second form holds {cli}, which is 5 characters long; the first gives npos and is
    // left alone. A pipeline's status is that of its last command, so the status checked below is
    // the cut's, not that of --version or cat.
    if (at != std::string::npos) command.replace(at, 5, KELVORA_CLI);
    const CliRun piped = Cli(command);
    ASSERT_EQ(piped.status, 0) << way << "\n" << piped.err;
    for (const char* key : {"moves", "seconds", "removed_mm3", "min_height_mm"}) {
      // Exact equality, without a tolerance: the same bytes must give the same cut whichever way
      // they arrive.
      EXPECT_EQ(Number(piped, key), Number(file, key)) << way << " " << key;
    }
  }
  const CliRun estimate = Cli(Expand("estimate - --json <{prn}"));
  EXPECT_EQ(estimate.status, 0) << estimate.err;
  // The whole report is compared, so nothing in it may depend on where the tool path came from.
  EXPECT_EQ(Report(estimate), Report(Cli(Expand("estimate {prn} --json"))));
  EXPECT_EQ(Cli(Expand("batch - --out results <{prn}")).status, 0);
  EXPECT_TRUE(fs::exists(Path("results/stdin.png")));
  // Standard input has an end once; a second "-" would read nothing.
  const CliRun twice = Cli(Expand("batch - - <{prn}"));
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("standard input (-) can be read only once"), std::string::npos) << twice.err;
  // The bound of pipes holds for "-" too.
  const CliRun endless = Cli("cut - --quiet </dev/zero");
  // /dev/zero never ends, so the program has to stop reading by itself; without a bound this run
  // would not return.
  EXPECT_EQ(endless.status, 1);
  EXPECT_NE(endless.err.find("/dev/stdin"), std::string::npos) << endless.err;
}

TEST_F(CliTest, TheDefaultThreadsAreThoseTheProcessIsGiven) {
  // Tries taskset on a harmless command first: it also fails where processor 0 is not open to this
  // process, and the pinned run below would then fail for no fault of the program.
  if (::system("taskset -c 0 true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no taskset";
  const struct {
    const char* arguments;
    int threads;
  } cases[] = {
      {"cut {prn} --json", 0},  // 0: whatever the machine gives, at least 1
      {"cut {prn} --json --threads 3", 3},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(Expand(c.arguments));
    ASSERT_EQ(r.status, 0) << r.err;
    if (c.threads == 0) {
      EXPECT_GE(Number(r, "threads"), 1);
    } else {
      EXPECT_EQ(Number(r, "threads"), c.threads);
    }
  }
  // One processor of the affinity: one thread, and the same cut.
  const std::string prefix = "cd '" + dir_.string() + "' && taskset -c 0 " + KELVORA_CLI;
  // Cli puts the program first on the line, but taskset has to stand before it, so this run goes
  // through popen directly.
  FILE* pipe = ::popen((prefix + " cut " + Example("pocket.prn") + " --json").c_str(), "r");
  std::string out;
  char buffer[4096];
  // Reads to the end of the output before pclose, since a report may be longer than one buffer.
  for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  // Filled by hand only so that Number can read the report; its other fields keep their defaults.
  CliRun one;
  one.out = out;
  EXPECT_EQ(Number(one, "threads"), 1);
  EXPECT_EQ(Number(one, "removed_mm3"), Number(Cli(Expand("cut {prn} --json")), "removed_mm3"));
}

TEST_F(CliTest, OutputFilesAreCheckedBeforeTheCut) {
  // A copy, so that a check that fails to stop a command overwrites this file and not the shared
  // example.
  const std::string mine = Write("mine.prn", ReadFile(Example("pocket.prn")));
  Write("table.json", R"({"1": {"kind": "square", "diameter_mm": 3}})");
  fs::create_directories(Path("folder.stl"));
  fs::create_symlink("mine.prn", Path("link.stl"));
  // "here" leads back to the scratch folder, so here/a.stl and a.stl are one file that a
  // comparison of the written paths would miss, even before it exists.
  fs::create_directory_symlink(".", Path("here"));
  // A hard link has no target to resolve: only the identity of the file itself shows that hard.stl
  // and mine.prn are the same.
  ASSERT_EQ(::link(mine.c_str(), Path("hard.stl").c_str()), 0);
  struct Case {
    const char* arguments;
    const char* message;  // part of standard error, {dir} the scratch folder
  };
  // Some rows break two rules at once, and the message shows which is reported: --stl mine.prn
  // also has the wrong ending, yet the clash with the input is named.
  const Case cases[] = {
      {"cut mine.prn --stl mine.prn", "{dir}/mine.prn is the tool path of this command: --stl would replace it."},
      {"cut mine.prn --stl link.stl", "{dir}/link.stl is the tool path of this command"},
      {"cut mine.prn --stl hard.stl", "{dir}/hard.stl is the tool path of this command"},
      {"cut mine.prn --save mine.prn", "{dir}/mine.prn is the tool path of this command: --save would replace it."},
      {"cut mine.prn --graph-csv table.json --tool-table table.json", "is the tool table (--tool-table)"},
      {"cut mine.prn --stl out.stl --picture sub/../out.stl", "{dir}/out.stl: the name of the --picture file must"},
      {"cut mine.prn --stl same.stl --save x.kvd --stl same.stl", ""},  // the last value wins: fine
      {"cut mine.prn --picture a.bmp --pdf ./a.bmp", "{dir}/a.bmp is given to both --picture and --pdf"},
      {"cut mine.prn --stl a.stl --graph-csv here/a.stl", "{dir}/here/a.stl is given to both --stl and --graph-csv"},
      {"cut mine.prn --picture p.gif", "{dir}/p.gif: the name of the --picture file must end in .bmp or .png."},
      {"cut mine.prn --stl p.obj", "the name of the --stl file must end in .stl."},
      {"cut mine.prn --pdf p.png", "the name of the --pdf file must end in .pdf."},
      {"cut mine.prn --graph-csv p.txt", "the name of the --graph-csv file must end in .csv."},
      {"cut mine.prn --save p.prn", "the name of the --save file must end in .kvd."},
      {"cut mine.prn --stl none/p.stl", "{dir}/none/p.stl: its folder does not exist."},
      {"cut mine.prn --stl mine.prn/p.stl", "{dir}/mine.prn/p.stl: a part of its folder is a file, not a folder."},
      {"cut mine.prn --stl folder.stl", "{dir}/folder.stl is a folder, not a file."},
      {"render saved.kvd --picture saved.kvd", "kelvora-cli render: {dir}/saved.kvd is the configuration (--config)"},
      {"cut --config saved.kvd --redo --save saved.kvd", ""},  // saved over itself, as File > Save does
      {"cut --config saved.kvd --stl saved.kvd", "{dir}/saved.kvd is the configuration (--config)"},
  };
  // Has to run before the loop, whose render and --config rows read saved.kvd.
  ASSERT_EQ(Cli("cut mine.prn --quiet --save saved.kvd").status, 0);
  for (const Case& c : cases) {
    const CliRun r = Cli(Expand(c.arguments));
    // An empty message marks a row that must succeed.
    if (c.message[0] == '\0') {
      EXPECT_EQ(r.status, 0) << c.arguments << "\n" << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_NE(r.err.find(Expand(c.message)), std::string::npos) << c.arguments << "\n" << r.err;
    // Without --quiet a finished cut prints its report, so empty output shows that the command was
    // refused before cutting.
    EXPECT_EQ(r.out, "") << c.arguments << ": the cut ran";
  }
  EXPECT_EQ(ReadFile(mine), ReadFile(Example("pocket.prn")));
  // Writing a new file and renaming it over link.stl would have left a plain file here.
  EXPECT_TRUE(fs::is_symlink(Path("link.stl")));
  EXPECT_FALSE(fs::exists(Path("a.bmp")));
  // A batch's outputs may not replace its inputs either: a tool path named like a report.
  fs::create_directories(Path("results"));
  const std::string report = Write("results/job.json", ReadFile(Example("pocket.prn")));
  const CliRun batch = Cli("batch results/job.json --lenient --out results");
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.err.find(report + " is a tool path of this command"), std::string::npos) << batch.err;
  EXPECT_EQ(ReadFile(report), ReadFile(Example("pocket.prn")));
}

// The save of a large STL file ended by SIGTERM at different moments (during the cut, during
// the write, after it): the old file is whole or replaced by a complete one, and no hidden
// temporary file is left.
TEST_F(CliTest, AnInterruptedSaveLeavesNoTemporaryFile) {
  const std::string stl = Write("big.stl", "old content");
  for (const char* delay : {"0.05", "0.15", "0.25", "0.4"}) {
    // The job runs in the background so that the shell can signal it, and wait holds the shell
    // until it has ended; otherwise the folder could be listed while a save is still going on.
    // Errors of kill are hidden because the program may already be done, and the status is not
    // checked because it depends on when the signal lands.
    Cli("cut " + Example("relief.prn") + " --tool ball --scale 1 --quiet --stl big.stl & pid=$!; sleep " + delay +
        "; kill -TERM $pid 2>/dev/null; wait $pid");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir_)) entries.push_back(entry.path().filename().string());
    for (const std::string& name : entries) {
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << delay << ": " << name << " left behind";
    }
    // big.stl carries over between rounds: once one round has replaced it, the later ones start
    // from a complete STL file and must leave a complete one.
    const std::string bytes = ReadFile(stl);
    if (bytes != "old content") {
      // A binary STL file has an 80-byte header, a 4-byte triangle count and 50 bytes per
      // triangle, so 2 triangles make 184 bytes. The assertion also keeps the copy of the count
      // below inside the data.
      ASSERT_GE(bytes.size(), 84u) << delay;
      uint32_t count = 0;
      std::memcpy(&count, bytes.data() + 80, 4);
      EXPECT_EQ(bytes.size(), 84u + 50u * count) << delay;
    }
  }
}

TEST_F(CliTest, MessagesNameTheCommandThePathOnceAndTheReason) {
  fs::create_directories(Path("sub"));
  Write("plain-file", "x");
  // A link to itself, so that resolving any path through it fails with "Too many levels of
  // symbolic links".
  fs::create_symlink("loop", Path("loop"));
  // Longer than the 255 bytes that common Linux file systems allow for one name.
  const std::string longName(300, 'n');
  struct Case {
    std::string arguments;
    std::string message;  // the whole of standard error, {dir} the scratch folder
    int status;
  };
  const Case cases[] = {
      {"cut sub", "kelvora-cli cut: {dir}/sub is a folder, not a file.\n", 1},
      {"estimate sub", "kelvora-cli estimate: {dir}/sub is a folder, not a file.\n", 1},
      {"cut {prn} --tool-table sub", "kelvora-cli cut: {dir}/sub is a folder, not a file.\n", 1},
      {"cut missing.prn", "kelvora-cli cut: {dir}/missing.prn was not found.\n", 1},
      {"info missing.kvd", "kelvora-cli info: {dir}/missing.kvd was not found.\n", 1},
      {"render missing.kvd --picture p.png", "kelvora-cli render: {dir}/missing.kvd was not found.\n", 1},
      {"cut - --quiet </dev/zero", "kelvora-cli cut: /dev/stdin: Failed to open document.\n", 1},
      {"cut {prn} --save ''",
       "kelvora-cli cut: --save: the file name is empty\nRun 'kelvora-cli cut --help' for the options.\n", 2},
      {"batch missing.prn --out results", "kelvora-cli batch: {dir}/missing.prn was not found.\n", 1},
      {"batch {prn} --out plain-file",
       "kelvora-cli batch: cannot use {dir}/plain-file as the output folder: it is a file, not a folder\n", 1},
      {"batch {prn} --out plain-file/results",
       "kelvora-cli batch: cannot make the folder {dir}/plain-file/results: Not a directory\n", 1},
      {"batch {prn} --out loop/results",
       "kelvora-cli batch: cannot make the folder {dir}/loop/results: Too many levels of symbolic links\n", 1},
      {"batch {prn} --out " + longName,
       "kelvora-cli batch: cannot make the folder {dir}/" + longName + ": File name too long\n", 1},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(Expand(c.arguments));
    EXPECT_EQ(r.status, c.status) << c.arguments;
    // The whole text is compared, so a path or reason given twice, or an extra line, fails as
    // well.
    EXPECT_EQ(r.err, Expand(c.message)) << c.arguments;
  }
  const CliRun one = Cli(Expand("batch {prn} --out results"));
  EXPECT_NE(one.out.find("\n1 file, 0 failed\n"), std::string::npos) << one.out;
}

}  // namespace
}  // namespace kelvora::cli_test
