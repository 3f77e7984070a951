#include "sim/footprint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "sim/units.h"

namespace kelvora {
namespace {

constexpr int32_t kSamples = 289;  // 17 x 17 sample points per cell, borders included

std::atomic<uint64_t> lastGeneration{0};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Samples of cell (row i, column j) on the 17 x 17 grid with x^2 + y^2 <= limit. The cell
// borders are whole numbers and no cell straddles an axis, so the sample farthest from the
// centre is a corner (all inside when it is) and the nearest corner is the nearest sample
// (none inside when it is out); only cells the circle crosses are sampled one by one.
int32_t CountSamples(int32_t i, int32_t j, int32_t R, float limit) {
  float xa = static_cast<float>(j - R), xb = static_cast<float>(j - R + 1);
  float ya = static_cast<float>(i - R), yb = static_cast<float>(i - R + 1);
  float nearX = xa >= 0.0f ? xa : -xb, farX = xa >= 0.0f ? xb : -xa;
  float nearY = ya >= 0.0f ? ya : -yb, farY = ya >= 0.0f ? yb : -ya;
  if (farX * farX + farY * farY <= limit) return kSamples;
  if (nearX * nearX + nearY * nearY > limit) return 0;
  int32_t k = 0;
  for (int32_t sy = 0; sy <= 16; ++sy) {
    float y = static_cast<float>((16 * i + sy) - 16 * R) / 16.0f;
    for (int32_t sx = 0; sx <= 16; ++sx) {
      float x = static_cast<float>((16 * j + sx) - 16 * R) / 16.0f;
      if (x * x + y * y <= limit) ++k;
    }
  }
  return k;
}

// Raster side for a diameter in dots: ceil(b) + 1 with the lowest bit cleared, or 0 when b
// is not finite or the raster would be wider than allowed.
int32_t SideForDiameter(float b) {
  if (!(b <= static_cast<float>(kMaxFootprintWidth))) return 0;
  auto w = (static_cast<int32_t>(std::ceil(b)) + 1) & ~1;
  return w <= kMaxFootprintWidth ? w : 0;
}

}  // namespace

std::vector<ProfilePoint> ParseToolProfile(const std::string& text) {
  std::vector<ProfilePoint> points;
  float numbers[2] = {0.0f, 0.0f};
  int32_t count = 0;  // numbers read in the current entry
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    char c = text[p];
    if (c == ';') {
      if (count == 2) points.push_back({numbers[0], numbers[1]});
      count = 0;
      ++p;
      continue;
    }
    // A number starts with a digit, or with '.' directly followed by one (".5" is 0.5).
    bool starts = IsDigit(c) || (c == '.' && p + 1 < n && IsDigit(text[p + 1]));
    if (!starts) {
      ++p;
      continue;
    }
    double whole = 0.0;
    while (p < n && IsDigit(text[p])) whole = whole * 10.0 + (text[p++] - '0');
    double fraction = 0.0, unit = 1.0;
    if (p < n && text[p] == '.') {
      ++p;
      // At most nine decimals; the character after them starts afresh.
      for (int32_t decimals = 0; decimals < 9 && p < n && IsDigit(text[p]); ++decimals) {
        fraction = fraction * 10.0 + (text[p++] - '0');
        unit *= 10.0;
      }
    }
    if (count < 2) numbers[count++] = static_cast<float>(whole + fraction / unit);
  }
  return points;
}

bool Footprint::Allocate(int32_t w) {
  try {
    const auto cells = static_cast<size_t>(w) * static_cast<size_t>(w);
    raster_.assign(cells, kNoCut);
    crossSection_.assign(static_cast<size_t>(w), kNoCut);
    image_.width = w;
    image_.height = w;
    image_.stride = StrideForWidth(w);
    image_.bytes.assign(static_cast<size_t>(image_.stride) * static_cast<size_t>(w), 255);
  } catch (const std::bad_alloc&) {
    return false;
  }
  w_ = w;
  return true;
}

void Footprint::BuildEmpty() {
  // Release a large raster before taking the small one.
  raster_ = {};
  crossSection_ = {};
  image_.bytes = {};
  Allocate(2);
  bandWidth_ = 0;
  flankSlope_ = 0.0f;
  FinishCrossSection();
}

