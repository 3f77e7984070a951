#include "sim/tool_assembly.h"

#include <charconv>
#include <cmath>

namespace kelvora {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ReadLength(std::string_view text, float& value) {
  text = Trim(text);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0.0f &&
         value <= kLongestAssemblyLength;
}

std::string Shortest(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

}  // namespace

HolderRead ReadHolderText(std::string_view text) {
  HolderRead read;
  int section = 0;
  while (!Trim(text).empty()) {
    const size_t semicolon = text.find(';');
    std::string_view entry = text.substr(0, semicolon);
    text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
    ++section;
    if (Trim(entry).empty()) continue;
    float values[3] = {};
    int count = 0;
    bool good = true;
    while (good) {
      const size_t comma = entry.find(',');
      if (count == 3 || !ReadLength(entry.substr(0, comma), values[count])) good = false;
      ++count;
      if (comma == std::string_view::npos) break;
      entry.remove_prefix(comma + 1);
    }
    if (!good || count != 3) {
      read.holder.clear();
      read.message = "holder section " + std::to_string(section) +
                     ": expected bottom diameter, top diameter and height in mm, each above 0 and at most 1000";
      return read;
    }
    read.holder.push_back({values[0], values[1], values[2]});
  }
  read.ok = true;
  return read;
}

std::string HolderText(const std::vector<HolderSection>& holder) {
  std::string text;
  for (const HolderSection& s : holder) {
    text += Shortest(s.bottomDiameter) + "," + Shortest(s.topDiameter) + "," + Shortest(s.height) + ";";
  }
  return text;
}

}  // namespace kelvora
