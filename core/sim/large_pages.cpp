#include "sim/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kelvora {

void PreferLargePages(void* data, size_t bytes) {
#if defined(MADV_HUGEPAGE)
  // Only whole 2 MiB pages inside the block; a small block is left alone.
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  const auto first = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
  if (data == nullptr || end <= first) return;
  madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a refusal keeps small pages
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace kelvora
