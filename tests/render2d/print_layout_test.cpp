#include "render2d/print_layout.h"

#include <gtest/gtest.h>

#include "render2d/print_layout_editor.h"

namespace kelvora {
namespace {

// 8 x 11 inches of paper at 600 pixels per inch; a 400 x 300 picture made at 96 prints
// 2500 x 1875 printer pixels at magnification 1.
constexpr PrinterPage kPage{600, 4800, 6600};

PrintLayout Layout(int32_t offsetX, int32_t offsetY, float magnification, int32_t width = 400, int32_t height = 300) {
  return MakePrintLayout(96, kPage, width, height, {offsetX, offsetY, magnification});
}

TEST(PrintLayout, PrintedSizeAndDestinationFollowTheResolutions) {
  PrintLayout layout = Layout(100, 200, 1.0f, 401, 300);
  EXPECT_EQ(layout.printedWidth, 2506);  // 2506.25
  EXPECT_EQ(layout.printedHeight, 1875);
  EXPECT_EQ(PrintDestination(layout, 401, 300), (IntRect{100, 200, 2606, 2075}));
  layout.magnification = 1.5f;
  EXPECT_EQ(PrintDestination(layout, 401, 300), (IntRect{100, 200, 100 + 3759, 200 + 2812}));  // trunc
  layout.screenResolution = 0;
  ComputePrintedSize(layout);
  EXPECT_EQ(layout.printedWidth, 0);
  EXPECT_EQ(PrintDestination(layout, 401, 300).Width(), 0);
}

TEST(PrintLayout, FitToPaperKeepsThePictureOnThePaper) {
  const struct {
    const char* what;
    PrintLayout layout;
    bool changed;
    PrintPlacement fitted;
  } cases[] = {
      {"fits", Layout(1000, 2000, 1.0f), false, {1000, 2000, 1.0f}},
      {"left of the paper", Layout(-50, 10, 1.0f), true, {0, 10, 1.0f}},
      {"over the right edge", Layout(2400, 0, 1.0f), true, {4800 - 2500, 0, 1.0f}},
      {"ends on the right edge", Layout(2300, 0, 1.0f), true, {2300, 0, 1.0f}},
      {"over the bottom", Layout(0, 6000, 1.0f), true, {0, 6600 - 1875, 1.0f}},
      // Twice 2500 is wider than the paper: from the corner, exactly as wide as the paper.
      {"twice too wide", Layout(300, 300, 2.0f), true, {0, 0, 4800.0f / 2500.0f}},
      // Four times is too large both ways: the width is brought to the paper first.
      {"four times too large", Layout(0, 0, 4.0f), true, {0, 0, 4800.0f / 2500.0f}},
      // A tall picture (625 x 6250 printed): its height decides.
      {"twice too tall", Layout(0, 0, 2.0f, 100, 1000), true, {0, 0, 6600.0f / 6250.0f}},
  };
  for (const auto& c : cases) {
    PrintLayout layout = c.layout;
    EXPECT_EQ(FitToPaper(layout), c.changed) << c.what;
    EXPECT_EQ(layout.Placement(), c.fitted) << c.what;
  }
}

TEST(PrintLayout, LengthsInInchesAndMillimetres) {
  EXPECT_FLOAT_EQ(PrinterPixelsToUnit(1200.0f, 600, true), 2.0f);
  EXPECT_FLOAT_EQ(PrinterPixelsToUnit(1200.0f, 600, false), 50.8f);
  EXPECT_FLOAT_EQ(UnitToPrinterPixels(2.0f, 600, true), 1200.0f);
  EXPECT_NEAR(UnitToPrinterPixels(50.8f, 600, false), 1200.0f, 0.001f);
  EXPECT_EQ(PrinterPixelsToUnit(1200.0f, 0, false), 0.0f);
}

class LayoutEditorTest : public ::testing::Test {
 protected:
  // In inches: the picture 2500 x 1875 pixels is 4.1667 x 3.125 inches; the paper 8 x 11.
  // The preview of 80 x 110 pixels shows one printer pixel as 1/60 of a preview pixel.
  PrintLayoutEditor Editor(int32_t offsetX, int32_t offsetY, float magnification, bool useInch = true) {
    PrintLayoutEditor editor(Layout(offsetX, offsetY, magnification), useInch);
    editor.SetPreviewSize(80, 110);
    return editor;
  }
};

TEST_F(LayoutEditorTest, ShownValuesInTheUnit) {
  PrintLayoutEditor inch = Editor(600, 1200, 1.0f);
  EXPECT_EQ(inch.decimals(), 2);
  EXPECT_FLOAT_EQ(inch.values().upperLeftX, 1.0f);
  EXPECT_FLOAT_EQ(inch.values().upperLeftY, 2.0f);
  EXPECT_NEAR(inch.values().lowerRightX, 1.0f + 2500.0f / 600.0f, 1e-5);
  EXPECT_NEAR(inch.values().sizeY, 3.125f, 1e-5);
  EXPECT_FLOAT_EQ(inch.values().paperWidth, 8.0f);
  EXPECT_FLOAT_EQ(inch.values().paperLength, 11.0f);
  PrintLayoutEditor mm = Editor(600, 1200, 1.0f, false);
  EXPECT_EQ(mm.decimals(), 1);
  EXPECT_FLOAT_EQ(mm.values().upperLeftX, 25.4f);
  EXPECT_FLOAT_EQ(mm.values().paperLength, 279.4f);
  // Offsets beyond the paper are brought back as printing would.
  EXPECT_EQ(Editor(4000, 0, 1.0f).layout().offsetX, 4800 - 2500);
}

TEST_F(LayoutEditorTest, TypedUpperLeftStaysOnThePaper) {
  PrintLayoutEditor editor = Editor(600, 600, 1.0f);
  editor.EditUpperLeftX(-3.0f);
  EXPECT_EQ(editor.layout().offsetX, 0);
  EXPECT_EQ(editor.values().upperLeftX, 0.0f);
  editor.EditUpperLeftX(1.5f);
  EXPECT_EQ(editor.layout().offsetX, 900);
  EXPECT_NEAR(editor.values().lowerRightX, 1.5f + 2500.0f / 600.0f, 1e-5);
  editor.EditUpperLeftX(7.0f);  // the right edge would be past 8 inches
  EXPECT_EQ(editor.layout().offsetX, 4800 - 2500);
  EXPECT_FLOAT_EQ(editor.values().lowerRightX, 8.0f);
  EXPECT_NEAR(editor.values().upperLeftX, 2300.0f / 600.0f, 1e-5);
  editor.EditUpperLeftY(10.0f);
  EXPECT_EQ(editor.layout().offsetY, 6600 - 1875);
  EXPECT_FLOAT_EQ(editor.values().lowerRightY, 11.0f);
  EXPECT_FLOAT_EQ(editor.layout().magnification, 1.0f);
}

TEST_F(LayoutEditorTest, TypedSizeSetsTheMagnification) {
  const float pictureWidth = 2500.0f / 600.0f, pictureHeight = 1875.0f / 600.0f;
  const struct {
    const char* what;
    bool vertical;
    float typed;
    float magnification;
  } cases[] = {
      {"width and a half", false, 1.5f * pictureWidth, 1.5f},
      {"height halved", true, pictureHeight / 2, 0.5f},
      {"too small", false, 0.01f, kSmallestMagnification},
      {"wider than the paper from x = 1", false, 20.0f, 7.0f / pictureWidth},
      {"so wide that the height leaves the paper", true, 20.0f, 7.0f / pictureWidth},
  };
  for (const auto& c : cases) {
    PrintLayoutEditor editor = Editor(600, 600, 1.0f);
    if (c.vertical) {
      editor.EditSizeY(c.typed);
    } else {
      editor.EditSizeX(c.typed);
    }
    EXPECT_NEAR(editor.layout().magnification, c.magnification, 1e-5) << c.what;
    const LayoutValues& v = editor.values();
    EXPECT_NEAR(v.sizeX, pictureWidth * editor.layout().magnification, 1e-4) << c.what;
    EXPECT_NEAR(v.sizeY, pictureHeight * editor.layout().magnification, 1e-4) << c.what;
    EXPECT_LE(v.lowerRightX, v.paperWidth + 1e-5) << c.what;
    EXPECT_LE(v.lowerRightY, v.paperLength + 1e-5) << c.what;
  }
  // At 6 inches down the height is what limits: 5 inches of paper are left below.
  PrintLayoutEditor low = Editor(0, 3600, 1.0f);
  low.EditSizeX(8.0f);
  EXPECT_NEAR(low.layout().magnification, 5.0f / pictureHeight, 1e-5);
  EXPECT_FLOAT_EQ(low.values().lowerRightY, 11.0f);
}

TEST_F(LayoutEditorTest, PreviewRectanglesAndHitTest) {
  PrintLayoutEditor editor = Editor(600, 1200, 1.0f);
  EXPECT_FLOAT_EQ(editor.previewScale(), 0.01f / 0.6f);
  EXPECT_EQ(editor.PaperRect(), (IntRect{0, 0, 80, 110}));
  EXPECT_EQ(editor.PictureRect(), (IntRect{10, 20, 51, 51}));  // (600 + 2500) / 60 = 51.7
  EXPECT_EQ(editor.HandleRect(LayoutDrag::kBottomRight), (IntRect{47, 47, 55, 55}));
  const struct {
    int32_t x, y;
    bool hit;
    LayoutDrag drag;
  } cases[] = {{10, 20, true, LayoutDrag::kTopLeft},     {51, 20, true, LayoutDrag::kTopRight},
               {51, 51, true, LayoutDrag::kBottomRight}, {10, 51, true, LayoutDrag::kBottomLeft},
               {30, 35, true, LayoutDrag::kMove},        {70, 90, false, LayoutDrag::kMove}};
  for (const auto& c : cases) {
    LayoutDrag drag = LayoutDrag::kMove;
    EXPECT_EQ(editor.HitTest(c.x, c.y, drag), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(drag, c.drag) << c.x << "," << c.y;
    }
  }
}

TEST_F(LayoutEditorTest, DraggingThePictureMovesItAndStopsAtThePaperEdge) {
  PrintLayoutEditor editor = Editor(600, 1200, 1.0f);
  ASSERT_TRUE(editor.BeginDrag(30, 35));
  PreviewPoint anchor = editor.DragTo(35, 33);  // 5 right, 2 up: 300 and 120 printer pixels
  EXPECT_EQ(editor.layout().offsetX, 900);
  EXPECT_EQ(editor.layout().offsetY, 1081);  // trunc(-120 + 0.5) = -119
  const IntRect picture = editor.PictureRect();
  EXPECT_EQ(anchor, (PreviewPoint{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2}));
  editor.DragTo(anchor.x + 100, anchor.y - 100);  // far past the top-right corner
  EXPECT_EQ(editor.layout().offsetX, 4800 - 2500);
  EXPECT_EQ(editor.layout().offsetY, 0);
  EXPECT_FLOAT_EQ(editor.values().upperLeftY, 0.0f);
  EXPECT_FLOAT_EQ(editor.layout().magnification, 1.0f);
  editor.EndDrag();
  EXPECT_FALSE(editor.dragging());
  EXPECT_FALSE(editor.BeginDrag(75, 100));  // on the paper beside the picture
}

TEST_F(LayoutEditorTest, DraggingACornerScalesAboutTheOppositeOne) {
  // Ten pixels away from the centre raise the magnification by 0.10, ten towards it lower it.
  const struct {
    LayoutDrag corner;
    int32_t dx, dy;
    float magnification;
  } cases[] = {
      {LayoutDrag::kBottomRight, 10, 3, 1.10f},  {LayoutDrag::kBottomRight, 4, 10, 1.10f},
      {LayoutDrag::kBottomRight, -10, 0, 0.90f}, {LayoutDrag::kTopLeft, -10, -10, 1.10f},
      {LayoutDrag::kTopLeft, 0, 10, 0.90f},      {LayoutDrag::kTopRight, 10, 0, 1.10f},
      {LayoutDrag::kTopRight, 0, -10, 1.10f},    {LayoutDrag::kBottomLeft, -10, 0, 1.10f},
      {LayoutDrag::kBottomLeft, 0, 10, 1.10f},   {LayoutDrag::kBottomRight, -300, 0, kSmallestMagnification},
  };
  for (const auto& c : cases) {
    PrintLayoutEditor editor = Editor(1200, 1800, 1.0f);
    const PrintLayout before = editor.layout();
    const IntRect handle = editor.HandleRect(c.corner);
    const int32_t x = (handle.left + handle.right) / 2, y = (handle.top + handle.bottom) / 2;
    ASSERT_TRUE(editor.BeginDrag(x, y));
    ASSERT_EQ(editor.dragMode(), c.corner);
    const PreviewPoint anchor = editor.DragTo(x + c.dx, y + c.dy);
    const PrintLayout& after = editor.layout();
    EXPECT_NEAR(after.magnification, c.magnification, 1e-5) << static_cast<int>(c.corner) << " " << c.dx;
    // The opposite corner stays (to the nearest printer pixel).
    const float oldRight = 1200.0f + 2500.0f, oldBottom = 1800.0f + 1875.0f;
    const float right = static_cast<float>(after.offsetX) + 2500.0f * after.magnification;
    const float bottom = static_cast<float>(after.offsetY) + 1875.0f * after.magnification;
    switch (c.corner) {
      case LayoutDrag::kTopLeft:
        EXPECT_NEAR(right, oldRight, 0.6f);
        EXPECT_NEAR(bottom, oldBottom, 0.6f);
        break;
      case LayoutDrag::kTopRight:
        EXPECT_EQ(after.offsetX, before.offsetX);
        EXPECT_NEAR(bottom, oldBottom, 0.6f);
        break;
      case LayoutDrag::kBottomRight:
        EXPECT_EQ(after.offsetX, before.offsetX);
        EXPECT_EQ(after.offsetY, before.offsetY);
        break;
      default:
        EXPECT_NEAR(right, oldRight, 0.6f);
        EXPECT_EQ(after.offsetY, before.offsetY);
        break;
    }
    const IntRect moved = editor.HandleRect(c.corner);
    EXPECT_EQ(anchor, (PreviewPoint{(moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2}));
  }
}

TEST_F(LayoutEditorTest, ACornerDraggedOffThePaperIsCutBack) {
  // Bottom-right from 1200, 1800: the width reaches the paper's edge first, at 3600 / 2500.
  PrintLayoutEditor grow = Editor(1200, 1800, 1.0f);
  const IntRect br = grow.HandleRect(LayoutDrag::kBottomRight);
  ASSERT_TRUE(grow.BeginDrag(br.left + 4, br.top + 4));
  grow.DragTo(br.left + 4 + 200, br.top + 4);
  EXPECT_FLOAT_EQ(grow.layout().magnification, 3600.0f / 2500.0f);
  // Top-left: the left edge reaches 0 first (at 3700 / 2500; the top would at 3675 / 1875)
  // and is placed there.
  PrintLayoutEditor up = Editor(1200, 1800, 1.0f);
  const IntRect tl = up.HandleRect(LayoutDrag::kTopLeft);
  ASSERT_TRUE(up.BeginDrag(tl.left + 4, tl.top + 4));
  up.DragTo(tl.left + 4, tl.top + 4 - 200);
  EXPECT_FLOAT_EQ(up.layout().magnification, 3700.0f / 2500.0f);
  EXPECT_EQ(up.layout().offsetX, 0);
  EXPECT_EQ(up.layout().offsetY, 3675 - 2775);
}

}  // namespace
}  // namespace kelvora
