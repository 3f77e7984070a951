#include "doc/atomic_file.h"
