#include "render2d/image_buffer.h"
