#include "doc/tool_path_loader.h"
