#pragma once
// Shares a pixel loop out among threads. Each part is a fixed slice chosen from the count
// alone, and a part whose thread cannot be started runs on the calling thread, so what the
// parts write never depends on how many threads were had.

#include <cstdint>
#include <functional>

namespace kelvora {

// Runs part(0) .. part(count - 1), parts 1.. on threads of their own and part 0 here, and
// returns when all are done. `part` must not throw.
void RunParts(int32_t count, const std::function<void(int32_t)>& part);

// Bounds of slice `index` of `count` equal slices of [0, total).
inline int32_t SliceStart(int32_t total, int32_t count, int32_t index) {
  return static_cast<int32_t>(static_cast<int64_t>(total) * index / count);
}

}  // namespace kelvora
