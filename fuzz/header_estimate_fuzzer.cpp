// The integrated header reader and the cutting-time estimate on arbitrary bytes: the header
// as the load step reads it, then the estimate of what follows it in every command set (and
// in the detected one), with the texts of the dialog.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "doc/profile_settings.h"
#include "doc/settings_store.h"
#include "doc/tool_path_loader.h"
#include "sim/estimate.h"
#include "sim/integrated_header.h"
#include "sim/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvora;
  if (size > (1u << 20)) return 0;
  static const MemorySettingsStore store;
  CuttingProfile profile = ReadProfileSettings(store);

  // An exact-size copy, so that a read past the end is seen by the address sanitizer.
  std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  const auto length = static_cast<int32_t>(bytes.size());
  const int32_t start = ReadIntegratedHeader(bytes.data(), length, profile);
  if (start < 0 || start > length) __builtin_trap();
  UpperCaseToolPath(bytes.data(), bytes.size());
  std::vector<char> commands(bytes.begin() + start, bytes.end());
  const auto n = static_cast<int32_t>(commands.size());

  const int32_t matZ = ThicknessSteps(StepsPerMm(profile.resolution), profile.materialSizeZ);
  const EstimateSetup setup = MakeEstimateSetup(profile, matZ, 0, 0);
  for (CommandSet set : {kZCommandSet, kPlotterSet, kNcCodeSet}) {
    const EstimateResult r = EstimateToolPath(set, commands.data(), n, setup);
    FormatEstimate(r, matZ, setup.stepsPerMm, (size & 1) != 0);
  }
  EstimateCuttingTime(commands.data(), n, setup);
  return 0;
}
