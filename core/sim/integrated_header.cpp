#include "sim/integrated_header.h"
