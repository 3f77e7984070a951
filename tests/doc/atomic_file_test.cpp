#include "doc/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "document_test_support.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode;
}

size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

Result Save(const fs::path& path, const std::string& bytes = "new content") {
  return WriteFileAtomically(path.string(), bytes.data(), bytes.size());
}

TEST(SafeSave, ReplacesRegularFilesAndFollowsLinks) {
  const struct {
    const char* name;
    std::function<fs::path(const TempFolder&)> make;  // returns the path the bytes must land in
    const char* saveAs;
    mode_t mode;  // of the file written, 0: not checked
  } cases[] = {
      {"new file", [](const TempFolder&) { return fs::path(); }, "new.kvd", 0},
      {"existing file keeps its permissions",
       [](const TempFolder& f) {
         const fs::path p = f.Write("old.kvd", "old");
         fs::permissions(p, fs::perms(0640));
         return p;
       },
       "old.kvd", 0640},
      {"link to a file replaces the file",
       [](const TempFolder& f) {
         const fs::path p = f.Write("target.kvd", "old");
         fs::create_symlink("target.kvd", f.path() / "link.kvd");
         return p;
       },
       "link.kvd", 0},
      {"dangling link creates its target",
       [](const TempFolder& f) {
         fs::create_symlink("made.kvd", f.path() / "dangling.kvd");
         return f.path() / "made.kvd";
       },
       "dangling.kvd", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    fs::path landing = c.make(folder);
    const fs::path saved = folder.path() / c.saveAs;
    if (landing.empty()) landing = saved;
    const size_t entries = EntriesIn(folder.path()) + (fs::exists(landing) ? 0 : 1);
    const Result result = Save(saved);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Contents(landing), "new content");
    if (c.mode != 0) {
      EXPECT_EQ(ModeOf(landing) & 07777, c.mode);
    }
    if (saved != landing) {
      EXPECT_TRUE(fs::is_symlink(saved));
    }
    EXPECT_EQ(EntriesIn(folder.path()), entries);  // no temporary file left behind
  }
}

