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
// The realistic rendering (realistic_render.h) beside the three: the 3D view opens with it,
// while a stored value with bit 32 or 64 keeps its meaning.
inline constexpr int32_t kConfirmRealisticBit = 128;
inline constexpr int32_t kDefaultRenderingFlags = kConfirmRealisticBit | kMovingWireFrame;

// A renderer of the 3D view.
enum class Render3DMode {
  kWireFrame,
  kQuick,
  kDetail,
  kRealistic,
};

// The confirmation drawing of a set of flags: detail with bit 64, else quick with bit 32,
// else realistic with bit 128, else the wire frame (also when no confirmation bit is set).
Render3DMode ConfirmationMode(int32_t renderingFlags);

// True when a drag draws with quick rendering (bit 2), false for the fast wire frame.
inline bool MovesWithQuickRendering(int32_t renderingFlags) { return (renderingFlags & kMovingQuick) != 0; }

// Flags after a confirmation-mode command (bit 16, 32 or 64): (flags AND 3) OR bit. `redraw` is
// false when the bit was already set (the flags are then unchanged).
int32_t WithConfirmationMode(int32_t renderingFlags, int32_t bit, bool& redraw);

// Flags after a while-moving command (bit 1 or 2): (flags AND 112) OR bit, keeping the
// realistic bit; nothing redraws.
inline int32_t WithMovingMode(int32_t renderingFlags, int32_t bit) {
  return (renderingFlags & (112 | kConfirmRealisticBit)) | bit;
}

// Draw: clears the picture to white and renders it in `mode` (realistic on one thread without
// tool or depth colours; the view calls RenderRealistic itself for those); the detail rendering reports
// to `observer` (progress, Stop, busy bracket) and its textured variant is used when the
// scene's texture mode is on. Does nothing without a picture.
// `threads` share the detail and realistic renderings out (same bytes for any count).
RenderOutcome Draw3D(Render3DMode mode, const Scene3D& scene, const Camera& camera, PixelBuffer& picture,
                     RunObserver& observer, int32_t threads = 1);

}  // namespace kelvora
