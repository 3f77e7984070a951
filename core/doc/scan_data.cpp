#include "doc/scan_data.h"
