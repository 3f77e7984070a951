// Which reader a loaded file gets, the settings of the choice and of the tool table, and a
// standard G-code file cut through the document and the cutting session.

#include <gtest/gtest.h>

#include <string>

#include "doc/config_file.h"
#include "doc/tool_path_loader.h"
#include "doc/tool_path_reader.h"
#include "doc/tool_table_json.h"
#include "document_test_support.h"
#include "session/cutting_session.h"
#include "sim/run_observer.h"

namespace kelvora {
namespace {

using testing::ScriptedPrompts;
using testing::TempFolder;

const std::string kGcode = "(part)\nG21 G90\nG0 X5 Y5 Z1\nG1 Z-1 F300\nG1 X15\nG0 Z5\nM30\n";

// Classic files long enough that their first byte cannot claim a leading string longer than
// the file (as a configuration's would).
std::string Long(std::string opening) {
  for (int i = 0; i < 12; ++i) opening += "X1.Y1.\nX2.Y2.\n";
  return opening;
}

class GcodeToolPathTest : public ::testing::Test {
 protected:
  MemorySettingsStore store;
  CKelvoraDoc doc{store};
  DocumentData& d = doc.EditData();
  TempFolder folder;
  LoadContext context;

  LoadOutcome Load(const std::string& name, const std::string& bytes) {
    return LoadFile(folder.Write(name, bytes), context, d);
  }
};

TEST_F(GcodeToolPathTest, TheFileDecidesTheReaderUnlessTheUserDoes) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t choice;
    bool accepted;
    bool standard;
  } cases[] = {
      {"part.nc", kGcode, kGcodeByFile, true, true},
      {"part.NGC", kGcode, kGcodeByFile, true, true},
      {"part.gcode", "%\n" + kGcode, kGcodeByFile, true, true},  // "%" alone is no classic opening
      {"part.tap", kGcode, kGcodeByFile, true, true},
      {"dir.x/part.cnc", kGcode, kGcodeByFile, true, true},
      {"part.nc", Long("%\nG90\n"), kGcodeByFile, true, false},  // the classic opening stays classic
      {"part.nc", Long(";;^IN;"), kGcodeByFile, true, false},
      {"part.nc", "%\nG90\nX1.\n", kGcodeByFile, true, false},  // a short classic file is taken as classic
      {"short.nc", "G0X1\n", kGcodeByFile, true, true},         // a short G-code file is not
      {"part.prn", kGcode, kGcodeByFile, false, false},         // every .prn file is classic
      {"part.txt", kGcode, kGcodeByFile, false, false},
      {"part.nc", kGcode, kGcodeClassic, false, false},
      {"part.prn", Long("%\nG90\n"), kGcodeClassic, true, false},
      {"part.txt", kGcode, kGcodeStandard, true, true},
      {"part.prn", Long("%\nG90\n"), kGcodeStandard, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with choice " + std::to_string(c.choice));
    d.gcodeReader = c.choice;
    std::filesystem::create_directories(folder.path() / "dir.x");
    LoadOutcome outcome = Load(c.name, c.bytes);
    EXPECT_EQ(outcome.result.ok, c.accepted) << outcome.result.message;
    if (outcome.result.ok) {
      EXPECT_EQ(ToolPathIsStandardGcode(d), c.standard);
    }
  }
}

TEST_F(GcodeToolPathTest, AConfigurationKeepsItsToolPathReaderByItsOpening) {
  struct Case {
    std::string file;
    std::string bytes;
    bool standard;
  } cases[] = {{"part.nc", kGcode, true}, {"part.prn", Long("%\nG90\n"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Load(c.file, c.bytes).result.ok);
    ASSERT_TRUE(WriteConfiguration(d, (folder.path() / "saved.kvd").string()).ok);
    d.toolPathGcodeFile = -1;
    ASSERT_TRUE(LoadFile((folder.path() / "saved.kvd").string(), context, d).result.ok);
    EXPECT_EQ(d.configLoaded, 1);
    EXPECT_EQ(ToolPathIsStandardGcode(d), c.standard);
  }
}

TEST_F(GcodeToolPathTest, LinesAreNumberedFromTheFileStartPastAHeader) {
  const std::string header = "ZERANT INTEGRATED TOOL PATH DATA\r\nRESO 1016\r\nEND OF HEADER\r\n";
  ASSERT_TRUE(Load("part.nc", header + "G0 X1\nG1 X2\n").result.ok);
  EXPECT_GT(d.toolPathStart, 0);
  EXPECT_EQ(ToolPathFirstLine(d), 4);
  const EstimateSetup setup = EstimateSetupFor(d);
  EXPECT_TRUE(setup.standardGcode);
  EXPECT_EQ(setup.firstLine, 4);
  const auto estimate = EstimateCuttingTime(d.ToolPathCommands(), d.toolPathLength, setup);
  ASSERT_TRUE(estimate && estimate->gcodeError);
  EXPECT_EQ(estimate->gcodeError->line, 5);  // the G1 without a feed
}

TEST_F(GcodeToolPathTest, ChoiceAndToolTableAreKeptInTheSettings) {
  MemorySettingsStore settings;
  settings.SetInt("OPTION", "GCODE", kGcodeStandard);
  settings.SetString("TOOL", "TABLE", R"({"2": {"kind": "ball", "diameter_mm": 6}})");
  CKelvoraDoc first(settings);
  EXPECT_EQ(first.data().gcodeReader, kGcodeStandard);
  ASSERT_EQ(first.data().toolTable.size(), 1u);
  EXPECT_EQ(first.data().toolTable.at(2).kind, kBallEndMill);
  first.EditData().toolTable[5].diameter = 2.0f;
  first.WriteSettings(settings);
  CKelvoraDoc second(settings);
  EXPECT_EQ(second.data().toolTable, first.data().toolTable);
  // A choice out of range reads as by file; a table that no longer reads is dropped.
  settings.SetInt("OPTION", "GCODE", 7);
  settings.SetString("TOOL", "TABLE", "{broken");
  CKelvoraDoc third(settings);
  EXPECT_EQ(third.data().gcodeReader, kGcodeByFile);
  EXPECT_TRUE(third.data().toolTable.empty());
}

TEST_F(GcodeToolPathTest, TheSessionCutsStandardGcodeWithTheTableAndReportsFaults) {
  ASSERT_TRUE(Load("part.nc", "T2 M6\nG0 X5 Y5 Z1\nG1 Z-1 F300\nG1 X15\nG0 Z5\nT3 M6\n").result.ok);
  d.toolTable[2].diameter = 6.0f;
  ScriptedPrompts prompts;
  CuttingSession view(doc);
  view.InitialiseForDocument(prompts);
  NullRunObserver observer;
  CuttingRunResult result = view.StartResumeCutting(observer);
  EXPECT_EQ(result.commandSet, kStandardGcodeSet);
  ASSERT_TRUE(result.gcodeError);
  EXPECT_EQ(*result.gcodeError, (gcode::GcodeError{6, "tool 3 is not in the tool table"}));
  // The 6 mm tool cut 2.5 mm beside the groove's middle line, at (10, 7.5) mm; the block
  // is 40 x 30 mm at scale 4 with 40 steps per mm, so that is cell (100, 75).
  const Workpiece& w = d.workpiece;
  EXPECT_LT(w.At(100, 75), w.TopHeight());
  EXPECT_EQ(w.At(100, 90), w.TopHeight());
  // The fault ended the program: Start/Resume has nothing left.
  const std::vector<float> cut = w.heights;
  result = view.StartResumeCutting(observer);
  EXPECT_FALSE(result.gcodeError);
  EXPECT_EQ(result.movesExecuted, 0);
  EXPECT_EQ(w.heights, cut);
}

}  // namespace
}  // namespace kelvora
