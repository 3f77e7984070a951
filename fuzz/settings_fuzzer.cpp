// Settings values on arbitrary bytes: a settings store filled from the input, then what the
// program does with it at start-up (the document and the 2D view read their keys, the
// texture named in it is loaded), a drawing, a short cut of a fixed tool path, and the keys
// written back and read once more.
//
// The input is read as the lines of a settings file, SECTION/KEY=VALUE: a value of decimal
// digits (a '-' before them allowed) is stored as an integer, any other as a string, as the
// settings file reader does. The main window stays small, so that every fit gives a grid of
// a few thousand cells unless the resolution and the material size say otherwise; such
// grids are skipped before they are allocated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/kelvora_doc.h"
#include "doc/settings_keys.h"
#include "doc/settings_store.h"
#include "fuzz_support.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"
#include "sim/units.h"

namespace {

using namespace kelvora;

constexpr int kPollBudget = 500;
constexpr double kMostCells = 1 << 22;

bool IsInteger(std::string_view value) {
  if (!value.empty() && value[0] == '-') value.remove_prefix(1);
  if (value.empty() || value.size() > 10) return false;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void FillStore(const uint8_t* data, size_t size, MemorySettingsStore& store) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t slash = line.find('/'), equals = line.find('=');
    if (slash == std::string_view::npos || equals == std::string_view::npos || equals < slash) continue;
    const std::string_view section = line.substr(0, slash), key = line.substr(slash + 1, equals - slash - 1);
    const std::string_view value = line.substr(equals + 1);
    if (IsInteger(value)) {
      // As the file reader does: the number taken modulo 2^32.
      store.SetInt(section, key, static_cast<int32_t>(static_cast<uint32_t>(std::stoll(std::string(value)))));
    } else {
      store.SetString(section, key, value);
    }
  }
  // A small main window, not maximised.
  WriteSetting(store, settings::kWindowLeft, 0);
  WriteSetting(store, settings::kWindowTop, 0);
  WriteSetting(store, settings::kWindowRight, 80);
  WriteSetting(store, settings::kWindowBottom, 60);
  WriteSetting(store, settings::kWindowMaximized, 1);
}

// Above the window's few thousand cells a fit ends at the largest scale, 2000.
bool GridIsSmall(const SettingsStore& store) {
  const double s = StepsPerMm(ReadSetting(store, settings::kResolution));
  const double x = ReadNumber(store, settings::kMaterialX), y = ReadNumber(store, settings::kMaterialY);
  return (s * x / 2000.0 + 3.0) * (s * y / 2000.0 + 3.0) < kMostCells;
}

void StartUpAndCut(const SettingsStore& store) {
  CKelvoraDoc doc(store);
  if (!fuzzing::AffordableTool(doc.data())) return;
  fuzzing::SilentPrompts prompts;
  CuttingSession view(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  view.AddListener(picture);
  view.ReadSettings(store);
  static const std::string kToolPath = ";;^IN;V5;Z0,0,0;Z40,30,-20;Z80,60,-20;^PR;Z-40,0,-10;";
  DocumentData& d = doc.EditData();
  d.toolPathBuffer.assign(kToolPath.begin(), kToolPath.end());
  d.toolPathStart = 0;
  d.toolPathLength = d.toolPathSize = static_cast<int32_t>(kToolPath.size());
  view.InitialiseForDocument(prompts);
  picture.Rebuild(d.workpiece, view.Look());
  fuzzing::BoundedObserver observer(kPollBudget);
  view.StartResumeCutting(observer);
  picture.SetOrientation(fuzzing::AffordableOrientation(1, d.workpiece));
  picture.Rebuild(d.workpiece, view.Look());
  doc.AddNoise(ReadSetting(store, settings::kNoise), 1);

  MemorySettingsStore written;
  doc.WriteSettings(written);
  view.WriteSettings(written);
  CKelvoraDoc again(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  MemorySettingsStore store;
  FillStore(data, size, store);
  if (!GridIsSmall(store)) return 0;
  StartUpAndCut(store);
  return 0;
}
