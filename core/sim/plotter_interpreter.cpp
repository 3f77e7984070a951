#include "sim/plotter_interpreter.h"
