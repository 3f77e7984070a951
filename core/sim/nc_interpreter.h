#pragma once
// Interpreter of NC code (a small G-code subset in millimetres): X, Y, Z axis words, F feeds
// in mm/min, G90/G91, comments in parentheses; everything else is skipped.

#include "sim/cutting_run.h"

namespace kelvora {

// Interprets the frame's stream (the rest of it when resuming): every group of axis words
// is one straight move, handled like a Z-command triple.
void RunNcInterpreter(RunFrame& frame);

}  // namespace kelvora
