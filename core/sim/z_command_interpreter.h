#pragma once
// Interpreter of the Z-command set: "Z" coordinate triples in machine steps, "V" speeds in
// mm/s, "^PA"/"^PR" absolute and relative positioning.

#include "sim/cutting_run.h"

namespace kelvora {

// Interprets the frame's stream (the rest of it when resuming) and hands every triple to
// the sink as one straight move, inside the frame's common start, after-move steps and end.
void RunZCommandInterpreter(RunFrame& frame);

}  // namespace kelvora
