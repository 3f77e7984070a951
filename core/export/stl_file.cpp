#include "export/stl_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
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

// The file's bytes in order, through `out`, in pieces of at most kPieceBytes; the mesh is
// built twice, once to count the triangles the header gives. False when the triangles do not
// fit the format's 32-bit count.
constexpr size_t kPieceBytes = size_t{1} << 20;

bool EncodeStlPieces(const Workpiece& workpiece, int32_t stepsPerMm,
                     const std::function<void(const char*, size_t)>& out) {
  const int64_t count =
      BuildWorkpieceMesh(workpiece, stepsPerMm, [](const MeshPoint&, const MeshPoint&, const MeshPoint&) {});
  if (count > std::numeric_limits<uint32_t>::max()) return false;
  std::vector<char> piece(kPieceBytes - kPieceBytes % kTriangleSize, 0);
  static constexpr char kHeader[] = "Kelvora cut workpiece, binary STL, millimetres";
  std::memcpy(piece.data(), kHeader, sizeof kHeader - 1);
  PutUint32(piece.data() + kHeaderSize, static_cast<uint32_t>(count));
  out(piece.data(), kHeaderSize + 4);
  size_t used = 0;
  BuildWorkpieceMesh(workpiece, stepsPerMm, [&](const MeshPoint& a, const MeshPoint& b, const MeshPoint& c) {
    if (used == piece.size()) {
      out(piece.data(), used);
      used = 0;
    }
    char* at = piece.data() + used;
    const MeshPoint n = UnitNormal(a, b, c);
    const float values[12] = {n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    for (int i = 0; i < 12; ++i) PutFloat(at + 4 * i, values[i]);
    at[48] = at[49] = 0;  // the attribute word
    used += kTriangleSize;
  });
  out(piece.data(), used);
  return true;
}

}  // namespace

std::vector<char> EncodeWorkpieceStl(const Workpiece& workpiece, int32_t stepsPerMm) {
  std::vector<char> bytes;
  try {
    const bool encoded = EncodeStlPieces(workpiece, stepsPerMm, [&bytes](const char* data, size_t size) {
      bytes.insert(bytes.end(), data, data + size);
    });
    if (!encoded) return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
  return bytes;
}

Result WriteWorkpieceStl(const Workpiece& workpiece, int32_t stepsPerMm, const std::string& path) {
  if (!workpiece.HasHeights()) return Result::Failure("There is no workpiece to export.");
  AtomicFileWriter file(path);
  if (!file.ok()) return file.Commit();
  try {
    const bool encoded = EncodeStlPieces(workpiece, stepsPerMm, [&file](const char* data, size_t size) {
      // After a failed write the rest is not worth encoding, but the mesh has no way to stop;
      // the writer ignores it.
      file.Write(data, size);
    });
    // The writer, destroyed without Commit, removes its temporary file.
    if (!encoded) return Result::Failure(kOutOfMemory);
  } catch (const std::bad_alloc&) {
    return Result::Failure(kOutOfMemory);
  }
  return file.Commit();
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
