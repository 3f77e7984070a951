#pragma once
// The grammar of NC code, shared by the cutting interpreter and the estimate: comments are
// skipped, F and G change the reader's modal state, and every axis word of a group is handed
// to the caller, followed by the end of the group.

#include <cstdint>

#include "sim/byte_stream.h"
#include "sim/number_readers.h"

namespace kelvora {

// mm/min to mm/s: 1/60 as a 32-bit float.
inline constexpr float kPerMinute = 0.016666668f;

class NcCodeReader {
 public:
  NcCodeReader(ByteStream& stream, int32_t stepsPerMm)
      : stream_(stream), stepsPerMm_(static_cast<float>(stepsPerMm)), feed_(2.0f * static_cast<float>(stepsPerMm)) {}

  // Reads while more than `limit` bytes remain. onAxis(index, value) receives each axis word
  // of a group (index 0, 1, 2 for X, Y, Z; value in mm as read); onGroupEnd() follows the
  // group and stops the reading when it returns true.
  template <class OnAxis, class OnGroupEnd>
  bool Read(int32_t limit, OnAxis&& onAxis, OnGroupEnd&& onGroupEnd) {
    while (stream_.remaining > limit) {
      commandStart_ = stream_.remaining;
      char c = pending_;
      pending_ = 0;
      if (c == 0) c = stream_.Next();
      switch (c) {
        case '(':
          // Ends at the stream's end when the ')' never comes.
          while (!stream_.Exhausted() && stream_.Next() != ')') {
          }
          break;
        case 'F': {
          const ReadNumber f = ReadNcNumber(stream_);
          feed_ = f.value * stepsPerMm_ * kPerMinute;
          pending_ = f.terminator;
          break;
        }
        case 'G': {
          const ReadInteger g = ReadNcInteger(stream_);
          if (g.value == 90) absolute_ = true;
          if (g.value == 91) absolute_ = false;
          // The motion mode decides nothing here; it only tells rapid moves apart.
          if (g.value >= 0 && g.value <= 3) rapid_ = g.value == 0;
          pending_ = g.terminator;
          break;
        }
        case 'X':
        case 'Y':
        case 'Z':
          // The group runs while blanks and axis letters follow; the first other character
          // ends it and is examined again as the next command.
          while (c == ' ' || c == 'X' || c == 'Y' || c == 'Z') {
            if (c == ' ') {
              c = stream_.Next();
              continue;
            }
            const ReadNumber v = ReadNcNumber(stream_);
            onAxis(c - 'X', v.value);
            c = v.terminator;
          }
          pending_ = c;
          if (onGroupEnd()) return true;
          break;
        default:
          break;
      }
    }
    return false;
  }

  // Feed in steps per second.
  float feed() const { return feed_; }
  bool absolute() const { return absolute_; }
  // G0 is the motion mode in force (G1, G2, G3 end it; none is in force at the start).
  bool rapid() const { return rapid_; }
  // Bytes remaining when the command being read began: where a resumed run reads it again.
  int32_t commandStart() const { return commandStart_; }

 private:
  ByteStream& stream_;
  const float stepsPerMm_;
  float feed_;
  bool absolute_ = true;
  bool rapid_ = false;
  char pending_ = 0;
  int32_t commandStart_ = 0;
};

}  // namespace kelvora
