#include "sim/integrated_header.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace kelvora {
namespace {

constexpr const char* kHeaderLine = "ZERANT INTEGRATED TOOL PATH DATA\r\n";

// Reads from a heap copy of exactly the text's bytes (no terminating NUL), so that a read
// past the end shows up under the address sanitizer.
class HeaderTest : public ::testing::Test {
 protected:
  int32_t Read(const std::string& text) {
    auto bytes = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), bytes.get());
    return ReadIntegratedHeader(bytes.get(), static_cast<int32_t>(text.size()), profile);
  }
  int32_t ReadKeys(const std::string& keys) { return Read(kHeaderLine + keys + "END OF HEADER\r\n;;^IN;"); }

  CuttingProfile profile;
};

TEST_F(HeaderTest, RecognisesOnlyTheExactHeaderLine) {
  const struct {
    std::string text;
    bool header;
  } cases[] = {
      {"ZERANT INTEGRATED TOOL PATH DATA\r\nEND OF HEADER\r\nZ", true},
      {"zerant integrated tool path data\nend of header\nZ", true},
      {"ZERANT INTEGRATED TOOL PATH DATA \r\nEND OF HEADER\r\nZ", false},
      {" ZERANT INTEGRATED TOOL PATH DATA\r\nEND OF HEADER\r\nZ", false},
      {"\r\nZERANT INTEGRATED TOOL PATH DATA\r\nEND OF HEADER\r\nZ", false},
      {"ZERANT INTEGRATED TOOL PATH DAT", false},
      {";;^IN;Z0,0,0;", false},
  };
  for (const auto& c : cases) {
    profile.appName = "old";
    int32_t start = Read(c.text);
    EXPECT_EQ(start, c.header ? static_cast<int32_t>(c.text.size()) - 1 : 0) << c.text;
    EXPECT_EQ(profile.appName, "") << "header strings are cleared for every file";
  }
}

TEST_F(HeaderTest, CommandsStartAfterTheWholeLineBreakRun) {
  std::string text = std::string(kHeaderLine) + "APP_NAME\tCAM\n\n\rEND OF HEADER\r\n\r\n\x1a;;^IN;";
  EXPECT_EQ(Read(text), static_cast<int32_t>(text.find(";;^IN;")));
  EXPECT_EQ(profile.appName, "");  // a tab ends the line, so the key has no value
}

TEST_F(HeaderTest, EndsAtTheEndOfTheBytes) {
  std::string noEnd = std::string(kHeaderLine) + "APP_NAME Mill\r\nTOOL_DIA 4";
  EXPECT_EQ(Read(noEnd), static_cast<int32_t>(noEnd.size()));
  EXPECT_EQ(profile.appName, "Mill");
  EXPECT_EQ(profile.toolDiameter, 4.0f);

  std::string openTool = std::string(kHeaderLine) + "BEGIN_TOOL\r\n0,0;\r\n1,2;";
  EXPECT_EQ(Read(openTool), static_cast<int32_t>(openTool.size()));
  EXPECT_EQ(profile.toolProfileText, "0,0;\r\n1,2;\r\n");

  EXPECT_EQ(Read(kHeaderLine), static_cast<int32_t>(std::string(kHeaderLine).size()));
  EXPECT_EQ(ReadIntegratedHeader(nullptr, 0, profile), 0);
}

TEST_F(HeaderTest, KeySeparatorsAndValueLengths) {
  ReadKeys(
      "APP_NAME=CAM One\r\n"
      "DOC_NAME = part 7 \r\n"
      "material  ==  Wax\r\n"
      "MACHINE\r\n"
      "UNKNOWN_KEY 12\r\n"
      "=orphan value\r\n");
  EXPECT_EQ(profile.appName, "CAM One");
  EXPECT_EQ(profile.docName, "part 7 ");
  EXPECT_EQ(profile.materialName, "Wax");
  EXPECT_EQ(profile.machineName, "");

  std::string longName(60, 'n');
  ReadKeys("DOC_NAME " + longName + "\r\nTOOL_DIA 1.234567890123456789\r\nRESO 25400000\r\n");
  EXPECT_EQ(profile.docName, std::string(31, 'n'));
  EXPECT_FLOAT_EQ(profile.toolDiameter, 1.2345678901234f);
  EXPECT_EQ(profile.resolution, 2540000);  // seven characters kept
}

