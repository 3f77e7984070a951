#pragma once
// What the status bar says when a cutting run has ended, beyond "Ready": where a stepped run
// stands, and that rapid moves cut material.

#include <optional>
#include <string>

#include "session/cutting_session.h"

namespace kelvora {

// "Line L, byte B" for a stepped run's place, then "Rapid moves cut material: N mm³, first at
// line L" when rapid moves took material (N with two decimals, "less than 0.01" when those
// would show 0.00), joined by "; ". Empty when there is neither, so that the status bar says
// "Ready" as ever.
std::string RunNotice(const RapidCutReport& rapid, const std::optional<FilePlace>& stepPlace);

}  // namespace kelvora
