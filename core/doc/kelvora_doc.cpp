#include "doc/kelvora_doc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <new>

#include "doc/config_file.h"
#include "doc/effective_range.h"
#include "doc/profile_settings.h"
#include "doc/settings_keys.h"
#include "doc/tool_table_file.h"
#include "doc/tool_table_json.h"
#include "sim/units.h"

namespace kelvora {
namespace {

constexpr int32_t kScaleLimit = 2000;
constexpr int32_t kScales1016[] = {1, 2, 4, 5, 8, 10, 20, 40, 80, 200, 400, 500, 800, 1000, 2000};
constexpr int32_t kScales2540[] = {1, 2, 4, 5, 10, 20, 25, 50, 100, 200, 400, 500, 800, 1000, 2000};
constexpr int32_t kScalesOther[] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  12,  16,   20,
                                    24, 25, 32, 40, 50, 80, 100, 200, 400, 500, 800, 1000, 2000};

template <size_t N>
int32_t SmallestNotBelow(const int32_t (&list)[N], int64_t required) {
  for (int32_t value : list) {
    if (value >= required) return value;
  }
  return kScaleLimit;
}

// The platform's rand(): a linear congruential generator giving 0..32767.
class PlatformRandom {
 public:
  explicit PlatformRandom(uint32_t seed) : state_(seed) {}
  int32_t operator()() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) & 0x7fff);
  }

 private:
  uint32_t state_;
};

}  // namespace

IntRect StoredWindowRect(const SettingsStore& store) {
  IntRect rect = kDefaultWindowRect;
  rect.left = ReadSetting(store, settings::kWindowLeft);
  rect.top = ReadSetting(store, settings::kWindowTop);
  rect.right = ReadSetting(store, settings::kWindowRight);
  rect.bottom = ReadSetting(store, settings::kWindowBottom);
  return rect;
}

int32_t EncodeLightComponent(float component) {
  // The product is formed exactly: in float, 0.285f * 100 rounds up to 28.5 and would be
  // stored as 129, though the component is below 0.285. Components lie within -1..1; a
  // value beyond (or NaN) is stored as the nearest end (or as 0).
  if (!(component == component)) return 100;
  const double stored = std::floor(static_cast<double>(component) * 100.0 + 0.5) + 100.0;
  return static_cast<int32_t>(std::clamp(stored, 0.0, 200.0));
}

float DecodeLightComponent(int32_t stored) {
  const long double i = static_cast<uint32_t>(stored);
  return static_cast<float>(i * static_cast<long double>(0.01f) - 1.0L);
}

std::array<float, 3> NormalizedLight(const std::array<float, 3>& lightInput) {
  const float length =
      std::sqrt(lightInput[0] * lightInput[0] + lightInput[1] * lightInput[1] + lightInput[2] * lightInput[2]);
  if (!(length > 0.0f) || !std::isfinite(length)) return {0.0f, 0.0f, 1.0f};
  return {lightInput[0] / length, lightInput[1] / length, lightInput[2] / length};
}

int32_t ChooseScale(int32_t resolution, int64_t required) {
  if (required > kScaleLimit) return kScaleLimit;
  if (resolution == 1016) return SmallestNotBelow(kScales1016, required);
  if (resolution == 2540) return SmallestNotBelow(kScales2540, required);
  return SmallestNotBelow(kScalesOther, required);
}

