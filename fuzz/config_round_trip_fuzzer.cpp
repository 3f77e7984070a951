// A cutting configuration on arbitrary bytes. When it is read, its encoding must read back
// and encode to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "doc/config_file.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvora;
  static const MemorySettingsStore store;
  static const DocumentData fresh = CKelvoraDoc(store).data();

  DocumentData first = fresh;
  if (!ReadConfiguration(reinterpret_cast<const char*>(data), size, first).ok) return 0;
  const std::vector<char> encoded = EncodeConfiguration(first);

  DocumentData second = fresh;
  if (!ReadConfiguration(encoded.data(), encoded.size(), second).ok) {
    std::fprintf(stderr, "the encoding of a configuration that was read does not read back\n");
    std::abort();
  }
  if (EncodeConfiguration(second) != encoded) {
    std::fprintf(stderr, "the re-read configuration encodes to different bytes\n");
    std::abort();
  }
  return 0;
}
