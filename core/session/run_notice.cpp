#include "session/run_notice.h"

#include <cstdio>

namespace kelvora {

std::string RunNotice(const RapidCutReport& rapid, const std::optional<FilePlace>& stepPlace) {
  std::string notice;
  char text[160];
  if (stepPlace) {
    std::snprintf(text, sizeof text, "Line %d, byte %d", stepPlace->line, stepPlace->offset);
    notice = text;
  }
  if (rapid.volumeMm3 > 0.0) {
    std::snprintf(text, sizeof text, "Rapid moves cut material: %.2f mm\u00b3", rapid.volumeMm3);
    if (!notice.empty()) notice += "; ";
    notice += text;
    if (rapid.first) {
      std::snprintf(text, sizeof text, ", first at line %d", rapid.first->line);
      notice += text;
    }
  }
  return notice;
}

}  // namespace kelvora
