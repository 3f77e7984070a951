#include "render2d/region_renderers.h"
