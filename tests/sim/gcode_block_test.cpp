// The two readers of a standard G-code line: the plain-word reader that most lines of a CAM
// program take, and the full reader every other line falls back on. Where the plain reader
// takes a line, its block must be the full reader's to the bit.

#include "sim/gcode/gcode_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "sim/gcode/gcode_expression.h"
#include "sim/gcode/gcode_line_reader.h"
#include "sim/gcode/gcode_parameters.h"

namespace kelvora::gcode {
namespace {

class NoPredefined : public PredefinedValues {
 public:
  bool Predefined(std::string_view, double&) const override { return false; }
  void BeforeReading(int32_t) override {}
};

class GcodeLineReaders : public ::testing::Test {
 protected:
  GcodeLineReaders() {
    parameters.SetNumbered(1, 4.0);
    parameters.SetNamed("_A", 2.5);
  }
  Parameters parameters;
  NoPredefined predefined;
  ExpressionReader expressions{parameters, predefined};
  BlockParser parser{expressions};
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything a block says, each value to the bit (so -0 is not 0).
::testing::AssertionResult SameBlock(const Block& a, const Block& b) {
  if (a.words != b.words || a.gCount != b.gCount || a.mCount != b.mCount || a.settingCount != b.settingCount ||
      a.percent != b.percent || a.isOword != b.isOword || a.lateLineNumber != b.lateLineNumber ||
      a.otherAxes != b.otherAxes || a.hasPolarRadius != b.hasPolarRadius || a.hasPolarAngle != b.hasPolarAngle) {
    return ::testing::AssertionFailure() << "the blocks hold different words or codes";
  }
  for (int32_t i = 0; i < 26; ++i) {
    if (((a.words >> i) & 1u) != 0 && !SameBits(a.value[i], b.value[i])) {
      return ::testing::AssertionFailure()
             << static_cast<char>('A' + i) << " is " << a.value[i] << " against " << b.value[i];
    }
  }
  for (int32_t i = 0; i < a.gCount; ++i) {
    if (a.gCodes[i] != b.gCodes[i]) return ::testing::AssertionFailure() << "G codes differ";
  }
  for (int32_t i = 0; i < a.mCount; ++i) {
    if (a.mCodes[i] != b.mCodes[i]) return ::testing::AssertionFailure() << "M codes differ";
  }
  return ::testing::AssertionSuccess();
}

struct LineCase {
  std::string_view line;
  bool plain;  // the plain reader takes it
};

TEST_F(GcodeLineReaders, ThePlainReaderGivesTheFullReadersBlockOrLeavesTheLineToIt) {
  using namespace std::string_view_literals;
  const LineCase cases[] = {
      {"X1 Y2 Z3", true},
      {"G1 X-1.5 Y.5 Z5.", true},
      {"G1X1.Y2.Z-3.F200", true},
      {"X-.5 Y-0 Q-0", true},
      {"", true},
      {"   ", true},
      {"\t X1\tY2 \t", true},
      {"/X1 Y2", true},
      {"/ N10 X1", true},
      {"N10 G0 X0", true},
      {"N10G0X0", true},
      {"N1.5 X1", true},
      {"G59.1 G90.1 G1.5", true},
      {"M3 S1000 T1 M6", true},
      {"H1 D2 P3 L4 R5 I6 J7 K8", true},
      {"A1 B2 X3", true},
      {"X00012.5000 Y0000", true},
      {"X123456789.123456789 Y12345678.1234567890", true},  // 18 and 19 digits
      {"X0000000000000000001.5 Y-0000.00000000000000000", true},
      {"X0.0000000000000000000001234", true},  // more than 19 digits after the point
      {"X1234567890.123456789012", true},      // more than 19 significant digits
      {"F1000000000000000", true},             // the largest value a word may have
      {"F1000000000000001", false},            // too large: the full reader's fault
      {"X12345678901234567890", false},        // too large as well
      {"G1.05", false},                        // no such G code
      {"M3.5", false},                         // no such M code
      {"X1 X2", false},                        // two X words
      {"G0 N10 X0", false},                    // a line number after other words
      {"N-5 X1", false},                       // a line number needs digits
      {"N X1", false},                         //
      {"X 1", false},                          // blanks between a letter and its number
      {"X1 0", false},                         // and inside a number
      {"X1. 5", false},                        //
      {"X- 1", false},                         //
      {"X1.5.5", false},                       // a second point
      {"X1 (comment) Y2", false},              // comments
      {"(only a comment)", false},             //
      {"X1 Y2 (unclosed", false},              //
      {"X1 ; the rest", false},                //
      {"X1;Y2", false},                        //
      {"X+1", false},                          // a sign only the expression reader takes
      {"X--1", false},                         //
      {"X.", false},                           // a point without digits
      {"X-", false},                           //
      {"X", false},                            //
      {"X1E3", true},                          // G-code has no exponents: an E word (of M67 and M68)
      {"X1e3", false},                         // lower case, which the loader upper-cases
      {"g1 x1", false},                        //
      {"X#1", false},                          // parameters and expressions
      {"X[1+2] Y#<_A>", false},                //
      {"#1=5 X1", false},                      //
      {"O100 SUB", false},                     // O words
      {"N10 O100 CALL", false},                //
      {"%", false},                            //
      {"@1 ^2", false},                        // polar coordinates
      {"X1\rY2", false},                       // a carriage return inside the line
      {"X1 Y2\r", false},                      //
      {"X1\0Y2"sv, false},                     // a NUL byte
      {"E1 X2", true},
      {"X1 Q2 V3 U4 W5 C6", true},
      {"X1 O5", false},  // an O word must begin its line
      {"X1 %", false},   //
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line \"" << std::string(c.line) << "\"");
    const char* begin = c.line.data();
    const char* end = begin + c.line.size();
    Block plain, full, either;
    const bool plainTook = parser.ParsePlain(begin, end, plain);
    EXPECT_EQ(plainTook, c.plain);
    const bool fullRead = parser.ParseFully(begin, end, full);
    const std::string fullError = fullRead ? std::string() : parser.error();
    if (plainTook) {
      EXPECT_TRUE(fullRead) << fullError;
      EXPECT_TRUE(SameBlock(plain, full));
    }
    // Parse, which tries the plain reader first, reads every line as the full reader does.
    const bool read = parser.Parse(begin, end, either);
    EXPECT_EQ(read, fullRead);
    if (read && fullRead) {
      EXPECT_TRUE(SameBlock(either, full));
    } else if (!read && !fullRead) {
      EXPECT_EQ(parser.error(), fullError);
    }
  }
}

// A line read in one pass ends where LineAt finds its end; a lone carriage return, which
// LineAt may take for a line end, is left to LineAt and the full reader.
TEST_F(GcodeLineReaders, ThePlainReaderFindsTheLineEndsLineAtFinds) {
  const std::string text = "X1 Y2\nX3\r\nX4 \r\n\nX5\rX6\nX7";
  const char* data = text.data();
  const auto length = static_cast<int32_t>(text.size());
  int32_t plainLines = 0;
  for (int32_t offset = 0; offset < length;) {
    SCOPED_TRACE(::testing::Message() << "line at " << offset);
    const ProgramLine line = LineAt(data, length, offset);
    Block block;
    const char* lineEnd = nullptr;
    const char* next = nullptr;
    if (parser.ParsePlainLine(data + offset, data + length, block, lineEnd, next)) {
      ++plainLines;
      EXPECT_EQ(lineEnd - data, line.end);
      EXPECT_EQ(next - data, line.next);
    } else {
      // Only the line that a lone carriage return ends.
      EXPECT_EQ(text.substr(static_cast<size_t>(offset), 3), "X5\r");
    }
    offset = line.next;
  }
  EXPECT_EQ(plainLines, 6);
}

}  // namespace
}  // namespace kelvora::gcode
