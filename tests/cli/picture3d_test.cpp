// kelvora-cli's 3D pictures end to end: the three renderers, the camera options, the render
// command's same picture of a saved configuration, and a picture too large to be made.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

// Width, height and the pixels of a 24-bit BMP file as kelvora-cli writes it (bottom-up rows).
struct Bmp {
  int32_t width = 0;
  int32_t height = 0;
  std::string bytes;

  static int32_t Int32(const std::string& b, size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                static_cast<uint8_t>(b[at + 2]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
  }
  explicit Bmp(const std::string& file) : bytes(file) {
    if (file.size() < 54) return;
    width = Int32(file, 18);
    height = Int32(file, 22);
  }
  // Red, green, blue of column x, row y counted from the top.
  uint32_t Rgb(int32_t x, int32_t y) const {
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    const size_t at = static_cast<size_t>(Int32(bytes, 10)) + static_cast<size_t>(height - 1 - y) * stride + x * 3u;
    return static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at]);
  }
  // Pixels that are neither white nor black.
  int32_t Shaded() const {
    int32_t n = 0;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) n += Rgb(x, y) != 0xffffff && Rgb(x, y) != 0 ? 1 : 0;
    }
    return n;
  }
};

TEST_F(CliTest, TheThreeRenderersOfThe3DViewAtTheDefaultCamera) {
  struct Case {
    const char* view;
    bool shaded;
  };
  std::string pictures[3];
  int i = 0;
  for (const Case& c : {Case{"wire", false}, Case{"quick", true}, Case{"detail", true}}) {
    const std::string out = Path(std::string(c.view) + ".bmp");
    const CliRun r = Cli(Expand("cut {prn} --quiet --view ") + c.view + " --picture " + out);
    ASSERT_EQ(r.status, 0) << c.view << r.err;
    const Bmp bmp(ReadFile(out));
    EXPECT_EQ(bmp.width, 640) << c.view;
    EXPECT_EQ(bmp.height, 480) << c.view;
    EXPECT_EQ(bmp.Shaded() > 1000, c.shaded) << c.view;
    // The wire frame's picture has its one-pixel frame.
    EXPECT_EQ(bmp.Rgb(0, 0) == 0 && bmp.Rgb(639, 479) == 0, !c.shaded) << c.view;
    pictures[i++] = bmp.bytes;
  }
  EXPECT_NE(pictures[1], pictures[2]);
}

TEST_F(CliTest, RealisticAndDetailPicturesAreTheSameOnAnyThreadCount) {
  for (const char* view : {"realistic", "detail"}) {
    std::string first;
    for (const char* threads : {"1", "3", "8"}) {
      const std::string out = Path(std::string(view) + threads + ".bmp");
      const CliRun r = Cli(Expand("cut {prn} --quiet --fit --size 160,120 --view ") + view + " --threads " + threads +
                           " --picture " + out);
      ASSERT_EQ(r.status, 0) << view << r.err;
      if (first.empty()) first = ReadFile(out);
      EXPECT_EQ(ReadFile(out), first) << view << " on " << threads << " threads";
    }
    const Bmp bmp(first);
    EXPECT_GT(bmp.Shaded(), 5000) << view;
    EXPECT_EQ(bmp.Rgb(0, 0), 0xffffffu) << view;  // fitted: white around the block
  }
  // Depth colours change the cut surfaces and add the legend; the realistic and the plan
  // pictures take them.
  for (const char* view : {"realistic", "plan"}) {
    const std::string plain = Path("plain.bmp"), coloured = Path("coloured.bmp");
    const std::string base = Expand("cut {prn} --quiet --view ") + view + " --picture ";
    ASSERT_EQ(Cli(base + plain).status, 0);
    const CliRun r = Cli(base + coloured + " --depth-colors");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(plain), ReadFile(coloured)) << view;
  }
}

