#include "render2d/shading.h"
