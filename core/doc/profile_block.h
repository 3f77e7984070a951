#pragma once
// The CuttingProfile's block in the configuration file. Which fields a file holds depends on
// its version: originZ and toolProfileText from 94, the four header strings and
// accelDistance from 92.

#include <cstdint>

#include "doc/archive.h"
#include "sim/cutting_profile.h"

namespace kelvora {

inline constexpr int32_t kProfileBlockVersion = 94;

// Appends the block in its version-94 form.
void WriteProfileBlock(const CuttingProfile& profile, ArchiveWriter& out);

// Reads the block of a file of `version` into `profile`; fields that version does not hold
// keep their values. On false (the archive ended) `profile` may be partly changed, so the
// caller reads into a copy.
bool ReadProfileBlock(ArchiveReader& in, int32_t version, CuttingProfile& profile);

}  // namespace kelvora
