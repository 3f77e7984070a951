#pragma once
// The grammar of the plotter-style set, shared by the cutting interpreter and the estimate:
// speeds and pen depths, absolute and relative pairs, pen-up and pen-down commands. The
// reader keeps the pen state and the current and target positions (tool-path coordinates,
// float steps); the caller times, cuts and moves.

#include <cstdint>

#include "sim/byte_stream.h"
#include "sim/number_readers.h"
#include "sim/units.h"

namespace kelvora {

// Pen-up moves travel at this fixed speed whatever "VS" says.
inline constexpr int32_t kPlotterTravelSpeedMmPerS = 60;

class PlotterReader {
 public:
  enum PenState { kNoPen = 0, kPenUp = 1, kPenDown = 2 };

  // semicolonEndsPen: ';' clears the pen state (the cutting run) or leaves it (the estimate).
  PlotterReader(ByteStream& stream, int32_t stepsPerMm, bool semicolonEndsPen)
      : stream_(stream),
        stepsPerMm_(static_cast<float>(stepsPerMm)),
        cuttingSpeed_(2.0f * static_cast<float>(stepsPerMm)),
        plungeSpeed_(2.0f * static_cast<float>(stepsPerMm)),
        travelSpeed_(static_cast<float>(kPlotterTravelSpeedMmPerS) * static_cast<float>(stepsPerMm)),
        semicolonEndsPen_(semicolonEndsPen) {}

  // Reads while more than `limit` bytes remain, calling the handler's
  //   PenCommand()  when a 'P' command starts;
  //   Plunge()      for a pen-down pair, once the pen depth is set and before its pair is read
  //                 (true stops the reading);
  //   Move()        after every 'P' command and every ',' continuation (true stops the reading);
  // the handler calls MoveDone() when its move is done.
  template <class Handler>
  bool Read(int32_t limit, Handler& handler) {
    while (stream_.remaining > limit) {
      commandStart_ = stream_.remaining;
      char c = pending_;
      pending_ = 0;
      if (c == 0) c = stream_.Next();
      switch (c) {
        case 'V':
          if (stream_.Next() == 'S') cuttingSpeed_ = ReadSpeed();
          break;
        case '!':
          Exclamation();
          break;
        case ';':
          if (semicolonEndsPen_) penState_ = kNoPen;
          break;
        case ',':
          if (penState_ == kNoPen) break;
          if (penState_ == kPenUp) {
            PenUpPair();
          } else if (PenDownPair(handler)) {
            return true;
          }
          if (handler.Move()) return true;
          break;
        case 'P': {
          handler.PenCommand();
          const char next = stream_.Next();
          if (next == 'A') {
            absolute_ = true;
          } else if (next == 'R') {
            absolute_ = false;
          } else if (next == 'U') {
            PenUpPair();
          } else if (next == 'D') {
            if (PenDownPair(handler)) return true;
          }
          if (handler.Move()) return true;
          break;
        }
        default:
          break;
      }
    }
    return false;
  }

  // The target becomes the current position.
  void MoveDone() {
    currentX_ = targetX_;
    currentY_ = targetY_;
  }
  // Current and target position at once (a resumed run starts where the tool stopped).
  void PlaceAt(float x, float y) {
    currentX_ = targetX_ = x;
    currentY_ = targetY_ = y;
  }

  float currentX() const { return currentX_; }
  float currentY() const { return currentY_; }
  float targetX() const { return targetX_; }
  float targetY() const { return targetY_; }
  // Depth of the pen state in force, as an offset from the top surface (steps).
  int64_t penOffset() const { return penOffset_; }
  int penState() const { return penState_; }
  // Speed of the move in the current pen state, steps per second.
  float moveSpeed() const { return penState_ == kPenDown ? cuttingSpeed_ : travelSpeed_; }
  float plungeSpeed() const { return plungeSpeed_; }
  // Bytes remaining when the command being read began: where a resumed run reads it again.
  int32_t commandStart() const { return commandStart_; }

 private:
  float ReadSpeed() {
    const ReadNumber number = ReadDecimal(stream_);
    pending_ = number.terminator;
    return number.value * stepsPerMm_;
  }

  void Exclamation() {
    const char c = stream_.Next();
    if (c == 'V') {
      if (stream_.Next() == 'Z') {
        plungeSpeed_ = ReadSpeed();
      } else {
        pending_ = 'V';
      }
    } else if (c == 'P') {
      if (stream_.Next() == 'Z') {
        penDownDepth_ = TruncToSteps(ReadDecimal(stream_).value);
        const ReadNumber up = ReadDecimal(stream_);
        penUpDepth_ = TruncToSteps(up.value);
        pending_ = up.terminator;
      } else {
        pending_ = 'P';
      }
    } else {
      pending_ = c;
    }
  }

  void ReadPair() {
    const ReadNumber x = ReadDecimal(stream_);
    targetX_ = absolute_ ? x.value : currentX_ + x.value;
    if (x.terminator == ',') {
      const ReadNumber y = ReadDecimal(stream_);
      targetY_ = absolute_ ? y.value : currentY_ + y.value;
      pending_ = y.terminator;
    } else {
      pending_ = x.terminator;
    }
  }

  void PenUpPair() {
    penOffset_ = penUpDepth_;
    ReadPair();
    penState_ = kPenUp;
  }

  // True when the plunge stopped the reading.
  template <class Handler>
  bool PenDownPair(Handler& handler) {
    penOffset_ = penDownDepth_;
    if (handler.Plunge()) return true;
    ReadPair();
    penState_ = kPenDown;
    return false;
  }

  // Truncation toward zero, saturated at the int32 range (NaN reads as 0).
  static int64_t TruncToSteps(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int64_t>(v);
  }

  ByteStream& stream_;
  const float stepsPerMm_;
  float cuttingSpeed_;
  float plungeSpeed_;
  const float travelSpeed_;
  const bool semicolonEndsPen_;
  // Offsets from the top surface; a pen moved before any "!PZ" stays at the surface.
  int64_t penDownDepth_ = 0;
  int64_t penUpDepth_ = 0;
  int64_t penOffset_ = 0;
  float currentX_ = 0.0f;
  float currentY_ = 0.0f;
  float targetX_ = 0.0f;
  float targetY_ = 0.0f;
  bool absolute_ = true;
  int penState_ = kNoPen;
  char pending_ = 0;
  int32_t commandStart_ = 0;
};

}  // namespace kelvora
