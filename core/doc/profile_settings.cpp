#include "doc/profile_settings.h"

#include "sim/machine_profiles.h"

namespace kelvora {
namespace {

// A stored text that does not read as a number keeps the default, as "%f" would leave its
// target alone.
float ReadFloat(const SettingsStore& store, std::string_view section, std::string_view key,
                std::string_view defaultText, float defaultValue) {
  float value = defaultValue;
  ScanFloat(store.GetString(section, key, defaultText), value);
  return value;
}

}  // namespace

CuttingProfile ReadProfileSettings(const SettingsStore& store) {
  CuttingProfile profile;
  profile.maxToolDiameter = static_cast<float>(store.GetInt("TOOL", "MAXR", 100));
  profile.maxMaterialSize = static_cast<float>(store.GetInt("MATERIAL", "MAX", 1000));
  profile.accelDistance = 0.0f;
  profile.maxSpeed = 0.0f;
  profile.acceleration = 0.0f;
  profile.newWorkpiece = 0;

  int32_t resolution = store.GetInt("MACHINE", "RESO", 1016);
  // Steps per mm and the grid are derived from the resolution; a hand-edited store with 0 or
  // a negative value would give an empty or negative grid.
  profile.resolution = IsUsableResolution(resolution) ? resolution : 1016;

  profile.materialSizeX = ReadFloat(store, "MATERIAL", "FMATX", "40.00", 40.0f);
  profile.materialSizeY = ReadFloat(store, "MATERIAL", "FMATY", "30.00", 30.0f);
  profile.materialSizeZ = ReadFloat(store, "MATERIAL", "FMATZ", "20.00", 20.0f);
  // The origin is written but every start begins at 0.
  profile.originX = profile.originY = profile.originZ = 0.0f;
  profile.toolDiameter = ReadFloat(store, "TOOL", "TOOLW", "3.00", 3.0f);
  profile.tipDiameter = ReadFloat(store, "TOOL", "CONEW", "0.32", 0.32f);
  profile.tipAngle = ReadFloat(store, "TOOL", "CONET", "24.2", 24.2f);
  profile.toolKind = store.GetInt("TOOL", "KIND", kSquareEndMill);
  return profile;
}

void WriteProfileSettings(const CuttingProfile& profile, SettingsStore& store) {
  store.SetInt("MACHINE", "RESO", profile.resolution);
  store.SetString("MATERIAL", "FMATX", FormatProfileFloat(profile.materialSizeX));
  store.SetString("MATERIAL", "FMATY", FormatProfileFloat(profile.materialSizeY));
  store.SetString("MATERIAL", "FMATZ", FormatProfileFloat(profile.materialSizeZ));
  store.SetString("MATERIAL", "FORGX", FormatProfileFloat(profile.originX));
  store.SetString("MATERIAL", "FORGY", FormatProfileFloat(profile.originY));
  store.SetString("MATERIAL", "FORGZ", FormatProfileFloat(profile.originZ));
  store.SetString("TOOL", "TOOLW", FormatProfileFloat(profile.toolDiameter));
  store.SetString("TOOL", "CONEW", FormatProfileFloat(profile.tipDiameter));
  store.SetString("TOOL", "CONET", FormatProfileFloat(profile.tipAngle));
  store.SetInt("TOOL", "KIND", profile.toolKind);
}

}  // namespace kelvora