TEST_F(HeaderTest, LinesAreCutAtEightyCharacters) {
  // The key line's value ends at the line window; what lies beyond it is skipped, not read
  // as a line of its own.
  std::string line = "APP_NAME " + std::string(71, ' ') + "XYZ TOOL_DIA 7";
  ASSERT_EQ(line.size(), 80u + 14u);
  ReadKeys(line + "\r\n");
  EXPECT_EQ(profile.appName, "");
  EXPECT_EQ(profile.toolDiameter, 3.0f);

  std::string longKey(40, 'K');
  ReadKeys(longKey + " 5\r\nTOOL_DIA 8\r\n");
  EXPECT_EQ(profile.toolDiameter, 8.0f);
}

TEST_F(HeaderTest, ToolLimits) {
  const struct {
    const char* line;
    float toolDiameter, tipDiameter, tipAngle;
  } cases[] = {
      {"TOOL_DIA 150", 100.0f, 0.32f, 24.2f}, {"TOOL_DIA 6.35", 6.35f, 0.32f, 24.2f},
      {"TIP_ANGLE 95", 3.0f, 0.32f, 89.0f},   {"TIP_ANGLE 0", 3.0f, 0.32f, 0.1f},
      {"TIP_ANGLE -5", 3.0f, 0.32f, 0.1f},    {"TIP_ANGLE 89", 3.0f, 0.32f, 89.0f},
      {"TIP_DIA 100", 3.0f, 99.99f, 24.2f},   {"TIP_DIA 0", 3.0f, 0.1f, 24.2f},
      {"TIP_DIA 0.5", 3.0f, 0.5f, 24.2f},     {"tool_dia abc", 3.0f, 0.32f, 24.2f},
      {"TIP_ANGLE", 3.0f, 0.32f, 24.2f},
  };
  for (const auto& c : cases) {
    profile = CuttingProfile();
    ReadKeys(std::string(c.line) + "\r\n");
    EXPECT_EQ(profile.toolDiameter, c.toolDiameter) << c.line;
    EXPECT_EQ(profile.tipDiameter, c.tipDiameter) << c.line;
    EXPECT_EQ(profile.tipAngle, c.tipAngle) << c.line;
  }
}

TEST_F(HeaderTest, SizeAndOriginTriples) {
  const struct {
    const char* line;
    float sizeX, sizeY, sizeZ, originX, originY, originZ;
  } cases[] = {
      {"SIZE 50, 60, 10", 50, 60, 10, 1, 2, 3},
      {"SIZE 50, 60", 50, 60, 20, 1, 2, 3},
      {"SIZE 5000, 60, -2", 1000, 60, -2, 1, 2, 3},
      {"SIZE x", 40, 30, 20, 1, 2, 3},
      {"ORIGIN 5, 5", 40, 30, 20, 5, 5, 0},
      {"ORIGIN 5 5 5", 40, 30, 20, 5, 0, 0},
      {"ORIGIN", 40, 30, 20, 0, 0, 0},
      {"ORIGIN -2000, 1500, 0.5", 40, 30, 20, -1000, 1000, 0.5f},
  };
  for (const auto& c : cases) {
    profile = CuttingProfile();
    profile.originX = 1, profile.originY = 2, profile.originZ = 3;
    ReadKeys(std::string(c.line) + "\r\n");
    EXPECT_EQ(profile.materialSizeX, c.sizeX) << c.line;
    EXPECT_EQ(profile.materialSizeY, c.sizeY) << c.line;
    EXPECT_EQ(profile.materialSizeZ, c.sizeZ) << c.line;
    EXPECT_EQ(profile.originX, c.originX) << c.line;
    EXPECT_EQ(profile.originY, c.originY) << c.line;
    EXPECT_EQ(profile.originZ, c.originZ) << c.line;
  }
}

TEST_F(HeaderTest, IntegerKeys) {
  ReadKeys("TOOL 3\r\nRESO 2540\r\nNEWWORKPIECE 1\r\n");
  EXPECT_EQ(profile.toolKind, kCustomTool);
  EXPECT_EQ(profile.resolution, 2540);
  EXPECT_EQ(profile.newWorkpiece, 1);
  ReadKeys("TOOL two\r\nRESO 0\r\nRESO -1016\r\n");
  EXPECT_EQ(profile.toolKind, kCustomTool);
  EXPECT_EQ(profile.resolution, 2540);
}

