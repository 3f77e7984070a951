#include "doc/archive.h"
