#include "render2d/shaded_image.h"
