#include "render2d/palette.h"
