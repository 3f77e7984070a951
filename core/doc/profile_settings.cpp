#include "doc/profile_settings.h"
