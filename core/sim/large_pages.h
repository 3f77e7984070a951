#pragma once
// Large memory pages for the height field. A grid row is tens of kilobytes long at the finest
// dot, so every row a stamp reaches lies in a page of its own with the usual 4 KiB pages; the
// processor's page table cache then misses on nearly every row. Where the system offers
// large pages on request (Linux's transparent huge pages in "madvise" mode), the heights ask
// for them before they are first written. Elsewhere, and where the request is refused, the
// memory stays as it was; nothing else changes.

#include <cstddef>

namespace kelvora {

// Asks for large pages for the whole large pages inside [data, data + bytes); call before the
// memory is first touched.
void PreferLargePages(void* data, size_t bytes);

}  // namespace kelvora
