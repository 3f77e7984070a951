#pragma once
// The integrated tool-path header: a text block in front of the commands that names the
// producing application, document, material and machine, and sets the tool, resolution,
// workpiece size and origin.

#include <cstdint>

#include "sim/cutting_profile.h"

namespace kelvora {

// Clears the header strings of `profile`, then reads a header at the start of
// data[0..length) into it. Returns the offset of the first command byte: 0 when the first
// line is not the header line, `length` when the header has no "END OF HEADER" line.
// Never reads outside the given bytes; the bytes need no terminating NUL.
int32_t ReadIntegratedHeader(const char* data, int32_t length, CuttingProfile& profile);

}  // namespace kelvora
