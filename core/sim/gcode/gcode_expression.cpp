#include "sim/gcode/gcode_expression.h"

#include <cmath>

namespace kelvora::gcode {
namespace {

// Brackets, functions and signs nested deeper than this are refused, so that a hostile line
// cannot exhaust the stack.
constexpr int32_t kDeepestNesting = 64;

// Comparisons treat values this close as equal, as G-code programs expect of computed values.
constexpr double kEqualTolerance = 0.0001;

constexpr double kRadiansPerDegree = 0.017453292519943295;

enum class Operator { kPower, kTimes, kDivide, kModulo, kPlus, kMinus, kEq, kNe, kGt, kGe, kLt, kLe, kAnd, kOr, kXor };

int32_t PrecedenceOf(Operator op) {
  switch (op) {
    case Operator::kPower:
      return 4;
    case Operator::kTimes:
    case Operator::kDivide:
    case Operator::kModulo:
      return 3;
    case Operator::kPlus:
    case Operator::kMinus:
      return 2;
    case Operator::kEq:
    case Operator::kNe:
    case Operator::kGt:
    case Operator::kGe:
    case Operator::kLt:
    case Operator::kLe:
      return 1;
    case Operator::kAnd:
    case Operator::kOr:
    case Operator::kXor:
      return 0;
  }
  return 0;
}

// Up to `capacity` letters at the cursor (blanks between them dropped), without taking them.
size_t PeekLetters(LineCursor& cursor, char* letters, size_t capacity) {
  const char* start = cursor.position();
  size_t n = 0;
  while (n < capacity) {
    const char c = cursor.Peek();
    if (!IsLetter(c)) break;
    letters[n++] = c;
    cursor.Skip();
  }
  cursor.MoveTo(start);
  return n;
}

// Takes `n` letters (blanks between them included).
void SkipLetters(LineCursor& cursor, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    cursor.Peek();
    cursor.Skip();
  }
}

struct NamedOperator {
  std::string_view text;
  Operator op;
};
constexpr NamedOperator kNamedOperators[] = {
    {"MOD", Operator::kModulo}, {"AND", Operator::kAnd}, {"XOR", Operator::kXor}, {"EQ", Operator::kEq},
    {"NE", Operator::kNe},      {"GT", Operator::kGt},   {"GE", Operator::kGe},   {"LT", Operator::kLt},
    {"LE", Operator::kLe},      {"OR", Operator::kOr},
};

// The operator at the cursor, taken; false (nothing taken) when there is none.
bool ReadOperator(LineCursor& cursor, Operator& op) {
  const char c = cursor.Peek();
  switch (c) {
    case '*': {
      cursor.Skip();
      if (cursor.Peek() == '*') {
        cursor.Skip();
        op = Operator::kPower;
      } else {
        op = Operator::kTimes;
      }
      return true;
    }
    case '/':
      cursor.Skip();
      op = Operator::kDivide;
      return true;
    case '+':
      cursor.Skip();
      op = Operator::kPlus;
      return true;
    case '-':
      cursor.Skip();
      op = Operator::kMinus;
      return true;
    default:
      break;
  }
  char letters[3];
  const size_t n = PeekLetters(cursor, letters, 3);
  for (const NamedOperator& named : kNamedOperators) {
    if (named.text.size() <= n && std::string_view(letters, named.text.size()) == named.text) {
      SkipLetters(cursor, named.text.size());
      op = named.op;
      return true;
    }
  }
  return false;
}

bool Truth(double v) { return v != 0.0; }

}  // namespace

bool ReadBracketedName(LineCursor& cursor, char* buffer, std::string_view& name) {
  cursor.Peek();
  const char* p = cursor.position() + 1;  // after '<'
  const char* end = cursor.end();
  size_t n = 0;
  while (p < end && *p != '>') {
    if (*p != ' ' && *p != '\t') {
      if (n == kLongestName) return false;
      buffer[n++] = *p;
    }
    ++p;
  }
  if (p == end || n == 0) return false;
  buffer[n] = 0;
  name = std::string_view(buffer, n);
  cursor.MoveTo(p + 1);
  return true;
}

bool ExpressionReader::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool ExpressionReader::Finite(double value) {
  if (std::isfinite(value)) return true;
  return Fail("the value is too large or not a number");
}

