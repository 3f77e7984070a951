#include "doc/config_file.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>

#include "doc/archive.h"
#include "doc/atomic_file.h"
#include "doc/kelvora_doc.h"
#include "doc/profile_block.h"
#include "doc/settings_keys.h"
#include "sim/cutting_run.h"
#include "sim/machine_profiles.h"

namespace kelvora {
namespace {

// Versions up to this one store grids uncompressed and no snapshot.
constexpr int32_t kLastRawVersion = 90;
// Versions up to this one (from 91) store grids row by row.
constexpr int32_t kLastRowVersion = 92;

constexpr int32_t kLongestRun = 128;
constexpr int32_t kLongestLiteral = 128;
constexpr uint64_t kFloatBytes = 4;
constexpr uint64_t kPacketBytes = 5;  // a control byte and one float

// Runs merge values that compare equal as numbers: 0 and -0 are the same, and a NaN
// compares equal to everything, so it joins (or absorbs) its neighbours.
bool SameForRuns(float a, float b) { return !(a < b) && !(a > b); }

class PacketWriter {
 public:
  explicit PacketWriter(ArchiveWriter& out) : out_(out) {}
  void Run(int32_t control, float value) {
    out_.WriteByte(static_cast<uint8_t>(static_cast<int8_t>(control)));
    out_.WriteFloat(value);
  }
  void Literal(const float* values, int32_t count) {
    out_.WriteByte(static_cast<uint8_t>(count - 1));
    out_.WriteFloats(values, static_cast<size_t>(count));
  }