// Nothing that is not a regular file is ever replaced by one, and a missing folder is named.
TEST(SafeSave, RefusesWhatIsNoRegularFile) {
  TempFolder folder;
  const fs::path pipe = folder.path() / "pipe.kvd";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path directory = folder.path() / "folder.kvd";
  fs::create_directory(directory);
  const fs::path linkToPipe = folder.path() / "pipe-link.kvd";
  fs::create_symlink("pipe.kvd", linkToPipe);
  const struct {
    fs::path path;
    std::string message;
    bool (*still)(const fs::path&);
  } cases[] = {
      {pipe, "Access to " + pipe.string() + " was denied.", [](const fs::path& p) { return fs::is_fifo(p); }},
      {linkToPipe, "Access to " + linkToPipe.string() + " was denied.",
       [](const fs::path& p) { return fs::is_symlink(p) && fs::is_fifo(p); }},
      {directory, "Access to " + directory.string() + " was denied.",
       [](const fs::path& p) { return fs::is_directory(p); }},
      {"/dev/full", "Access to /dev/full was denied.", [](const fs::path& p) { return fs::is_character_file(p); }},
      {folder.path() / "missing" / "part.kvd",
       (folder.path() / "missing" / "part.kvd").string() + " contains an invalid path.",
       [](const fs::path& p) { return !fs::exists(p.parent_path()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    if (c.path == "/dev/full" && !fs::is_character_file(c.path)) continue;
    const Result result = Save(c.path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(c.still(c.path));
  }
  EXPECT_EQ(EntriesIn(folder.path()), 3u);
}

// Runs `check` in a child process as a user without special rights (the "nobody" account
// when the tests run as root); the child's exit status is the check's verdict.
[[noreturn]] void AsOrdinaryUser(const std::function<bool()>& check) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
  std::_Exit(check() ? 0 : 1);
}

TEST(SafeSave, FilesTheUserMayNotWriteAreKept) {
  TempFolder folder;
  fs::permissions(folder.path(), fs::perms::all);  // anyone may create files here
  const fs::path readOnly = folder.path() / "read-only.kvd";
  std::ofstream(readOnly) << "kept";
  fs::permissions(readOnly, fs::perms(0444));
  const fs::path others = folder.path() / "others.kvd";
  std::ofstream(others) << "theirs";
  if (::geteuid() == 0) {
    // The read-only file belongs to the ordinary user; the other one stays root's.
    ASSERT_EQ(::chown(readOnly.c_str(), 65534, 65534), 0);
  }
  const auto refused = [](const fs::path& path, const std::string& before) {
    return [path, before] {
      const Result result = Save(path);
      return !result.ok && result.message == "Access to " + path.string() + " was denied." && Contents(path) == before;
    };
  };
  EXPECT_EXIT(AsOrdinaryUser(refused(readOnly, "kept")), ::testing::ExitedWithCode(0), "");
  if (::geteuid() == 0) {
    EXPECT_EXIT(AsOrdinaryUser(refused(others, "theirs")), ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

// A save written piece by piece: while it is written nothing new is seen in the folder where
// the file system has unnamed files, and the temporary's hidden name otherwise; a signal that
// ends the program meanwhile leaves the old file whole and no temporary file behind.
TEST(SafeSave, AnInterruptedSaveLeavesTheOldFileAndNoTemporary) {
  for (const bool named : {false, true}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " temporary, signal " + std::to_string(signal));
      TempFolder folder;
      const fs::path target = folder.Write("part.stl", "old content");
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        UseNamedTemporaryFiles(named);
        AtomicFileWriter writer(target.string());
        const std::string piece(1 << 20, 'x');
        for (int i = 0; i < 4; ++i) writer.Write(piece.data(), piece.size());
        // Exit status 3: the writer failed before the signal, 4: the signal did not end the child.
        if (!writer.ok()) std::_Exit(3);
        ::raise(signal);
        std::_Exit(4);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(Contents(target), "old content");
      EXPECT_EQ(EntriesIn(folder.path()), 1u);
    }
  }
  // Written and committed in this process: the temporary is visible only without unnamed files.
  for (const bool named : {false, true}) {
    TempFolder folder;
    const fs::path target = folder.path() / "part.stl";
    UseNamedTemporaryFiles(named);
    AtomicFileWriter writer(target.string());
    writer.Write("abc", 3);
    writer.Write("def", 3);
    EXPECT_EQ(EntriesIn(folder.path()), named ? 1u : 0u);
    const Result committed = writer.Commit();
    UseNamedTemporaryFiles(false);
    ASSERT_TRUE(committed.ok) << committed.message;
    EXPECT_EQ(Contents(target), "abcdef");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
  }
}

volatile sig_atomic_t stopRequested = 0;

// A program that answers SIGINT itself (Stop for a cut) keeps its handler: the save goes on
// and completes.
TEST(SafeSave, AProgramsOwnSignalHandlerIsKept) {
  TempFolder folder;
  const fs::path target = folder.Write("part.kvd", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UseNamedTemporaryFiles(true);
    struct sigaction stop {};
    stop.sa_handler = [](int) { stopRequested = 1; };
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    AtomicFileWriter writer(target.string());
    writer.Write("new", 3);
    ::raise(SIGINT);
    std::_Exit(stopRequested == 1 && writer.Commit().ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(target), "new");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// A writer that is given up (an encoder that ran out of memory) removes what it wrote, and a
// failed write is reported by Commit with the path.
TEST(SafeSave, AnAbandonedOrFailedWriterChangesNothing) {
  for (const bool named : {false, true}) {
    UseNamedTemporaryFiles(named);
    TempFolder folder;
    const fs::path target = folder.Write("part.kvd", "old");
    { AtomicFileWriter(target.string()).Write("new", 3); }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
    AtomicFileWriter missing((folder.path() / "none" / "x.kvd").string());
    EXPECT_FALSE(missing.ok());
    missing.Write("x", 1);
    EXPECT_EQ(missing.Commit().message, (folder.path() / "none" / "x.kvd").string() + " contains an invalid path.");
  }
  UseNamedTemporaryFiles(false);
}

}  // namespace
}  // namespace kelvora
