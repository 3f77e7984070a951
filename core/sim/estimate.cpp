#include "sim/estimate.h"
