// Scan data on arbitrary bytes: "VERSION" and the input go through the load step, which takes
// them for a scan-data file; an imported workpiece is then taken up as the 2D view does and
// drawn in the plan view and in a relief view.
//
// The first input byte chooses: bit 0 a relief view shown while the scale is fitted, bits
// 1-2 the relief orientation drawn. The rest follows "VERSION" in the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "doc/tool_path_loader.h"
#include "fuzz_support.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"

namespace {

using namespace kelvora;
using fuzzing::SilentPrompts;
using fuzzing::SmallSettings;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t flags = data[0];
  static const MemorySettingsStore store = SmallSettings();
  CKelvoraDoc doc(store);

  LoadContext context;
  context.window = StoredWindowRect(store);
  context.reliefView = (flags & 1) != 0;
  std::vector<char> bytes = {'V', 'E', 'R', 'S', 'I', 'O', 'N'};
  bytes.insert(bytes.end(), reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
  if (!LoadBytes(std::move(bytes), context, doc.EditData()).ok) return 0;
  if (doc.data().configLoaded != 1 || doc.data().ToolPathCommands() != nullptr) __builtin_trap();

  SilentPrompts prompts;
  CuttingSession view(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  view.InitialiseForDocument(prompts);
  picture.SetOrientation(7);
  picture.Rebuild(doc.data().workpiece, view.Look());
  picture.SetOrientation(fuzzing::AffordableOrientation((flags >> 1) & 3, doc.data().workpiece));
  picture.Rebuild(doc.data().workpiece, view.Look());
  return 0;
}
