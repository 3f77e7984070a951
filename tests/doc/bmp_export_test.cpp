#include "doc/bmp_export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document_test_support.h"
#include "render2d/image_buffer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// A picture whose every byte, padding included, tells where it came from.
PixelBuffer NumberedPicture(int32_t width, int32_t height) {
  PixelBuffer buffer;
  EXPECT_TRUE(CreateImageBuffer(buffer, {width, height}));
  for (size_t i = 0; i < buffer.bytes.size(); ++i) buffer.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return buffer;
}

// A BMP reader of its own, written from the file layout, for reading the export back.
struct DecodedBmp {
  uint32_t fileSize = 0, pixelOffset = 0, headerSize = 0, compression = 0;
  int32_t width = 0, height = 0;
  uint16_t planes = 0, bitsPerPixel = 0;
  std::vector<uint8_t> file;

  static uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
  }
  static uint16_t U16(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] | f[at + 1] << 8);
  }

  explicit DecodedBmp(std::vector<uint8_t> bytes) : file(std::move(bytes)) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return;
    fileSize = U32(file, 2);
    pixelOffset = U32(file, 10);
    headerSize = U32(file, 14);
    width = static_cast<int32_t>(U32(file, 18));
    height = static_cast<int32_t>(U32(file, 22));
    planes = U16(file, 26);
    bitsPerPixel = U16(file, 28);
    compression = U32(file, 30);
  }
  // Top-down image coordinates; returns blue, green, red.
  std::array<uint8_t, 3> Pixel(int32_t x, int32_t y) const {
    size_t rowBytes = (static_cast<size_t>(width) * 24 + 31) / 32 * 4;
    size_t at = pixelOffset + static_cast<size_t>(height - 1 - y) * rowBytes + static_cast<size_t>(x) * 3;
    return {file[at], file[at + 1], file[at + 2]};
  }
};

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BmpBytes, FileHeaderByteByByte) {
  PixelBuffer buffer = NumberedPicture(401, 301);
  EXPECT_EQ(buffer.stride, 1204);
  auto header = BmpFileHeaderBytes(buffer);
  uint32_t size = 1204 * 301 + 54;  // 362458 = 0x000587DA
  const uint8_t expected[14] = {'B', 'M', 0xDA, 0x87, 0x05, 0x00, 0, 0, 0, 0, 54, 0, 0, 0};
  ASSERT_EQ(size, 0x000587DAu);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(header[i], expected[i]) << "byte " << i;

  auto file = BmpFileBytes(buffer);
  ASSERT_EQ(file.size(), size);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  auto info = InfoHeaderBytes(buffer);
  EXPECT_TRUE(std::equal(info.begin(), info.end(), file.begin() + 14));
  EXPECT_TRUE(std::equal(buffer.bytes.begin(), buffer.bytes.end(), file.begin() + 54));
}

TEST(BmpBytes, RowsOfAWidthDivisibleByFourHaveNoPadding) {
  for (int32_t width : {4, 8, 400}) {
    PixelBuffer buffer = NumberedPicture(width, 3);
    EXPECT_EQ(buffer.stride, 3 * width);
    EXPECT_EQ(BmpFileBytes(buffer).size(), static_cast<size_t>(9 * width + 54));
  }
}

TEST(BmpBytes, InformationHeaderBytes) {
  PixelBuffer buffer;  // the header depends on the size alone
  buffer.width = 0x1234;
  buffer.height = 0x0203;
  const uint8_t expected[40] = {
      40,   0,    0, 0,  // header size
      0x34, 0x12, 0, 0,  // width
      0x03, 0x02, 0, 0,  // height, positive: bottom-up
      1,    0,           // planes
      24,   0,           // bits per pixel
  };                     // compression, image size, resolutions and colour counts: 0
  auto header = InfoHeaderBytes(buffer);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(header[i], expected[i]) << "byte " << i;
}

