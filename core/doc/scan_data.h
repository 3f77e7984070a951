#pragma once
// Import of surface scan data (files whose first word is "VERSION") into the height field.
// The file is a text of tokens in units of 1/40 mm: "W x0,y0,x1,y1" gives the scanned
// window, each "S" starts a scan line of "x,y,z" points, "E" ends the data. Points are
// interpolated along each line, and rows between two lines from the two lines.

#include <cstddef>

#include "doc/document_data.h"
#include "doc/file_errors.h"
#include "doc/kelvora_doc.h"

namespace kelvora {

// Largest scanned window side in machine steps; a larger "W" record is refused.
inline constexpr int64_t kMaxScanExtentSteps = int64_t{1} << 22;

// Replaces the workpiece of `doc` by the scan in data[0..size) (already upper-cased): the
// grid, heights, matZ and the material size; `window` and `reliefView` serve the scale fit
// when the grid changes. Refused with "Unexpected file format." when there is no usable "W"
// record before the first scan line, or the window is empty or too large; "Failed to open
// document." when the memory is exhausted. `doc` may be partly changed on failure: the
// caller works on a copy.
Result ImportScanData(const char* data, size_t size, const IntRect& window, bool reliefView, DocumentData& doc);

}  // namespace kelvora
