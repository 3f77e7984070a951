#pragma once
// The document's data, every field in one plain struct so that a file can be read into a
// fresh copy and taken over only when it was read completely. CKelvoraDoc holds one and
// owns the operations on it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/cutting_profile.h"
#include "sim/detection.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/pixel_buffer.h"
#include "sim/surface_look.h"
#include "sim/workpiece.h"

namespace kelvora {

struct DocumentData {
  std::string title;
  std::string pathName;
  bool modified = false;

  CuttingProfile profile;
  // scale, zoom, zoomOffsetX, zoomOffsetY, matX, matY, matZ and heights.
  Workpiece workpiece;

  int32_t startMatX = 0;
  int32_t startMatY = 0;
  int32_t startMatZ = 0;
  std::vector<float> startHeights;  // empty: no snapshot

  int32_t objR = 0, objG = 128, objB = 255;  // workpiece colour
  int32_t effectiveRangeState = 0;
  std::array<int32_t, 4> effectiveRange{0, 0, 0, 0};  // left, top, right, bottom
  int32_t paletteMode = kPaletteDoNotUse;             // the view's palette command, "Do Not Use" by default
  PixelBuffer textureBitmap;                          // Empty(): none
  int32_t textureFlags = 2;
  std::array<float, 3> lightVector{0.0f, 0.0f, 1.0f};
  std::array<float, 3> lightInput{-0.5f, 0.5f, 1.0f};
  int32_t brightnessPrimary = 950;
  int32_t brightnessSecondary = 50;
  int32_t shadingThreshold = 750;
  // Counts the changes every view must draw anew for (a new workpiece, the light, the texture,
  // the effective range, a run's start ...). A view keeps the number it last drew and compares;
  // never stored in a file.
  uint64_t revision = 0;
  int32_t zSmoothing = 0;
  // Which reader NC files get ("OPTION" "GCODE") and the tool table of standard G-code
  // ("TOOL" "TABLE", as JSON).
  int32_t gcodeReader = kGcodeByFile;
  gcode::ToolTable toolTable;
  uint32_t surfaceColor = 0xff0000;
  int32_t workpieceUncut = 1;
  int32_t configLoaded = 0;
  int32_t workpieceResized = 0;
  // The whole file as read; the commands start at toolPathStart (after a header).
  std::vector<char> toolPathBuffer;  // empty: no tool path
  int32_t toolPathStart = 0;         // offset into toolPathBuffer
  int32_t toolPathLength = 0;
  int32_t toolPathSize = 0;
  // The tool path came from a file whose name marks G-code (".nc", ".ngc" ...), or from a
  // cutting configuration whose tool path has no classic opening: by file it is read as
  // standard G-code.
  int32_t toolPathGcodeFile = 0;
  // The tool path was opened with "OPTION" "LENIENT" on: standard G-code then takes what the
  // controller refuses but older readers accepted, with a notice.
  int32_t toolPathLenient = 0;
  // Standard G-code: folders searched for the files of subs a program calls but does not
  // define, after the program's own folder (kelvora-cli --subroutine-path).
  std::vector<std::string> subroutineFolders;
  // The full path of the file the document was last opened from (its path name becomes the
  // configuration's TITLE.kvd): the tool path's subroutine files are looked for beside it.
  std::string openedFrom;
  std::string textureFile;

  const char* ToolPathCommands() const {
    return toolPathBuffer.empty() ? nullptr : toolPathBuffer.data() + toolPathStart;
  }
};

}  // namespace kelvora
