/*
 * Checks how a tool table is loaded from a path: what kind and size of file is accepted, and how
 * overlong names are shortened in messages. The fixture gives its tests a temporary directory,
 * made in SetUp, filled through Write and removed in TearDown. The last test calls EchoedText
 * directly, without the fixture, to fix the exact place of the cut.
 */
#include "doc/tool_table_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "doc/echoed_text.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

class ToolTableFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate processes
    // out of each other's directory.
    dir_ = fs::temp_directory_path() / ("kelvora_tool_table_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a reader opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir_;
};

TEST_F(ToolTableFile, ReadsOnlyRegularFilesUpToTheBound) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string table = R"({"1": {"diameter_mm": 3}})";
  // Padding is blank space, which the reader skips, so only the size decides.
  const std::string atBound = Write("at.json", table + std::string(kLargestToolTableFile - table.size(), ' '));
  const std::string overBound = Write("over.json", table + std::string(kLargestToolTableFile + 1 - table.size(), ' '));
  struct Case {
    std::string path;
    bool ok;
    std::string message;  // a part of it
  } const cases[] = {
      {atBound, true, ""},
      {overBound, false, overBound + ": a tool table file is at most 1 MiB"},
      // Without a writer a FIFO would block a plain open for ever; /dev/zero never ends.
      {fifo, false, fifo + ": a tool table is read from a regular file"},
      {"/dev/zero", false, "/dev/zero: a tool table is read from a regular file"},
      {dir_.string(), false, dir_.string()},
      {(dir_ / "missing.json").string(), false, "missing.json was not found."},
  };
  for (const Case& c : cases) {
    const ToolTableRead read = ReadToolTableFile(c.path);
    EXPECT_EQ(read.ok, c.ok) << c.path << ": " << read.message;
    // An empty expected part is found at position 0, so the accepted case asks nothing of the
    // message.
    EXPECT_NE(read.message.find(c.message), std::string::npos) << read.message;
    if (c.ok) {
      EXPECT_EQ(read.table.size(), 1u);
    }
  }
}

TEST_F(ToolTableFile, EchoesALongNameShortened) {
  const std::string key(100000, '7');
  const std::string field(100000, 'f');
  for (const std::string& text : {R"({")" + key + R"(": {"diameter_mm": 3}})", R"({"1": {")" + field + R"(": 3}})",
                                  R"({"-)" + key + R"(": {"diameter_mm": 3}})"}) {
    const ToolTableRead read = ReadToolTableFile(Write("long.json", text));
    EXPECT_FALSE(read.ok);
    EXPECT_LT(read.message.size(), 400u) << read.message.substr(0, 400);
    // The mark gives the full length: 100000 bytes for the first two names and 100001 for the
    // third with its minus sign, so "100" fits them all.
    EXPECT_NE(read.message.find("... (100"), std::string::npos) << read.message.substr(0, 400);
  }
}

TEST(EchoedText, KeepsShortTextAndCutsLongTextAtACharacter) {
  EXPECT_EQ(EchoedText("T12"), "T12");
  EXPECT_EQ(EchoedText(std::string(kLongestEchoedText, 'a')), std::string(kLongestEchoedText, 'a'));
  EXPECT_EQ(EchoedText(std::string(kLongestEchoedText + 1, 'a')),
            std::string(kLongestEchoedText, 'a') + "... (41 bytes)");
  // "é" is two bytes; the cut never splits it.
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "\xc3\xa9";
  // The "x" puts the two-byte characters at odd offsets, so a cut at 40 bytes would fall inside
  // the twentieth. It moves back to 1 + 38 = 39 bytes, while the mark still counts all 1 + 60 =
  // 61.
  const std::string cut = EchoedText("x" + accents);
  EXPECT_EQ(cut, "x" + accents.substr(0, 38) + "... (61 bytes)");
}

}  // namespace
}  // namespace kelvora
