#include "doc/tool_path_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "doc/config_file.h"
#include "document_test_support.h"

namespace kelvora {
namespace {

using testing::ScriptedPrompts;
using testing::TempFolder;

const std::string kUnexpected = "Unexpected file format.";

// Plotter-style commands long enough that no opening byte can claim a leading string
// longer than the file.
std::string Body() {
  std::string body;
  for (int i = 0; i < 12; ++i) body += "pa0,0;pd100,100;pu0,0;";
  return body;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

std::string Header(const std::string& keys) {
  return "ZERANT INTEGRATED TOOL PATH DATA\r\n" + keys + "END OF HEADER\r\n";
}

std::string FirstLine(const std::string& message) { return message.substr(0, message.find('\n')); }

class LoadTest : public ::testing::Test {
 protected:
  MemorySettingsStore store;
  CKelvoraDoc doc{store};
  DocumentData& d = doc.EditData();
  TempFolder folder;
  LoadContext context;

  LoadOutcome Load(const std::string& name, const std::string& bytes) {
    return LoadFile(folder.Write(name, bytes), context, d);
  }
  void Cut(float depth) {
    for (float& h : d.workpiece.heights) h -= depth;
    d.workpieceUncut = 0;
  }
};

// The loader upper-cases eight bytes at a time: every byte value, at every place within a
// word and in the tail that is shorter than one, comes out as the byte-wise rule has it.
TEST(UpperCaseToolPath, EveryByteAtEveryPlaceAsTheByteWiseRule) {
  std::string all;
  for (int round = 0; round < 3; ++round) {
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  }
  for (size_t start = 0; start < 9; ++start) {
    for (size_t size : {all.size() - start, size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{15}}) {
      std::string text = all.substr(start, size);
      UpperCaseToolPath(text.data(), text.size());
      EXPECT_EQ(text, Upper(all.substr(start, size))) << "from " << start << ", " << size << " bytes";
    }
  }
}

TEST_F(LoadTest, OpeningsAreComparedIgnoringCase) {
  struct Case {
    std::string opening;
    bool accepted;
  };
  const Case cases[] = {
      {";;^in;", true}, {";;^IN;", true}, {";;^Df;", true}, {";in;", true},   {";^In;", true},
      {"in;", false},   {";;in;", false}, {";^df;", false}, {" ;in;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening);
    const std::string text = c.opening + Body();
    LoadOutcome outcome = Load("part.prn", text);
    EXPECT_EQ(outcome.result.ok, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(outcome.result.message, UnexpectedOpeningMessage());
      continue;
    }
    EXPECT_EQ(std::string(d.toolPathBuffer.begin(), d.toolPathBuffer.end()), Upper(text));
    EXPECT_EQ(d.toolPathStart, 0);
    EXPECT_EQ(d.toolPathLength, static_cast<int32_t>(text.size()));
    EXPECT_EQ(d.toolPathSize, static_cast<int32_t>(text.size()));
    EXPECT_EQ(d.configLoaded, 0);
    EXPECT_EQ(d.workpieceResized, 0);
    EXPECT_EQ(d.title, "part.prn");
    EXPECT_EQ(d.pathName, (folder.path() / "part.prn").string());
    EXPECT_TRUE(outcome.addToRecentList);
  }
}

TEST_F(LoadTest, RefusalNamesTheLenientSetting) {
  const std::string message = UnexpectedOpeningMessage();
  EXPECT_EQ(FirstLine(message), kUnexpected);
  EXPECT_NE(message.find("OPTION/LENIENT"), std::string::npos);
}

TEST_F(LoadTest, NcOpeningIsAccepted) {
  const std::string text = "%\ng90\ng01x10y10z-1\n" + std::string(40, '\n');
  EXPECT_TRUE(Load("nc.prn", text).result.ok);
  EXPECT_EQ(d.toolPathBuffer[2], 'G');
}

TEST_F(LoadTest, SpecialModeAcceptsAnyOpening) {
  context.specialMode = true;
  EXPECT_TRUE(Load("odd.prn", "hello" + Body()).result.ok);
}

TEST_F(LoadTest, RefusedToolPathLeavesTheDocumentAsBefore) {
  const std::string first = ";;^IN;" + Body();
  ASSERT_TRUE(Load("first.prn", first).result.ok);
  Cut(3.0f);
  d.modified = true;
  const DocumentData before = d;

  LoadOutcome outcome = Load("second.prn", "IN;" + Body());
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(outcome.result.message, UnexpectedOpeningMessage());
  EXPECT_TRUE(outcome.refusedAfterOpen);
  EXPECT_FALSE(outcome.addToRecentList);
  // The new-document step after the refusal...
  EXPECT_EQ(d.title, "Untitled");
  EXPECT_TRUE(d.pathName.empty());
  EXPECT_FALSE(d.modified);
  // ...and nothing else: neither the bytes nor the snapshot of the refused load.
  EXPECT_EQ(d.toolPathBuffer, before.toolPathBuffer);
  EXPECT_EQ(d.toolPathLength, before.toolPathLength);
  EXPECT_EQ(d.startHeights, before.startHeights);
  EXPECT_TRUE(d.startHeights.empty());
  EXPECT_EQ(d.workpiece.heights, before.workpiece.heights);
  EXPECT_EQ(d.profile, before.profile);
  EXPECT_EQ(d.workpieceUncut, 0);
}

TEST_F(LoadTest, LoadOfANewToolPathTakesTheSnapshotOfTheCutWorkpiece) {
  ASSERT_TRUE(Load("first.prn", ";;^IN;" + Body()).result.ok);
  EXPECT_TRUE(d.startHeights.empty());  // the workpiece was uncut
  Cut(3.0f);
  ASSERT_TRUE(Load("second.prn", ";IN;" + Body()).result.ok);
  ASSERT_EQ(d.startHeights.size(), d.workpiece.heights.size());
  EXPECT_FLOAT_EQ(d.startHeights[0], 497.0f);
  EXPECT_EQ(d.startMatZ, 2000);
}

TEST_F(LoadTest, LoadOfAToolPathKeepsTheGridWhereItWas) {
  ASSERT_TRUE(Load("first.prn", ";;^IN;" + Body()).result.ok);
  Cut(3.0f);
  const float* storage = d.workpiece.heights.data();
  ASSERT_TRUE(Load("second.prn", ";IN;" + Body()).result.ok);
  EXPECT_EQ(d.workpiece.heights.data(), storage);
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 497.0f);
}

TEST_F(LoadTest, DocumentOverloadShowsTheMessage) {
  ScriptedPrompts prompts;
  LoadOutcome outcome = LoadFile(doc, folder.Write("bad.prn", "IN;" + Body()), context, prompts);
  EXPECT_FALSE(outcome.result.ok);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], UnexpectedOpeningMessage());
  EXPECT_EQ(prompts.icons[0], MessageIcon::kExclamation);
  prompts.messages.clear();
  EXPECT_TRUE(LoadFile(doc, folder.Write("good.prn", ";;^IN;" + Body()), context, prompts).result.ok);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LoadTest, LenientSettingAcceptsAnyStreamWithACommandSet) {
  EXPECT_FALSE(LenientSettingOn(store));
  store.SetInt("OPTION", "LENIENT", 1);
  EXPECT_TRUE(LenientSettingOn(store));

  struct Case {
    const char* what;
    std::string text;
    bool lenient;
    bool accepted;
  };
  const Case cases[] = {
      {"plotter without opening", "in;pa0,0;pd100,100;" + Body(), false, false},
      {"plotter without opening, lenient", "in;pa0,0;pd100,100;" + Body(), true, true},
      // Short enough that its first byte announces a longer leading string.
      {"short plotter, lenient", "in;pa0,0;pd9,9;", true, true},
      {"short plotter", "in;pa0,0;pd9,9;", false, false},
      {"no command set, lenient", "g90\ng01 x10 y10\n" + std::string(80, '\n'), true, false},
      {"nc, lenient", "%\ng90\ng01x1\n" + std::string(40, '\n'), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context.lenient = c.lenient;
    LoadOutcome outcome = Load("path.prn", c.text);
    EXPECT_EQ(outcome.result.ok, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(outcome.result.message, UnexpectedOpeningMessage());
    }
    if (c.accepted) {
      EXPECT_EQ(d.toolPathSize, static_cast<int32_t>(c.text.size()));
    }
  }
}

TEST_F(LoadTest, ShortFilesGoOnToTheToolPathChecks) {
  // Each is shorter than its first byte's value plus one, so its leading string cannot be read.
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {";;^IN;V 5;Z800,600,0;", true},  // ';' is 59: 60 bytes would be needed
      {";;^IN;PA0,0;", true},          {"%\ng90\nx1\n", true}, {"in;pa0,0;pd9,9;", false},  // no accepted opening
      {"\x1bZerant Kelvora", false},  // a signature cut short is no configuration either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadOutcome outcome = Load("short.prn", c.text);
    EXPECT_EQ(outcome.result.ok, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(d.toolPathSize, static_cast<int32_t>(c.text.size()));
      EXPECT_EQ(d.configLoaded, 0);
    } else {
      EXPECT_EQ(outcome.result.message, UnexpectedOpeningMessage());
      EXPECT_TRUE(outcome.refusedAfterOpen);
    }
  }
}

TEST_F(LoadTest, HandOverFileIsDeletedAndNotRemembered) {
  for (const char* name : {"$KELVORA.TMP", "$kelvora.Tmp"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, ";;^IN;" + Body());
    LoadOutcome outcome = LoadFile(path, context, d);
    EXPECT_TRUE(outcome.result.ok);
    EXPECT_FALSE(outcome.addToRecentList);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(d.title, name);
  }
  // Only a successful load removes it.
  const std::string refused = folder.Write("$Kelvora.tmp", "IN;" + Body());
  EXPECT_FALSE(LoadFile(refused, context, d).result.ok);
  EXPECT_TRUE(std::filesystem::exists(refused));
  // Another name stays and is remembered.
  const std::string kept = folder.Write("KELVORA.TMP", ";;^IN;" + Body());
  EXPECT_TRUE(LoadFile(kept, context, d).addToRecentList);
  EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(LoadTest, FileSystemFailuresNameTheFileAndChangeNothing) {
  ASSERT_TRUE(Load("first.prn", ";;^IN;" + Body()).result.ok);
  d.modified = true;
  const DocumentData before = d;
  const std::string missing = (folder.path() / "missing.prn").string();
  LoadOutcome outcome = LoadFile(missing, context, d);
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(outcome.result.message, missing + " was not found.");
  EXPECT_FALSE(outcome.refusedAfterOpen);
  EXPECT_EQ(d.title, before.title);
  EXPECT_EQ(d.pathName, before.pathName);
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(d.toolPathBuffer, before.toolPathBuffer);

  std::filesystem::create_directory(folder.path() / "folder.prn");
  outcome = LoadFile((folder.path() / "folder.prn").string(), context, d);
  EXPECT_EQ(outcome.result.message, (folder.path() / "folder.prn").string() + " contains an invalid path.");

  // A device without end is read only up to the bound for files that declare no size.
  outcome = LoadFile("/dev/zero", context, d);
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(outcome.result.message, "Failed to open document.");
  EXPECT_EQ(d.toolPathBuffer, before.toolPathBuffer);
}

TEST_F(LoadTest, AnEmptyFileOpensAsAnEmptyToolPath) {
  // The title names the empty file, so the document must not go on holding (and Redo must not
  // cut again) the tool path opened before it.
  ASSERT_TRUE(Load("first.prn", ";;^IN;" + Body()).result.ok);
  Cut(2.0f);
  const DocumentData before = d;
  LoadOutcome outcome = Load("empty.prn", "");
  EXPECT_TRUE(outcome.result.ok);
  EXPECT_TRUE(outcome.addToRecentList);
  EXPECT_EQ(d.pathName, (folder.path() / "empty.prn").string());
  EXPECT_EQ(d.title, "empty.prn");
  EXPECT_EQ(d.ToolPathCommands(), nullptr);
  EXPECT_EQ(d.toolPathLength, 0);
  EXPECT_EQ(d.toolPathSize, 0);
  EXPECT_EQ(d.configLoaded, 0);
  EXPECT_EQ(d.workpieceResized, 0);
  // The workpiece stays as it was cut, and is what Redo would return to.
  EXPECT_EQ(d.workpiece.heights, before.workpiece.heights);
  EXPECT_EQ(d.startHeights, before.workpiece.heights);
}

TEST_F(LoadTest, TruncatedConfigurationIsRefused) {
  const std::string signature = "Zerant Kelvora Document 090";
  const DocumentData before = d;
  LoadOutcome outcome = Load("cut.kvd", static_cast<char>(signature.size()) + signature + "\x5e");
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(FirstLine(outcome.result.message), kUnexpected);
  EXPECT_EQ(d.workpiece.heights, before.workpiece.heights);
  EXPECT_EQ(d.configLoaded, before.configLoaded);
}

TEST_F(LoadTest, ConfigurationIsHandedToItsReader) {
  ASSERT_TRUE(Load("first.prn", ";;^IN;" + Body()).result.ok);
  Cut(2.0f);
  d.objR = 77;
  const std::vector<char> bytes = EncodeConfiguration(d);
  d.objR = 0;
  for (float& h : d.workpiece.heights) h = 1.0f;
  LoadOutcome outcome = Load("saved.kvd", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(outcome.result.ok);
  EXPECT_EQ(d.configLoaded, 1);
  EXPECT_EQ(d.objR, 77);
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 498.0f);
  EXPECT_EQ(d.title, "saved.kvd");
  EXPECT_TRUE(outcome.addToRecentList);
}

class HeaderLoadTest : public LoadTest {
 protected:
  void SetUp() override {
    // As after a Workpiece Setup of the default 40 x 30 x 20 mm block.
    d.workpiece.matZ = 800;
    Cut(1.0f);
  }
};

TEST_F(HeaderLoadTest, SameGridKeepsTheCutWorkpiece) {
  // 20.05 mm gives 802 steps, whose even top height at scale 4 is that of 800.
  const std::string text = Header("SIZE 40, 30, 20.05\r\nDOC_NAME part\r\n") + ";;^IN;" + Body();
  ASSERT_TRUE(Load("same.prn", text).result.ok);
  EXPECT_EQ(d.workpieceResized, 0);
  EXPECT_EQ(d.workpiece.matZ, 800);
  EXPECT_EQ(d.workpiece.matX, 402);
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 499.0f);
  EXPECT_FLOAT_EQ(d.profile.materialSizeZ, 20.05f);
  // The header is read before the buffer is upper-cased, the header text included.
  EXPECT_EQ(d.profile.docName, "part");
  EXPECT_NE(std::string(d.toolPathBuffer.begin(), d.toolPathBuffer.end()).find("DOC_NAME PART"), std::string::npos);
  EXPECT_GT(d.toolPathStart, 0);
  EXPECT_EQ(d.toolPathLength, static_cast<int32_t>(text.size()) - d.toolPathStart);
  EXPECT_EQ(std::string(d.ToolPathCommands(), 6), ";;^IN;");
}

TEST_F(HeaderLoadTest, NewWorkpieceOrOtherSizeRedimensions) {
  struct Case {
    const char* what;
    std::string keys;
    int32_t scale, matX, matY, matZ;
  };
  const Case cases[] = {
      {"NEWWORKPIECE", "SIZE 40, 30, 20\r\nNEWWORKPIECE 1\r\n", 4, 402, 302, 800},
      // g = 40 * 80 / 768 = 4.17: scale 5.
      {"larger block", "SIZE 80, 30, 10\r\n", 5, 642, 242, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySettingsStore fresh;
    CKelvoraDoc other(fresh);
    other.EditData().workpiece.matZ = 800;
    LoadOutcome outcome =
        LoadFile(folder.Write("h.prn", Header(c.keys) + ";;^IN;" + Body()), context, other.EditData());
    ASSERT_TRUE(outcome.result.ok);
    EXPECT_EQ(other.data().workpieceResized, 1);
    EXPECT_EQ(other.data().workpiece.scale, c.scale);
    EXPECT_EQ(other.data().workpiece.matX, c.matX);
    EXPECT_EQ(other.data().workpiece.matY, c.matY);
    EXPECT_EQ(other.data().workpiece.matZ, c.matZ);
  }
}

// A header whose size has a side of 0 or below, or whose grid cannot be allocated, refuses
// the file; the document keeps its workpiece.
TEST_F(HeaderLoadTest, ImpossibleWorkpiecesAreRefused) {
  const struct {
    const char* keys;
    std::string message;
  } cases[] = {
      {"SIZE=-1,30,20\r\n", "The workpiece size -1 x 30 x 20 mm is not possible: each side must be above 0 mm."},
      {"SIZE 40, 0, 20\r\n", "The workpiece size 40 x 0 x 20 mm is not possible: each side must be above 0 mm."},
      {"SIZE 40, 30, -1e11\r\n",
       "The workpiece size 40 x 30 x -1e+11 mm is not possible: each side must be above 0 mm."},
      // 393700 steps per mm over a metre: even at the largest scale the grid is beyond the limit.
      {"RESO 9999999\r\nSIZE 1000, 1000, 20\r\n",
       "A workpiece of 196852 x 196852 cells is larger than the largest grid of 268435456 cells (2^28).\n"
       "At this resolution and scale a block of up to 83.22 x 83.22 mm fits."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const DocumentData before = d;
    LoadOutcome outcome = Load("h.prn", Header(c.keys) + ";;^IN;" + Body());
    EXPECT_FALSE(outcome.result.ok);
    EXPECT_EQ(outcome.result.message, c.message);
    EXPECT_EQ(d.workpiece.matX, before.workpiece.matX);
    EXPECT_EQ(d.workpiece.matZ, before.workpiece.matZ);
    EXPECT_EQ(d.workpiece.heights, before.workpiece.heights);
    EXPECT_EQ(d.profile.materialSizeX, before.profile.materialSizeX);
  }
}

TEST_F(HeaderLoadTest, NewWorkpieceBelongsToItsOwnHeader) {
  ASSERT_TRUE(Load("a.prn", Header("SIZE 40, 30, 20\r\nNEWWORKPIECE 1\r\n") + ";;^IN;" + Body()).result.ok);
  EXPECT_EQ(d.workpieceResized, 1);
  ASSERT_TRUE(Load("b.prn", Header("SIZE 40, 30, 20\r\n") + ";;^IN;" + Body()).result.ok);
  EXPECT_EQ(d.workpieceResized, 0);
}

TEST_F(HeaderLoadTest, SpecialModeDoesNotRedimension) {
  context.specialMode = true;
  ASSERT_TRUE(Load("h.prn", Header("SIZE 80, 30, 10\r\n") + "anything" + Body()).result.ok);
  EXPECT_EQ(d.workpieceResized, 0);
  EXPECT_EQ(d.workpiece.matX, 402);
  EXPECT_FLOAT_EQ(d.profile.materialSizeX, 80.0f);
}

TEST_F(HeaderLoadTest, HeaderSkipsTheOpeningCheck) {
  ASSERT_TRUE(Load("h.prn", Header("SIZE 40, 30, 20\r\n") + "in;" + Body()).result.ok);
}

}  // namespace
}  // namespace kelvora