void FitScaleToWindow(DocumentData& doc, const IntRect& window, bool reliefView) {
  int64_t width = int64_t{window.right} - window.left;
  int64_t height = int64_t{window.bottom} - window.top;
  if (width <= 0 || height <= 0) {
    width = 768;
    height = 568;
  }
  CuttingProfile& profile = doc.profile;
  const int32_t s = StepsPerMm(profile.resolution);
  float ex = profile.materialSizeX;
  float ey = profile.materialSizeY;
  if (reliefView) {
    ex = profile.materialSizeX + profile.materialSizeY;
    ey = static_cast<float>(ex * 0.5 + profile.materialSizeZ);
  }
  const double w = static_cast<double>(width);
  const double h = static_cast<double>(height);
  const double g = (ex * h > w * ey) ? s * static_cast<double>(ex) / w : s * static_cast<double>(ey) / h;
  const double n = std::ceil(g);
  // Also catches a NaN from a broken material size.
  doc.workpiece.scale = (n <= kScaleLimit) ? ChooseScale(profile.resolution, static_cast<int64_t>(n)) : kScaleLimit;
  doc.workpiece.matX = GridCells(s, profile.materialSizeX, doc.workpiece.scale);
  doc.workpiece.matY = GridCells(s, profile.materialSizeY, doc.workpiece.scale);
}

bool GridWithinLimit(int64_t matX, int64_t matY) {
  return matX > 0 && matY > 0 && matX <= kMaxHeightCells && matY <= kMaxHeightCells && matX * matY <= kMaxHeightCells;
}

namespace {

// A length in mm with two decimals, cut (not rounded) so that the block named still fits.
std::string FittingMillimetres(double mm) {
  char buffer[64];
  const double cut = std::floor(mm * 100.0) / 100.0;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, cut, std::chars_format::fixed, 2).ptr;
  return std::string(buffer, end);
}

std::string SizeText(float mm) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, mm).ptr;
  return std::string(buffer, end);
}

int64_t GridCellCount(int32_t stepsPerMm, float sizeX, float sizeY, int32_t scale) {
  return int64_t{GridCells(stepsPerMm, sizeX, scale)} * GridCells(stepsPerMm, sizeY, scale);
}

}  // namespace

std::string WorkpieceNotMadeMessage(const CuttingProfile& profile, const Workpiece& workpiece) {
  const int64_t cells = int64_t{workpiece.matX} * workpiece.matY;
  if (workpiece.matX <= 0 || workpiece.matY <= 0 || cells <= kMaxHeightCells || workpiece.scale <= 0) {
    return kOutOfMemory;
  }
  std::string message = "A workpiece of " + std::to_string(workpiece.matX) + " x " + std::to_string(workpiece.matY) +
                        " cells is larger than the largest grid of " + std::to_string(kMaxHeightCells) +
                        " cells (2^28).";
  // The grid follows the sizes in mm, so the block is shrunk in proportion until it fits.
  const int32_t s = StepsPerMm(profile.resolution);
  const float x = profile.materialSizeX, y = profile.materialSizeY;
  if (s > 0 && x > 0.0f && y > 0.0f && std::isfinite(x) && std::isfinite(y)) {
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 60; ++i) {
      const double f = (low + high) / 2.0;
      const bool fits =
          GridCellCount(s, static_cast<float>(x * f), static_cast<float>(y * f), workpiece.scale) <= kMaxHeightCells;
      (fits ? low : high) = f;
    }
    message += "\nAt this resolution and scale a block of up to " + FittingMillimetres(x * low) + " x " +
               FittingMillimetres(y * low) + " mm fits";
    const int32_t* fitting = std::find_if(std::begin(kScalesOther), std::end(kScalesOther), [&](int32_t scale) {
      return scale > workpiece.scale && GridCellCount(s, x, y, scale) <= kMaxHeightCells;
    });
    if (fitting != std::end(kScalesOther)) {
      message += "; " + SizeText(x) + " x " + SizeText(y) + " mm fits at the scale 1/" + std::to_string(*fitting);
    }
    message += ".";
  }
  return message;
}

bool AllocateFlatHeights(Workpiece& workpiece) {
  if (!GridWithinLimit(workpiece.matX, workpiece.matY) || workpiece.scale <= 0) return false;
  const auto cells = static_cast<size_t>(int64_t{workpiece.matX} * workpiece.matY);
  const float top = workpiece.TopHeight();
  if (workpiece.heights.size() == cells) {
    std::fill(workpiece.heights.begin(), workpiece.heights.end(), top);
    return true;
  }
  // The new grid is made before the old one goes, so a failure keeps the old workpiece.
  std::vector<float> fresh;
  try {
    fresh.assign(cells, top);
  } catch (const std::bad_alloc&) {
    return false;
  }
  workpiece.heights.swap(fresh);
  return true;
}

