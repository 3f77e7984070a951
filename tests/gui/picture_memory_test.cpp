// Writing a picture takes memory bounded by the picture: the PNG encoder works on one upright
// copy of it (3 bytes a pixel), and a PDF page on one 32-bit copy of what it prints and the
// page's own 24-bit image data with room for its compression (9 bytes a pixel). Run
// in a child whose address space leaves room for the picture, that and a little more.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../address_sanitizer.h"
#include "qt/picture_print.h"
#include "qt/pixel_image.h"

namespace kelvora {
namespace {

#if !KELVORA_ADDRESS_SANITIZER
size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Runs `encode` on a 6000 x 12000 picture (216 MB) in a child limited to the picture,
// `bytesPerPixel` more for each of its pixels and 48 MB; true when `encode` succeeded there.
bool EncodesWithinOneCopy(bool (*encode)(const PixelBuffer&), size_t bytesPerPixel) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    PixelBuffer picture;
    picture.width = 6000;
    picture.height = 12000;
    picture.stride = StrideForWidth(picture.width);
    picture.bytes.assign(static_cast<size_t>(picture.stride) * picture.height, 200);
    const size_t copy = static_cast<size_t>(picture.width) * bytesPerPixel * picture.height;
    const rlimit limit{AddressSpace() + copy + (size_t{48} << 20), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    ::_exit(encode(picture) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PictureMemory, APngTakesOneCopyOfThePictureAndAPdfPageOneOfWhatItPrints) {
  EXPECT_TRUE(EncodesWithinOneCopy([](const PixelBuffer& p) { return EncodePng(p).has_value(); }, 3));
  EXPECT_TRUE(EncodesWithinOneCopy(
      [](const PixelBuffer& p) {
        PrintPlacement placement;
        const std::string path = "/tmp/kelvora_picture_memory_" + std::to_string(::getpid()) + ".pdf";
        const bool written = WritePicturePdf(path, PrintJob{&p, IntRect{0, 0, p.width, p.height}, 96}, placement).ok;
        ::unlink(path.c_str());
        return written;
      },
      9));
}
#endif

}  // namespace
}  // namespace kelvora
