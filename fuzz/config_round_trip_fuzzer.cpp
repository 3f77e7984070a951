// A cutting configuration on arbitrary bytes, in every version the reader takes. When it is
// read, its encoding must read back and encode to the same bytes; then the document is taken
// up as the 2D view does, drawn, and its tool path cut again into the restored workpiece (at
// most kPollBudget polls of Stop).
//
// The first input byte chooses the file: below 0xf0 the signature and the version 80 + byte
// % 15 (the uncompressed layout up to 90, the row encoding of 91 and 92, the packets of 93
// and 94) come first and the rest of the input follows; from 0xf0 on the rest of the input
// is the whole file. The second byte's low two bits also choose the relief orientation
// drawn, its bit 2 the accounting form.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "doc/archive.h"
#include "doc/config_file.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "fuzz_support.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"

namespace {

using namespace kelvora;

constexpr int kPollBudget = 1000;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<char> FileFromInput(const uint8_t* data, size_t size) {
  const uint8_t choice = data[0];
  if (choice >= 0xf0) return {reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size};
  const int32_t version = 80 + choice % 15;
  ArchiveWriter out(size + 64);
  out.WriteString(kConfigurationSignature);
  out.WriteInt32(version);
  std::vector<char> file = out.Take();
  file.insert(file.end(), reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (4u << 20)) return 0;
  static const MemorySettingsStore store = fuzzing::SmallSettings();
  static const DocumentData fresh = CKelvoraDoc(store).data();
  const std::vector<char> file = FileFromInput(data, size);

  DocumentData first = fresh;
  if (!ReadConfiguration(file.data(), file.size(), first).ok) return 0;
  const std::vector<char> encoded = EncodeConfiguration(first);
  DocumentData second = fresh;
  if (!ReadConfiguration(encoded.data(), encoded.size(), second).ok) {
    Fail("the encoding of a configuration that was read does not read back");
  }
  if (EncodeConfiguration(second) != encoded) Fail("the re-read configuration encodes to different bytes");

  // Large grids are read and written above; cutting and drawing them would only be slow.
  if (int64_t{first.workpiece.matX} * first.workpiece.matY > (int64_t{1} << 16)) return 0;
  if (!fuzzing::AffordableTool(first)) return 0;
  CKelvoraDoc doc(store);
  doc.EditData() = std::move(first);
  fuzzing::SilentPrompts prompts;
  CuttingSession view(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  view.AddListener(picture);
  view.SetAccounting((data[1] & 4) != 0);
  view.InitialiseForDocument(prompts);
  picture.SetOrientation(fuzzing::AffordableOrientation(data[1] & 3, doc.data().workpiece));
  picture.Rebuild(doc.data().workpiece, view.Look());
  view.RedoCutting(prompts);
  picture.Rebuild(doc.data().workpiece, view.Look());
  fuzzing::BoundedObserver observer(kPollBudget);
  view.StartResumeCutting(observer);
  picture.SetOrientation(7);
  picture.Rebuild(doc.data().workpiece, view.Look());
  return 0;
}