std::string WorkpieceSizeProblem(float sizeX, float sizeY, float sizeZ) {
  if (sizeX > 0.0f && sizeY > 0.0f && sizeZ > 0.0f) return {};
  // to_chars, unlike printf, keeps the '.' whatever the process locale.
  const auto text = [](float v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
  };
  return "The workpiece size " + text(sizeX) + " x " + text(sizeY) + " x " + text(sizeZ) +
         " mm is not possible: each side must be above 0 mm.";
}

int32_t EvenTopHeight(int32_t matZ, int32_t scale) {
  // Saturated: a thickness near the int32 limit (a header's, or a file's) would make the
  // conversion undefined.
  return TruncToInt32(static_cast<float>(matZ) / static_cast<float>(scale) + 2.5f) & ~1;
}

bool SnapshotFitsGrid(const DocumentData& doc) {
  const Workpiece& w = doc.workpiece;
  return doc.startMatX == w.matX && doc.startMatY == w.matY &&
         EvenTopHeight(doc.startMatZ, w.scale) == EvenTopHeight(w.matZ, w.scale);
}

void TakeSnapshot(DocumentData& doc) {
  if (doc.workpieceUncut != 0) return;
  try {
    doc.startHeights = doc.workpiece.heights;
  } catch (const std::bad_alloc&) {
    // Without memory for a copy there is no snapshot to return to.
    doc.startHeights.clear();
    doc.startHeights.shrink_to_fit();
  }
  doc.startMatX = doc.workpiece.matX;
  doc.startMatY = doc.workpiece.matY;
  doc.startMatZ = doc.workpiece.matZ;
}

void RestoreSnapshot(DocumentData& doc) {
  if (!SnapshotFitsGrid(doc)) {
    DiscardSnapshot(doc);
    return;
  }
  // A snapshot of another cell count cannot be copied, whatever the stored dimensions say.
  if (doc.startHeights.empty() || doc.startHeights.size() != doc.workpiece.heights.size()) return;
  doc.workpiece.heights = doc.startHeights;
  doc.workpieceUncut = 0;
}

void DiscardSnapshot(DocumentData& doc) {
  doc.startHeights.clear();
  doc.startHeights.shrink_to_fit();
}

void OnNewDocument(DocumentData& doc) {
  doc.modified = false;
  doc.pathName.clear();
}

void ReleaseToolPath(DocumentData& doc) {
  doc.toolPathBuffer = {};
  doc.toolPathStart = 0;
  doc.toolPathLength = 0;
  doc.toolPathSize = 0;
}

void UseMaterialThicknessUnlessStored(const SettingsStore& store, DocumentData& doc) {
  if (store.Contains(settings::kMatZ.section, settings::kMatZ.key)) return;
  doc.workpiece.matZ = ThicknessSteps(StepsPerMm(doc.profile.resolution), doc.profile.materialSizeZ);
  AllocateFlatHeights(doc.workpiece);
}

