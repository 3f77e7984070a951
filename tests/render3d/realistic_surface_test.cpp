// The realistic picture's surface colours: the texture mapped onto the cells as the plan view
// maps it, the checks' cells in the plan overlay's colours, the deviation map, their legends,
// and the same bytes on any thread count with all of them on.

#include "render3d/realistic_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render2d/check_overlay.h"
#include "render2d/deviation_picture.h"
#include "render3d/fit_to_screen.h"
#include "render3d/realistic_render.h"
#include "render3d/surface_pick.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::FlatWorkpiece;
using testing::PixelColor;
using testing::WhitePicture;

int32_t Red(uint32_t c) { return static_cast<int32_t>(c & 0xff); }
int32_t Green(uint32_t c) { return static_cast<int32_t>(c >> 8 & 0xff); }
int32_t Blue(uint32_t c) { return static_cast<int32_t>(c >> 16 & 0xff); }

// 'r', 'g' or 'b' for a colour one channel of which clearly leads, '0' for a dark or grey one.
char Dominant(uint32_t c) {
  const int32_t r = Red(c), g = Green(c), b = Blue(c);
  const int32_t high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high - low < 30) return '0';
  if (high == r) return 'r';
  return high == g ? 'g' : 'b';
}

// 40 x 30 cells, 100 dots high, a pocket 40 dots deep in the middle.
Workpiece PocketBlock() {
  Workpiece wp = FlatWorkpiece(40, 30, 100.0f);
  for (int32_t y = 10; y < 20; ++y) {
    for (int32_t x = 12; x < 28; ++x) wp.At(x, y) = 60.0f;
  }
  return wp;
}

constexpr int32_t kWidth = 320, kHeight = 240;

Camera TopCamera(const Scene3D& scene) {
  Camera camera;
  camera.elevation = 0;
  camera.azimuth = 0;
  return FitToScreen(scene, camera, kWidth, kHeight);
}

PixelBuffer Render(const Scene3D& scene, const Camera& camera, const RealisticOptions& options) {
  PixelBuffer picture = WhitePicture(kWidth, kHeight);
  EXPECT_EQ(RenderRealistic(scene, camera, options, picture), RealisticOutcome::kComplete);
  return picture;
}

// The picture's colour at the centre of a cell's top face.
uint32_t ColourAtCell(const PixelBuffer& picture, const Scene3D& scene, const Camera& camera, int32_t x, int32_t y) {
  const Workpiece& wp = *scene.workpiece;
  const std::optional<PictureSpot> spot =
      SpotOfSurfacePoint(scene, camera, picture.width, picture.height,
                         {static_cast<float>(x), static_cast<float>(y), std::max(wp.At(x, y), 0.0f)});
  const bool inside = spot && spot->x >= 0 && spot->y >= 0 && spot->x < picture.width && spot->y < picture.height;
  EXPECT_TRUE(inside) << "cell " << x << "," << y;
  if (!inside) return 0;
  return PixelColor(picture, static_cast<int32_t>(spot->x), picture.height - 1 - static_cast<int32_t>(spot->y));
}

// Red, green, blue and black texels, two by two.
PixelBuffer FourTexels() {
  PixelBuffer texture = WhitePicture(2, 2);
  const uint32_t texels[2][2] = {{0x0000ff, 0x00ff00}, {0xff0000, 0x000000}};
  for (int32_t w = 0; w < 2; ++w) {
    for (int32_t u = 0; u < 2; ++u) {
      uint8_t* p = texture.PixelAt(u, w);
      p[0] = static_cast<uint8_t>(texels[w][u] >> 16);
      p[1] = static_cast<uint8_t>(texels[w][u] >> 8);
      p[2] = static_cast<uint8_t>(texels[w][u]);
    }
  }
  return texture;
}

