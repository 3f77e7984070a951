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

// What the user turned, zoomed and panned; a new view starts with the defaults.
struct Camera {
  int32_t elevation = kDefaultElevation;  // "X": 0 looks straight down, 90 horizontally; 0..90
  int32_t azimuth = kDefaultAzimuth;      // "Z": turn about the vertical axis; -180..180
  float viewZoom = 1.0f;                  // 0.05..1000, unrelated to the document's zoom
  int32_t panX = 0;                       // pixels, positive to the right
  int32_t panY = 0;                       // pixels, positive upward
};

// Elevation held to 0..90.
int32_t ClampElevation(int32_t elevation);

// Azimuth brought into -180..180 by whole turns (180 and -180 both stay).
int32_t WrapAzimuth(int32_t azimuth);

// View zoom held to 0.05..1000; NaN becomes 1.
float ClampViewZoom(float zoom);

// The camera with each value brought into its range.
Camera ClampCamera(const Camera& camera);

// Status-bar text "X:%3d, Z:%3d, zoom:%.02f".
std::string CameraStatusText(const Camera& camera);

}  // namespace kelvora
