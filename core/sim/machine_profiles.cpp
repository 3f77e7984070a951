#include "sim/machine_profiles.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kelvora {
namespace {

struct MachineModel {
  char name[32];
  float accelDistance;
};

// The record with distance 0 ends the walk.
constexpr MachineModel kMachineModels[] = {
    {"KM-A", 367.34692f},
    {"KM-B", 45.918365f},
    {"KM-C", 45.918365f},
    {"MISC", 0.0f},
};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// White space as the C library's isspace sees it in the "C" locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t SkipSpace(std::string_view text, size_t i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

}  // namespace

float MachineAccelDistance(std::string_view machineName) {
  for (const MachineModel& model : kMachineModels) {
    if (!(model.accelDistance > 0.0f)) return model.accelDistance;
    size_t length = std::strlen(model.name);
    if (machineName.size() < length) continue;
    bool same = true;
    for (size_t i = 0; i < length && same; ++i) same = AsciiUpper(machineName[i]) == AsciiUpper(model.name[i]);
    if (same) return model.accelDistance;
  }
  return 0.0f;
}

void ClearHeaderStrings(CuttingProfile& profile) {
  profile.appName.clear();
  profile.docName.clear();
  profile.machineName.clear();
  profile.materialName.clear();
}

void RecomputeAccelDistance(CuttingProfile& profile) {
  if (!(profile.acceleration > 0.0f)) return;
  float distance =
      static_cast<float>(profile.resolution) * profile.maxSpeed * profile.maxSpeed / (profile.acceleration * 248920.0f);
  // Only absurd header values (an infinite speed over an infinite acceleration) give NaN;
  // such a machine is treated as one without acceleration data.
  profile.accelDistance = std::isnan(distance) ? 0.0f : distance;
}

bool IsUsableResolution(int32_t resolution) {
  return resolution > 0 && resolution <= std::numeric_limits<int32_t>::max() / 10;
}

bool ScanFloat(std::string_view text, float& value, size_t* consumed) {
  size_t start = SkipSpace(text, 0);
  size_t i = start;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars takes no '+' and would accept "inf" and "nan"; only plain decimals get to it.
  size_t digits = i;
  if (digits < text.size() && text[digits] == '.') ++digits;
  if (digits >= text.size() || !IsDigit(text[digits])) return false;
  float parsed = 0.0f;
  auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), parsed, std::chars_format::general);
  if (error != std::errc() || !std::isfinite(parsed)) return false;
  value = negative ? -parsed : parsed;
  if (consumed != nullptr) *consumed = static_cast<size_t>(end - text.data());
  return true;
}

bool ScanInt(std::string_view text, int32_t& value, size_t* consumed) {
  size_t i = SkipSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || !IsDigit(text[i])) return false;
  int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (magnitude <= std::numeric_limits<int32_t>::max()) magnitude = magnitude * 10 + (text[i] - '0');
  }
  int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int32_t>::max()) signedValue = std::numeric_limits<int32_t>::max();
  if (signedValue < std::numeric_limits<int32_t>::min()) signedValue = std::numeric_limits<int32_t>::min();
  value = static_cast<int32_t>(signedValue);
  if (consumed != nullptr) *consumed = i;
  return true;
}

int ScanFloatTriple(std::string_view text, float& first, float& second, float& third) {
  float* fields[3] = {&first, &second, &third};
  size_t position = 0;
  for (int field = 0; field < 3; ++field) {
    if (field > 0) {
      // The pattern's ", " between fields: a literal comma, then any white space (which the
      // next %f would skip anyway).
      if (position >= text.size() || text[position] != ',') return field;
      position = SkipSpace(text, position + 1);
    }
    size_t used = 0;
    if (!ScanFloat(text.substr(position), *fields[field], &used)) return field;
    position += used;
  }
  return 3;
}

std::string FormatProfileFloat(float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (error != std::errc()) return "0.000000";
  return std::string(buffer, end);
}

}  // namespace kelvora
