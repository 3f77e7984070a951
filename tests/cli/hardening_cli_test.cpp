// kelvora-cli on hostile inputs: output folders that cannot be used, sizes that overflow,
// tool tables that are no files, runs without end and too little memory.

#include <sys/stat.h>
#include <unistd.h>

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
  const CliRun r = Cli(Expand("cut {prn} --quiet --view quick --size 2147483647,2147483647 --picture ") + Path("p.png"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Could not perform 3D display."), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("p.png")));
}

}  // namespace
}  // namespace kelvora::cli_test
