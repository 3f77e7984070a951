// A texture picture on arbitrary bytes: the BMP decoder, then (when it gives a picture) a
// small cut workpiece drawn with texture mapping in the plan view and in a relief view.
//
// The first input byte is the texture flags (bit 0, mapping on, is always set); the rest is
// the file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "doc/bmp_reader.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "fuzz_support.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"

namespace {

using namespace kelvora;
using fuzzing::SilentPrompts;
using fuzzing::SmallSettings;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  PixelBuffer picture = DecodeBmp24(data + 1, size - 1);
  if (picture.Empty()) return 0;
  static const MemorySettingsStore store = SmallSettings();
  CKelvoraDoc doc(store);
  DocumentData& d = doc.EditData();
  // A few levels of cuts, so that sloped, flat and cut-through cells all occur.
  Workpiece& w = d.workpiece;
  for (int32_t y = 0; y < w.matY; ++y) {
    for (int32_t x = 0; x < w.matX; ++x) {
      const int32_t k = (x / 7 + y / 5) % 4;
      if (k != 0) w.heights[static_cast<size_t>(y) * w.matX + x] = w.TopHeight() * static_cast<float>(3 - k) / 3.0f;
    }
  }
  d.workpieceUncut = 0;
  d.textureBitmap = std::move(picture);
  d.textureFlags = data[0] | 1;

  SilentPrompts prompts;
  CuttingSession view(doc);
  NoRepaintTarget offScreen;
  SimulationPicture shown(offScreen);
  shown.SetOrientation(4 + (data[0] >> 6));
  view.InitialiseForDocument(prompts);
  shown.Rebuild(d.workpiece, view.Look());
  shown.SetOrientation(fuzzing::AffordableOrientation((data[0] >> 6) & 3, d.workpiece));
  shown.Rebuild(d.workpiece, view.Look());
  return 0;
}