CKelvoraDoc::CKelvoraDoc(const SettingsStore& store, std::optional<IntRect> window, const PictureReader& pictures) {
  Workpiece& w = data_.workpiece;
  w.scale = ReadSetting(store, settings::kScale);
  w.matX = ReadSetting(store, settings::kMatX);
  w.matY = ReadSetting(store, settings::kMatY);
  w.matZ = ReadSetting(store, settings::kMatZ, w.scale * 500);
  data_.profile = ReadProfileSettings(store);
  kelvora::FitScaleToWindow(data_, window ? *window : StoredWindowRect(store), false);
  w.zoom = 1;
  w.zoomOffsetX = 0;
  w.zoomOffsetY = 0;
  AllocateFlatHeights(w);
  data_.toolPathBuffer.clear();
  data_.toolPathStart = 0;
  data_.toolPathLength = 0;
  data_.toolPathSize = 0;
  data_.startHeights.clear();
  data_.workpieceUncut = 1;
  data_.configLoaded = 0;
  data_.workpieceResized = 0;
  data_.effectiveRangeState = 0;

  data_.objR = ReadSetting(store, settings::kObjR);
  data_.objG = ReadSetting(store, settings::kObjG);
  data_.objB = ReadSetting(store, settings::kObjB);
  data_.surfaceColor = static_cast<uint32_t>(ReadSetting(store, settings::kSurfaceColor));
  // Texture mapping always starts off.
  data_.textureFlags = ReadSetting(store, settings::kTextureFlags) & ~1;
  data_.textureFile = ReadText(store, settings::kTextureFile);
  if (!data_.textureFile.empty()) data_.textureBitmap = pictures.Read(data_.textureFile);
  data_.paletteMode = ReadSetting(store, settings::kPalette);
  const std::array<int32_t, 3> storedLight = {ReadSetting(store, settings::kLightX),
                                              ReadSetting(store, settings::kLightY),
                                              ReadSetting(store, settings::kLightZ)};
  data_.lightInput = {DecodeLightComponent(storedLight[0]), DecodeLightComponent(storedLight[1]),
                      DecodeLightComponent(storedLight[2])};
  // The zero vector the user may enter reads back as three tiny negative components, which
  // would light the surface from below; it stays the zero vector (light from above).
  if (storedLight == std::array<int32_t, 3>{100, 100, 100}) data_.lightInput = {0.0f, 0.0f, 0.0f};
  data_.lightVector = NormalizedLight(data_.lightInput);
  data_.brightnessPrimary = ReadSetting(store, settings::kBrightnessPrimary);
  data_.brightnessSecondary = ReadSetting(store, settings::kBrightnessSecondary);
  data_.shadingThreshold = ReadSetting(store, settings::kShadingThreshold);
  data_.zSmoothing = ReadSetting(store, settings::kZSmoothing);
  data_.gcodeReader = ReadSetting(store, settings::kGcodeReader);
  // A table that no longer reads is not half used; the user is told (storedToolTableProblem)
  // and the stored text stays. Like a --tool-table file it is read only up to 1 MiB.
  const std::string storedTable = ReadText(store, settings::kToolTable);
  ToolTableRead table;
  if (storedTable.size() > kLargestToolTableFile) {
    table.message = "it is larger than 1 MiB";
  } else {
    table = ReadToolTableJson(storedTable);
  }
  if (table.ok) {
    data_.toolTable = std::move(table.table);
  } else {
    storedToolTableProblem_ = "The stored tool table (TOOL/TABLE) cannot be read: " + table.message +
                              ". It is kept as stored and not used; a table set now replaces it.";
  }
}

void CKelvoraDoc::WriteSettings(SettingsStore& store) const {
  const Workpiece& w = data_.workpiece;
  WriteSetting(store, settings::kScale, w.scale);
  WriteSetting(store, settings::kMatX, w.matX);
  WriteSetting(store, settings::kMatY, w.matY);
  WriteSetting(store, settings::kMatZ, w.matZ);
  WriteSetting(store, settings::kObjR, data_.objR);
  WriteSetting(store, settings::kObjG, data_.objG);
  WriteSetting(store, settings::kObjB, data_.objB);
  WriteSetting(store, settings::kSurfaceColor, static_cast<int32_t>(data_.surfaceColor));
  WriteSetting(store, settings::kTextureFlags, data_.textureFlags);
  WriteText(store, settings::kTextureFile, data_.textureFile);
  WriteSetting(store, settings::kPalette, data_.paletteMode);
  WriteSetting(store, settings::kZSmoothing, data_.zSmoothing);
  WriteSetting(store, settings::kGcodeReader, data_.gcodeReader);
  if (storedToolTableProblem_.empty()) WriteText(store, settings::kToolTable, WriteToolTableJson(data_.toolTable));
  WriteSetting(store, settings::kLightX, EncodeLightComponent(data_.lightInput[0]));
  WriteSetting(store, settings::kLightY, EncodeLightComponent(data_.lightInput[1]));
  WriteSetting(store, settings::kLightZ, EncodeLightComponent(data_.lightInput[2]));
  WriteSetting(store, settings::kBrightnessPrimary, data_.brightnessPrimary);
  WriteSetting(store, settings::kBrightnessSecondary, data_.brightnessSecondary);
  WriteSetting(store, settings::kShadingThreshold, data_.shadingThreshold);
  WriteProfileSettings(data_.profile, store);
}

