#pragma once
// One line of standard G-code read into a block: its words with their values (expressions
// evaluated with the parameters as they were before the line), its G and M codes, the
// parameter settings that take effect once the whole line has been read, or the head of an
// O-word command (label and keyword; its bracketed values are read when it executes). A
// Block is reused from line to line and holds everything in fixed arrays.

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/gcode/gcode_expression.h"
#include "sim/gcode/gcode_line_reader.h"

namespace kelvora::gcode {

enum class OwordKind : uint8_t {
  kNone,  // a bare program number ("O1000"): nothing to do
  kSub,
  kEndSub,
  kCall,
  kReturn,
  kDo,
  kWhile,
  kEndWhile,
  kIf,
  kElseIf,
  kElse,
  kEndIf,
  kRepeat,
  kEndRepeat,
  kBreak,
  kContinue,
};

// The label and keyword of an O-word line.
struct OwordHead {
  OwordKind kind = OwordKind::kNone;
  int32_t number = -1;         // O100: 100; -1 for a named label
  std::string_view name;       // O<name>: the name, in the caller's buffer
  const char* rest = nullptr;  // the bytes after the keyword (bracketed values), up to the line end
};

// Reads the O-word at the cursor (on the 'O'). `buffer` holds a named label (kLongestName + 1
// characters). False with a message in `error` when the label or keyword is malformed.
bool ReadOwordHead(LineCursor& cursor, char* buffer, OwordHead& head, std::string& error);

// "O100" or "O<name>", for messages.
std::string OwordLabelText(const OwordHead& head);

inline constexpr int32_t kCodesPerLine = 16;
inline constexpr int32_t kSettingsPerLine = 50;

struct ParameterSetting {
  ParameterRef ref;
  double value = 0.0;
};

struct Block {
  // Words other than G, M, N and O: a bit per letter ('A' is bit 0) and their values.
  uint32_t words = 0;
  double value[26] = {};
  int32_t gCodes[kCodesPerLine] = {};  // ten times the code: G59.1 is 591
  int32_t gCount = 0;
  int32_t mCodes[kCodesPerLine] = {};
  int32_t mCount = 0;
  ParameterSetting settings[kSettingsPerLine];
  int32_t settingCount = 0;
  bool percent = false;  // the line holds only '%'
  bool isOword = false;
  bool lateLineNumber = false;  // an N word after other words (read only when lenient)
  uint32_t otherAxes = 0;       // A, B, C, U, V, W words read and passed over: a bit per letter
  // Polar coordinates of the end point in the XY plane: '@' the radius, '^' the angle in degrees.
  bool hasPolarRadius = false, hasPolarAngle = false;
  double polarRadius = 0.0, polarAngle = 0.0;
  OwordHead oword;

  bool Has(char letter) const { return (words >> (letter - 'A')) & 1u; }
  bool HasPolar() const { return hasPolarRadius || hasPolarAngle; }
  // X, Y, Z or a polar coordinate: the block says where to go.
  bool HasAxisWords() const { return Has('X') || Has('Y') || Has('Z') || HasPolar(); }
  double Value(char letter) const { return value[letter - 'A']; }
  bool HasG(int32_t code) const {
    for (int32_t i = 0; i < gCount; ++i)
      if (gCodes[i] == code) return true;
    return false;
  }
  bool HasM(int32_t code) const {
    for (int32_t i = 0; i < mCount; ++i)
      if (mCodes[i] == code) return true;
    return false;
  }
  // An empty line's block.
  void Clear() {
    words = 0;
    gCount = 0;
    mCount = 0;
    settingCount = 0;
    percent = false;
    isOword = false;
    lateLineNumber = false;
    otherAxes = 0;
    hasPolarRadius = false;
    hasPolarAngle = false;
  }

 private:
  friend class BlockParser;
  char names_[kSettingsPerLine + 1][kLongestName + 1];  // the last one for an O-word label
};

class BlockParser {
 public:
  explicit BlockParser(ExpressionReader& expressions) : expressions_(expressions) {}

  // Reads the line [begin, end) into `block`. False with error() set when it is malformed.
  bool Parse(const char* begin, const char* end, Block& block);
  // The two ways Parse reads a line. ParsePlain takes only lines of plain words (letter and
  // number, blanks between words, a leading '/' and N word) that the full reader reads
  // without a fault, and gives the same block; for any other line it returns false, leaving
  // error() alone or set, and the block for ParseFully to read again. ParseFully reads any
  // line (comments, expressions, parameters, O words, blanks inside numbers).
  bool ParsePlain(const char* begin, const char* end, Block& block);
  // ParsePlain of the line that starts at `begin`, which ends before `limit` at the first '\n'
  // or "\r\n": on success also where it ends (`lineEnd`, before the line end) and where the
  // next one starts, as LineAt finds them.
  bool ParsePlainLine(const char* begin, const char* limit, Block& block, const char*& lineEnd, const char*& next);
  bool ParseFully(const char* begin, const char* end, Block& block);
  const std::string& error() const { return error_; }
  // Lenient: an N word after other words labels nothing, as old files write it; otherwise it
  // is refused as the controller refuses it.
  void SetLenient(bool lenient) { lenient_ = lenient; }

 private:
  bool Fail(std::string message);
  bool ReadWord(LineCursor& cursor, char letter, Block& block);
  // Stores a word's value in the block, with the checks of its letter.
  bool StoreWord(char letter, double value, Block& block);
  bool ReadSetting(LineCursor& cursor, Block& block);

  ExpressionReader& expressions_;
  std::string error_;
  bool lenient_ = false;
};

}  // namespace kelvora::gcode
