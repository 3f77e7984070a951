#include "render3d/scene.h"

#include <algorithm>
#include <cmath>

#include "sim/shading_level.h"

namespace kelvora {

Scene3D DefaultScene(const Workpiece& workpiece) {
  Scene3D scene;
  scene.workpiece = &workpiece;
  scene.region = DefaultDisplayRegion(workpiece.matX, workpiece.matY);
  scene.baseHeight = BaseHeight(workpiece, scene.region);
  const float length = std::sqrt(0.25f + 0.25f + 1.0f);
  scene.look.shading.lightX = -0.5f / length;
  scene.look.shading.lightY = 0.5f / length;
  scene.look.shading.lightZ = 1.0f / length;
  return scene;
}

uint32_t WorkpieceColorOf(const SurfaceLook& look) {
  const ShadingSettings& s = look.shading;
  return ColorWord(std::clamp(s.objR, 0, 255), std::clamp(s.objG, 0, 255), std::clamp(s.objB, 0, 255));
}

}  // namespace kelvora