bool CKelvoraDoc::CreateHeights(DocumentPrompts& prompts) {
  if (!AllocateFlatHeights(data_.workpiece)) {
    prompts.ShowMessage(WorkpieceNotMadeMessage(data_.profile, data_.workpiece), MessageIcon::kExclamation);
    return false;
  }
  data_.workpieceUncut = 1;
  ++data_.revision;
  return true;
}

void CKelvoraDoc::ResetEffectiveRange() {
  if (data_.effectiveRangeState != 0) {
    data_.effectiveRange = {0, 0, data_.workpiece.matX, data_.workpiece.matY};
  } else {
    data_.effectiveRange = {0, 0, 0, 0};
  }
}

bool CKelvoraDoc::SaveModified(DocumentPrompts& prompts) {
  if (!data_.modified) return true;
  std::string name = data_.pathName.empty() ? data_.title : data_.pathName;
  if (name.empty()) name = kUntitled;
  switch (prompts.AskSaveChanges(SaveChangesQuestion(name))) {
    case SaveChangesAnswer::kYes:
      return prompts.SaveDocument();
    case SaveChangesAnswer::kNo:
      return true;
    case SaveChangesAnswer::kCancel:
      break;
  }
  return false;
}

WorkpieceSetupValues CKelvoraDoc::SetupValues() const {
  const CuttingProfile& profile = data_.profile;
  WorkpieceSetupValues values;
  values.materialSizeX = profile.materialSizeX;
  values.materialSizeY = profile.materialSizeY;
  values.materialSizeZ = profile.materialSizeZ;
  values.toolKind = profile.toolKind;
  values.toolDiameter = profile.toolDiameter;
  values.tipAngle = profile.tipAngle;
  values.tipDiameter = profile.tipDiameter;
  values.originX = profile.originX;
  values.originY = profile.originY;
  values.scale = data_.workpiece.scale;
  values.zSmoothing = data_.zSmoothing;
  values.resolution = profile.resolution;
  values.resolutionChoice = profile.resolution == 1016 ? 0 : profile.resolution == 2540 ? 1 : 2;
  return values;
}

