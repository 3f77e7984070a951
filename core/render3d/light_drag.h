#pragma once
// Turning the light with the right mouse button. The drag turns the document's unit light
// vector directly, one degree per pixel, about axes that follow the camera's azimuth, so that
// the light moves the way the pointer does whatever side the block is seen from; releasing
// the button turns the vector back into the entered form the settings and the light dialog use.

#include <array>
#include <cstdint>

namespace kelvora {

// The unit light vector after one move of dx, dy pixels, with cos and sin of the azimuth as
// the last camera set-up stored them: a = dx cos + dy sin turns x towards z by a degrees,
// b = dy cos - dx sin turns y towards z by -b degrees (with the new z), and the result is
// made a unit vector again (a vector that has lost its length gives (0, 0, 1)).
std::array<float, 3> TurnLightByDrag(const std::array<float, 3>& unitLight, int32_t dx, int32_t dy, float cosAzimuth,
                                     float sinAzimuth);

// The entered light vector of a unit vector: divided by its largest absolute component, then
// each component to 0.01 as floor(v * 100 + 0.5) * 0.01, so (0.3, 0.3, 0.9) becomes
// (0.33, 0.33, 1.0). A zero or undefined vector gives (0, 0, 1).
std::array<float, 3> EnteredLightOfUnit(const std::array<float, 3>& unitLight);

}  // namespace kelvora