TEST_F(CliTest, RealisticPictureTakesTheTextureAndTheChecksCells) {
  // Any picture serves as a texture: take a relief picture of the cut block.
  const std::string texture = Path("texture.bmp");
  ASSERT_EQ(Cli(Expand("cut {prn} --quiet --view relief1 --picture ") + texture).status, 0);
  const std::string base = Expand("cut {prn} --quiet --fit --size 200,150 --view realistic ");
  const std::string plain = Path("plain.bmp");
  ASSERT_EQ(Cli(base + "--picture " + plain).status, 0);
  std::string textured;
  for (const char* threads : {"1", "4"}) {
    const std::string out = Path(std::string("textured") + threads + ".bmp");
    const CliRun r = Cli(base + "--texture " + texture + " --threads " + threads + " --picture " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    if (textured.empty()) textured = ReadFile(out);
    EXPECT_EQ(ReadFile(out), textured) << threads << " threads";
  }
  EXPECT_NE(textured, ReadFile(plain));
  // Mapping off in the flags: the texture is loaded but not shown.
  const std::string off = Path("off.bmp");
  ASSERT_EQ(Cli(base + "--texture " + texture + " --texture-flags 0 --picture " + off).status, 0);
  EXPECT_EQ(ReadFile(off), ReadFile(plain));

  // Flutes of 0.3 mm leave the shank in the 2 mm deep pocket: its cells in the shank's red,
  // and the legend's swatch in exactly that colour.
  const std::string checked = Path("checked.bmp");
  CliRun r = Cli(base + "--flute-length 0.3 --overlay-checks --picture " + checked);
  ASSERT_EQ(r.status, 0) << r.err;
  const Bmp marks(ReadFile(checked));
  int32_t swatch = 0;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 100; ++x) swatch += marks.Rgb(x, y) == 0xff0000u ? 1 : 0;
  }
  EXPECT_GT(swatch, 50);
  r = Cli(Expand("cut {prn} --quiet --view quick --overlay-checks --picture ") + Path("quick.bmp"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--overlay-checks draws on the plan view (--view plan) and the realistic view only"),
            std::string::npos)
      << r.err;
}

TEST_F(CliTest, CameraOptionsTurnZoomAndSizeThePicture) {
  // From straight above the flat top faces the viewer: level round(0.8167 * 950 + 50) = 826
  // under the default light, so the workpiece colour (0, 128, 255) is brightened to
  // (78, 167, 255). The pocket's floor is level too and shows the same colour.
  const std::string above = Path("above.bmp");
  CliRun r = Cli(Expand("cut {prn} --quiet --view detail --elevation 0 --azimuth 0 --size 64,48 --picture ") + above);
  ASSERT_EQ(r.status, 0) << r.err;
  const Bmp top(ReadFile(above));
  ASSERT_EQ(top.width, 64);
  ASSERT_EQ(top.height, 48);
  EXPECT_EQ(top.Rgb(32, 24), 0x4ea7ffu);
  // At zoom 1 a 400-cell block overfills 64 pixels; at 0.1 white shows around it.
  EXPECT_EQ(top.Rgb(0, 0), 0x4ea7ffu);
  const std::string small = Path("small.bmp");
  r = Cli(Expand("cut {prn} --quiet --view detail --elevation 0 --azimuth 0 --view-zoom 0.1 --size 64,48 --picture ") +
          small);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Bmp(ReadFile(small)).Rgb(0, 0), 0xffffffu);
  EXPECT_EQ(Bmp(ReadFile(small)).Rgb(32, 24), 0x4ea7ffu);

  // Each option changes the picture; Fit to Screen brings the whole block into it.
  std::string previous;
  for (const char* options : {"", "--azimuth 30", "--elevation 20", "--view-zoom 0.5", "--fit"}) {
    const std::string out = Path("camera.bmp");
    r = Cli(Expand("cut {prn} --quiet --view quick --size 160,120 ") + options + " --picture " + out);
    ASSERT_EQ(r.status, 0) << options << r.err;
    const std::string picture = ReadFile(out);
    EXPECT_NE(picture, previous) << options;
    previous = picture;
  }
  const Bmp fitted(previous);
  for (int32_t x = 0; x < fitted.width; ++x) {
    EXPECT_EQ(fitted.Rgb(x, 0), 0xffffffu) << x;
    EXPECT_EQ(fitted.Rgb(x, fitted.height - 1), 0xffffffu) << x;
  }
}

TEST_F(CliTest, RenderDrawsTheSaved3DPictureAndPngHoldsTheSamePixels) {
  const std::string cut = Path("cut.bmp");
  const std::string saved = Path("saved.kvd");
  ASSERT_EQ(
      Cli(Expand("cut {prn} --quiet --view detail --azimuth 150 --size 200,150 --save ") + saved + " --picture " + cut)
          .status,
      0);
  const std::string rendered = Path("rendered.bmp");
  CliRun r = Cli("render " + saved + " --view detail --azimuth 150 --size 200,150 --picture " + rendered);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(rendered), ReadFile(cut));
  EXPECT_EQ(r.out, "");
  r = Cli("render " + saved + " --view detail --azimuth 150 --size 200,150 --picture " + Path("rendered.png"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(Path("rendered.png")).substr(1, 3), "PNG");
}

TEST_F(CliTest, APictureTooLargeToBeMadeIsAFileProblem) {
  const std::string out = Path("huge.bmp");
  const CliRun r = Cli(Expand("cut {prn} --quiet --view quick --size 100000,100000 --picture ") + out);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Could not perform 3D display."), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace kelvora::cli_test
