// A cutting session with the 2D picture listening: real tool paths cut by the real cutting
// core, the picture updated region by region after every move, compared with a fresh full
// redraw after every move.

#include "session/cutting_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "../doc/document_test_support.h"
#include "doc/tool_path_loader.h"
#include "doc/usable_processors.h"
#include "render2d/simulation_picture.h"

namespace kelvora {
namespace {

// A screen refresh after every `refreshEvery` moves: the picture with the regions of the moves
// since the last refresh drawn must equal a full redraw of the same heights.
class ComparingObserver : public NullRunObserver {
 public:
  CuttingSession* session = nullptr;
  SimulationPicture* picture = nullptr;
  int64_t refreshEvery = 1;
  int64_t moves = 0;
  int64_t mismatches = 0;
  int64_t stopAfter = 0;

  int CheckStopRequest() override {
    ++moves;
    if (moves % refreshEvery == 0) {
      picture->RenderPendingRegion();
      const std::vector<uint8_t> updated = picture->picture().bytes;
      picture->FullRedraw(session->document().data().workpiece, session->Look());
      if (updated != picture->picture().bytes) ++mismatches;
    }
    return stopAfter > 0 && moves >= stopAfter ? 1 : 0;
  }
};

PixelBuffer StripedTexture() {
  PixelBuffer t;
  t.width = 37;
  t.height = 23;
  t.stride = StrideForWidth(t.width);
  t.bytes.assign(static_cast<size_t>(t.stride) * t.height, 0);
  for (int32_t y = 0; y < t.height; ++y) {
    for (int32_t x = 0; x < t.width; ++x) {
      uint8_t* p = t.PixelAt(x, y);
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>((x + y) * 5);
    }
  }
  return t;
}

struct Case {
  const char* example;
  int32_t toolKind;
  float thicknessMm;  // 1 mm lets the 2 mm pocket cut through the bottom
  int64_t stopAfter;
};

enum Mode { kPlain, kColorSurface, kTexture };

constexpr Case kRegionCases[] = {
    {"pocket.prn", kSquareEndMill, 20.0f, 0},
    {"pocket.prn", kBallEndMill, 1.0f, 0},
    {"engrave.prn", kEngravingTool, 20.0f, 0},
    {"relief.prn", kBallEndMill, 20.0f, 120},
};

// Each tool path with each tool, in every orientation and look: one case each, so that they
// run side by side and a failure names its combination.
// Refreshed after every move, or after every seventh with the regions of seven moves drawn as
// one.
class RegionUpdates : public ::testing::TestWithParam<std::tuple<Case, int32_t, Mode, int64_t>> {};

TEST_P(RegionUpdates, EqualAFullRedrawAfterEveryRefresh) {
  const auto& [c, orientation, mode, refreshEvery] = GetParam();
  MemorySettingsStore store;
  // A smaller block than the default keeps the per-move redraws quick.
  store.SetString("MATERIAL", "FMATX", "40.0");
  store.SetString("MATERIAL", "FMATY", "30.0");
  CKelvoraDoc doc(store);
  testing::ScriptedPrompts prompts;
  LoadContext context;
  ASSERT_TRUE(LoadFile(doc, std::string(KELVORA_SOURCE_DIR) + "/examples/" + c.example, context, prompts).result.ok);
  DocumentData& d = doc.EditData();
  d.profile.toolKind = c.toolKind;
  d.workpiece.matZ = ThicknessSteps(40, c.thicknessMm);
  ASSERT_TRUE(doc.CreateHeights(prompts));
  if (mode == kTexture) {
    d.textureBitmap = StripedTexture();
    d.textureFlags = 1 | 2 | (1 << 2) | (1 << 5);  // on, fit, rotated 90, angled from above
  }
  CuttingSession session(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  session.AddListener(picture);
  session.SetAnimateCutting(true);
  picture.SetOrientation(orientation);
  session.SetColorSurface(mode == kColorSurface);
  session.InitialiseForDocument(prompts);
  picture.Rebuild(d.workpiece, session.Look());

  ComparingObserver observer;
  observer.session = &session;
  observer.picture = &picture;
  observer.stopAfter = c.stopAfter;
  observer.refreshEvery = refreshEvery;
  const CuttingRunResult result = session.StartResumeCutting(observer);
  ASSERT_TRUE(result.commandSet.has_value());
  EXPECT_GT(observer.moves, 10);
  EXPECT_EQ(observer.mismatches, 0);
  // The end of the run draws what is still pending.
  const std::vector<uint8_t> finished = picture.picture().bytes;
  picture.FullRedraw(d.workpiece, session.Look());
  EXPECT_EQ(finished, picture.picture().bytes);
}

std::string RegionCaseName(const ::testing::TestParamInfo<RegionUpdates::ParamType>& info) {
  const auto& [c, orientation, mode, refreshEvery] = info.param;
  std::string name = std::string(c.example).substr(0, std::string(c.example).find('.')) + "_tool" +
                     std::to_string(c.toolKind) + "_orientation" + std::to_string(orientation);
  return name +
         (mode == kPlain          ? "_plain"
          : mode == kColorSurface ? "_surface"
                                  : "_texture") +
         "_refresh" + std::to_string(refreshEvery);
}

INSTANTIATE_TEST_SUITE_P(CuttingSession, RegionUpdates,
                         ::testing::Combine(::testing::ValuesIn(kRegionCases), ::testing::Values(0, 1, 2, 3, 7),
                                            ::testing::Values(kPlain, kColorSurface, kTexture),
                                            ::testing::Values(int64_t{1}, int64_t{7})),
                         RegionCaseName);

TEST(CuttingSession, NewWorkpieceAndToolSetupRebuildTheFootprint) {
  MemorySettingsStore store;
  CKelvoraDoc doc(store);
  testing::ScriptedPrompts prompts;
  LoadContext context;
  ASSERT_TRUE(LoadFile(doc, std::string(KELVORA_SOURCE_DIR) + "/examples/pocket.prn", context, prompts).result.ok);
  CuttingSession session(doc);
  session.InitialiseForDocument(prompts);
  const int32_t side = session.footprint().w();
  NullRunObserver observer;
  session.StartResumeCutting(observer);
  ASSERT_EQ(session.runState().resumeRemaining, 0);
  doc.SetModified(false);  // no "Save changes" question before the dialog

  // Cancel: nothing follows.
  prompts.dialogSteps.push_back([](WorkpieceSetupValues&) { return kDialogCancel; });
  EXPECT_EQ(session.NewWorkpiece(prompts), kDialogCancel);
  EXPECT_EQ(session.runState().resumeRemaining, 0);

  // 1/100 mm: two and a half times the steps per mm, a footprint as many cells wider.
  prompts.dialogSteps.push_back([](WorkpieceSetupValues& v) {
    v.resolutionChoice = 1;
    return kDialogOk;
  });
  EXPECT_EQ(session.NewWorkpiece(prompts), kDialogOk);
  EXPECT_EQ(session.runState().stepsPerMm, 100);
  EXPECT_EQ(session.footprint().stepsPerMm(), 100);
  EXPECT_GT(session.footprint().w(), 2 * side);
  EXPECT_EQ(session.runState().resumeRemaining, doc.data().toolPathLength);

  ToolSetupValues tool = ToolSetupOf(doc.data().profile);
  tool.toolKind = kEngravingTool;
  tool.diameter = 6.0f;
  tool.profileText = "1,1";
  session.ApplyToolSetup(tool);
  EXPECT_EQ(ToolSetupOf(doc.data().profile), tool);
  EXPECT_GT(session.footprint().w(), 4 * side);
}

// A run that is not animated cuts on the session's threads and draws the picture once at its
// end: the heights and the picture come out as one thread leaves them.
TEST(CuttingSession, CuttingThreadsLeaveTheHeightsAndPictureOfOneThread) {
  for (const char* example : {"pocket.prn", "relief.prn"}) {
    SCOPED_TRACE(example);
    std::vector<float> heights[2];
    std::vector<uint8_t> pictures[2];
    for (int32_t threads : {1, 8}) {
      MemorySettingsStore store;
      CKelvoraDoc doc(store);
      testing::ScriptedPrompts prompts;
      LoadContext context;
      ASSERT_TRUE(LoadFile(doc, std::string(KELVORA_SOURCE_DIR) + "/examples/" + example, context, prompts).result.ok);
      doc.EditData().profile.toolKind = kBallEndMill;
      CuttingSession session(doc);
      NoRepaintTarget offScreen;
      SimulationPicture picture(offScreen);
      session.AddListener(picture);
      session.SetAnimateCutting(false);
      session.SetCuttingThreads(threads);
      session.InitialiseForDocument(prompts);
      picture.Rebuild(doc.data().workpiece, session.Look());
      NullRunObserver observer;
      ASSERT_TRUE(session.StartResumeCutting(observer).commandSet.has_value());
      heights[threads == 1 ? 0 : 1] = doc.data().workpiece.heights;
      pictures[threads == 1 ? 0 : 1] = picture.picture().bytes;
    }
    EXPECT_NE(std::adjacent_find(heights[0].begin(), heights[0].end(), std::not_equal_to<>()), heights[0].end());
    EXPECT_EQ(heights[1], heights[0]);
    EXPECT_EQ(pictures[1], pictures[0]);
  }
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

TEST(CuttingSession, CuttingThreadsComeFromTheSettingsAndAreWrittenBack) {
  // One thread per processor the process may use, not per processor of the machine.
  const int32_t processors = UsableProcessors();
  struct Case {
    int32_t stored;
    int32_t threads;
  } cases[] = {{0, processors}, {3, 3}, {999, 256}};
  for (const Case& c : cases) {
    MemorySettingsStore store;
    store.SetInt("OPTION", "THREADS", c.stored);
    CKelvoraDoc doc(store);
    CuttingSession session(doc);
    session.ReadSettings(store);
    EXPECT_EQ(session.cuttingThreads(), c.threads) << c.stored;
    MemorySettingsStore written;
    session.WriteSettings(written);
    EXPECT_EQ(written.GetInt("OPTION", "THREADS", -1), std::min(c.stored, 256)) << c.stored;
  }
}

TEST(CuttingSession, AToolThatLowersNoCellIsNamedBeforeItCuts) {
  const struct {
    int32_t kind;
    const char* profile;
    float diameter;
    const char* message;
  } cases[] = {
      {kSquareEndMill, "", 3.0f, ""},
      {kCustomTool, "0,0;1.5,0.5;", 3.0f, ""},
      // A header's TOOL 3 without BEGIN_TOOL, or a profile of a single entry: no surface.
      {kCustomTool, "", 3.0f, kCustomToolCutsNothing},
      {kCustomTool, "0,0;", 3.0f, kCustomToolCutsNothing},
      // Wider than the largest footprint raster at this dot size.
      {kBallEndMill, "", 5000.0f, kToolCutsNothing},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    CKelvoraDoc doc(store);
    CuttingSession session(doc);
    ToolSetupValues tool = ToolSetupOf(doc.data().profile);
    tool.toolKind = c.kind;
    tool.profileText = c.profile;
    tool.diameter = c.diameter;
    session.ApplyToolSetup(tool);
    EXPECT_EQ(session.ToolCutsNothingMessage(), c.message) << c.kind << " " << c.profile << " " << c.diameter;
  }
}

}  // namespace
}  // namespace kelvora
