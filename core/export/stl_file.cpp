#include "export/stl_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "doc/atomic_file.h"
#include "doc/bmp_export.h"
#include "doc/document_prompts.h"
#include "doc/settings_keys.h"
#include "export/workpiece_mesh.h"

namespace kelvora {
namespace {

constexpr size_t kHeaderSize = 80;
constexpr size_t kTriangleSize = 50;

void PutUint32(char* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutFloat(char* out, float v) { PutUint32(out, std::bit_cast<uint32_t>(v)); }

MeshPoint UnitNormal(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0.0)) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(nx / length), static_cast<float>(ny / length), static_cast<float>(nz / length)};
}

}  // namespace

std::vector<char> EncodeWorkpieceStl(const Workpiece& workpiece, int32_t stepsPerMm) {
  // Counted first, so that the file is built in one block of its final size.
  const int64_t count =
      BuildWorkpieceMesh(workpiece, stepsPerMm, [](const MeshPoint&, const MeshPoint&, const MeshPoint&) {});
  if (count > std::numeric_limits<uint32_t>::max()) return {};
  std::vector<char> bytes;
  try {
    bytes.assign(kHeaderSize + 4 + static_cast<size_t>(count) * kTriangleSize, 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  static constexpr char kHeader[] = "Kelvora cut workpiece, binary STL, millimetres";
  std::memcpy(bytes.data(), kHeader, sizeof kHeader - 1);
  PutUint32(bytes.data() + kHeaderSize, static_cast<uint32_t>(count));
  char* out = bytes.data() + kHeaderSize + 4;
  BuildWorkpieceMesh(workpiece, stepsPerMm, [&out](const MeshPoint& a, const MeshPoint& b, const MeshPoint& c) {
    const MeshPoint n = UnitNormal(a, b, c);
    const float values[12] = {n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    for (int i = 0; i < 12; ++i) PutFloat(out + 4 * i, values[i]);
    out += kTriangleSize;  // the attribute word stays 0
  });
  return bytes;
}

Result WriteWorkpieceStl(const Workpiece& workpiece, int32_t stepsPerMm, const std::string& path) {
  if (!workpiece.HasHeights()) return Result::Failure("There is no workpiece to export.");
  const std::vector<char> bytes = EncodeWorkpieceStl(workpiece, stepsPerMm);
  if (bytes.empty()) return Result::Failure(kOutOfMemory);
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

Result ExportStl(const Workpiece& workpiece, int32_t stepsPerMm, std::string_view documentTitle,
                 SettingsStore& settings, DocumentPrompts& prompts) {
  FileRequest request;
  request.title = "Export STL File";
  request.filter = "STL File (*.stl)|*.stl|All Files (*.*)|*.*||";
  request.defaultExtension = "stl";
  const size_t dot = documentTitle.rfind('.');
  request.proposedName =
      std::string(dot == std::string_view::npos ? documentTitle : documentTitle.substr(0, dot)) + ".stl";
  request.initialFolder = ReadText(settings, settings::kExportFolder);
  const std::optional<std::string> chosen = prompts.ChooseFileToSave(request);
  if (!chosen) return Result::Success();
  WriteText(settings, settings::kExportFolder, FolderOfPath(*chosen));
  return WriteWorkpieceStl(workpiece, stepsPerMm, *chosen);
}

}  // namespace kelvora
