#include "sim/footprint.h"
