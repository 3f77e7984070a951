#include "render2d/view_geometry.h"
