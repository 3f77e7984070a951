#include "render3d/scene.h"

#include <cmath>

namespace kelvora {

Scene3D DefaultScene(const Workpiece& workpiece) {
  Scene3D scene;
  scene.workpiece = &workpiece;
  scene.region = DefaultDisplayRegion(workpiece.matX, workpiece.matY);
  scene.baseHeight = BaseHeight(workpiece, scene.region);
  const float length = std::sqrt(0.25f + 0.25f + 1.0f);
  scene.unitLight = {-0.5f / length, 0.5f / length, 1.0f / length};
  return scene;
}

}  // namespace kelvora