bool CKelvoraDoc::ApplyWorkpieceSetup(const WorkpieceSetupValues& values, DocumentPrompts& prompts) {
  const std::string sizeProblem =
      WorkpieceSizeProblem(values.materialSizeX, values.materialSizeY, values.materialSizeZ);
  if (!sizeProblem.empty()) {
    prompts.ShowMessage(sizeProblem, MessageIcon::kExclamation);
    return false;
  }
  CuttingProfile& profile = data_.profile;
  Workpiece& w = data_.workpiece;
  // What a failure puts back: the profile, the grid without its heights, and the switches.
  const CuttingProfile oldProfile = profile;
  const Workpiece oldGrid{w.scale, w.zoom, w.zoomOffsetX, w.zoomOffsetY, w.matX, w.matY, w.matZ, {}};
  const int32_t oldZSmoothing = data_.zSmoothing;
  const auto oldEffectiveRange = data_.effectiveRange;
  profile.materialSizeX = values.materialSizeX;
  profile.materialSizeY = values.materialSizeY;
  profile.materialSizeZ = values.materialSizeZ;
  profile.toolKind = values.toolKind;
  profile.toolDiameter = values.toolDiameter;
  profile.tipAngle = values.tipAngle;
  profile.tipDiameter = values.tipDiameter;
  profile.originX = values.originX;
  profile.originY = values.originY;
  w.scale = values.scale;
  data_.zSmoothing = values.zSmoothing;
  if (values.resolutionChoice == 0) profile.resolution = 1016;
  if (values.resolutionChoice == 1) profile.resolution = 2540;
  const int32_t s = StepsPerMm(profile.resolution);
  w.matX = GridCells(s, profile.materialSizeX, w.scale);
  w.matY = GridCells(s, profile.materialSizeY, w.scale);
  w.matZ = ThicknessSteps(s, profile.materialSizeZ);
  if (w.matX != oldGrid.matX || w.matY != oldGrid.matY || w.matZ != oldGrid.matZ || w.scale != oldGrid.scale ||
      profile.resolution != oldProfile.resolution) {
    w.zoom = 1;
    w.zoomOffsetX = 0;
    w.zoomOffsetY = 0;
    ResetEffectiveRange();
  }
  if (!CreateHeights(prompts)) {
    profile = oldProfile;
    w.scale = oldGrid.scale;
    w.zoom = oldGrid.zoom;
    w.zoomOffsetX = oldGrid.zoomOffsetX;
    w.zoomOffsetY = oldGrid.zoomOffsetY;
    w.matX = oldGrid.matX;
    w.matY = oldGrid.matY;
    w.matZ = oldGrid.matZ;
    data_.zSmoothing = oldZSmoothing;
    data_.effectiveRange = oldEffectiveRange;
    return false;
  }
  DiscardSnapshot();
  data_.modified = false;
  // The block set up here replaces the one an integrated header sized.
  data_.workpieceResized = 0;
  return true;
}

int32_t CKelvoraDoc::NewWorkpiece(DocumentPrompts& prompts) {
  if (!SaveModified(prompts)) return kDialogCancel;
  // A refused workpiece shows the dialog again with what the user typed, not the values the
  // document went back to.
  WorkpieceSetupValues values = SetupValues();
  for (;;) {
    const int32_t result = prompts.RunWorkpieceSetup(values);
    if (result == kDialogOk) {
      if (ApplyWorkpieceSetup(values, prompts)) return result;
      continue;
    }
    if (data_.workpiece.HasHeights()) return result;
    values = SetupValues();
  }
}

void CKelvoraDoc::UpdateTitleAndPath() {
  if (!data_.profile.docName.empty()) data_.title = data_.profile.docName;
  const size_t dot = data_.title.rfind('.');
  data_.pathName = (dot == std::string::npos ? data_.title : data_.title.substr(0, dot)) + ".kvd";
}

void CKelvoraDoc::AddNoise(const SettingsStore& store) {
  AddNoise(ReadSetting(store, settings::kNoise), static_cast<uint32_t>(std::time(nullptr)));
}

void CKelvoraDoc::AddNoise(int32_t mode, uint32_t seed) {
  if (mode < 1 || mode > 3) return;
  Workpiece& w = data_.workpiece;
  if (!w.HasHeights() || w.scale <= 0) return;
  PlatformRandom random(seed);
  // zoom * resolution in 64 bits: both come from files and may be large.
  const float a =
      static_cast<float>(int64_t{w.zoom} * data_.profile.resolution) / (static_cast<float>(w.scale) * 83228176.0f);
  if (mode == 1) {
    for (float& h : w.heights) h += a * static_cast<float>(random());
  } else if (w.matX > 2 && w.matY > 2) {
    // The bumps need a cell with four neighbours: a grid two cells wide has none.
    const float sign = mode == 2 ? -1.0f : 1.0f;
    const int32_t count = static_cast<int32_t>(int64_t{w.matX} * w.matY / 10);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t x = random() % (w.matX - 2) + 1;
      const int32_t y = random() % (w.matY - 2) + 1;
      const float m = a * static_cast<float>(random());
      w.At(x, y) += sign * m;
      const auto side = [&](float& h) { h = static_cast<float>(h + sign * 0.75 * m); };
      side(w.At(x, y - 1));
      side(w.At(x - 1, y));
      side(w.At(x, y + 1));
      side(w.At(x + 1, y));
    }
  }
  ++data_.revision;
}

