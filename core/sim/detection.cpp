#include "sim/detection.h"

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