bool ExpressionReader::ValueOf(const ParameterRef& ref, double& value) {
  if (ref.number >= 0) {
    predefined_.BeforeReading(ref.number);
    value = parameters_.Numbered(ref.number);
    return true;
  }
  if (predefined_.Predefined(ref.name, value)) return true;
  if (parameters_.Named(ref.name, value)) return true;
  if (ref.name[0] != '_' && parameters_.callDepth() > 0) {
    return Fail("parameter #<" + std::string(ref.name) +
                "> has no value in this subroutine (a name without a leading '_' belongs to the part that sets it)");
  }
  return Fail("parameter #<" + std::string(ref.name) + "> has no value");
}

bool ExpressionReader::ReadReference(LineCursor& cursor, char* buffer, ParameterRef& ref, int32_t depth) {
  cursor.Skip();  // '#'
  if (cursor.Peek() == '<') {
    ref.number = -1;
    if (!ReadBracketedName(cursor, buffer, ref.name)) return Fail("a parameter name needs a closing '>'");
    return true;
  }
  double index = 0.0;
  if (!ReadOperand(cursor, index, depth + 1)) return false;
  const double whole = std::round(index);
  if (std::fabs(index - whole) > kEqualTolerance) return Fail("a parameter number must be a whole number");
  if (whole < 0.0 || whole > kHighestParameter) return Fail("parameter numbers go from 0 to 5602");
  ref.number = static_cast<int32_t>(whole);
  ref.name = {};
  return true;
}

bool ExpressionReader::ReadOperand(LineCursor& cursor, double& value, int32_t depth) {
  if (depth > kDeepestNesting) return Fail("the expression is nested too deeply");
  const char c = cursor.Peek();
  if (IsDigit(c) || c == '.') {
    if (!ReadUnsignedNumber(cursor, value)) return Fail("a number needs at least one digit");
    return true;
  }
  switch (c) {
    case '[':
      return ReadBracketed(cursor, value, depth + 1);
    case '#': {
      ParameterRef ref;
      if (!ReadReference(cursor, readBuffer_, ref, depth)) return false;
      return ValueOf(ref, value);
    }
    case '-':
    case '+':
      cursor.Skip();
      if (!ReadOperand(cursor, value, depth + 1)) return false;
      if (c == '-') value = -value;
      return true;
    default:
      break;
  }
  if (IsLetter(c)) return ReadFunction(cursor, value, depth + 1);
  if (c == 0 && cursor.AtEnd()) return Fail("a value is missing at the end of the line");
  return Fail(std::string("a value is expected where \"") + c + "\" stands");
}

bool ExpressionReader::ReadBracketed(LineCursor& cursor, double& value, int32_t depth) {
  if (depth > kDeepestNesting) return Fail("the expression is nested too deeply");
  cursor.Skip();  // '['
  if (!ReadBinary(cursor, value, 0, depth)) return false;
  if (cursor.Peek() != ']') {
    if (cursor.AtEnd()) return Fail("an expression lacks its closing ']'");
    return Fail("an operator or ']' is expected in the expression");
  }
  cursor.Skip();
  return true;
}

bool ExpressionReader::ReadBinary(LineCursor& cursor, double& value, int32_t lowestPrecedence, int32_t depth) {
  if (!ReadOperand(cursor, value, depth)) return false;
  for (;;) {
    const char c = cursor.Peek();
    if (c == ']' || (c == 0 && cursor.AtEnd())) return true;
    const char* before = cursor.position();
    Operator op;
    if (!ReadOperator(cursor, op)) return Fail("an operator or ']' is expected in the expression");
    const int32_t precedence = PrecedenceOf(op);
    if (precedence < lowestPrecedence) {
      cursor.MoveTo(before);
      return true;
    }
    double right = 0.0;
    if (!ReadBinary(cursor, right, precedence + 1, depth)) return false;
    const double left = value;
    switch (op) {
      case Operator::kPower:
        if (left < 0.0 && right != std::floor(right)) return Fail("a negative number cannot be raised to a fraction");
        if (left == 0.0 && right < 0.0) return Fail("division by zero");
        value = std::pow(left, right);
        break;
      case Operator::kTimes:
        value = left * right;
        break;
      case Operator::kDivide:
        if (right == 0.0) return Fail("division by zero");
        value = left / right;
        break;
      case Operator::kModulo:
        if (right == 0.0) return Fail("division by zero");
        // The remainder takes the sign of neither operand: it is never negative.
        value = std::fmod(left, right);
        if (value < 0.0) value += std::fabs(right);
        break;
      case Operator::kPlus:
        value = left + right;
        break;
      case Operator::kMinus:
        value = left - right;
        break;
      case Operator::kEq:
        value = std::fabs(left - right) < kEqualTolerance ? 1.0 : 0.0;
        break;
      case Operator::kNe:
        value = std::fabs(left - right) < kEqualTolerance ? 0.0 : 1.0;
        break;
      case Operator::kGt:
        value = left > right ? 1.0 : 0.0;
        break;
      case Operator::kGe:
        // Only EQ and NE allow for rounding; GE and LE compare exactly, as the controller does
        // (0.1 + 0.2 LE 0.3 is false there).
        value = left >= right ? 1.0 : 0.0;
        break;
      case Operator::kLt:
        value = left < right ? 1.0 : 0.0;
        break;
      case Operator::kLe:
        value = left <= right ? 1.0 : 0.0;
        break;
      case Operator::kAnd:
        value = Truth(left) && Truth(right) ? 1.0 : 0.0;
        break;
      case Operator::kOr:
        value = Truth(left) || Truth(right) ? 1.0 : 0.0;
        break;
      case Operator::kXor:
        value = Truth(left) != Truth(right) ? 1.0 : 0.0;
        break;
    }
    if (!Finite(value)) return false;
  }
}

