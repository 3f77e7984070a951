#include "sim/material_removal.h"
