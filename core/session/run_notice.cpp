#include "session/run_notice.h"

#include <cstdio>
#include <cstring>

namespace kelvora {

std::string RunNotice(const RapidCutReport& rapid, const std::optional<FilePlace>& stepPlace) {
  std::string notice;
  char text[160];
  if (stepPlace) {
    std::snprintf(text, sizeof text, "Line %d, byte %d", stepPlace->line, stepPlace->offset);
    notice = text;
  }
  if (rapid.volumeMm3 > 0.0) {
    char volume[64];
    std::snprintf(volume, sizeof volume, "%.2f", rapid.volumeMm3);
    // A graze of a few cells is still a rapid move through material; "0.00" would deny it.
    const bool belowShown = std::strcmp(volume, "0.00") == 0;
    std::snprintf(text, sizeof text, "Rapid moves cut material: %s%s mm\u00b3", belowShown ? "less than " : "",
                  belowShown ? "0.01" : volume);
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