void Footprint::Paint(int32_t r, int32_t c, uint8_t grey) {
  uint8_t* pixel = image_.PixelAt(c, r);
  pixel[0] = pixel[1] = pixel[2] = grey;
}

bool Footprint::Build(const CuttingProfile& profile, int32_t stepsPerMm, int32_t scale, int32_t zoom) {
  generation_ = ++lastGeneration;
  outOfMemory_ = false;
  stepsPerMm_ = stepsPerMm;
  scale_ = scale > 0 ? scale : 1;
  zoom_ = zoom > 0 ? zoom : 1;
  toolDiameter_ = profile.toolDiameter;
  w_ = 0;
  bandWidth_ = 0;
  flankSlope_ = 0.0f;
  raster_ = {};
  crossSection_ = {};
  image_ = {};

  if (profile.toolKind == kCustomTool) {
    if (BuildCustom(profile)) return true;
    BuildEmpty();
    return false;
  }

  float b =
      static_cast<float>(stepsPerMm) * profile.toolDiameter * static_cast<float>(zoom_) / static_cast<float>(scale_);
  if (b < 2.0f) b = 2.0f;
  const int32_t w = SideForDiameter(b);
  if (w == 0 || !Allocate(w)) {
    outOfMemory_ = w != 0;
    BuildEmpty();
    return false;
  }
  const float r = b / 2.0f;
  const float r2 = r * r;
  switch (profile.toolKind) {
    case kBallEndMill:
      BuildBall(r, r2);
      break;
    case kEngravingTool:
      BuildEngraving(profile, r, r2);
      break;
    default:
      BuildSquare(r2);
      break;
  }
  FinishCrossSection();
  return true;
}

void Footprint::BuildSquare(float r2) {
  const int32_t R = this->R();
  for (int32_t i = 0; i < w_; ++i) {
    for (int32_t j = 0; j < w_; ++j) {
      int32_t k = CountSamples(i, j, R, r2);
      if (k == 0) continue;
      raster_[static_cast<size_t>(i) * w_ + j] = static_cast<float>(kSamples - k) / static_cast<float>(kSamples);
      Paint(i, j, 128);
    }
  }
}

void Footprint::BuildBall(float r, float r2) {
  const int32_t R = this->R();
  for (int32_t i = 0; i < w_; ++i) {
    const float y = static_cast<float>(i - R) + 0.5f;
    for (int32_t j = 0; j < w_; ++j) {
      const float x = static_cast<float>(j - R) + 0.5f;
      const float d2 = x * x + y * y;
      if (d2 > r2) continue;
      const float value = r - std::sqrt(r2 - d2);
      raster_[static_cast<size_t>(i) * w_ + j] = value;
      auto level = 127 - static_cast<int32_t>(127.0f * value / r);
      Paint(i, j, static_cast<uint8_t>(std::clamp(level, 0, 255)));
    }
  }
}

