#pragma once
// The Workpiece Loading Position dialog's arithmetic: where the workpiece's lower-left corner
// lies in tool-path coordinates (originX, originY), within the largest workpiece either side
// of 0.

#include "setup/field_exchange.h"
#include "setup/setup_lengths.h"

namespace kelvora {

// What the caller gives the dialog and reads back on OK, in mm.
struct LoadingPositionValues {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const LoadingPositionValues&) const = default;
};

// -maximum .. maximum mm, or the same in inches.
FloatRange LoadingPositionRange(float maximumSize, bool inch);
// One action of a spin: by 0.1 mm (0.01 inch), within -limit .. limit.
float SpinLoadingPosition(float shown, SpinAction action, float maximumSize, bool inch);

}  // namespace kelvora
