#include "doc/profile_block.h"
