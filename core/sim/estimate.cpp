#include "sim/estimate.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "sim/byte_stream.h"
#include "sim/gcode/gcode_interpreter.h"
#include "sim/gcode/gcode_run_setup.h"
#include "sim/move_time.h"
#include "sim/nc_code_reader.h"
#include "sim/number_readers.h"
#include "sim/plotter_reader.h"
#include "sim/units.h"
#include "sim/z_command_reader.h"

namespace kelvora {
namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Truncation towards zero of a float that may be huge or infinite; NaN reads as 0.
int64_t TruncSaturated(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return kInt32Max;
  if (v <= -2147483648.0f) return kInt32Min;
  return static_cast<int64_t>(v);
}

// The running totals and extremes of one scan; the position is where the tool stands.
class MoveTally {
 public:
  explicit MoveTally(const EstimateSetup& setup) : accelDistance_(setup.accelDistance) {
    x_ = 0, y_ = 0, z_ = setup.matZ;
    result_.minX = result_.maxX = x_;
    result_.minY = result_.maxY = y_;
    result_.minZ = result_.maxZ = z_;
  }

  // A straight move to (x, y, z) at `speed` steps per second; `planar` leaves Z out of
  // the length (the plotter-style set's pair moves).
  void MoveTo(int32_t x, int32_t y, int32_t z, float speed, bool planar) {
    double dx = static_cast<double>(x) - x_;
    double dy = static_cast<double>(y) - y_;
    double dz = planar ? 0.0 : static_cast<double>(z) - z_;
    MoveAlong(x, y, z, speed, static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)));
  }

  // A move to (x, y, z) that travels `length` steps: a chord of an arc counts its share of
  // the arc.
  void MoveAlong(int32_t x, int32_t y, int32_t z, float speed, float length) {
    result_.seconds += static_cast<double>(MoveTime(length, speed, accelDistance_));
    result_.distance += static_cast<double>(length);
    x_ = x, y_ = y, z_ = z;
    if (x < result_.minX) result_.minX = x;
    if (x > result_.maxX) result_.maxX = x;
    if (y < result_.minY) result_.minY = y;
    if (y > result_.maxY) result_.maxY = y;
    if (z < result_.minZ) result_.minZ = z;
    if (z > result_.maxZ) result_.maxZ = z;
  }

  // A vertical plunge of `depth` steps timed without acceleration, as the plotter set does.
  void Plunge(int64_t depth, float speed) {
    float steps = static_cast<float>(depth);
    if (speed > 0.0f) {
      float t = steps / speed;
      if (t < 3.0e38f) result_.seconds += static_cast<double>(t);
    }
    result_.distance += static_cast<double>(steps);
  }

  int32_t x() const { return x_; }
  int32_t y() const { return y_; }
  int32_t z() const { return z_; }
  const EstimateResult& result() const { return result_; }

 private:
  float accelDistance_;
  int32_t x_, y_, z_;
  EstimateResult result_;
};

EstimateResult ScanZCommands(ByteStream stream, const EstimateSetup& setup) {
  MoveTally tally(setup);
  ZCommandReader reader(stream, setup.stepsPerMm);
  // Unlike the cutting run, the first triple is a real move from the start position.
  reader.Read(0, [&](float X, float Y, float Z) {
    int64_t x, y, z;
    if (reader.absolute()) {
      x = TruncSaturated(X) - setup.originStepsX;
      y = TruncSaturated(Y) - setup.originStepsY;
      z = setup.matZ + TruncSaturated(Z) - setup.originStepsZ;
    } else {
      x = tally.x() + TruncSaturated(X);
      y = tally.y() + TruncSaturated(Y);
      z = tally.z() + TruncSaturated(Z);
    }
    tally.MoveTo(SaturateToInt32(x), SaturateToInt32(y), SaturateToInt32(z), reader.speed(), false);
    return false;
  });
  return tally.result();
}

// Plotter-style positions stay in tool-path coordinates (no origin) and are whole steps
// only where a move uses them.
int32_t PlotterStep(float coordinate) { return SaturateToInt32(NearestStep(coordinate)); }

// Reader handler of the plotter-style scan: plunges count their depth once, lifts nothing.
class PlotterTally {
 public:
  PlotterTally(const EstimateSetup& setup, PlotterReader& reader)
      : setup_(setup), reader_(reader), tally_(setup), depth_(setup.matZ) {}

  void PenCommand() {}
  bool Plunge() {
    const int64_t change = static_cast<int64_t>(PenDepth()) - depth_;
    tally_.Plunge(change < 0 ? -change : change, reader_.plungeSpeed());
    return false;
  }
  bool Move() {
    const int32_t penDepth = PenDepth();
    tally_.MoveTo(PlotterStep(reader_.targetX()), PlotterStep(reader_.targetY()), penDepth, reader_.moveSpeed(), true);
    depth_ = penDepth;
    reader_.MoveDone();
    return false;
  }
  const EstimateResult& result() const { return tally_.result(); }

