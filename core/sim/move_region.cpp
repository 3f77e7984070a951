#include "sim/move_region.h"
