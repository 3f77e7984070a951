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

Scene3D SceneOf(const ShownBlock& block, int32_t baseHeight) {
  Scene3D scene;
  scene.workpiece = block.workpiece;
  scene.effectiveRangeOn = block.effectiveRangeOn;
  scene.region = {block.cells.left, block.cells.bottom, block.cells.right, block.cells.top};
  scene.baseHeight = baseHeight;
  scene.look = block.look;
  return scene;
}

int32_t BaseHeightOf(const ShownBlock& block) {
  return block.workpiece == nullptr ? 0 : BaseHeight(*block.workpiece, SceneOf(block, 0).region);
}

uint32_t WorkpieceColorOf(const SurfaceLook& look) {
  const ShadingSettings& s = look.shading;
  return ColorWord(std::clamp(s.objR, 0, 255), std::clamp(s.objG, 0, 255), std::clamp(s.objB, 0, 255));
}

}  // namespace kelvora
