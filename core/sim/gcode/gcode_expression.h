#pragma once
// Values in standard G-code: numbers, parameter references (#5, #<name>, #[expression],
// ##1), bracketed expressions with the binary operators (** ; * / MOD ; + - ; EQ NE GT GE LT
// LE ; AND OR XOR, in falling precedence, each level read left to right) and the functions
// ABS ACOS ASIN ATAN[y]/[x] COS EXP FIX FUP ROUND LN SIN SQRT TAN EXISTS. Angles are degrees.
// Everything is evaluated while the line is read; nothing is allocated except an error text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/gcode/gcode_line_reader.h"
#include "sim/gcode/gcode_parameters.h"

namespace kelvora::gcode {

// Named values the interpreter supplies (#<_x>, #<_metric> and so on); they cannot be set.
class PredefinedValues {
 public:
  virtual ~PredefinedValues() = default;
  // True when `name` (upper case, leading '_' included) is one of them; its value then.
  virtual bool Predefined(std::string_view name, double& value) const = 0;
  // Before numbered parameter `number` is read: a chance to bring it up to date.
  virtual void BeforeReading(int32_t number) = 0;
};

// A parameter named on a line: a number, or a name without its '<' '>' (blanks removed).
struct ParameterRef {
  int32_t number = -1;  // -1: named
  std::string_view name;
};

inline constexpr size_t kLongestName = 255;

class ExpressionReader {
 public:
  ExpressionReader(Parameters& parameters, PredefinedValues& predefined)
      : parameters_(parameters), predefined_(predefined) {}

  // A real value at the cursor: an optionally signed number, a parameter, a bracketed
  // expression or a function. False, with error() set, when there is none or it is malformed.
  bool ReadRealValue(LineCursor& cursor, double& value) { return ReadOperand(cursor, value, 0); }
  // A bracketed expression; the cursor is on its '['.
  bool ReadExpression(LineCursor& cursor, double& value) { return ReadBracketed(cursor, value, 0); }
  // The parameter after a '#' (the cursor is on the '#'); a name is copied into `buffer`,
  // which must hold kLongestName + 1 characters and outlive the reference.
  bool ReadParameterRef(LineCursor& cursor, char* buffer, ParameterRef& ref) {
    return ReadReference(cursor, buffer, ref, 0);
  }
  // The value of a parameter; an unset name is an error.
  bool ValueOf(const ParameterRef& ref, double& value);

  const std::string& error() const { return error_; }
  bool Fail(std::string message);

 private:
  bool ReadOperand(LineCursor& cursor, double& value, int32_t depth);
  bool ReadBracketed(LineCursor& cursor, double& value, int32_t depth);
  bool ReadBinary(LineCursor& cursor, double& value, int32_t lowestPrecedence, int32_t depth);
  bool ReadReference(LineCursor& cursor, char* buffer, ParameterRef& ref, int32_t depth);
  bool ReadFunction(LineCursor& cursor, double& value, int32_t depth);
  bool Finite(double value);

  Parameters& parameters_;
  PredefinedValues& predefined_;
  std::string error_;
  char readBuffer_[kLongestName + 1] = {};
};

// Reads "<name>" (the cursor on '<'): blanks are dropped, the name goes into `buffer` (at
// least kLongestName + 1 characters). False when there is no '>' on the line, the name is
// empty or longer than kLongestName.
bool ReadBracketedName(LineCursor& cursor, char* buffer, std::string_view& name);

}  // namespace kelvora::gcode
