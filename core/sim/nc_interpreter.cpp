#include "sim/nc_interpreter.h"
