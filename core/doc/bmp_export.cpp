#include "doc/bmp_export.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "doc/atomic_file.h"
#include "doc/file_errors.h"
#include "doc/settings_keys.h"

namespace kelvora {
namespace {

void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t PixelBlockSize(const PixelBuffer& buffer) {
  if (buffer.height <= 0 || buffer.stride <= 0) return 0;
  return static_cast<size_t>(buffer.height) * static_cast<size_t>(buffer.stride);
}

// The pixel block proper; a buffer whose byte vector is shorter than stride * height is
// never read past its end.
size_t ReadablePixelBytes(const PixelBuffer& buffer) { return std::min(PixelBlockSize(buffer), buffer.bytes.size()); }

Result Failure(FileErrorCause cause, std::string_view path) { return Result::Failure(FileErrorMessage(cause, path)); }

}  // namespace

std::array<uint8_t, kInfoHeaderSize> InfoHeaderBytes(const PixelBuffer& buffer) {
  std::array<uint8_t, kInfoHeaderSize> header{};
  PutLittleEndian(&header[0], kInfoHeaderSize, 4);
  PutLittleEndian(&header[4], static_cast<uint32_t>(buffer.width), 4);
  PutLittleEndian(&header[8], static_cast<uint32_t>(buffer.height), 4);
  PutLittleEndian(&header[12], 1, 2);   // planes
  PutLittleEndian(&header[14], 24, 2);  // bits per pixel
  // Compression, image size, resolutions and colour counts stay 0.
  return header;
}

std::array<uint8_t, kBmpFileHeaderSize> BmpFileHeaderBytes(const PixelBuffer& buffer) {
  std::array<uint8_t, kBmpFileHeaderSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  PutLittleEndian(&header[2], static_cast<uint32_t>(PixelBlockSize(buffer) + kBmpPixelOffset), 4);
  // Two reserved words stay 0.
  PutLittleEndian(&header[10], kBmpPixelOffset, 4);
  return header;
}

std::vector<uint8_t> BmpFileBytes(const PixelBuffer& buffer) {
  std::vector<uint8_t> file;
  file.reserve(kBmpPixelOffset + PixelBlockSize(buffer));
  auto fileHeader = BmpFileHeaderBytes(buffer);
  auto infoHeader = InfoHeaderBytes(buffer);
  file.insert(file.end(), fileHeader.begin(), fileHeader.end());
  file.insert(file.end(), infoHeader.begin(), infoHeader.end());
  file.insert(file.end(), buffer.bytes.begin(), buffer.bytes.begin() + ReadablePixelBytes(buffer));
  file.resize(kBmpPixelOffset + PixelBlockSize(buffer), 0);
  return file;
}

std::vector<uint8_t> ClipboardBlock(const PixelBuffer& buffer) {
  std::vector<uint8_t> block;
  try {
    block.assign(PixelBlockSize(buffer) + kInfoHeaderSize + 4, 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  auto infoHeader = InfoHeaderBytes(buffer);
  std::memcpy(block.data(), infoHeader.data(), infoHeader.size());
  size_t pixels = ReadablePixelBytes(buffer);
  if (pixels > 0) std::memcpy(block.data() + kInfoHeaderSize, buffer.bytes.data(), pixels);
  return block;
}

std::string ProposedBmpName(std::string_view title) {
  size_t dot = title.rfind('.');
  std::string name(dot == std::string_view::npos ? title : title.substr(0, dot));
  return name + ".bmp";
}

std::string FolderOfPath(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos) return {};
  return std::string(path.substr(0, separator));
}

Result ExportBmp(const PixelBuffer& buffer, std::string_view documentTitle, SettingsStore& settings,
                 DocumentPrompts& prompts) {
  FileRequest request;
  request.title = kBmpExportTitle;
  request.filter = kBmpExportFilter;
  request.defaultExtension = "bmp";
  request.proposedName = ProposedBmpName(documentTitle);
  request.initialFolder = ReadText(settings, settings::kExportFolder);
  std::optional<std::string> chosen = prompts.ChooseFileToSave(request);
  if (!chosen) return {};
  WriteText(settings, settings::kExportFolder, FolderOfPath(*chosen));
  return WriteBmpFile(buffer, *chosen);
}

Result WriteBmpFile(const PixelBuffer& buffer, const std::string& path) {
  const auto fileHeader = BmpFileHeaderBytes(buffer);
  const auto infoHeader = InfoHeaderBytes(buffer);
  const size_t pixels = ReadablePixelBytes(buffer);
  // Zeros for a byte vector shorter than the header promises, as BmpFileBytes does.
  std::vector<uint8_t> missing;
  try {
    missing.assign(PixelBlockSize(buffer) - pixels, 0);
  } catch (const std::bad_alloc&) {
    return Failure(FileErrorCause::kGeneric, path);
  }
  return WriteFileAtomically(path, {{fileHeader.data(), fileHeader.size()},
                                    {infoHeader.data(), infoHeader.size()},
                                    {buffer.bytes.data(), pixels},
                                    {missing.data(), missing.size()}});
}

}  // namespace kelvora