 private:
  ArchiveWriter& out_;
};

// The packet encoding of versions 93 and 94. `c` < 0: a run of 1 - c copies of `v`;
// c >= 0: the c + 1 values from `start` are buffered for a literal packet, the last being `v`.
void EncodePackets(const float* values, size_t count, ArchiveWriter& out) {
  if (count == 0) return;
  PacketWriter packets(out);
  float v = values[0];
  size_t start = 0;
  int32_t c = 0;
  for (size_t i = 1; i < count; ++i) {
    const float x = values[i];
    if (SameForRuns(x, v)) {
      if (c <= -(kLongestRun - 1)) {
        packets.Run(-(kLongestRun - 1), v);
        c = 0;
        v = x;
        start = i;
      } else if (c > 0) {
        packets.Literal(values + start, c);  // v, the last buffered value, begins the run
        c = -1;
      } else {
        --c;
      }
    } else if (c < 0) {
      packets.Run(c, v);
      c = 0;
      v = x;
      start = i;
    } else if (c >= kLongestLiteral - 1) {
      packets.Literal(values + start, kLongestLiteral);
      c = 0;
      v = x;
      start = i;
    } else {
      ++c;
      v = x;
    }
  }
  if (c < 0) {
    packets.Run(c, v);
  } else {
    packets.Literal(values + start, c + 1);
  }
}

// Smallest number of bytes a grid of matX x matY values can take in a version's encoding;
// a header that promises more than the file holds is refused before the grid is allocated.
uint64_t MinimumGridBytes(int32_t version, uint64_t matX, uint64_t matY) {
  if (version <= kLastRawVersion) return kFloatBytes * matX * matY;
  if (version <= kLastRowVersion) {
    const uint64_t rowOfPairs = kPacketBytes * ((matX + 255) / 256);
    const uint64_t rowOfFloats = kFloatBytes * matX;
    return matY * (1 + (rowOfPairs < rowOfFloats ? rowOfPairs : rowOfFloats));
  }
  return kPacketBytes * ((matX * matY + kLongestRun - 1) / kLongestRun);
}

// Pairs or packets that cover more values than their row or the grid has left make the file
// refused: such a file was not written by a sound encoder, and its values would otherwise
// land in the wrong cells.
bool DecodeRows(ArchiveReader& in, int32_t matX, int32_t matY, float* out) {
  const size_t width = static_cast<size_t>(matX);
  for (int32_t row = 0; row < matY; ++row) {
    float* cells = out + static_cast<size_t>(row) * width;
    uint8_t packed = 0;
    if (!in.ReadByte(packed)) return false;
    if (packed == 0) {
      if (!in.ReadFloats(cells, width)) return false;
      continue;
    }
    size_t covered = 0;
    while (covered < width) {
      uint8_t count = 0;
      float value = 0.0f;
      if (!in.ReadByte(count) || !in.ReadFloat(value)) return false;
      const size_t copies = static_cast<size_t>(count) + 1;
      if (copies > width - covered) return false;
      for (size_t i = 0; i < copies; ++i) cells[covered + i] = value;
      covered += copies;
    }
  }
  return true;
}

bool DecodePackets(ArchiveReader& in, size_t count, float* out) {
  size_t covered = 0;
  while (covered < count) {
    uint8_t control = 0;
    if (!in.ReadByte(control)) return false;
    const int32_t k = static_cast<int8_t>(control);
    const size_t values = static_cast<size_t>(k >= 0 ? k + 1 : 1 - k);
    if (values > count - covered) return false;
    if (k >= 0) {
      if (!in.ReadFloats(out + covered, values)) return false;
    } else {
      float value = 0.0f;
      if (!in.ReadFloat(value)) return false;
      for (size_t i = 0; i < values; ++i) out[covered + i] = value;
    }
    covered += values;
  }
  return true;
}

// Allocates matX * matY values into `grid` and decodes them with the encoding of `version`.
bool ReadGrid(ArchiveReader& in, int32_t version, int32_t matX, int32_t matY, std::vector<float>& grid) {
  if (MinimumGridBytes(version, static_cast<uint64_t>(matX), static_cast<uint64_t>(matY)) > in.Remaining()) {
    return false;
  }
  const size_t count = static_cast<size_t>(matX) * static_cast<size_t>(matY);
  grid.assign(count, 0.0f);
  if (version <= kLastRawVersion) return in.ReadFloats(grid.data(), count);
  if (version <= kLastRowVersion) return DecodeRows(in, matX, matY, grid.data());
  return DecodePackets(in, count, grid.data());
}

// Writes a grid of `count` values; a height field of another size (none after a failed
// allocation) is completed with the uncut top so that the file stays readable.
void WriteGrid(const std::vector<float>& grid, size_t count, float fill, ArchiveWriter& out) {
  if (grid.size() == count) {
    EncodePackets(grid.data(), count, out);
    return;
  }
  std::vector<float> complete(count, fill);
  std::copy_n(grid.begin(), grid.size() < count ? grid.size() : count, complete.begin());
  EncodePackets(complete.data(), count, out);
}

bool SnapshotStored(const DocumentData& doc, size_t count) {
  const Workpiece& w = doc.workpiece;
  // A zero startMatZ would read back as "no snapshot" and the grid after it as the profile.
  return doc.startMatX == w.matX && doc.startMatY == w.matY && doc.startMatZ != 0 && w.scale != 0 &&
         EvenTopHeight(doc.startMatZ, w.scale) == EvenTopHeight(w.matZ, w.scale) && count > 0 &&
         doc.startHeights.size() == count;
}

// The fields of the header that later arithmetic takes as they are, brought into the ranges
// the settings and the dialogs keep: colour channels, brightness and threshold, a finite
// light, a zoom the cell arithmetic accepts, a scale no larger than the list's largest and a
// thickness that every step position can be added to.
void BringLookIntoRange(DocumentData& next) {
  next.objR = ClampColorChannel(next.objR);
  next.objG = ClampColorChannel(next.objG);
  next.objB = ClampColorChannel(next.objB);
  // The entered light keeps its direction; only what is no number at all becomes 0 (its
  // encoding in the settings clamps each component, the unit vector falls back to light
  // from above when the length is not finite).
  for (float& component : next.lightInput) {
    if (!std::isfinite(component)) component = 0.0f;
  }
  next.brightnessPrimary = BringIntoRange(settings::kBrightnessPrimary, next.brightnessPrimary);
  next.brightnessSecondary = BringIntoRange(settings::kBrightnessSecondary, next.brightnessSecondary);
  next.shadingThreshold = BringIntoRange(settings::kShadingThreshold, next.shadingThreshold);
  Workpiece& w = next.workpiece;
  if (w.zoom > kMaxZoom) w.zoom = kMaxZoom;
  if (w.scale > settings::kScale.max) w.scale = settings::kScale.max;
  w.matZ = std::clamp(w.matZ, 0, kMaxStepPosition);
}

// Reads every field after the version into `next`, which starts as the current document.
bool ReadBody(ArchiveReader& in, int32_t version, DocumentData& next) {
  Workpiece& w = next.workpiece;
  in.ReadInt32(w.scale);
  in.ReadInt32(w.zoom);
  in.ReadInt32(w.zoomOffsetX);
  in.ReadInt32(w.zoomOffsetY);
  in.ReadInt32(w.matX);
  in.ReadInt32(w.matY);
  in.ReadInt32(w.matZ);
  in.ReadInt32(next.objR);
  in.ReadInt32(next.objG);
  in.ReadInt32(next.objB);
  for (float& component : next.lightInput) in.ReadFloat(component);
  in.ReadInt32(next.brightnessPrimary);
  in.ReadInt32(next.brightnessSecondary);
  in.ReadInt32(next.shadingThreshold);
  if (in.Failed()) return false;
  BringLookIntoRange(next);
  // Every later step divides by these or sizes the grid from them. Runs of 128 cells in 5
  // bytes let a small file promise a grid no workpiece may have.
  if (w.scale <= 0 || w.zoom <= 0 || !GridWithinLimit(w.matX, w.matY)) return false;
  if (!ReadGrid(in, version, w.matX, w.matY, w.heights)) return false;

  ClearHeaderStrings(next.profile);
  next.toolPathBuffer.clear();
  next.toolPathStart = next.toolPathLength = next.toolPathSize = 0;

  if (version > kLastRawVersion) {
    in.ReadInt32(next.startMatX);
    in.ReadInt32(next.startMatY);
    in.ReadInt32(next.startMatZ);
    if (in.Failed()) return false;
    next.startHeights.clear();
    if (next.startMatX != 0 && next.startMatY != 0 && next.startMatZ != 0 &&
        !ReadGrid(in, version, w.matX, w.matY, next.startHeights)) {
      return false;
    }
  }

  if (!ReadProfileBlock(in, version, next.profile)) return false;
  // The settings and the header refuse such a resolution too: not positive, or too large for
  // steps per mm (resolution * 10 / 254) in 32 bits.
  if (!IsUsableResolution(next.profile.resolution)) return false;

  int32_t length = 0;
  if (!in.ReadInt32(length)) return false;
  if (length > 0) {
    if (static_cast<size_t>(length) > in.Remaining()) return false;
    next.toolPathBuffer.resize(static_cast<size_t>(length));
    if (!in.ReadBytes(next.toolPathBuffer.data(), next.toolPathBuffer.size())) return false;
    next.toolPathLength = next.toolPathSize = length;
  }

  next.workpieceUncut = 0;
  next.workpieceResized = 0;
  next.lightVector = NormalizedLight(next.lightInput);
  return true;
}

// The large buffers of a document are moved aside while the small fields are copied, so that
// reading a file does not first duplicate the grid, the snapshot, the tool path and the texture.
struct LargeBuffers {
  std::vector<float> heights;
  std::vector<float> startHeights;
  std::vector<char> toolPathBuffer;
  PixelBuffer textureBitmap;
};

void SwapLargeBuffers(DocumentData& doc, LargeBuffers& aside) {
  std::swap(doc.workpiece.heights, aside.heights);
  std::swap(doc.startHeights, aside.startHeights);
  std::swap(doc.toolPathBuffer, aside.toolPathBuffer);
  std::swap(doc.textureBitmap, aside.textureBitmap);
}

std::optional<DocumentData> CopySmallFields(DocumentData& doc) {
  LargeBuffers aside;
  SwapLargeBuffers(doc, aside);
  std::optional<DocumentData> copy;
  try {
    copy.emplace(doc);
  } catch (const std::bad_alloc&) {
    SwapLargeBuffers(doc, aside);
    throw;
  }
  SwapLargeBuffers(doc, aside);
  return copy;
}

}  // namespace

LeadingString ClassifyLeadingString(const char* data, size_t size) {
  ArchiveReader in(data, size);
  std::string leading;
  if (!in.ReadString(leading)) return LeadingString::kUnreadable;
  return leading == kConfigurationSignature ? LeadingString::kConfiguration : LeadingString::kOther;
}

Result ReadConfiguration(const char* data, size_t size, DocumentData& doc) {
  ArchiveReader in(data, size);
  std::string signature;
  int32_t version = 0;
  if (!in.ReadString(signature) || signature != kConfigurationSignature || !in.ReadInt32(version) ||
      version > kConfigurationVersion) {
    return Result::Failure(kUnexpectedFileFormat);
  }
  try {
    std::optional<DocumentData> next = CopySmallFields(doc);
    next->configLoaded = 1;
    // Files without a snapshot block keep the current one.
    if (version <= kLastRawVersion) next->startHeights = doc.startHeights;
    if (!ReadBody(in, version, *next)) return Result::Failure(kUnexpectedFileFormat);
    next->textureBitmap = std::move(doc.textureBitmap);
    doc = std::move(*next);
  } catch (const std::bad_alloc&) {
    return Result::Failure(kFailedToOpenDocument);
  }
  return Result::Success();
}

std::vector<char> EncodeConfiguration(const DocumentData& doc) {
  const Workpiece& w = doc.workpiece;
  const size_t count = w.matX > 0 && w.matY > 0 ? static_cast<size_t>(w.matX) * static_cast<size_t>(w.matY) : 0;
  const bool snapshot = SnapshotStored(doc, count);
  const size_t toolPathAvailable =
      doc.toolPathStart >= 0 && static_cast<size_t>(doc.toolPathStart) < doc.toolPathBuffer.size()
          ? doc.toolPathBuffer.size() - static_cast<size_t>(doc.toolPathStart)
          : 0;
  const size_t toolPathBytes =
      doc.toolPathLength > 0 ? std::min(static_cast<size_t>(doc.toolPathLength), toolPathAvailable) : 0;

  // Room for the worst case (all literals), so the grid is never copied while it grows.
  const size_t worstGrid = count * kFloatBytes + count / kLongestLiteral + 1;
  ArchiveWriter out(worstGrid * (snapshot ? 2 : 1) + toolPathBytes + 1024);

  out.WriteString(kConfigurationSignature);
  out.WriteInt32(kConfigurationVersion);
  out.WriteInt32(w.scale);
  out.WriteInt32(w.zoom);
  out.WriteInt32(w.zoomOffsetX);
  out.WriteInt32(w.zoomOffsetY);
  out.WriteInt32(w.matX);
  out.WriteInt32(w.matY);
  out.WriteInt32(w.matZ);
  out.WriteInt32(doc.objR);
  out.WriteInt32(doc.objG);
  out.WriteInt32(doc.objB);
  for (float component : doc.lightInput) out.WriteFloat(component);
  out.WriteInt32(doc.brightnessPrimary);
  out.WriteInt32(doc.brightnessSecondary);
  out.WriteInt32(doc.shadingThreshold);
  const float top = w.scale != 0 ? w.TopHeight() : 0.0f;
  WriteGrid(w.heights, count, top, out);

  if (snapshot) {
    out.WriteInt32(doc.startMatX);
    out.WriteInt32(doc.startMatY);
    out.WriteInt32(doc.startMatZ);
    WriteGrid(doc.startHeights, count, top, out);
  } else {
    out.WriteInt32(0);
    out.WriteInt32(0);
    out.WriteInt32(0);
  }

  WriteProfileBlock(doc.profile, out);
  out.WriteInt32(static_cast<int32_t>(toolPathBytes));
  if (toolPathBytes > 0) out.WriteBytes(doc.toolPathBuffer.data() + doc.toolPathStart, toolPathBytes);
  return out.Take();
}

bool ConfigurationReadable(const DocumentData& doc) {
  const Workpiece& w = doc.workpiece;
  return w.scale > 0 && w.zoom > 0 && GridWithinLimit(w.matX, w.matY) && IsUsableResolution(doc.profile.resolution);
}

Result WriteConfiguration(const DocumentData& doc, const std::string& path) {
  // The file would be refused when opened again.
  if (!ConfigurationReadable(doc)) return Result::Failure(kFailedToSaveDocument);
  std::vector<char> bytes;
  try {
    bytes = EncodeConfiguration(doc);
  } catch (const std::bad_alloc&) {
    return Result::Failure(kFailedToSaveDocument);
  }
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace kelvora
