#pragma once
// Detail rendering: one shaded facet per cell of the display region (mesh step 1), in the
// workpiece colour or, with texture mapping on and a texture picture loaded, in the colour of
// each facet's texel. It reports progress once per strip and can be stopped between strips;
// what is drawn by then stays in the picture.

#include <cstdint>

#include "render3d/camera.h"
#include "render3d/scene.h"
#include "render3d/shaded_mesh.h"
#include "sim/pixel_buffer.h"
#include "sim/run_observer.h"

namespace kelvora {

// Caption of the progress display while detail rendering runs.
inline constexpr const char* kRenderingCaption = "Rendering...";

// How a drawing ended.
enum class RenderOutcome {
  kComplete,  // every strip drawn
  kStopped,   // Stop was pressed; the far part of the block is drawn, the rest untouched
  kFailed,    // the strips or point buffers could not be allocated; nothing drawn
};

// True when detail rendering of this scene takes its colours from the texture picture.
bool DetailRenderingIsTextured(const Scene3D& scene);

// Prepares a step-by-step detail rendering into `picture` (already cleared by the caller):
// each mesh.Step() draws one strip; the progress value of pass n is
// mesh.Plan().progressLow + n, up to mesh.Plan().progressHigh for the closing floor strip.
bool BeginDetailRendering(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, ShadedMesh& mesh);

// The whole rendering with the long-operation protocol: SetBusy(true), BeginProgress with
// "Rendering..." over progressLow..progressHigh and the Stop button, then per pass
// StepProgress(v) and CheckStopRequest() (a request ends the loop before that pass draws),
// EndProgress, SetBusy(false). An empty region draws nothing and shows no progress.
RenderOutcome DetailRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, RunObserver& observer);

// The same on `threads` threads: the picture's rows are cut into that many bands, each drawn
// by a mesh of its own that paints only its band, so the bytes are those of one thread. The
// passes run in groups (about 64 in all): progress and Stop are seen once per group, before it.
// One thread (or fewer) is DetailRender.
RenderOutcome DetailRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, RunObserver& observer,
                           int32_t threads);

}  // namespace kelvora
