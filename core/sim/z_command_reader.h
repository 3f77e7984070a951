#pragma once
// The grammar of the Z-command set, shared by the cutting interpreter and the estimate:
// speed and positioning commands change the reader's modal state, and every coordinate
// triple is handed to the caller.

#include <cstdint>

#include "sim/byte_stream.h"
#include "sim/number_readers.h"

namespace kelvora {

class ZCommandReader {
 public:
  ZCommandReader(ByteStream& stream, int32_t stepsPerMm)
      : stream_(stream), stepsPerMm_(static_cast<float>(stepsPerMm)), speed_(2.0f * static_cast<float>(stepsPerMm)) {}

  // Reads commands while more than `limit` bytes remain. onTriple(X, Y, Z) receives the three
  // numbers of each triple as read (steps, not yet truncated); when it returns true the reading
  // stops there and returns true. The pending character survives, so reading may continue.
  template <class OnTriple>
  bool Read(int32_t limit, OnTriple&& onTriple) {
    while (stream_.remaining > limit) {
      commandStart_ = stream_.remaining;
      char c = pending_;
      pending_ = 0;
      if (c == 0) c = stream_.Next();
      switch (c) {
        case 'V':
          SpeedCommand();
          break;
        case 'Z': {
          listOpen_ = true;
          const float X = ReadDecimal(stream_).value;
          const float Y = ReadDecimal(stream_).value;
          const ReadNumber third = ReadDecimal(stream_);
          pending_ = third.terminator;
          if (onTriple(X, Y, third.value)) return true;
          break;
        }
        case '!': {
          const char next = stream_.Next();
          if (next == 'Z') {
            pending_ = stream_.Next();  // "!ZZ" acts as "Z"
          } else if (next == 'V') {
            const char d = stream_.Next();
            if (d == 'Z') {
              SpeedCommand();
            } else {
              pending_ = d;
            }
          } else {
            pending_ = next;
          }
          break;
        }
        case ',':
          if (listOpen_) pending_ = 'Z';
          break;
        case '^': {
          const char next = stream_.Next();
          if (next == 'P') {
            const char d = stream_.Next();
            if (d == 'A') {
              absolute_ = true;
            } else if (d == 'R') {
              absolute_ = false;
            } else {
              pending_ = d;
            }
          } else if (next == 'V') {
            const char d = stream_.Next();
            if (d == 'S') {
              SpeedCommand();
            } else {
              pending_ = d;
            }
          } else {
            pending_ = next;
          }
          break;
        }
        case ';':
          listOpen_ = false;
          break;
        default:
          break;
      }
    }
    return false;
  }

  // Feed speed in steps per second ("V", "!VZ" and "^VS" all set it).
  float speed() const { return speed_; }
  bool absolute() const { return absolute_; }
  // Bytes remaining when the command being read began: where a resumed run reads it again.
  int32_t commandStart() const { return commandStart_; }

 private:
  void SpeedCommand() {
    const ReadNumber number = ReadDecimal(stream_);
    speed_ = number.value * stepsPerMm_;
    pending_ = number.terminator;
  }

  ByteStream& stream_;
  const float stepsPerMm_;
  float speed_;
  bool absolute_ = true;
  bool listOpen_ = false;
  char pending_ = 0;
  int32_t commandStart_ = 0;
};

}  // namespace kelvora