TEST_F(HeaderTest, AccelerationDistanceOrder) {
  const float computed = 1016.0f * 100.0f / (0.5f * 248920.0f);
  const struct {
    const char* keys;
    float distance;
  } cases[] = {
      {"ACCEL 0.5\r\nVSMAX 10\r\n", computed},
      {"MACHINE km-a 3\r\n", 367.34692f},
      {"MACHINE Other mill\r\n", 0.0f},
      {"ACCEL 0.5\r\nVSMAX 10\r\nMACHINE KM-B\r\n", computed},
      {"MACHINE KM-B\r\nACCEL 0.5\r\nVSMAX 10\r\n", computed},
      {"MACHINE KM-B\r\nMACHINE KM-A\r\n", 45.918365f},
      {"VSMAX 10\r\nMACHINE KM-B\r\n", 45.918365f},
      {"ACCEL 0\r\nVSMAX 10\r\nMACHINE KM-B\r\n", 45.918365f},
      {"VSMAX 10\r\nACCEL 0.5\r\nRESO 2540\r\n", 2540.0f * 100.0f / (0.5f * 248920.0f)},
  };
  for (const auto& c : cases) {
    profile = CuttingProfile();
    ReadKeys(c.keys);
    EXPECT_FLOAT_EQ(profile.accelDistance, c.distance) << c.keys;
  }
  // A distance left by an earlier file does not keep this header's machine from being looked
  // up; without a machine or acceleration keys it stays.
  const struct {
    const char* keys;
    float before;
    float distance;
  } later[] = {
      {"MACHINE KM-A\r\n", 45.918365f, 367.34692f},
      {"MACHINE Other mill\r\n", 367.34692f, 0.0f},
      {"ACCEL 0.5\r\nVSMAX 10\r\nMACHINE KM-A\r\n", 45.918365f, computed},
      {"TOOL 1\r\n", 45.918365f, 45.918365f},
  };
  for (const auto& c : later) {
    profile = CuttingProfile();
    profile.accelDistance = c.before;
    ReadKeys(c.keys);
    EXPECT_FLOAT_EQ(profile.accelDistance, c.distance) << c.keys << " after " << c.before;
  }
  // The machine name is cut to 31 characters before the lookup.
  profile = CuttingProfile();
  ReadKeys("MACHINE KM-A with a name much longer than the field\r\n");
  EXPECT_EQ(profile.machineName, "KM-A with a name much longer th");
  EXPECT_EQ(profile.accelDistance, 367.34692f);
}

TEST_F(HeaderTest, CustomToolBlock) {
  profile.toolProfileText = "old";
  int32_t start = ReadKeys(
      "BEGIN_TOOL\r\n"
      "0,0;\r\n"
      "end_tool\r\n"
      "1.5,2; \r\n"
      "END_TOOL\r\n"
      "TOOL 3\r\n");
  EXPECT_EQ(profile.toolProfileText, "0,0;\r\nend_tool\r\n1.5,2; \r\n");
  EXPECT_EQ(profile.toolKind, kCustomTool);
  EXPECT_GT(start, 0);
}

TEST_F(HeaderTest, AnyBytesAfterTheHeaderLineStayInside) {
  std::mt19937 random(11);
  const std::string pieces[] = {"BEGIN_TOOL", "END_TOOL", "END OF HEADER", "SIZE",     "ORIGIN",      "=", " ",
                                "\r\n",       "\n",       "1.5,",          "TOOL_DIA", "MACHINE KM-A"};
  for (int round = 0; round < 200; ++round) {
    std::string text = kHeaderLine;
    for (int i = random() % 12; i > 0; --i) {
      text += random() % 3 == 0 ? std::string(1, static_cast<char>(random())) : pieces[random() % std::size(pieces)];
    }
    int32_t start = Read(text);
    EXPECT_GE(start, 0);
    EXPECT_LE(start, static_cast<int32_t>(text.size()));
  }
}

}  // namespace
}  // namespace kelvora
