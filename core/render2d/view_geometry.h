#pragma once
// The arithmetic the 2D simulation view shares between its parts: what the orientation
// values mean and how they change, picture and scroll sizes, window points to cells,
// steps and millimetres, the dot size as a fraction and the partial-zoom window. The
// widget composes a ViewGeometry and does the drawing; nothing here touches a window.

#include <cstdint>

#include "sim/int_rect.h"
#include "sim/workpiece.h"

namespace kelvora {

// Orientations 0..3 are the four relief views, 4..7 the plan view; in the plan view the
// low two bits remember the relief orientation to return to.
inline constexpr int32_t kInitialOrientation = 7;

constexpr bool IsPlanView(int32_t orientation) { return orientation > 3; }
constexpr bool IsReliefView(int32_t orientation) { return orientation < 4; }

// Size of the picture in pixels.
struct ImageSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const ImageSize&) const = default;
};

// H: the top height in dots taken to the nearest whole number, trunc(matZ * zoom / scale + 0.5)
// in float. Saturates at the int32 range instead of overflowing for absurd zoom factors.
int32_t TopHeightPixels(const Workpiece& workpiece);

// Picture size for an orientation: matX x matY in the plan view, (matX + matY) x
// (H + (matX + matY + 1) / 2) in a relief view. Saturates at the int32 range; such a size
// can never be allocated, so the image buffer then stays empty.
ImageSize ImageSizeForOrientation(int32_t orientation, const Workpiece& workpiece);

// A cell of the plan view and whether it lies on the workpiece.
struct CellPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool onWorkpiece = false;
};

// One dot is numerator / denominator millimetres, reduced.
struct DotFraction {
  int32_t numerator = 0;
  int32_t denominator = 0;
  bool operator==(const DotFraction&) const = default;
};

// n = scale, m = zoom * resolution * 10 / 254 (left to right), both divided by their
// greatest common divisor. Left unreduced when both are 0.
DotFraction DotSizeFraction(int32_t scale, int32_t zoom, int32_t resolution);

// Machine-step position of a cell column or row: scale * c / zoom + offset (not rounded).
float StepsOfCellX(const Workpiece& workpiece, int32_t x);
float StepsOfCellY(const Workpiece& workpiece, int32_t y);
// A height in dots as steps relative to the uncut top: scale * h / zoom - matZ.
float StepsOfHeight(const Workpiece& workpiece, float height);
// Steps to millimetres.
inline float MmOfSteps(float steps, int32_t stepsPerMm) { return steps / static_cast<float>(stepsPerMm); }

// The "Partial Zoom" rectangle in plan-view image coordinates (y downwards).
using ZoomRectangle = IntRect;

// Half the grid in each direction at the picture's lower-left corner, with the drawn
// rectangle shrunk to a client area that is lower or narrower than it.
ZoomRectangle StartZoomRectangle(int32_t matX, int32_t matY, int32_t clientWidth, int32_t clientHeight);

// Moves the rectangle, keeping its size, so that its lower-left corner (the anchor) is
// (left, bottom); refuses (returns false, rectangle unchanged) where it would leave the grid.
bool MoveZoomAnchor(ZoomRectangle& rectangle, int32_t left, int32_t bottom, int32_t matX, int32_t matY);

// Geometry state of the 2D view: orientation, picture and scroll sizes, scroll position and
// the tool-marker position.
struct ViewGeometry {
  int32_t orientation = kInitialOrientation;
  float topHeight = 0.0f;  // matZ * zoom / scale in dots
  ImageSize image;         // image rectangle (0, 0, width, height), also the total scroll size
  ImageSize scrollPage;    // a tenth of the total
  ImageSize scrollLine;    // a tenth of the page
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t stepsPerMm = 40;
  int32_t markerX = 0;  // top-left corner of the tool marker, image coordinates
  int32_t markerY = 0;

  bool IsPlanView() const { return kelvora::IsPlanView(orientation); }
  bool IsReliefView() const { return kelvora::IsReliefView(orientation); }

  // Sets the top height, picture size, scroll sizes and scroll position for the current
  // orientation and a client area of the given size.
  void Update(const Workpiece& workpiece, int32_t clientWidth, int32_t clientHeight);

  // Relief views only: return false (nothing changed) in the plan view.
  bool RotateClockwise();
  bool RotateCounterclockwise();
  // Plan <-> relief, keeping the relief orientation.
  void ToggleScreen();
  // Return true when the orientation changed (the caller then updates and re-creates).
  bool ShowPlanView();
  bool ShowReliefView();

  // Puts the marker at (image width, image height), where the paint clip hides it.
  void ParkMarker();

  // Plan view: the cell under a client-area point.
  CellPoint WindowPointToCell(int32_t windowX, int32_t windowY, int32_t matX, int32_t matY) const;
};

}  // namespace kelvora