void Footprint::BuildEngraving(const CuttingProfile& profile, float r, float r2) {
  const int32_t R = this->R();
  const float e = static_cast<float>(stepsPerMm_) * profile.tipDiameter * static_cast<float>(zoom_) /
                  static_cast<float>(scale_) * 0.5f;
  // The cone's slope and its height from the tip circle to the tool's full radius, in dots.
  const auto slope = static_cast<float>(std::tan(profile.tipAngle * kDegreesToRadians));
  const float coneHeight = r / slope - e / slope;
  const float e2 = std::min(e * e, r2);  // a tip sample must lie within the tool too
  const bool flatTip = profile.tipAngle >= 45.0f;
  // (289 - v) * zoom / (scale * 289): numerator and denominator are whole numbers, divided once.
  const auto tipDenominator = static_cast<float>(static_cast<int64_t>(scale_) * kSamples);

  // A tip as wide as the tool (or wider, or not a number) leaves no band; ceil(e) is then
  // not converted, as it may be far beyond int32.
  bandWidth_ = e < static_cast<float>(R) ? (R - static_cast<int32_t>(std::ceil(e))) / 2 : 0;
  if (bandWidth_ < 0 || bandWidth_ == R) bandWidth_ = 0;

  for (int32_t i = 0; i < w_; ++i) {
    for (int32_t j = 0; j < w_; ++j) {
      const int32_t k = CountSamples(i, j, R, r2);
      if (k == 0) continue;
      const int32_t v = CountSamples(i, j, R, e2);
      float value;
      if (v > 0) {
        value = flatTip ? 0.0f : static_cast<float>(static_cast<int64_t>(kSamples - v) * zoom_) / tipDenominator;
      } else if (k == kSamples) {
        const float x = static_cast<float>(j - R) + 0.5f, y = static_cast<float>(i - R) + 0.5f;
        const float d = std::sqrt(x * x + y * y);
        value = coneHeight * (d - e) / (r - e);
      } else {
        value = static_cast<float>(kSamples - k) / static_cast<float>(kSamples) + coneHeight;
      }
      raster_[static_cast<size_t>(i) * w_ + j] = value;
      Paint(i, j, v > 0 ? 64 : 128);
    }
  }

  if (bandWidth_ < R) {
    const float* band = Row(bandWidth_);
    for (int32_t c = 0; c < w_; ++c) {
      if (band[c] == kNoCut) continue;
      const float middle = At(R, c);
      if (middle != kNoCut) flankSlope_ = (band[c] - middle) / static_cast<float>(R - bandWidth_);
      break;
    }
  }
}

bool Footprint::BuildCustom(const CuttingProfile& profile) {
  std::vector<ProfilePoint> points = ParseToolProfile(profile.toolProfileText);
  if (points.empty()) {
    BuildEmpty();
    return true;
  }
  // value * zoom * stepsPerMm / scale, multiplied and divided in that order: a factor
  // zoom * stepsPerMm / scale taken first would round differently at scales such as 3.
  const auto toDots = [this](float mm) {
    return mm * static_cast<float>(zoom_) * static_cast<float>(stepsPerMm_) / static_cast<float>(scale_);
  };
  bool ascending = true;
  for (size_t l = 0; l < points.size(); ++l) {
    points[l].radius = toDots(points[l].radius);
    points[l].height = toDots(points[l].height);
    if (l > 0 && points[l].radius < points[l - 1].radius) ascending = false;
  }
  float b = 2.0f * points.back().radius;
  if (b < 2.0f) b = 2.0f;
  const int32_t w = SideForDiameter(b);
  if (w == 0) return false;
  if (!Allocate(w)) {
    outOfMemory_ = true;
    return false;
  }

  const int32_t R = this->R();
  const auto last = static_cast<int32_t>(points.size()) - 1;
  for (int32_t i = 0; i < w_; ++i) {
    for (int32_t j = 0; j < w_; ++j) {
      const int64_t di = i - R, dj = j - R;
      const float d = std::sqrt(static_cast<float>(di * di + dj * dj));
      int32_t l = -1;
      if (ascending) {
        // The only l with radius[l] <= d < radius[l + 1] follows the last radius <= d.
        auto above = std::upper_bound(points.begin(), points.end(), d,
                                      [](float value, const ProfilePoint& p) { return value < p.radius; });
        auto u = static_cast<int32_t>(above - points.begin());
        if (u >= 1 && u <= last) l = u - 1;
      } else {
        for (int32_t q = 0; q < last; ++q) {
          if (points[q].radius <= d && d < points[q + 1].radius) {
            l = q;
            break;
          }
        }
      }
      if (l < 0) continue;
      const ProfilePoint& p0 = points[l];
      const ProfilePoint& p1 = points[l + 1];
      raster_[static_cast<size_t>(i) * w_ + j] =
          ((d - p0.radius) * p1.height + (p1.radius - d) * p0.height) / (p1.radius - p0.radius);
      Paint(i, j, 128);
    }
  }
  FinishCrossSection();
  return true;
}

void Footprint::FinishCrossSection() {
  smallestValue_ = kNoCut;
  for (int32_t i = 0; i < w_; ++i) {
    float least = kNoCut;
    const float* row = Row(i);
    for (int32_t j = 0; j < w_; ++j) {
      if (row[j] < least) least = row[j];
    }
    crossSection_[i] = least;
    smallestValue_ = std::min(smallestValue_, least);
  }
}

}  // namespace kelvora