TEST(RealisticSurface, TextureColoursEachCellWithTheTexelThePlanViewGivesIt) {
  const Workpiece wp = PocketBlock();
  const PixelBuffer texture = FourTexels();
  struct Case {
    const char* name;
    int32_t flags;
  };
  const Case cases[] = {
      {"fit", kTextureMappingOn | kTextureFit},
      {"repeat", kTextureMappingOn},
      {"fit turned once, mirrored", kTextureMappingOn | kTextureFit | (1 << 2) | kTextureMirror},
      {"fit turned twice", kTextureMappingOn | kTextureFit | (2 << 2)},
      {"repeat turned three times", kTextureMappingOn | (3 << 2)},
      {"fit, projected from above", kTextureMappingOn | kTextureFit | kTextureProjection},
      {"fit, projected from the left", kTextureMappingOn | kTextureFit | kTextureProjection | (2 << 6)},
  };
  for (const Case& c : cases) {
    Scene3D scene = DefaultScene(wp);
    scene.look.textureFlags = c.flags;
    scene.look.textureBitmap = &texture;
    const Camera camera = TopCamera(scene);
    const PixelBuffer picture = Render(scene, camera, RealisticOptions{});
    const TexelLookup texel(texture, c.flags, wp.matX, wp.matY, wp.TopHeight());
    int32_t wrong = 0;
    // The cells the default region shows whole: the last column and the first row are left out.
    for (int32_t y = 2; y < wp.matY - 1; ++y) {
      for (int32_t x = 1; x < wp.matX - 2; ++x) {
        const char want = Dominant(texel.Color(x, y, wp.At(x, y)));
        const char got = Dominant(ColourAtCell(picture, scene, camera, x, y));
        if (got != want && ++wrong < 4)
          ADD_FAILURE() << c.name << ": cell " << x << "," << y << " " << got << " not " << want;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(RealisticSurface, ColorSurfaceAndDepthColoursTakePrecedenceOverTheTexture) {
  const Workpiece wp = PocketBlock();
  const PixelBuffer texture = FourTexels();
  Scene3D scene = DefaultScene(wp);
  scene.look.textureFlags = kTextureMappingOn;  // repeat: every other cell black
  scene.look.textureBitmap = &texture;
  scene.look.colorSurface = true;
  scene.look.surfaceColor = 0x00ff00;  // green
  const Camera camera = TopCamera(scene);
  RealisticOptions options;
  options.depthColors = true;
  const PixelBuffer picture = Render(scene, camera, options);
  for (const auto& [x, y] : {std::pair{3, 3}, std::pair{4, 3}, std::pair{3, 4}, std::pair{4, 4}}) {
    EXPECT_EQ(Dominant(ColourAtCell(picture, scene, camera, x, y)), 'g') << x << "," << y;  // the uncut top
    // The pocket floor, the deepest cut: the red end of the depth ramp, never a black texel.
    EXPECT_EQ(Dominant(ColourAtCell(picture, scene, camera, x + 15, y + 10)), 'r') << x << "," << y;
  }
}

TEST(RealisticSurface, CheckCellsShowTheKindThePlanOverlayShows) {
  const auto bit = [](CheckKind kind) { return 1u << static_cast<int>(kind); };
  struct Case {
    uint32_t bits;
    bool rapid;
    CheckKind shown;
  };
  const Case cases[] = {
      {bit(CheckKind::kShank) | bit(CheckKind::kHolder), false, CheckKind::kShank},
      {bit(CheckKind::kHolder) | bit(CheckKind::kTable), false, CheckKind::kHolder},
      {bit(CheckKind::kFixture) | bit(CheckKind::kTable), false, CheckKind::kFixture},
      {bit(CheckKind::kTable), false, CheckKind::kTable},
      {bit(CheckKind::kShank), true, CheckKind::kRapid},
  };
  // A plan picture of one row, a cell per case, black, marked by the plan overlay itself.
  Workpiece row = FlatWorkpiece(static_cast<int32_t>(std::size(cases)), 1, 10.0f);
  PixelBuffer plan;
  plan.width = row.matX;
  plan.height = 1;
  plan.stride = (plan.width * 3 + 3) & ~3;
  plan.bytes.assign(static_cast<size_t>(plan.stride), 0);
  std::vector<uint8_t> checks, rapid;
  for (const Case& c : cases) {
    checks.push_back(static_cast<uint8_t>(c.bits));
    rapid.push_back(c.rapid ? 1 : 0);
  }
  MarkCheckCells(plan, row, checks, rapid);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const uint32_t bits = c.bits | (c.rapid ? bit(CheckKind::kRapid) : 0u);
    const std::optional<uint32_t> colour = CheckCellColor(bits);
    ASSERT_TRUE(colour.has_value()) << i;
    EXPECT_EQ(*colour, CheckKindColor(c.shown)) << i;
    // Black mixed half and half with the mark: half the mark's channels.
    EXPECT_EQ(PixelColor(plan, static_cast<int32_t>(i), 0), (*colour >> 1) & 0x7f7f7fu) << i;
  }
  EXPECT_FALSE(CheckCellColor(0).has_value());
}

// Pixels of exactly `colour` in the top `rows` rows of the picture, left or right half.
int32_t SwatchPixels(const PixelBuffer& picture, uint32_t colour, bool right, int32_t rows = 140) {
  int32_t n = 0;
  for (int32_t r = picture.height - rows; r < picture.height; ++r) {
    for (int32_t x = right ? picture.width / 2 : 0; x < (right ? picture.width : picture.width / 2); ++x)
      n += PixelColor(picture, x, r) == colour ? 1 : 0;
  }
  return n;
}

TEST(RealisticSurface, CheckCellsAreMarkedWithALegendOfTheKindsFound) {
  const Workpiece wp = PocketBlock();
  Scene3D scene = DefaultScene(wp);
  const Camera camera = TopCamera(scene);
  std::vector<uint8_t> checks(static_cast<size_t>(wp.matX) * wp.matY, 0);
  for (int32_t y = 12; y < 16; ++y) {
    for (int32_t x = 14; x < 18; ++x)
      checks[static_cast<size_t>(y) * wp.matX + x] = 1u << static_cast<int>(CheckKind::kShank);
  }
  RealisticOptions options;
  const PixelBuffer plain = Render(scene, camera, options);
  options.marks.checkCells = &checks;
  const PixelBuffer marked = Render(scene, camera, options);
  const uint32_t before = ColourAtCell(plain, scene, camera, 15, 13),
                 after = ColourAtCell(marked, scene, camera, 15, 13);
  // The shank's red laid over the dark pocket floor.
  EXPECT_GT(Red(after), Red(before) + 25) << std::hex << before << " " << after;
  EXPECT_LT(Blue(after), Blue(before)) << std::hex << before << " " << after;
  EXPECT_EQ(ColourAtCell(marked, scene, camera, 22, 13), ColourAtCell(plain, scene, camera, 22, 13));
  EXPECT_GT(SwatchPixels(marked, CheckKindColor(CheckKind::kShank), false), 50);
  EXPECT_EQ(SwatchPixels(marked, CheckKindColor(CheckKind::kHolder), false), 0);  // not found: not in the legend
  // Cells shorter than the grid are left out: the same picture as without.
  const std::vector<uint8_t> tooShort(10, 0xff);
  options.marks.checkCells = &tooShort;
  EXPECT_EQ(Render(scene, camera, options).bytes, plain.bytes);
}

TEST(RealisticSurface, DeviationMapColoursTheSurfaceWithItsLegend) {
  const Workpiece wp = PocketBlock();
  Scene3D scene = DefaultScene(wp);
  const Camera camera = TopCamera(scene);
  DeviationMap map;
  map.width = wp.matX;
  map.height = wp.matY;
  map.cellMm = 0.25;
  map.toleranceMm = 0.05;
  map.maxGougeMm = 0.5;
  map.maxLeftMm = 0.5;
  map.deviationMm.assign(static_cast<size_t>(wp.matX) * wp.matY, 0.0f);
  for (int32_t y = 0; y < wp.matY; ++y) {
    for (int32_t x = 0; x < wp.matX; ++x) {
      float& d = map.deviationMm[static_cast<size_t>(y) * wp.matX + x];
      if (x < 10) d = 0.4f;    // material left
      if (x >= 30) d = -0.4f;  // a gouge
    }
  }
  RealisticOptions options;
  options.depthColors = true;  // the deviation's colours replace the depth colours
  options.mmPerDot = 0.25f;
  options.marks.deviation = &map;
  const PixelBuffer picture = Render(scene, camera, options);
  EXPECT_EQ(Dominant(ColourAtCell(picture, scene, camera, 5, 5)), 'b');
  EXPECT_EQ(Dominant(ColourAtCell(picture, scene, camera, 20, 5)), 'g');
  const uint32_t floor = ColourAtCell(picture, scene, camera, 14, 12);  // the dark pocket floor, on size
  EXPECT_GT(Green(floor), std::max(Red(floor), Blue(floor))) << std::hex << floor;
  EXPECT_EQ(Dominant(ColourAtCell(picture, scene, camera, 35, 5)), 'r');
  const auto word = [](Rgb c) { return ColorWord(c.red, c.green, c.blue); };
  EXPECT_GT(SwatchPixels(picture, word(DeviationColour(map, 0.0f)), true), 50);
  EXPECT_GT(SwatchPixels(picture, word(DeviationColour(map, -0.5f)), true), 50);
  // Without a gouge the legend still shows both ends of the gouges' ramp, as the map's picture does.
  const uint32_t lightGouge = word(DeviationColour(map, -0.0501f));
  DeviationMap noGouge = map;
  noGouge.maxGougeMm = 0.0;
  options.marks.deviation = &noGouge;
  EXPECT_GT(SwatchPixels(Render(scene, camera, options), lightGouge, true), 50);
  // A map of another grid is left out.
  DeviationMap other = map;
  other.width = 20;
  options.marks.deviation = &other;
  options.depthColors = false;
  EXPECT_EQ(Render(scene, camera, options).bytes, Render(scene, camera, RealisticOptions{}).bytes);
}

TEST(RealisticSurface, SamePictureOnAnyThreadCountWithTextureAndMarks) {
  const Workpiece wp = PocketBlock();
  const PixelBuffer texture = FourTexels();
  Scene3D scene = DefaultScene(wp);
  scene.look.textureFlags = kTextureMappingOn | kTextureFit | kTextureProjection;
  scene.look.textureBitmap = &texture;
  std::vector<uint8_t> checks(static_cast<size_t>(wp.matX) * wp.matY, 0), rapid = checks;
  for (size_t i = 0; i < checks.size(); i += 7) checks[i] = static_cast<uint8_t>(1u << (i % 4));
  for (size_t i = 0; i < rapid.size(); i += 11) rapid[i] = 1;
  RealisticOptions options;
  options.marks.checkCells = &checks;
  options.marks.rapidCells = &rapid;
  const Camera camera = FitToScreen(scene, Camera{}, kWidth, kHeight);
  options.threads = 1;
  const PixelBuffer one = Render(scene, camera, options);
  for (int32_t threads : {3, 8}) {
    options.threads = threads;
    EXPECT_EQ(Render(scene, camera, options).bytes, one.bytes) << threads;
  }
}

}  // namespace
}  // namespace kelvora
