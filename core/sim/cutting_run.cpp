#include "sim/cutting_run.h"
