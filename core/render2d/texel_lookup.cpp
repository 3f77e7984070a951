#include "render2d/texel_lookup.h"
