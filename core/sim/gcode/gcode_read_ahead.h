#pragma once
// Reading ahead: the interpreter of a big program runs on a thread of its own while the
// calling thread hands its moves, in order, to the sink that cuts them. Every call the
// interpreter makes of its sink is queued and made of the real sink in the same order, so
// the sink sees exactly what it would see without the thread. What the sink answers is
// answered the same way: a tool change waits for the real sink's word; a stop (a move or a
// poll the sink ends the run at) ends the interpreter soon after, and the outcome is then
// that of a run the sink had stopped at that call, with the line it stood at and the
// notices given before it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/gcode/gcode_error.h"
#include "sim/gcode/gcode_interpreter.h"

namespace kelvora::gcode {

// One call of the interpreter to its sink, and the start of the line before it, if any: a
// plain line of a program is one call.
struct MotionCall {
  enum class Kind : uint8_t { kLineOnly, kMove, kRapid, kChord, kDwell, kTool, kPoll, kNotice };
  Kind kind = Kind::kLineOnly;
  bool startsLine = false;  // LineStarted(offset, next) came first, at interpreter line `line`
  int32_t number = 0;       // kTool: the tool's number; kPoll: the interpreter's line
  int32_t line = 0;
  int32_t offset = 0;
  int32_t next = 0;
  Point3 to;
  double value = 0.0;      // a move's speed, a dwell's seconds
  double arcLength = 0.0;  // kChord
};

// The sink the interpreter gets on the reading thread: it queues every call.
class ReadAheadSink final : public MotionSink {
 public:
  // The interpreter whose line the queued line starts carry; set before it runs.
  void SetInterpreter(const GcodeInterpreter* interpreter) { interpreter_ = interpreter; }
  // No thread after all (the system has none to give): every call goes straight to `sink`.
  void PassTo(MotionSink* sink) { direct_ = sink; }

  bool Move(const Point3& to, double speed) override;
  bool RapidMove(const Point3& to, double speed) override;
  bool ArcChord(const Point3& to, double speed, double arcLength) override;
  void Dwell(double seconds) override;
  bool ChangeTool(int32_t number, std::string& error) override;
  void LineStarted(int32_t offset, int32_t next) override;
  bool Poll() override;
  void NoticeGiven() override;

  // The reading thread: the interpreter is done (or failed), `line` is where it stood.
  void Finish(int32_t line);

  // The calling thread: the next batch of calls in order; false once they are all taken.
  bool Take(std::vector<MotionCall>& calls);
  // The real sink's word on the tool change just taken.
  void Answer(bool changed, const std::string& error);
  // The real sink stopped the run: the interpreter ends at its next call, its calls are
  // dropped and a tool change it waits for is taken as made.
  void Cancel();
  int32_t finalLine() const { return finalLine_; }

 private:
  static constexpr size_t kBatch = 4096;
  static constexpr size_t kBatchesAhead = 4;

  bool Queue(MotionCall call);
  static MotionCall Call(MotionCall::Kind kind) {
    MotionCall call;
    call.kind = kind;
    return call;
  }
  // Hands the batch being filled to the calling thread, waiting while enough are ahead.
  void Publish();

  const GcodeInterpreter* interpreter_ = nullptr;
  MotionSink* direct_ = nullptr;
  std::vector<MotionCall> filling_;  // the reading thread's own, as is the line start below
  bool lineStarted_ = false;         // a line start waits for the call it comes before
  int32_t startLine_ = 0, startOffset_ = 0, startNext_ = 0;
  // What both threads touch, apart from what the reading thread writes at every call.
  alignas(64) std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<MotionCall>> ready_;  // published, not yet taken, oldest first
  std::vector<std::vector<MotionCall>> spare_;  // taken batches for reuse
  bool finished_ = false;
  std::atomic<bool> cancelled_ = false;  // also read without the lock by the reading thread's calls
  bool answered_ = false;
  bool toolChanged_ = false;
  std::string toolError_;
  int32_t finalLine_ = 0;
};

struct ReadAheadEnd {
  GcodeOutcome outcome;
  int32_t line = 0;  // the interpreter's line at the end, as line() tells it
};

// Runs `interpreter`, built with `ahead` as its sink, on a thread of its own, and makes each
// of its calls of `ahead` of `sink` here, in order. Returns what the interpreter's Run and
// line() would have given with `sink` itself.
ReadAheadEnd RunReadingAhead(GcodeInterpreter& interpreter, ReadAheadSink& ahead, MotionSink& sink);

}  // namespace kelvora::gcode