TEST(BmpBytes, ClipboardBlockIsHeaderPixelsAndFourZeros) {
  PixelBuffer buffer = NumberedPicture(4, 2);
  auto block = ClipboardBlock(buffer);
  ASSERT_EQ(block.size(), 68u);
  auto info = InfoHeaderBytes(buffer);
  EXPECT_TRUE(std::equal(info.begin(), info.end(), block.begin()));
  EXPECT_TRUE(std::equal(buffer.bytes.begin(), buffer.bytes.end(), block.begin() + 40));
  for (size_t i = 64; i < 68; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
}

TEST(BmpNames, ProposedNameAndFolderPart) {
  struct Case {
    const char* title;
    const char* name;
  } names[] = {{"part.prn", "part.bmp"}, {"part", "part.bmp"}, {"a.b.prn", "a.b.bmp"}, {"", ".bmp"}};
  for (const auto& c : names) EXPECT_EQ(ProposedBmpName(c.title), c.name) << c.title;

  struct Folder {
    const char* path;
    const char* folder;
  } folders[] = {{"/home/u/out/part.bmp", "/home/u/out"},
                 {"part.bmp", ""},
                 {"/part.bmp", ""},
                 {"C:\\work\\part.bmp", "C:\\work"},
                 {"/mnt/c\\d/part.bmp", "/mnt/c\\d"}};
  for (const auto& c : folders) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

// Writes with a file-size limit and exits 0 when the write failed as a full disk.
[[noreturn]] void WriteUnderFileSizeLimit(const PixelBuffer& buffer, const std::string& path, rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  Result r = WriteBmpFile(buffer, path);
  std::exit(!r.ok && r.message == "Disk full while accessing " + path + "." ? 0 : 1);
}

class BmpExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("bmp_export_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Prompts whose file chooser answers with `answer`; they record what they were asked.
  testing::ScriptedPrompts& Answer(std::optional<std::string> answer) {
    prompts_.fileAnswers.push_back(std::move(answer));
    return prompts_;
  }
  const FileRequest& request() const { return prompts_.fileRequests.back(); }

  fs::path folder_;
  MemorySettingsStore settings_;
  testing::ScriptedPrompts prompts_;
};

TEST_F(BmpExportTest, WritesTheFileAndRemembersItsFolder) {
  PixelBuffer buffer = NumberedPicture(5, 3);
  buffer.PixelAt(0, 2)[0] = 10;  // top-left pixel (top row is the last buffer row)
  buffer.PixelAt(0, 2)[1] = 20;
  buffer.PixelAt(0, 2)[2] = 30;
  settings_.SetString("FOLDER", "EXPORT", "/previous");
  std::string path = (folder_ / "picture.bmp").string();

  Result result = ExportBmp(buffer, "part.prn", settings_, Answer(path));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(request().proposedName, "part.bmp");
  EXPECT_EQ(request().initialFolder, "/previous");
  EXPECT_EQ(request().title, "Output to a BMP file");
  EXPECT_EQ(request().filter, "BMP File (*.bmp)|*.bmp|All Files (*.*)|*.*||");
  EXPECT_EQ(request().defaultExtension, "bmp");
  EXPECT_EQ(settings_.GetString("FOLDER", "EXPORT", ""), folder_.string());

  DecodedBmp bmp(ReadAll(path));
  EXPECT_EQ(bmp.file.size(), 16u * 3 + 54);
  EXPECT_EQ(bmp.fileSize, bmp.file.size());
  EXPECT_EQ(bmp.pixelOffset, 54u);
  EXPECT_EQ(bmp.headerSize, 40u);
  EXPECT_EQ(bmp.width, 5);
  EXPECT_EQ(bmp.height, 3);
  EXPECT_EQ(bmp.planes, 1);
  EXPECT_EQ(bmp.bitsPerPixel, 24);
  EXPECT_EQ(bmp.compression, 0u);
  EXPECT_EQ(bmp.Pixel(0, 0), (std::array<uint8_t, 3>{10, 20, 30}));
  EXPECT_EQ(bmp.file, BmpFileBytes(buffer));
}

TEST_F(BmpExportTest, OverwritingTruncatesTheOldFile) {
  std::string path = (folder_ / "old.bmp").string();
  std::ofstream(path) << std::string(5000, 'x');
  PixelBuffer buffer = NumberedPicture(2, 2);
  EXPECT_TRUE(ExportBmp(buffer, "t", settings_, Answer(path)).ok);
  EXPECT_EQ(ReadAll(path), BmpFileBytes(buffer));
}

TEST_F(BmpExportTest, CancelWritesNothingAndKeepsTheFolder) {
  settings_.SetString("FOLDER", "EXPORT", "/kept");
  Result result = ExportBmp(NumberedPicture(2, 2), "part", settings_, Answer(std::nullopt));
  EXPECT_EQ(prompts_.fileRequests.size(), 1u);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(settings_.GetString("FOLDER", "EXPORT", ""), "/kept");
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(BmpExportTest, MissingFolderGivesTheInvalidPathMessage) {
  std::string path = (folder_ / "missing" / "part.bmp").string();
  Result result = ExportBmp(NumberedPicture(2, 2), "part", settings_, Answer(path));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, path + " contains an invalid path.");
  // The folder was chosen, so it is remembered even though the file failed.
  EXPECT_EQ(settings_.GetString("FOLDER", "EXPORT", ""), (folder_ / "missing").string());
}

TEST_F(BmpExportTest, LockedFileGivesASharingViolationAndKeepsItsContent) {
  std::string path = (folder_ / "locked.bmp").string();
  std::ofstream(path) << "held by another program";
  int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  Result result = WriteBmpFile(NumberedPicture(2, 2), path);
  ::close(holder);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "A sharing violation occurred while accessing " + path + ".");
  EXPECT_EQ(fs::file_size(path), 23u);
}

// A device is never replaced by a picture file, whoever saves.
TEST_F(BmpExportTest, DeviceIsRefusedAndLeftAlone) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Result result = WriteBmpFile(NumberedPicture(2, 2), "/dev/full");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Access to /dev/full was denied.");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(BmpExportTest, FailedWriteKeepsTheOldPicture) {
  std::string path = (folder_ / "cut.bmp").string();
  std::ofstream(path) << "the old picture";
  PixelBuffer buffer = NumberedPicture(40, 10);
  // In a child process: a file-size limit of 100 bytes stops the write inside the pixels.
  EXPECT_EXIT(WriteUnderFileSizeLimit(buffer, path, 100), ::testing::ExitedWithCode(0), "");
  auto written = ReadAll(path);
  EXPECT_EQ(std::string(written.begin(), written.end()), "the old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kelvora
