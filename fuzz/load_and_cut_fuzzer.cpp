// The load step on arbitrary bytes, then what the 2D view does with a loaded file: initialise
// for the document, cut (at most kMoveBudget moves) and redraw a relief view.
//
// The first input byte chooses the context: bit 0 lenient, bit 1 special mode, bits 2-3 the
// relief orientation, bit 4 the accounting form, bit 5 animated cutting, bit 6 Z smoothing,
// bit 7 a switch to the plan view after the run (else a redraw of the relief view). The rest
// is the file.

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
#include "sim/run_observer.h"

namespace {

using namespace kelvora;
using fuzzing::SilentPrompts;
using fuzzing::SmallSettings;

using fuzzing::BoundedObserver;

constexpr int kMoveBudget = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  static const MemorySettingsStore store = SmallSettings();
  CKelvoraDoc doc(store);

  LoadContext context;
  context.lenient = (flags & 1) != 0;
  context.specialMode = (flags & 2) != 0;
  context.window = StoredWindowRect(store);
  context.reliefView = true;
  std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
  if (!LoadBytes(std::move(bytes), context, doc.EditData()).ok) return 0;
  if (!fuzzing::AffordableTool(doc.data())) return 0;
  if ((flags & 64) != 0) doc.SetZSmoothing(true);

  SilentPrompts prompts;
  CuttingSession view(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  view.AddListener(picture);
  picture.SetOrientation(fuzzing::AffordableOrientation((flags >> 2) & 3, doc.data().workpiece));
  view.SetAnimateCutting((flags & 32) != 0);
  view.SetAccounting((flags & 16) != 0);
  view.InitialiseForDocument(prompts);
  picture.Rebuild(doc.data().workpiece, view.Look());
  BoundedObserver observer(kMoveBudget);
  view.StartResumeCutting(observer);
  if ((flags & 128) != 0) {
    picture.SetOrientation(4 + ((flags >> 2) & 3));
    picture.Rebuild(doc.data().workpiece, view.Look());
  } else {
    picture.FullRedraw(doc.data().workpiece, view.Look());
  }
  return 0;
}