 private:
  int32_t PenDepth() const { return SaturateToInt32(setup_.matZ + reader_.penOffset()); }

  const EstimateSetup& setup_;
  PlotterReader& reader_;
  MoveTally tally_;
  int32_t depth_;
};

EstimateResult ScanPlotterCommands(ByteStream stream, const EstimateSetup& setup) {
  // ';' leaves the pen state alone here, so a ',' after it continues the last pen command.
  PlotterReader reader(stream, setup.stepsPerMm, false);
  PlotterTally tally(setup, reader);
  reader.Read(0, tally);
  return tally.result();
}

EstimateResult ScanNcCode(ByteStream stream, const EstimateSetup& setup) {
  MoveTally tally(setup);
  NcCodeReader reader(stream, setup.stepsPerMm);
  const float stepsPerMm = static_cast<float>(setup.stepsPerMm);
  // Running coordinates start at the origin, which is where the scan's tool stands.
  float running[3] = {static_cast<float>(setup.originStepsX), static_cast<float>(setup.originStepsY),
                      static_cast<float>(setup.originStepsZ)};
  reader.Read(
      0,
      [&](int axis, float value) {
        const float v = value * stepsPerMm;
        running[axis] = reader.absolute() ? v : running[axis] + v;
      },
      [&] {
        // Read values saturate at the int32 range before the origin and the top are applied.
        const int64_t x = int64_t{SaturateToInt32(NearestStep(running[0]))} - setup.originStepsX;
        const int64_t y = int64_t{SaturateToInt32(NearestStep(running[1]))} - setup.originStepsY;
        const int64_t z = int64_t{SaturateToInt32(NearestStep(running[2]))} + setup.matZ - setup.originStepsZ;
        tally.MoveTo(SaturateToInt32(x), SaturateToInt32(y), SaturateToInt32(z), reader.feed(), false);
        return false;
      });
  return tally.result();
}

// The moves of a standard G-code program, tallied like those of the other sets.
class GcodeTally final : public gcode::MotionSink {
 public:
  GcodeTally(const gcode::StepMapping& steps, const EstimateSetup& setup)
      : steps_(steps), tally_(setup), moveLimit_(setup.gcodeMoveLimit) {}

  bool Move(const gcode::Point3& to, double speed) override { return Keep(to, speed, false, 0.0); }
  bool ArcChord(const gcode::Point3& to, double speed, double arcLength) override {
    return Keep(to, speed, true, arcLength);
  }
  void Dwell(double seconds) override { dwell_ += seconds; }
  bool ChangeTool(int32_t, std::string&) override { return true; }
  void LineStarted(int32_t, int32_t) override {}
  bool Poll() override { return false; }

  EstimateResult Result() {
    Tally();
    EstimateResult result = tally_.result();
    const double total = result.seconds + dwell_;
    if (std::isfinite(total)) result.seconds = total;
    return result;
  }

 private:
  // The moves are tallied a batch at a time, in their order: each one's steps, square root
  // and time are independent of the last, and a batch lets the processor work on many at
  // once instead of waiting for each before the interpreter reads the next line.
  struct Kept {
    gcode::Point3 to;
    double speed;
    bool chord;        // else a straight move, timed by its own length
    double arcLength;  // a chord's share of its arc
  };
  static constexpr int32_t kBatch = 256;

  bool Keep(const gcode::Point3& to, double speed, bool chord, double arcLength) {
    kept_[count_++] = {to, speed, chord, arcLength};
    if (count_ == kBatch) Tally();
    return ++moves_ >= moveLimit_;
  }

  void Tally() {
    for (int32_t i = 0; i < count_; ++i) {
      const Kept& k = kept_[i];
      const auto speed = static_cast<float>(k.speed * steps_.stepsPerMm);
      const int32_t x = steps_.X(k.to.x), y = steps_.Y(k.to.y), z = steps_.Z(k.to.z);
      if (k.chord) {
        tally_.MoveAlong(x, y, z, speed, StepLength(k.arcLength));
      } else {
        tally_.MoveTo(x, y, z, speed, false);
      }
    }
    count_ = 0;
  }

  float StepLength(double mm) const {
    const double steps = mm * steps_.stepsPerMm;
    return steps < 3.0e38 ? static_cast<float>(steps) : 3.0e38f;
  }

  const gcode::StepMapping& steps_;
  MoveTally tally_;
  const int64_t moveLimit_;
  int64_t moves_ = 0;
  double dwell_ = 0.0;
  Kept kept_[kBatch];
  int32_t count_ = 0;
};

