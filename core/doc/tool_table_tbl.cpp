/*
 * Reads a LinuxCNC tool table line by line and chooses, by the file's name, between this reader
 * and the JSON one. A line is cut at its comment and split at white space; its words are collected
 * in locals that start afresh on the next line. The checks that need the whole line run after its
 * last word, and then the entry goes into the table. The first fault returns a new result that
 * holds just a message, so a half-read table does not reach the caller.
 */
#include "doc/tool_table_tbl.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace kelvora {
namespace {

// Letters accepted without effect. Their numbers are still parsed, so a bare P refuses the text.
constexpr std::string_view kIgnoredWords = "PXYABCUVWIJQ";

ToolTableRead Refused(int32_t line, const std::string& why) {
  ToolTableRead read;
  read.message = "line " + std::to_string(line) + ": " + why;
  return read;
}

// The number after a word's letter; a leading '+' as the format writes offsets.
bool WordValue(std::string_view text, double& value) {
  // std::from_chars takes a leading '-' but not a '+', so "+0.5" would fail without this.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Having to reach the end of the text rules out "6.0mm"; isfinite rules out "inf" and "nan",
  // which from_chars accepts.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

ToolTableRead ReadLinuxCncToolTable(std::string_view text) {
  ToolTableRead read;
  int32_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    line = line.substr(0, line.find(';'));
    bool hasTool = false, hasDiameter = false, anyWord = false;
    double tool = 0.0, diameter = 0.0, length = 0.0;
    size_t at = 0;
    while (at < line.size()) {
      if (std::isspace(static_cast<unsigned char>(line[at]))) {
        ++at;
        continue;
      }
      size_t wordEnd = at;
      while (wordEnd < line.size() && !std::isspace(static_cast<unsigned char>(line[wordEnd]))) ++wordEnd;
      const std::string_view word = line.substr(at, wordEnd - at);
      at = wordEnd;
      anyWord = true;
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word.front())));
      double value = 0.0;
      if (!WordValue(word.substr(1), value)) {
        return Refused(lineNumber, "\"" + std::string(word) + "\" is not a letter and a number");
      }
      if (letter == 'T') {
        // Keeps the later cast to int32_t in range: 2147483647 passes, 2147483648 and 1.5 do not.
        if (value < 0.0 || value > 2147483647.0 || value != std::floor(value)) {
          return Refused(lineNumber, "tool numbers are whole numbers of 0 or more");
        }
        tool = value;
        hasTool = true;
      } else if (letter == 'D') {
        diameter = value;
        hasDiameter = true;
      } else if (letter == 'Z') {
        if (std::fabs(value) >= 1.0e6) {
          return Refused(lineNumber, "a tool's length offset Z must lie between -1000000 and 1000000");
        }
        length = value;
      } else if (kIgnoredWords.find(letter) == std::string_view::npos) {
        return Refused(lineNumber, "the word " + std::string(1, letter) + " has no place in a tool table");
      }
    }
    if (!anyWord) continue;
    if (!hasTool) return Refused(lineNumber, "a tool needs its number as a T word");
    const auto number = static_cast<int32_t>(tool);
    if (!hasDiameter) return Refused(lineNumber, "tool " + std::to_string(number) + " needs its diameter as a D word");
    if (!(diameter > 0.0) || diameter >= 1.0e6) {
      return Refused(lineNumber,
                     "the diameter of tool " + std::to_string(number) + " must be above 0 and below 1000000");
    }
    // emplace would silently keep the first entry, so a repeated number is caught before it.
    if (read.table.count(number) != 0) return Refused(lineNumber, "tool " + std::to_string(number) + " appears twice");
    gcode::ToolTableEntry entry;
    entry.kind = kSquareEndMill;
    entry.diameter = static_cast<float>(diameter);
    entry.length = static_cast<float>(length);
    // Rounding to float can reach the limit just checked: 999999.99 becomes 1000000, which is put
    // back to 999999.9375.
    if (static_cast<double>(entry.diameter) >= 1.0e6) entry.diameter = std::nextafter(1.0e6f, 0.0f);
    read.table.emplace(number, entry);
  }
  read.ok = true;
  return read;
}

ToolTableRead ParseToolTableFile(std::string_view path, std::string_view text) {
  // The length test comes first so that the indexes from the end stay inside the name.
  const bool tbl = path.size() >= 4 && std::tolower(static_cast<unsigned char>(path[path.size() - 1])) == 'l' &&
                   std::tolower(static_cast<unsigned char>(path[path.size() - 2])) == 'b' &&
                   std::tolower(static_cast<unsigned char>(path[path.size() - 3])) == 't' &&
                   path[path.size() - 4] == '.';
  return tbl ? ReadLinuxCncToolTable(text) : ReadToolTableJson(text);
}

}  // namespace kelvora
