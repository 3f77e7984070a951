#include "sim/z_command_interpreter.h"
