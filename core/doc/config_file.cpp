#include "doc/config_file.h"
