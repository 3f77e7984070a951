#include "doc/profile_settings.h"

#include "doc/settings_keys.h"
#include "sim/footprint.h"
#include "sim/machine_profiles.h"

namespace kelvora {

CuttingProfile ReadProfileSettings(const SettingsStore& store) {
  CuttingProfile profile;
  profile.maxToolDiameter = static_cast<float>(ReadSetting(store, settings::kMaxToolDiameter));
  profile.maxMaterialSize = static_cast<float>(ReadSetting(store, settings::kMaxMaterialSize));
  profile.accelDistance = 0.0f;
  profile.maxSpeed = 0.0f;
  profile.acceleration = 0.0f;
  profile.newWorkpiece = 0;
  // Steps per mm and the grid are derived from the resolution; a hand-edited store with 0 or
  // a negative value would give an empty or negative grid, so those read as the default.
  profile.resolution = ReadSetting(store, settings::kResolution);
  profile.materialSizeX = ReadNumber(store, settings::kMaterialX);
  profile.materialSizeY = ReadNumber(store, settings::kMaterialY);
  profile.materialSizeZ = ReadNumber(store, settings::kMaterialZ);
  // The origin is written but every start begins at 0.
  profile.originX = profile.originY = profile.originZ = 0.0f;
  profile.toolDiameter = ReadNumber(store, settings::kToolDiameter);
  profile.tipDiameter = ReadNumber(store, settings::kTipDiameter);
  profile.tipAngle = ReadNumber(store, settings::kTipAngle);
  profile.toolKind = ReadSetting(store, settings::kToolKind);
  profile.toolProfileText = ReadText(store, settings::kToolProfile);
  if (StoredCustomToolLacksProfile(store)) profile.toolKind = kSquareEndMill;
  return profile;
}

bool StoredCustomToolLacksProfile(const SettingsStore& store) {
  return ReadSetting(store, settings::kToolKind) == kCustomTool &&
         ParseToolProfile(ReadText(store, settings::kToolProfile)).empty();
}

void WriteProfileSettings(const CuttingProfile& profile, SettingsStore& store) {
  WriteSetting(store, settings::kResolution, profile.resolution);
  WriteNumber(store, settings::kMaterialX, profile.materialSizeX);
  WriteNumber(store, settings::kMaterialY, profile.materialSizeY);
  WriteNumber(store, settings::kMaterialZ, profile.materialSizeZ);
  WriteNumber(store, settings::kOriginX, profile.originX);
  WriteNumber(store, settings::kOriginY, profile.originY);
  WriteNumber(store, settings::kOriginZ, profile.originZ);
  WriteNumber(store, settings::kToolDiameter, profile.toolDiameter);
  WriteNumber(store, settings::kTipDiameter, profile.tipDiameter);
  WriteNumber(store, settings::kTipAngle, profile.tipAngle);
  WriteSetting(store, settings::kToolKind, profile.toolKind);
  WriteText(store, settings::kToolProfile, profile.toolProfileText);
}

}  // namespace kelvora
