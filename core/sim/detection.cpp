#include "sim/detection.h"

#include <cstring>

#include "sim/byte_stream.h"

namespace kelvora {

std::optional<CommandSet> DetectCommandSet(const char* data, int32_t length) {
  ByteStream stream(data, length);
  char pending = 0;
  bool seenIN = false;
  std::optional<CommandSet> found;
  while (!found && !stream.Exhausted()) {
    char c = pending;
    if (c != 0) {
      pending = 0;
    } else {
      c = stream.Next();
    }
    switch (c) {
      case '^': {
        char c2 = stream.Next();
        if (c2 == 'I') {
          char c3 = stream.Next();
          if (c3 == 'N') {
            seenIN = true;
          } else {
            pending = c3;
          }
        } else if (c2 == 'D') {
          char c3 = stream.Next();
          if (c3 == 'F') {
            found = kZCommandSet;
          } else {
            pending = c3;
          }
        } else if (c2 == 'P') {
          char c3 = stream.Next();
          if (c3 == 'A') {
            if (seenIN) found = kPlotterSet;
          } else {
            pending = c3;
          }
        } else {
          pending = c2;
        }
        break;
      }
      case 'I': {
        char c2 = stream.Next();
        if (c2 == 'N') {
          found = kPlotterSet;
        } else {
          pending = c2;
        }
        break;
      }
      case 'P':
        // After "^IN" a plain "PA" opens plotter-style commands too ("^IN;PA;" is such a file).
        if (seenIN) {
          char c2 = stream.Next();
          if (c2 == 'A') {
            found = kPlotterSet;
          } else {
            pending = c2;
          }
        }
        break;
      case 'Z':
        if (seenIN) found = kZCommandSet;
        break;
      case '%': {
        char c2 = stream.Next();
        if (c2 == '\n' || c2 == '\r') {
          found = kNcCodeSet;
        } else {
          pending = c2;
        }
        break;
      }
      default:
        break;
    }
  }
  // A set decided by the very last byte leaves nothing to interpret: the command does nothing.
  if (found && stream.Exhausted()) return std::nullopt;
  return found;
}

const char* CommandSetName(CommandSet set) {
  switch (set) {
    case kZCommandSet:
      return "z";
    case kPlotterSet:
      return "plotter";
    case kNcCodeSet:
      return "nc";
    case kStandardGcodeSet:
      return "gcode";
  }
  return "";
}

}  // namespace kelvora

namespace kelvora {
namespace {

bool StartsWith(const char* data, int32_t length, std::string_view prefix) {
  return data != nullptr && length >= static_cast<int32_t>(prefix.size()) &&
         std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

// The extension of the last path component, lower-cased, without its '.'.
std::string_view ExtensionOf(std::string_view fileName, char* buffer, size_t capacity) {
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view extension = fileName.substr(dot + 1);
  if (extension.size() > capacity) return {};
  for (size_t i = 0; i < extension.size(); ++i) {
    const char c = extension[i];
    buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return {buffer, extension.size()};
}

}  // namespace

bool HasClassicOpening(const char* data, int32_t length) {
  if (StartsWith(data, length, kClassicNcOpening)) return true;
  for (std::string_view opening : kZCommandAndPlotterOpenings) {
    if (StartsWith(data, length, opening)) return true;
  }
  return false;
}

bool HasGcodeExtension(std::string_view fileName) {
  char buffer[8];
  const std::string_view extension = ExtensionOf(fileName, buffer, sizeof buffer);
  for (std::string_view e : {"nc", "ngc", "gcode", "tap", "cnc"}) {
    if (extension == e) return true;
  }
  return false;
}

bool ReadsAsStandardGcode(GcodeReaderChoice choice, bool gcodeFile, const char* commands, int32_t length) {
  switch (choice) {
    case kGcodeClassic:
      return false;
    case kGcodeStandard:
      return true;
    case kGcodeByFile:
      break;
  }
  return gcodeFile && !HasClassicOpening(commands, length);
}

}  // namespace kelvora
