#include "sim/gcode/gcode_block.h"

#include <array>
#include <cmath>

namespace kelvora::gcode {
namespace {

struct OwordKeyword {
  std::string_view text;
  OwordKind kind;
};
constexpr OwordKeyword kOwordKeywords[] = {
    {"SUB", OwordKind::kSub},
    {"ENDSUB", OwordKind::kEndSub},
    {"CALL", OwordKind::kCall},
    {"RETURN", OwordKind::kReturn},
    {"DO", OwordKind::kDo},
    {"WHILE", OwordKind::kWhile},
    {"ENDWHILE", OwordKind::kEndWhile},
    {"IF", OwordKind::kIf},
    {"ELSEIF", OwordKind::kElseIf},
    {"ELSE", OwordKind::kElse},
    {"ENDIF", OwordKind::kEndIf},
    {"REPEAT", OwordKind::kRepeat},
    {"ENDREPEAT", OwordKind::kEndRepeat},
    {"BREAK", OwordKind::kBreak},
    {"CONTINUE", OwordKind::kContinue},
};

// Words this reader knows besides G, M, N and O. D and H (compensation numbers) are read and
// have no effect; the others carry values of the commands.
constexpr std::string_view kValueWords = "DEFHIJKLPQRSTXYZ";
constexpr std::string_view kOtherAxes = "ABCUVW";
// Every letter a word may have, as a table by letter: looked up for every word of every line.
constexpr auto kKnownWord = [] {
  std::array<bool, 26> known{};
  for (char c : kValueWords) known[static_cast<size_t>(c - 'A')] = true;
  for (char c : kOtherAxes) known[static_cast<size_t>(c - 'A')] = true;
  for (char c : {'G', 'M', 'N'}) known[static_cast<size_t>(c - 'A')] = true;
  return known;
}();

// What the plain reader makes of a byte where a word begins: no word of its own (the end of
// the line, or something for the full reader), a word that holds a value and nothing else to
// check, or one that StoreWord checks (G, M and the other axes).
enum class PlainLetter : uint8_t { kNone, kValue, kChecked };
constexpr auto kPlainLetters = [] {
  std::array<PlainLetter, 256> kinds{};
  for (char c : kValueWords) kinds[static_cast<unsigned char>(c)] = PlainLetter::kValue;
  for (char c : kOtherAxes) kinds[static_cast<unsigned char>(c)] = PlainLetter::kChecked;
  kinds['G'] = kinds['M'] = PlainLetter::kChecked;
  return kinds;
}();

}  // namespace

bool ReadOwordHead(LineCursor& cursor, char* buffer, OwordHead& head, std::string& error) {
  head = OwordHead{};
  cursor.Skip();  // 'O'
  const char c = cursor.Peek();
  if (c == '<') {
    if (!ReadBracketedName(cursor, buffer, head.name)) {
      error = "an O-word name needs a closing '>'";
      return false;
    }
  } else if (IsDigit(c)) {
    int64_t number = 0;
    for (char d = cursor.Peek(); IsDigit(d); d = cursor.Peek()) {
      if (number < 100000000) number = number * 10 + (d - '0');
      cursor.Skip();
    }
    head.number = static_cast<int32_t>(number);
  } else {
    error = "an O word needs a number or a <name>";
    return false;
  }
  char keyword[10];
  size_t n = 0;
  for (char d = cursor.Peek(); IsLetter(d); d = cursor.Peek()) {
    if (n == sizeof keyword) {
      error = "unknown O-word command";
      return false;
    }
    keyword[n++] = d;
    cursor.Skip();
  }
  head.rest = cursor.position();
  if (n == 0) {
    // A program number such as "O1000 (PART)" names the program and does nothing.
    if (!head.name.empty() || !cursor.AtEnd()) {
      error = "an O word is followed by a command such as SUB, CALL, WHILE or IF";
      return false;
    }
    return true;
  }
  const std::string_view text(keyword, n);
  for (const OwordKeyword& k : kOwordKeywords) {
    if (k.text == text) {
      head.kind = k.kind;
      return true;
    }
  }
  error = "unknown O-word command \"" + std::string(text) + "\"";
  return false;
}

std::string OwordLabelText(const OwordHead& head) {
  if (head.number >= 0) return "O" + std::to_string(head.number);
  return "O<" + std::string(head.name) + ">";
}

bool BlockParser::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool BlockParser::Parse(const char* begin, const char* end, Block& block) {
  return ParsePlain(begin, end, block) || ParseFully(begin, end, block);
}

bool BlockParser::ParsePlain(const char* begin, const char* end, Block& block) {
  const char* lineEnd = nullptr;
  const char* next = nullptr;
  return ParsePlainLine(begin, end, block, lineEnd, next) && lineEnd == end;
}

bool BlockParser::ParsePlainLine(const char* begin, const char* limit, Block& block, const char*& lineEnd,
                                 const char*& next) {
  block.Clear();
  const char* p = begin;
  auto skipBlanks = [&] {
    while (p < limit && (*p == ' ' || *p == '\t')) ++p;
  };
  skipBlanks();
  if (p < limit && *p == '/') {
    ++p;
    skipBlanks();
  }
  if (p < limit && *p == 'N') {
    DecimalDigits ignored;
    const char* const taken = ignored.TakeFew(++p, limit);
    p = taken != nullptr ? taken : ignored.Take(p, limit);
    if (!ignored.digits) return false;
    skipBlanks();
  }
  // Each word ends at the line's end, at the next letter or at blanks before either; a blank
  // before more digits, a second point, a comment or an expression is the full reader's, as
  // are O words, polar words, unknown letters, an N word after others and a lone '\r'.
  for (;;) {
    if (p == limit) {
      lineEnd = next = p;
      return true;
    }
    const char letter = *p;
    const PlainLetter kind = kPlainLetters[static_cast<unsigned char>(letter)];
    if (kind == PlainLetter::kNone) {
      if (letter == '\n') {
        lineEnd = p;
        next = p + 1;
        return true;
      }
      if (letter == '\r' && p + 1 < limit && p[1] == '\n') {
        lineEnd = p;
        next = p + 2;
        return true;
      }
      return false;
    }
    ++p;
    const bool negative = p < limit && *p == '-';
    p += negative ? 1 : 0;
    DecimalDigits number;
    const char* const taken = number.TakeFew(p, limit);
    p = taken != nullptr ? taken : number.Take(p, limit);
    if (!number.digits) return false;
    skipBlanks();
    double value = number.Value();
    if (negative) value = -value;
    const auto index = static_cast<size_t>(letter - 'A');
    if (kind == PlainLetter::kValue) {
      // StoreWord's checks of these letters; a word they refuse is refused by the full
      // reader, with its message.
      const uint32_t bit = 1u << index;
      if (!std::isfinite(value) || std::fabs(value) > 1.0e15 || (block.words & bit) != 0) return false;
      block.words |= bit;
      block.value[index] = value;
    } else if (!StoreWord(letter, value, block)) {
      return false;
    }
  }
}

bool BlockParser::ParseFully(const char* begin, const char* end, Block& block) {
  block.Clear();
  LineCursor cursor(begin, end);
  // Block delete: the switch is off, so such a line runs like any other.
  if (cursor.Peek() == '/') cursor.Skip();
  if (cursor.Peek() == 'N') {
    cursor.Skip();
    double ignored = 0.0;
    if (!ReadUnsignedNumber(cursor, ignored)) return Fail("an N word needs a line number");
  }
  char c = cursor.Peek();
  if (c == 'O') {
    block.isOword = true;
    if (!ReadOwordHead(cursor, block.names_[kSettingsPerLine], block.oword, error_)) return false;
    if (cursor.unclosedComment()) return Fail("a comment lacks its closing ')'");
    return true;
  }
  if (c == '%') {
    cursor.Skip();
    if (!cursor.AtEnd()) return Fail("'%' stands alone on its line");
    block.percent = true;
    return true;
  }
  for (;;) {
    c = cursor.Peek();
    if (c == 0 && cursor.AtEnd()) break;
    if (IsLetter(c) || c == '@' || c == '^') {
      cursor.Skip();
      if (!ReadWord(cursor, c, block)) return false;
    } else if (c == '#') {
      if (!ReadSetting(cursor, block)) return false;
    } else if (c == 0) {
      return Fail("the line holds a NUL byte");
    } else {
      return Fail(std::string("unexpected character \"") + c + "\"");
    }
  }
  if (cursor.unclosedComment()) return Fail("a comment lacks its closing ')'");
  return true;
}

bool BlockParser::ReadWord(LineCursor& cursor, char letter, Block& block) {
  if (letter == 'O') return Fail("an O word must begin its line");
  // G, M, N, the value words and the other axes (refused later, as not simulated) by letter, in
  // a table; then the polar words.
  const bool known = IsLetter(letter) ? kKnownWord[static_cast<size_t>(letter - 'A')] : letter == '@' || letter == '^';
  if (!known) return Fail(std::string("unknown word \"") + letter + "\"");
  double value = 0.0;
  // Most words are plain numbers: read them without the expression reader.
  const char first = cursor.Peek();
  bool plain = false;
  if (IsDigit(first) || first == '.') {
    plain = ReadUnsignedNumber(cursor, value);
  } else if (first == '-') {
    const char* sign = cursor.position();
    cursor.Skip();
    plain = ReadUnsignedNumber(cursor, value);
    if (plain) {
      value = -value;
    } else {
      cursor.MoveTo(sign);
    }
  }
  if (!plain && !expressions_.ReadRealValue(cursor, value)) {
    return Fail(std::string("the ") + letter + " word: " + expressions_.error());
  }
  return StoreWord(letter, value, block);
}

bool BlockParser::StoreWord(char letter, double value, Block& block) {
  if (!std::isfinite(value) || std::fabs(value) > 1.0e15) {
    return Fail(std::string("the ") + letter + " word's value is too large");
  }
  switch (letter) {
    case '@':
    case '^': {
      bool& has = letter == '@' ? block.hasPolarRadius : block.hasPolarAngle;
      if (has) return Fail(std::string("two ") + letter + " words on one line");
      has = true;
      (letter == '@' ? block.polarRadius : block.polarAngle) = value;
      return true;
    }
    case 'G': {
      const double tenths = std::round(value * 10.0);
      if (std::fabs(value * 10.0 - tenths) > 0.001 || tenths < 0.0 || tenths > 10000.0) {
        return Fail("unknown G code");
      }
      if (block.gCount == kCodesPerLine) return Fail("too many G codes on one line");
      block.gCodes[block.gCount++] = static_cast<int32_t>(tenths);
      return true;
    }
    case 'M': {
      const double whole = std::round(value);
      if (std::fabs(value - whole) > 0.0001 || whole < 0.0 || whole > 10000.0) return Fail("unknown M code");
      if (block.mCount == kCodesPerLine) return Fail("too many M codes on one line");
      block.mCodes[block.mCount++] = static_cast<int32_t>(whole);
      return true;
    }
    case 'A':
    case 'B':
    case 'C':
    case 'U':
    case 'V':
    case 'W':
      // Axes a three-axis mill does not have: read, so that the line is checked, and passed over.
      if ((block.otherAxes >> (letter - 'A')) & 1u) return Fail(std::string("two ") + letter + " words on one line");
      block.otherAxes |= 1u << (letter - 'A');
      return true;
    case 'N':
      if (!lenient_) return Fail("an N word (a line number) must begin its line");
      block.lateLineNumber = true;
      return true;
    default:
      break;
  }
  if (block.Has(letter)) return Fail(std::string("two ") + letter + " words on one line");
  block.words |= 1u << (letter - 'A');
  block.value[letter - 'A'] = value;
  return true;
}

bool BlockParser::ReadSetting(LineCursor& cursor, Block& block) {
  if (block.settingCount == kSettingsPerLine) return Fail("too many parameter settings on one line");
  ParameterSetting& setting = block.settings[block.settingCount];
  if (!expressions_.ReadParameterRef(cursor, block.names_[block.settingCount], setting.ref)) {
    return Fail(expressions_.error());
  }
  if (cursor.Peek() != '=') return Fail("a parameter on its own needs '=' and a value to set it");
  cursor.Skip();
  if (!expressions_.ReadRealValue(cursor, setting.value)) return Fail(expressions_.error());
  ++block.settingCount;
  return true;
}

}  // namespace kelvora::gcode
