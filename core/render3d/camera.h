#pragma once
// The 3D view's camera as the user turns, zooms and pans it. Angles are whole degrees so that
// a drag of one pixel per two degrees turns by exact steps and every drawing sees the same
// trigonometric values for the same angle.

#include <cstdint>
#include <string>

namespace kelvora {

// Camera defaults and the zoom range a drag is held to.
inline constexpr int32_t kDefaultElevation = 60;
inline constexpr int32_t kDefaultAzimuth = -45;
inline constexpr float kMinViewZoom = 0.05f;
inline constexpr float kMaxViewZoom = 1000.0f;
// "Fit to Screen" may go beyond the drag range (a block of 2000 cells in a small window needs
// less than 0.05); these bounds only keep the projection's arithmetic finite.
inline constexpr float kMinFitZoom = 1.0e-6f;
inline constexpr float kMaxFitZoom = 1.0e6f;

// What the user turned, zoomed and panned; a new view starts with the defaults.
struct Camera {
  int32_t elevation = kDefaultElevation;  // "X": 0 looks straight down, 90 horizontally; 0..90
  int32_t azimuth = kDefaultAzimuth;      // "Z": turn about the vertical axis; -180..180
  float viewZoom = 1.0f;                  // 0.05..1000 (Fit to Screen may leave it), unrelated to the document's zoom
  int32_t panX = 0;                       // pixels, positive to the right
  int32_t panY = 0;                       // pixels, positive upward
};

// Elevation held to 0..90.
int32_t ClampElevation(int32_t elevation);

// Azimuth brought into -180..180 by whole turns (180 and -180 both stay).
int32_t WrapAzimuth(int32_t azimuth);

// View zoom held to 0.05..1000; NaN becomes 1.
float ClampViewZoom(float zoom);

// A zoom drag from `before` to `dragged`: held to 0.05..1000, widened to `before` when Fit to
// Screen left the zoom outside, so that the drag moves from where the zoom is instead of
// jumping to the range's edge. NaN becomes 1.
float ClampDraggedZoom(float dragged, float before);

// The camera with each value brought into its range.
Camera ClampCamera(const Camera& camera);

// Status-bar text "X:%3d, Z:%3d, zoom:%.02f".
std::string CameraStatusText(const Camera& camera);

}  // namespace kelvora
