#pragma once
// Binary STL files of the cut workpiece: the closed mesh of workpiece_mesh.h in millimetres,
// little-endian as the format fixes it, written through the safe save.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document_prompts.h"
#include "doc/file_errors.h"
#include "doc/settings_store.h"
#include "sim/workpiece.h"

namespace kelvora {

// The bytes of the file: an 80-byte header that does not begin with "solid" (so no reader
// takes it for the text form), the triangle count, and 50 bytes per triangle (unit normal,
// three corners, a zero attribute word). Empty when the triangles would not fit the
// format's 32-bit count or in memory.
std::vector<char> EncodeWorkpieceStl(const Workpiece& workpiece, int32_t stepsPerMm);

// Writes the STL file of the workpiece to `path` without ever leaving a half-written file
// behind; the triangles are streamed to the file through a buffer of about 1 MB, so a file of
// hundreds of megabytes needs no memory of its size. Fails with the file message for the
// cause, with "Out of memory." when the triangles exceed the format's count, or when there is
// no workpiece.
Result WriteWorkpieceStl(const Workpiece& workpiece, int32_t stepsPerMm, const std::string& path);

// File > Export > "STL File...": the file chooser in the export folder (the BMP export's),
// proposing the document title with ".stl", then the write. Success when the user cancelled.
Result ExportStl(const Workpiece& workpiece, int32_t stepsPerMm, std::string_view documentTitle,
                 SettingsStore& settings, DocumentPrompts& prompts);

}  // namespace kelvora