bool ExpressionReader::ReadFunction(LineCursor& cursor, double& value, int32_t depth) {
  char name[8];
  size_t n = 0;
  while (n < sizeof name) {
    const char c = cursor.Peek();
    if (!IsLetter(c)) break;
    name[n++] = c;
    cursor.Skip();
  }
  const std::string_view function(name, n);
  if (IsLetter(cursor.Peek()) || cursor.Peek() != '[') {
    return Fail("\"" + std::string(function) + "\" is not a function (a value or '[' is expected)");
  }
  if (function == "EXISTS") {
    cursor.Skip();  // '['
    ParameterRef ref;
    if (cursor.Peek() != '#') return Fail("EXISTS needs a named parameter: EXISTS[#<name>]");
    if (!ReadReference(cursor, readBuffer_, ref, depth)) return false;
    if (ref.number >= 0) return Fail("EXISTS needs a named parameter: EXISTS[#<name>]");
    if (cursor.Peek() != ']') return Fail("EXISTS needs a named parameter: EXISTS[#<name>]");
    cursor.Skip();
    double ignored = 0.0;
    value = predefined_.Predefined(ref.name, ignored) || parameters_.Named(ref.name, ignored) ? 1.0 : 0.0;
    return true;
  }
  double x = 0.0;
  if (!ReadBracketed(cursor, x, depth)) return false;
  if (function == "ABS") {
    value = std::fabs(x);
  } else if (function == "ACOS" || function == "ASIN") {
    if (x < -1.0 || x > 1.0) return Fail(std::string(function) + " needs a value from -1 to 1");
    value = (function == "ACOS" ? std::acos(x) : std::asin(x)) / kRadiansPerDegree;
  } else if (function == "ATAN") {
    if (cursor.Peek() != '/') return Fail("ATAN is written ATAN[y]/[x]");
    cursor.Skip();
    if (cursor.Peek() != '[') return Fail("ATAN is written ATAN[y]/[x]");
    double divisor = 0.0;
    if (!ReadBracketed(cursor, divisor, depth)) return false;
    value = std::atan2(x, divisor) / kRadiansPerDegree;
  } else if (function == "COS") {
    value = std::cos(x * kRadiansPerDegree);
  } else if (function == "SIN") {
    value = std::sin(x * kRadiansPerDegree);
  } else if (function == "TAN") {
    value = std::tan(x * kRadiansPerDegree);
  } else if (function == "EXP") {
    value = std::exp(x);
  } else if (function == "LN") {
    if (!(x > 0.0)) return Fail("LN needs a value above 0");
    value = std::log(x);
  } else if (function == "SQRT") {
    if (x < 0.0) return Fail("SQRT needs a value of 0 or more");
    value = std::sqrt(x);
  } else if (function == "FIX") {
    value = std::floor(x);
  } else if (function == "FUP") {
    value = std::ceil(x);
  } else if (function == "ROUND") {
    value = std::round(x);
  } else {
    return Fail("unknown function \"" + std::string(function) + "\"");
  }
  return Finite(value);
}

}  // namespace kelvora::gcode
