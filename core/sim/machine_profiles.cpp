#include "sim/machine_profiles.h"
