#pragma once
// The 3D view's drawing as one call: the rendering flags that choose the confirmation
// drawing and the drawing while moving, the mode commands that change them, and the
// dispatcher that clears the picture and renders it.

#include <cstdint>

#include "render3d/camera.h"
#include "render3d/detail_render.h"
#include "render3d/scene.h"
#include "sim/pixel_buffer.h"
#include "sim/run_observer.h"

namespace kelvora {

// Bits of the rendering flags ("3D"/"REND").
inline constexpr int32_t kMovingWireFrame = 1;
inline constexpr int32_t kMovingQuick = 2;
inline constexpr int32_t kConfirmWireFrame = 16;
inline constexpr int32_t kConfirmQuick = 32;
inline constexpr int32_t kConfirmDetail = 64;
inline constexpr int32_t kDefaultRenderingFlags = kConfirmQuick | kMovingWireFrame;

// A renderer of the 3D view.
enum class Render3DMode {
  kWireFrame,
  kQuick,
  kDetail,
};

// The confirmation drawing of a set of flags: detail with bit 64, else quick with bit 32,
// else the wire frame (also when no confirmation bit is set).
Render3DMode ConfirmationMode(int32_t renderingFlags);

// True when a drag draws with quick rendering (bit 2), false for the fast wire frame.
inline bool MovesWithQuickRendering(int32_t renderingFlags) { return (renderingFlags & kMovingQuick) != 0; }

// Flags after a confirmation-mode command (bit 16, 32 or 64): (flags AND 3) OR bit. `redraw` is
// false when the bit was already set (the flags are then unchanged).
int32_t WithConfirmationMode(int32_t renderingFlags, int32_t bit, bool& redraw);

// Flags after a while-moving command (bit 1 or 2): (flags AND 112) OR bit; nothing redraws.
inline int32_t WithMovingMode(int32_t renderingFlags, int32_t bit) { return (renderingFlags & 112) | bit; }

// Draw: clears the picture to white and renders it in `mode`; the detail rendering reports
// to `observer` (progress, Stop, busy bracket) and its textured variant is used when the
// scene's texture mode is on. Does nothing without a picture.
RenderOutcome Draw3D(Render3DMode mode, const Scene3D& scene, const Camera& camera, PixelBuffer& picture,
                     RunObserver& observer);

}  // namespace kelvora
