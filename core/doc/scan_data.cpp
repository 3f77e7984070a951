#include "doc/scan_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "sim/units.h"

namespace kelvora {
namespace {

bool IsSeparator(unsigned char c) { return c <= 32 || c >= 128; }

class Tokenizer {
 public:
  Tokenizer(const char* data, size_t size) : data_(data), size_(size) {}
  // The next token, or an empty view at the end of the data.
  std::string_view Next() {
    while (pos_ < size_ && IsSeparator(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    const size_t start = pos_;
    while (pos_ < size_ && !IsSeparator(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    return {data_ + start, pos_ - start};
  }

 private:
  const char* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads up to `count` whole numbers separated by single commas, like "%d,%d,..." does; a
// number too large for 32 bits saturates. Returns how many were read.
int ReadNumbers(std::string_view token, int64_t* values, int count) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (pos >= token.size() || token[pos] != ',') return i;
      ++pos;
    }
    bool negative = false;
    if (pos < token.size() && (token[pos] == '-' || token[pos] == '+')) negative = token[pos++] == '-';
    if (pos >= token.size() || token[pos] < '0' || token[pos] > '9') return i;
    int64_t value = 0;
    while (pos < token.size() && token[pos] >= '0' && token[pos] <= '9') {
      value = std::min<int64_t>(value * 10 + (token[pos++] - '0'), int64_t{1} << 31);
    }
    value = negative ? -value : value;
    values[i] = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  }
  return count;
}

class ScanImport {
 public:
  ScanImport(const IntRect& window, bool reliefView, DocumentData& doc)
      : window_(window), reliefView_(reliefView), doc_(doc), s_(StepsPerMm(doc.profile.resolution)) {}

  Result Run(const char* data, size_t size) {
    if (s_ <= 0) return Result::Failure(kUnexpectedFileFormat);
    doc_.workpiece.zoom = 1;
    doc_.workpiece.zoomOffsetX = 0;
    doc_.workpiece.zoomOffsetY = 0;
    Tokenizer tokens(data, size);
    bool inLine = false;
    for (std::string_view token = tokens.Next(); !token.empty(); token = tokens.Next()) {
      if (inLine) {
        const char first = token[0];
        if (first == 'E') break;
        if (first == 'S') {
          EndLine();
          StartLine();
          continue;
        }
        if (first == 'A') {
          token = tokens.Next();
          if (token.empty()) break;
        }
        AddPoint(token);
        continue;
      }
      if (token.size() != 1) continue;
      switch (token[0]) {
        case 'E':
          return Finish(inLine);
        case 'W': {
          Result window = SetWindow(tokens.Next());
          if (!window.ok) return window;
          break;
        }
        case 'S':
          if (!haveWindow_) return Result::Failure(kUnexpectedFileFormat);
          StartLine();
          inLine = true;
          break;
        case 'L':
        case 'X':
        case 'Y':
        case 'Z':
          tokens.Next();
          break;
        default:
          break;
      }
    }
    return Finish(inLine);
  }

 private:
  int64_t Convert(int64_t v) const { return s_ * v / 40; }

  Result SetWindow(std::string_view token) {
    int64_t v[4];
    if (ReadNumbers(token, v, 4) != 4) return Result::Failure(kUnexpectedFileFormat);
    x0s_ = Convert(v[0]);
    y0s_ = Convert(v[1]);
    x1s_ = Convert(v[2]);
    y1s_ = Convert(v[3]);
    const int64_t width = x1s_ - x0s_;
    const int64_t depth = y1s_ - y0s_;
    if (width <= 0 || depth <= 0 || width > kMaxScanExtentSteps || depth > kMaxScanExtentSteps) {
      return Result::Failure(kUnexpectedFileFormat);
    }
    CuttingProfile& profile = doc_.profile;
    Workpiece& w = doc_.workpiece;
    profile.materialSizeX = static_cast<float>(width) / static_cast<float>(s_);
    profile.materialSizeY = static_cast<float>(depth) / static_cast<float>(s_);
    const int32_t matX = GridCells(s_, profile.materialSizeX, w.scale);
    const int32_t matY = GridCells(s_, profile.materialSizeY, w.scale);
    if (matX != w.matX || matY != w.matY) {
      FitScaleToWindow(doc_, window_, reliefView_);
    }
    const int64_t cells = int64_t{w.matX} * w.matY;
    if (!GridWithinLimit(w.matX, w.matY)) return Result::Failure(kUnexpectedFileFormat);
    try {
      w.heights.assign(static_cast<size_t>(cells), 0.0f);
      previous_.assign(static_cast<size_t>(width), 0.0f);
      current_.assign(static_cast<size_t>(width), 0.0f);
    } catch (const std::bad_alloc&) {
      return Result::Failure(kFailedToOpenDocument);
    }
    haveWindow_ = true;
    return Result::Success();
  }

  void StartLine() {
    havePreviousPoint_ = false;
    linePoints_ = 0;
  }

  void AddPoint(std::string_view token) {
    int64_t v[3];
    // A point must give all three numbers; anything else in a line is passed over.
    if (ReadNumbers(token, v, 3) != 3) return;
    const int64_t xs = Convert(v[0]);
    const int64_t ys = Convert(v[1]);
    const int64_t zs = Convert(v[2]);
    highestZ_ = std::max(highestZ_, zs);
    rowOffset_ = ys - y0s_;
    ++linePoints_;
    if (havePreviousPoint_ && xs != xPrevious_ && ys < y1s_) {
      const int64_t d = xs > xPrevious_ ? xs - xPrevious_ : xPrevious_ - xs;
      // Only positions inside the window are stored, so only those are walked: a point far
      // outside must not cost a loop over its distance.
      int64_t from, to;  // positions from..to-1
      if (xs > xPrevious_) {
        from = std::max(xPrevious_, x0s_);
        to = std::min(xs, x1s_);
      } else {
        from = std::max(xs + 1, x0s_);
        to = std::min(xPrevious_ + 1, x1s_);
      }
      const float scale = static_cast<float>(doc_.workpiece.scale);
      const float rise = static_cast<float>(zs - zPrevious_);
      for (int64_t p = from; p < to; ++p) {
        const int64_t k = p > xPrevious_ ? p - xPrevious_ : xPrevious_ - p;
        const float z = static_cast<float>(zPrevious_) + static_cast<float>(k) * rise / static_cast<float>(d);
        current_[static_cast<size_t>(p - x0s_)] = z / scale;
      }
    }
    xPrevious_ = xs;
    zPrevious_ = zs;
    havePreviousPoint_ = true;
  }

  void EndLine() {
    // A line without points has no row of its own; it neither fills nor counts.
    if (linePoints_ == 0) return;
    if (lineCounter_ > 0) FillBetweenLines();
    previous_.swap(current_);
    previousRowOffset_ = rowOffset_;
    ++lineCounter_;
    linePoints_ = 0;
  }

  void FillBetweenLines() {
    Workpiece& w = doc_.workpiece;
    const int64_t scale = w.scale;
    const int64_t rp = previousRowOffset_;
    const int64_t rc = rowOffset_;
    const int64_t width = x1s_ - x0s_;
    const int64_t firstRow = std::max<int64_t>(rp / scale, 0);
    const int64_t lastRow = std::min<int64_t>(rc / scale, w.matY - 1);
    for (int64_t row = firstRow; row <= lastRow; ++row) {
      const int64_t y = row * scale;
      if (y < rp || y > rc) continue;
      for (int64_t column = 0; column < w.matX && column * scale < width; ++column) {
        const float p = previous_[static_cast<size_t>(column * scale)];
        const float c = current_[static_cast<size_t>(column * scale)];
        // Two lines at the same offset: the later one gives the row its values.
        const float value = rc == rp ? c : p + static_cast<float>(y - rp) * (c - p) / static_cast<float>(rc - rp);
        w.At(static_cast<int32_t>(column), static_cast<int32_t>(row)) = value;
      }
    }
  }

  // The end of the data, by "E" or by the end of the file, closes an open line.
  Result Finish(bool inLine) {
    if (!haveWindow_) return Result::Failure(kUnexpectedFileFormat);
    if (inLine) EndLine();
    previous_ = {};
    current_ = {};
    const auto matZ = static_cast<int32_t>(std::min<int64_t>(highestZ_, std::numeric_limits<int32_t>::max()));
    doc_.workpiece.matZ = matZ;
    doc_.profile.materialSizeZ = static_cast<float>(matZ) / static_cast<float>(s_);
    return Result::Success();
  }

  const IntRect window_;
  const bool reliefView_;
  DocumentData& doc_;
  const int64_t s_;
  bool haveWindow_ = false;
  int64_t x0s_ = 0, y0s_ = 0, x1s_ = 0, y1s_ = 0;
  std::vector<float> previous_, current_;
  bool havePreviousPoint_ = false;
  int64_t xPrevious_ = 0, zPrevious_ = 0;
  int64_t rowOffset_ = 0, previousRowOffset_ = 0;
  int32_t linePoints_ = 0;
  int32_t lineCounter_ = -1;
  int64_t highestZ_ = 0;
};

}  // namespace

Result ImportScanData(const char* data, size_t size, const IntRect& window, bool reliefView, DocumentData& doc) {
  return ScanImport(window, reliefView, doc).Run(data, size);
}

}  // namespace kelvora
