#include "doc/settings_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "sim/machine_profiles.h"

namespace kelvora {

using namespace settings;

namespace {

constexpr const SettingKey* kAllKeys[] = {
    &kScale,
    &kMatX,
    &kMatY,
    &kMatZ,
    &kObjR,
    &kObjG,
    &kObjB,
    &kSurfaceColor,
    &kTextureFlags,
    &kTextureFile,
    &kPalette,
    &kZSmoothing,
    &kAnimate,
    &kColorSurface,
    &kCuttingStart,
    &kCuttingThreads,
    &kShowToolPath,
    &kShowRapidCuts,
    &kFitOnOpen,
    &kLenient,
    &kGcodeReader,
    &kLightX,
    &kLightY,
    &kLightZ,
    &kBrightnessPrimary,
    &kBrightnessSecondary,
    &kShadingThreshold,
    &kWindowLeft,
    &kWindowTop,
    &kWindowRight,
    &kWindowBottom,
    &kWindowMaximized,
    &kProgramPath,
    &kDocumentFolder,
    &kExportFolder,
    &kTextureFolder,
    &kHandOverPath,
    &kRenderFlags,
    &kDrawingWidth,
    &kDrawingHeight,
    &kFit,
    &kTextureCount,
    &kNoise,
    &kResolution,
    &kMaxMaterialSize,
    &kMaterialX,
    &kMaterialY,
    &kMaterialZ,
    &kOriginX,
    &kOriginY,
    &kOriginZ,
    &kMaxToolDiameter,
    &kToolDiameter,
    &kTipDiameter,
    &kTipAngle,
    &kToolKind,
    &kToolProfile,
    &kToolTable,
    &kCheckFluteLength,
    &kCheckShankDiameter,
    &kCheckStickOut,
    &kCheckHolder,
    &kCheckFixtures,
    &kCheckTravel,
    &kCheckTable,
    &kShowChecks,
};

// The shortest text of the number; to_chars keeps the '.' whatever the process locale.
std::string ShortNumber(float value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

float DefaultNumber(const SettingKey& key) {
  float value = 0.0f;
  ScanFloat(key.defaultText, value);
  return value;
}

}  // namespace

std::span<const SettingKey* const> AllSettingKeys() { return kAllKeys; }

std::vector<std::string> SettingsBroughtIntoRange(const SettingsStore& store) {
  std::vector<std::string> notices;
  for (const SettingKey* key : kAllKeys) {
    if (!store.Contains(key->section, key->key)) continue;
    const std::string text = store.GetString(key->section, key->key, "");
    const std::string name = std::string(key->section) + "/" + std::string(key->key) + "=" + text;
    switch (key->kind) {
      case SettingKind::kInteger: {
        const int32_t value = store.GetInt(key->section, key->key, key->defaultValue);
        const int32_t used = BringIntoRange(*key, value);
        if (used != value) {
          notices.push_back(name + " is outside " + std::to_string(key->min) + " to " + std::to_string(key->max) +
                            "; " + std::to_string(used) + " is used");
        }
        break;
      }
      case SettingKind::kChoice: {
        const int32_t value = store.GetInt(key->section, key->key, key->defaultValue);
        if (value < key->min || value > key->max) {
          notices.push_back(name + " is not one of its choices; " + std::to_string(key->defaultValue) + " is used");
        }
        break;
      }
      case SettingKind::kNumber: {
        float value = 0.0f;
        if (!ScanFloat(text, value)) {
          notices.push_back(name + " is not a number; " + std::string(key->defaultText) + " is used");
          break;
        }
        const float used = BringNumberIntoRange(*key, value);
        if (!(used == value)) {
          notices.push_back(name + " is outside " + ShortNumber(key->minNumber) + " to " + ShortNumber(key->maxNumber) +
                            "; " + ShortNumber(used) + " is used");
        }
        break;
      }
      case SettingKind::kFlag:
      case SettingKind::kText:
        break;
    }
  }
  return notices;
}

std::string RecentFileKey(int32_t index) { return "File" + std::to_string(index + 1); }

std::string TextureListKey(int32_t index) { return "TEXT" + std::to_string(index); }

int32_t BringIntoRange(const SettingKey& key, int32_t value) {
  switch (key.kind) {
    case SettingKind::kFlag:
      return value != 0 ? 1 : 0;
    case SettingKind::kChoice:
      return value >= key.min && value <= key.max ? value : key.defaultValue;
    case SettingKind::kInteger:
      return std::clamp(value, key.min, key.max);
    case SettingKind::kText:
    case SettingKind::kNumber:
      break;
  }
  return value;
}

int32_t ReadSetting(const SettingsStore& store, const SettingKey& key) {
  return ReadSetting(store, key, key.defaultValue);
}

int32_t ReadSetting(const SettingsStore& store, const SettingKey& key, int32_t defaultValue) {
  const int32_t value = store.GetInt(key.section, key.key, defaultValue);
  // A computed default outside the range is still brought into it; a choice then falls back
  // to the caller's default only when that one is valid.
  if (key.kind == SettingKind::kChoice && !(value >= key.min && value <= key.max))
    return defaultValue >= key.min && defaultValue <= key.max ? defaultValue : key.defaultValue;
  return BringIntoRange(key, value);
}

void WriteSetting(SettingsStore& store, const SettingKey& key, int32_t value) {
  store.SetInt(key.section, key.key, value);
}

std::string ReadText(const SettingsStore& store, const SettingKey& key) {
  return store.GetString(key.section, key.key, key.defaultText);
}

void WriteText(SettingsStore& store, const SettingKey& key, std::string_view value) {
  store.SetString(key.section, key.key, value);
}

float BringNumberIntoRange(const SettingKey& key, float value) {
  if (std::isnan(value)) return DefaultNumber(key);
  return std::clamp(value, key.minNumber, key.maxNumber);
}

float ReadNumber(const SettingsStore& store, const SettingKey& key) {
  float value = DefaultNumber(key);
  // A stored text that does not read as a number keeps the default, as "%f" leaves its target alone.
  ScanFloat(store.GetString(key.section, key.key, key.defaultText), value);
  return BringNumberIntoRange(key, value);
}

void WriteNumber(SettingsStore& store, const SettingKey& key, float value) {
  store.SetString(key.section, key.key, FormatProfileFloat(value));
}

}  // namespace kelvora
