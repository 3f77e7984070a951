#pragma once
// The pictures compiled into the program (icons, cursors, splash). A static library's
// resources must be registered once before the first use.

namespace kelvora {

void EnsureResources();

}  // namespace kelvora
