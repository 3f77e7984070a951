#pragma once
// Interpreter of the plotter-style command set: "PU"/"PD" pen moves at the depths set by
// "!PZ", "PA"/"PR" absolute and relative pairs, "VS" cutting and "!VZ" plunge speeds.

#include "sim/cutting_run.h"

namespace kelvora {

// Interprets the frame's stream (the rest of it when resuming): every coordinate pair is a
// horizontal move at the pen depth, and lowering the pen plunges at the current position.
void RunPlotterInterpreter(RunFrame& frame);

}  // namespace kelvora
