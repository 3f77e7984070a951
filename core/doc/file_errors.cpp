#include "doc/file_errors.h"
