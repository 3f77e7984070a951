#pragma once
// Small workpieces, pixel probes and a scripted progress observer shared by the 3D tests.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render3d/picture.h"
#include "sim/pixel_buffer.h"
#include "sim/run_observer.h"
#include "sim/shading_level.h"
#include "sim/workpiece.h"

namespace kelvora::testing {

// A matX x matY block, every cell at `height` dots.
inline Workpiece FlatWorkpiece(int32_t matX, int32_t matY, float height) {
  Workpiece wp;
  wp.scale = 4;
  wp.matX = matX;
  wp.matY = matY;
  wp.matZ = 400;
  wp.heights.assign(static_cast<size_t>(matX) * matY, height);
  return wp;
}

// A block 20 dots high with a bowl left of the centre and a step cut down to 8 dots in the
// near right corner, so that slopes, walls and level faces all occur.
inline Workpiece BowlWorkpiece(int32_t cells) {
  Workpiece wp = FlatWorkpiece(cells, cells, 20.0f);
  for (int32_t y = 0; y < cells; ++y) {
    for (int32_t x = 0; x < cells; ++x) {
      const float r = std::hypot(static_cast<float>(x - cells / 3), static_cast<float>(y - cells / 2));
      if (r < static_cast<float>(cells / 4)) wp.At(x, y) = 20.0f - (static_cast<float>(cells / 4) - r);
      if (x > 2 * cells / 3 && y < cells / 3) wp.At(x, y) = 8.0f;
    }
  }
  return wp;
}

inline PixelBuffer WhitePicture(int32_t width, int32_t height) {
  PixelBuffer picture;
  CreatePicture(picture, width, height);
  return picture;
}

// Colour word 0x00BBGGRR of the pixel at column x, bottom-up row r.
inline uint32_t PixelColor(const PixelBuffer& picture, int32_t x, int32_t r) {
  const uint8_t* p = picture.PixelAt(x, r);
  return ColorWord(p[2], p[1], p[0]);
}

inline constexpr uint32_t kWhite = 0xffffffu;
inline constexpr uint32_t kBlack = 0x000000u;

// The picture as text, top row first: '.' for white, '#' for `ink`, '?' for anything else.
inline std::string Mask(const PixelBuffer& picture, uint32_t ink) {
  std::string text;
  for (int32_t r = picture.height - 1; r >= 0; --r) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t c = PixelColor(picture, x, r);
      text += c == kWhite ? '.' : (c == ink ? '#' : '?');
    }
    text += '\n';
  }
  return text;
}

// Pixels that are not white.
inline int32_t InkedPixels(const PixelBuffer& picture) {
  int32_t n = 0;
  for (int32_t r = 0; r < picture.height; ++r) {
    for (int32_t x = 0; x < picture.width; ++x) n += PixelColor(picture, x, r) != kWhite ? 1 : 0;
  }
  return n;
}

// Records the progress protocol and asks to stop at the n-th stop check (0: never).
class RecordingObserver : public NullRunObserver {
 public:
  explicit RecordingObserver(int32_t stopAtCheck = 0) : stopAtCheck_(stopAtCheck) {}

  int BeginProgress(std::string_view caption, int low, int high, int step, int showStop) override {
    calls.push_back("begin " + std::string(caption) + " " + std::to_string(low) + ".." + std::to_string(high) + " " +
                    std::to_string(step) + " " + std::to_string(showStop));
    return 1;
  }
  void StepProgress(int position) override { positions.push_back(position); }
  int CheckStopRequest() override { return ++checks == stopAtCheck_ ? 1 : 0; }
  void EndProgress() override { calls.push_back("end"); }
  void SetBusy(bool busy) override { calls.push_back(busy ? "busy" : "idle"); }

  std::vector<std::string> calls;
  std::vector<int> positions;
  int32_t checks = 0;

 private:
  int32_t stopAtCheck_;
};

// Binary PPM (P6, rows top-down, red green blue) so that expected pictures can be looked at.
inline std::string PictureAsPpm(const PixelBuffer& picture) {
  std::string text = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  for (int32_t r = picture.height - 1; r >= 0; --r) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.PixelAt(x, r);
      text += static_cast<char>(p[2]);
      text += static_cast<char>(p[1]);
      text += static_cast<char>(p[0]);
    }
  }
  return text;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace kelvora::testing