Result CKelvoraDoc::SaveConfiguration(const std::string& fullPath) {
  Result saved = WriteConfiguration(data_, fullPath);
  if (!saved.ok) return saved;
  const size_t slash = fullPath.rfind('/');
  data_.title = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
  data_.pathName = fullPath;
  data_.modified = false;
  return saved;
}

void CKelvoraDoc::SetOrigin(float x, float y, float z) {
  data_.profile.originX = x;
  data_.profile.originY = y;
  data_.profile.originZ = z;
}

bool CKelvoraDoc::SetWorkpieceColor(int32_t red, int32_t green, int32_t blue) {
  red = ClampColorChannel(red);
  green = ClampColorChannel(green);
  blue = ClampColorChannel(blue);
  if (red == data_.objR && green == data_.objG && blue == data_.objB) return false;
  data_.objR = red;
  data_.objG = green;
  data_.objB = blue;
  ++data_.revision;
  return true;
}

bool CKelvoraDoc::SetSurfaceColor(uint32_t color) {
  color &= 0x00ffffffu;
  const bool changed = color != data_.surfaceColor;
  data_.surfaceColor = color;
  return changed;
}

bool CKelvoraDoc::SelectPaletteMode(int32_t mode) { return kelvora::SelectPaletteMode(data_.paletteMode, mode); }

bool CKelvoraDoc::SetLight(const std::array<float, 3>& entered, int32_t primary, int32_t secondary, int32_t threshold) {
  DocumentData& d = data_;
  const bool changed = d.lightInput != entered || d.brightnessPrimary != primary ||
                       d.brightnessSecondary != secondary || d.shadingThreshold != threshold;
  d.lightInput = entered;
  d.lightVector = NormalizedLight(entered);
  d.brightnessPrimary = primary;
  d.brightnessSecondary = secondary;
  d.shadingThreshold = threshold;
  if (changed) ++d.revision;
  return changed;
}

void CKelvoraDoc::SetEnteredLight(const std::array<float, 3>& entered) {
  data_.lightInput = entered;
  ++data_.revision;
}

void CKelvoraDoc::SetTexture(std::optional<PixelBuffer> picture, int32_t flags, std::string file, bool lookChanged) {
  if (picture) data_.textureBitmap = std::move(*picture);
  data_.textureFlags = flags;
  data_.textureFile = std::move(file);
  if (lookChanged) ++data_.revision;
}

void CKelvoraDoc::ToggleTextureMapping() {
  data_.textureFlags ^= 1;
  ++data_.revision;
}

void CKelvoraDoc::ToggleEffectiveRange() { kelvora::ToggleEffectiveRange(data_); }

void CKelvoraDoc::BeginRangeDrag(int32_t x, int32_t y) { kelvora::BeginRangeDrag(data_, x, y); }

void CKelvoraDoc::DragRangeCorner(int32_t x, int32_t y) { kelvora::DragRangeCorner(data_, x, y); }

void CKelvoraDoc::FinishRangeDrag() { kelvora::FinishRangeDrag(data_); }

std::unique_ptr<CKelvoraDoc> StartDocument(const SettingsStore& store, const PictureReader& pictures,
                                           std::optional<IntRect> window) {
  auto doc = std::make_unique<CKelvoraDoc>(store, window, pictures);
  UseMaterialThicknessUnlessStored(store, doc->EditData());
  return doc;
}

}  // namespace kelvora
