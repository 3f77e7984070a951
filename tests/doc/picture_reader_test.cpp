// The size limits every picture reader keeps, and the core's BMP reader behind the seam.
#include "doc/picture_reader.h"

#include <gtest/gtest.h>

#include "doc/bmp_export.h"
#include "document_test_support.h"

namespace kelvora {
namespace {

TEST(PictureReader, SizeLimits) {
  const struct {
    int64_t width, height;
    bool allowed;
  } cases[] = {
      {1, 1, true},        {32768, 1, true},     {1, 32768, true}, {32769, 1, false},
      {1, 32769, false},   {0, 5, false},        {5, -1, false},   {9362, 9362, true},  // rows of 28088 bytes
      {32768, 2730, true}, {32768, 2731, false},  // rows of 98304 bytes: 256 MiB holds 2730.67 of them
  };
  for (const auto& c : cases)
    EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

TEST(PictureReader, TheCoreReadsTwentyFourBitBmpFiles) {
  PixelBuffer picture;
  picture.width = 3;
  picture.height = 2;
  picture.stride = StrideForWidth(3);
  picture.bytes.assign(static_cast<size_t>(picture.stride) * 2, 0);
  picture.bytes[0] = 200;  // blue of the bottom-left pixel
  testing::TempFolder folder;
  const std::vector<uint8_t> file = BmpFileBytes(picture);
  const std::string path = folder.Write("p.bmp", std::string(file.begin(), file.end()));
  const BmpPictureReader reader;
  const PixelBuffer read = reader.Read(path);
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.bytes, picture.bytes);
  EXPECT_TRUE(reader.Read(folder.Write("p.png", "\x89PNG")).Empty());
  EXPECT_TRUE(reader.Read((folder.path() / "missing.bmp").string()).Empty());
}

}  // namespace
}  // namespace kelvora
