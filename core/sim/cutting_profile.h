#pragma once
// The document's record of machine, material and tool parameters. Lengths in mm, angles in
// degrees, speeds in mm/s, accelDistance in machine steps. Defaults are those an empty
// settings store supplies.

#include <cstdint>
#include <string>

namespace kelvora {

enum ToolKind : int32_t {
  kSquareEndMill = 0,
  kBallEndMill = 1,
  kEngravingTool = 2,
  kCustomTool = 3,
};

struct CuttingProfile {
  float maxToolDiameter = 100.0f;
  float maxMaterialSize = 1000.0f;
  std::string appName;
  std::string docName;
  int32_t toolKind = kSquareEndMill;
  std::string toolProfileText;
  float toolDiameter = 3.0f;
  float tipAngle = 24.2f;
  float tipDiameter = 0.32f;
  std::string materialName;
  float materialSizeX = 40.0f;
  float materialSizeY = 30.0f;
  float materialSizeZ = 20.0f;
  float originX = 0.0f;
  float originY = 0.0f;
  float originZ = 0.0f;
  std::string machineName;
  float accelDistance = 0.0f;
  float maxSpeed = 0.0f;
  float acceleration = 0.0f;
  int32_t resolution = 1016;
  int32_t newWorkpiece = 0;

  bool operator==(const CuttingProfile&) const = default;
};

}  // namespace kelvora
