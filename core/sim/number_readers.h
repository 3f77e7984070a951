#pragma once
// Number readers of the command sets. Each consumes its terminating character and returns it.

#include <cstdint>

#include "sim/byte_stream.h"

namespace kelvora {

struct ReadNumber {
  float value = 0.0f;
  char terminator = 0;
};

struct ReadInteger {
  int32_t value = 0;
  char terminator = 0;
};

// Decimal reader of the Z-command and plotter-style sets: at most three decimals count,
// leading blanks/tabs skipped, any number of '-' before the first digit make it negative.
ReadNumber ReadDecimal(ByteStream& stream);

// NC number reader: a number without a decimal point counts in thousandths.
ReadNumber ReadNcNumber(ByteStream& stream);

// NC integer reader (G codes): blanks skipped, '-' noted, digits read.
ReadInteger ReadNcInteger(ByteStream& stream);

}  // namespace kelvora