EstimateResult ScanStandardGcode(const char* data, int32_t length, const EstimateSetup& setup) {
  const gcode::StepMapping steps =
      gcode::StepMappingOf(setup.stepsPerMm, setup.originStepsX, setup.originStepsY, setup.originStepsZ, setup.matZ);
  gcode::GcodeOptions options =
      gcode::OptionsFor(steps, setup.scale, setup.zoom, setup.rapidSpeed, setup.gcodeLineLimit, setup.firstLine);
  options.lenient = setup.gcodeLenient;
  options.toolTable = setup.toolTable;
  options.findSubroutine = setup.gcodeSubroutines;
  options.setupToolDiameter = setup.setupToolDiameter;
  GcodeTally tally(steps, setup);
  gcode::GcodeInterpreter interpreter(data, length, options, tally);
  const gcode::GcodeOutcome outcome = interpreter.Run();
  EstimateResult result = tally.Result();
  result.gcodeNotices = outcome.notices;
  if (outcome.end == gcode::GcodeEnd::kFailed) result.gcodeError = outcome.error;
  if (outcome.end == gcode::GcodeEnd::kStopped) {
    result.gcodeError = gcode::GcodeError{
        interpreter.line(), "more than " + std::to_string(setup.gcodeMoveLimit) + " moves: the estimate ends here"};
  }
  return result;
}

std::string FixedText(double value, int decimals, const char* unit) {
  char buffer[400];
  buffer[0] = ' ';
  // to_chars, unlike printf, ignores the process locale: the point stays a '.'.
  auto [end, error] = std::to_chars(buffer + 1, buffer + sizeof buffer - 16, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return std::string(" ") + unit;
  *end++ = ' ';
  return std::string(buffer, end) + unit;
}

}  // namespace

EstimateSetup MakeEstimateSetup(const CuttingProfile& profile, int32_t matZ, int32_t zoomOffsetX, int32_t zoomOffsetY) {
  EstimateSetup setup;
  setup.matZ = matZ;
  // In 64 bits: a resolution read from a configuration file may be anything.
  setup.stepsPerMm = SaturateToInt32(static_cast<int64_t>(profile.resolution) * 10 / 254);
  const float s = static_cast<float>(setup.stepsPerMm);
  setup.originStepsX = SaturateToInt32(NearestStep(s * profile.originX) + zoomOffsetX);
  setup.originStepsY = SaturateToInt32(NearestStep(s * profile.originY) + zoomOffsetY);
  setup.originStepsZ = SaturateToInt32(NearestStep(s * profile.originZ));
  setup.accelDistance = profile.accelDistance;
  setup.rapidSpeed = gcode::RapidSpeedOf(profile);
  return setup;
}

EstimateResult EstimateToolPath(CommandSet set, const char* data, int32_t length, const EstimateSetup& setup) {
  ByteStream stream(data, data == nullptr ? 0 : length);
  switch (set) {
    case kZCommandSet:
      return ScanZCommands(stream, setup);
    case kPlotterSet:
      return ScanPlotterCommands(stream, setup);
    case kNcCodeSet:
      return ScanNcCode(stream, setup);
    case kStandardGcodeSet:
      return ScanStandardGcode(stream.cursor, stream.remaining, setup);
  }
  return MoveTally(setup).result();
}

std::optional<EstimateResult> EstimateCuttingTime(const char* data, int32_t length, const EstimateSetup& setup) {
  std::optional<CommandSet> set;
  if (setup.standardGcode) {
    if (data != nullptr && length > 0) set = kStandardGcodeSet;
  } else {
    set = DetectCommandSet(data, length);
  }
  if (!set) return std::nullopt;
  return EstimateToolPath(*set, data, length, setup);
}

int32_t NearestSecond(float seconds) { return SaturateToInt32(TruncSaturated(seconds + 0.5f)); }

int32_t NearestSecond(double seconds) {
  const double rounded = seconds + 0.5;
  if (!(rounded == rounded)) return 0;
  if (rounded >= 2147483647.0) return static_cast<int32_t>(kInt32Max);
  if (rounded <= -2147483648.0) return static_cast<int32_t>(kInt32Min);
  return static_cast<int32_t>(rounded);
}

std::string FormatElapsedTime(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  if (seconds % 60 != 0) seconds += 60;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, " %lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds % 3600 / 60));
  return buffer;
}

std::string FormatLength(double steps, int32_t stepsPerMm, bool useInch) {
  if (useInch) return FixedText(steps / (stepsPerMm * 25.4), 3, "inch");
  return FixedText(steps / stepsPerMm, 2, "mm");
}

EstimateTexts FormatEstimate(const EstimateResult& result, int32_t matZ, int32_t stepsPerMm, bool useInch) {
  EstimateTexts texts;
  texts.cuttingTime = FormatElapsedTime(NearestSecond(result.seconds));
  texts.distance = FormatLength(result.distance, stepsPerMm, useInch);
  texts.minX = FormatLength(result.minX, stepsPerMm, useInch);
  texts.maxX = FormatLength(result.maxX, stepsPerMm, useInch);
  texts.minY = FormatLength(result.minY, stepsPerMm, useInch);
  texts.maxY = FormatLength(result.maxY, stepsPerMm, useInch);
  texts.minZ = FormatLength(static_cast<double>(result.minZ) - matZ, stepsPerMm, useInch);
  texts.maxZ = FormatLength(static_cast<double>(result.maxZ) - matZ, stepsPerMm, useInch);
  return texts;
}

}  // namespace kelvora
