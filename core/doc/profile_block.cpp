#include "doc/profile_block.h"

#include "doc/settings_keys.h"

namespace kelvora {

void WriteProfileBlock(const CuttingProfile& profile, ArchiveWriter& out) {
  out.WriteInt32(profile.resolution);
  out.WriteFloat(profile.materialSizeX);
  out.WriteFloat(profile.materialSizeY);
  out.WriteFloat(profile.materialSizeZ);
  out.WriteFloat(profile.originX);
  out.WriteFloat(profile.originY);
  out.WriteFloat(profile.originZ);
  out.WriteFloat(profile.toolDiameter);
  out.WriteFloat(profile.tipDiameter);
  out.WriteFloat(profile.tipAngle);
  out.WriteInt32(profile.toolKind);
  out.WriteString(profile.toolProfileText);
  out.WriteString(profile.appName);
  out.WriteString(profile.docName);
  out.WriteString(profile.machineName);
  out.WriteString(profile.materialName);
  out.WriteFloat(profile.accelDistance);
}

bool ReadProfileBlock(ArchiveReader& in, int32_t version, CuttingProfile& profile) {
  in.ReadInt32(profile.resolution);
  in.ReadFloat(profile.materialSizeX);
  in.ReadFloat(profile.materialSizeY);
  in.ReadFloat(profile.materialSizeZ);
  in.ReadFloat(profile.originX);
  in.ReadFloat(profile.originY);
  if (version > 93) in.ReadFloat(profile.originZ);
  in.ReadFloat(profile.toolDiameter);
  in.ReadFloat(profile.tipDiameter);
  in.ReadFloat(profile.tipAngle);
  in.ReadInt32(profile.toolKind);
  if (version > 93) in.ReadString(profile.toolProfileText);
  if (version >= 92) {
    in.ReadString(profile.appName);
    in.ReadString(profile.docName);
    in.ReadString(profile.machineName);
    in.ReadString(profile.materialName);
    in.ReadFloat(profile.accelDistance);
    // A distance below 0 (or NaN) has no meaning in the timing; 0 is the machine without one.
    if (!(profile.accelDistance > 0.0f)) profile.accelDistance = 0.0f;
  }
  // Sizes, origin and tool are brought into the ranges the settings keep them in, so that no
  // later conversion to steps or dots meets an infinite or absurd value (a tip of 1e30 mm).
  profile.materialSizeX = BringNumberIntoRange(settings::kMaterialX, profile.materialSizeX);
  profile.materialSizeY = BringNumberIntoRange(settings::kMaterialY, profile.materialSizeY);
  profile.materialSizeZ = BringNumberIntoRange(settings::kMaterialZ, profile.materialSizeZ);
  profile.originX = BringNumberIntoRange(settings::kOriginX, profile.originX);
  profile.originY = BringNumberIntoRange(settings::kOriginY, profile.originY);
  profile.originZ = BringNumberIntoRange(settings::kOriginZ, profile.originZ);
  profile.toolDiameter = BringNumberIntoRange(settings::kToolDiameter, profile.toolDiameter);
  profile.tipDiameter = BringNumberIntoRange(settings::kTipDiameter, profile.tipDiameter);
  profile.tipAngle = BringNumberIntoRange(settings::kTipAngle, profile.tipAngle);
  profile.toolKind = BringIntoRange(settings::kToolKind, profile.toolKind);
  return !in.Failed();
}

}  // namespace kelvora
