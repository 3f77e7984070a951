#pragma once
// The numbers of the command line, read as the application's numeric fields read what is
// typed into them: through the expression evaluator, so that "1/8*25.4" is an eighth of an
// inch and a script gets the value a user would see in the dialog. Text after a complete
// expression is left out as a field leaves it out ("12abc" is 12, "0x10" is 0), a decimal
// comma is the point ("0,32"), and a value that is not finite is no number.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora::cli {

std::optional<double> ReadOptionNumber(std::string_view text);

// A number whose value is whole ("2*8", "1e3"); nothing for a fraction, which a count or a
// choice cannot take, or beyond the int64 range.
std::optional<int64_t> ReadOptionWholeNumber(std::string_view text);

}  // namespace kelvora::cli
