#include "render3d/quick_render.h"

#include "render3d/mesh_traversal.h"

namespace kelvora {

bool QuickRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, ShadedMesh& mesh) {
  if (!mesh.Begin(scene, camera, picture, kMeshStep, false)) return false;
  mesh.Finish();
  return true;
}

bool QuickRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture) {
  ShadedMesh mesh;
  return QuickRender(scene, camera, picture, mesh);
}

}  // namespace kelvora
