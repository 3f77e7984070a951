#include "doc/kelvora_doc.h"
