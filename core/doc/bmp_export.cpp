#include "doc/bmp_export.h"
