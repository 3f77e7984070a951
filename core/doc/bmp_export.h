#pragma once
// The picture leaving the program: the bytes of a BMP file and of the clipboard block built
// from a view's pixel buffer, and ExportBmp, which asks for a file name through a seam and
// writes the file.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document_prompts.h"
#include "doc/settings_store.h"
#include "sim/pixel_buffer.h"
#include "sim/result.h"

namespace kelvora {

inline constexpr int32_t kBmpFileHeaderSize = 14;
inline constexpr int32_t kInfoHeaderSize = 40;

// The information header of a 24-bit bottom-up uncompressed picture of the buffer's width
// and height, little-endian: size 40, width, height, planes 1, 24 bits, the rest 0.
std::array<uint8_t, kInfoHeaderSize> InfoHeaderBytes(const PixelBuffer& buffer);
inline constexpr int32_t kBmpPixelOffset = 54;

// "BM", file size height * stride + 54, two reserved 0 words, pixel offset 54.
std::array<uint8_t, kBmpFileHeaderSize> BmpFileHeaderBytes(const PixelBuffer& buffer);

// The whole file: file header, information header, the pixel block unchanged.
std::vector<uint8_t> BmpFileBytes(const PixelBuffer& buffer);

// The clipboard's device-independent bitmap: information header, pixels and 4 zero bytes,
// height * stride + 44 bytes. Empty when the block cannot be allocated.
std::vector<uint8_t> ClipboardBlock(const PixelBuffer& buffer);

// The document title with everything from its last "." removed, followed by ".bmp".
std::string ProposedBmpName(std::string_view title);

// The folder part of a path: everything before its last separator ("/", or "\" as written
// by Windows-style paths), empty when there is none.
std::string FolderOfPath(std::string_view path);

// What the save dialog is asked to show.
inline constexpr const char* kBmpExportTitle = "Output to a BMP file";
inline constexpr const char* kBmpExportFilter = "BMP File (*.bmp)|*.bmp|All Files (*.*)|*.*||";

// Asks for a file name (proposed from the document title, starting in "FOLDER"/"EXPORT"),
// records the chosen folder and writes the BMP file.
Result ExportBmp(const PixelBuffer& buffer, std::string_view documentTitle, SettingsStore& settings,
                 DocumentPrompts& prompts);

// Writes the BMP file to `path` through the safe save of atomic_file.h: a failed write leaves
// the file that was there. On failure the message names the cause and the path.
Result WriteBmpFile(const PixelBuffer& buffer, const std::string& path);

}  // namespace kelvora
