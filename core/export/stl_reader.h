#pragma once
// Reading STL files, binary and text, as plain triangles in the file's units (millimetres for
// the design models Kelvora compares with). Only the corners are kept; the normals of a file
// are often wrong and nothing here needs them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/workpiece_mesh.h"

namespace kelvora {

using StlTriangle = std::array<MeshPoint, 3>;

struct StlRead {
  bool ok = false;
  std::string message;  // why not, naming the file
  std::vector<StlTriangle> triangles;
};

// The largest file read: a binary file of 40 million triangles.
inline constexpr uint64_t kMostStlBytes = 84ull + 50ull * 40'000'000ull;

// Decodes the bytes of a file: binary when its size is exactly the one its triangle count
// gives, text when it begins with "solid" and is not; anything else, a corner that is not a
// finite number, or a text facet without three vertices fails with a message that starts with
// `name`.
StlRead DecodeStl(std::string_view bytes, const std::string& name);

// Reads and decodes the file at `path`.
StlRead ReadStlFile(const std::string& path);

}  // namespace kelvora
