/*
 * Runs the interpreter on a second thread and replays its sink calls on the calling one. Calls
 * gather in a batch that the reading thread alone touches; full batches pass under the mutex to a
 * short list, from which RunReadingAhead takes them, and used ones come back for refilling. One
 * condition variable serves the waits for room, for work and for a tool's answer. Finish has to be
 * the reading thread's last call, since it lets Take report the end.
 */
#include "sim/gcode/gcode_read_ahead.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace kelvora::gcode {

bool ReadAheadSink::Queue(MotionCall call) {
  if (cancelled_.load(std::memory_order_relaxed)) return true;
  // The pending line start rides on the first call after it, so the replay can start the line just
  // before making that call.
  if (lineStarted_) {
    call.startsLine = true;
    call.line = startLine_;
    call.offset = startOffset_;
    call.next = startNext_;
    lineStarted_ = false;
  }
  if (filling_.capacity() == 0) filling_.reserve(kBatch);
  filling_.push_back(call);
  if (filling_.size() == kBatch) Publish();
  return cancelled_.load(std::memory_order_relaxed);
}

void ReadAheadSink::Publish() {
  std::unique_lock lock(mutex_);
  // With four batches waiting the reading thread pauses here, so Publish never has more than 4 x
  // 4096 = 16,384 calls queued. Cancelling also ends the wait, as nobody may take another batch.
  changed_.wait(lock, [this] { return ready_.size() < kBatchesAhead || cancelled_.load(); });
  if (cancelled_.load()) {
    filling_.clear();
    return;
  }
  ready_.push_back(std::move(filling_));
  filling_ = {};
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  // A reused batch still holds calls already replayed; clearing drops them but keeps the capacity,
  // so Queue need not reserve again.
  filling_.clear();
  changed_.notify_all();
}

bool ReadAheadSink::Move(const Point3& to, double speed) {
  if (direct_ != nullptr) return direct_->Move(to, speed);
  MotionCall call = Call(MotionCall::Kind::kMove);
  call.to = to;
  call.value = speed;
  return Queue(call);
}

bool ReadAheadSink::RapidMove(const Point3& to, double speed) {
  if (direct_ != nullptr) return direct_->RapidMove(to, speed);
  MotionCall call = Call(MotionCall::Kind::kRapid);
  call.to = to;
  call.value = speed;
  return Queue(call);
}

bool ReadAheadSink::ArcChord(const Point3& to, double speed, double arcLength) {
  if (direct_ != nullptr) return direct_->ArcChord(to, speed, arcLength);
  MotionCall call = Call(MotionCall::Kind::kChord);
  call.to = to;
  call.value = speed;
  call.arcLength = arcLength;
  return Queue(call);
}

void ReadAheadSink::Dwell(double seconds) {
  if (direct_ != nullptr) return direct_->Dwell(seconds);
  MotionCall call = Call(MotionCall::Kind::kDwell);
  call.value = seconds;
  Queue(call);
}

void ReadAheadSink::LineStarted(int32_t offset, int32_t next) {
  if (direct_ != nullptr) return direct_->LineStarted(offset, next);
  // A line without a call of its own goes alone.
  if (lineStarted_) Queue(Call(MotionCall::Kind::kLineOnly));
  lineStarted_ = true;
  // The line is noted now because the interpreter will have moved on by the time the call is
  // replayed.
  startLine_ = interpreter_->line();
  startOffset_ = offset;
  startNext_ = next;
}

bool ReadAheadSink::Poll() {
  if (direct_ != nullptr) return direct_->Poll();
  MotionCall call = Call(MotionCall::Kind::kPoll);
  call.number = interpreter_->line();
  return Queue(call);
}

void ReadAheadSink::NoticeGiven() {
  if (direct_ != nullptr) return direct_->NoticeGiven();
  Queue(Call(MotionCall::Kind::kNotice));
}

bool ReadAheadSink::ChangeTool(int32_t number, std::string& error) {
  if (direct_ != nullptr) return direct_->ChangeTool(number, error);
  // The tool must be known before the program goes on: everything before the change is
  // handed over, then the real sink's word is waited for.
  MotionCall call = Call(MotionCall::Kind::kTool);
  call.number = number;
  if (Queue(call)) return true;
  // A partly filled batch has to go out now: the tool call may be in it, and both threads would
  // otherwise wait for each other.
  if (!filling_.empty()) Publish();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return answered_ || cancelled_.load(); });
  if (!answered_) return true;  // stopped: the next move ends the program
  // Cleared so that the next tool change waits for its own answer.
  answered_ = false;
  error = toolError_;
  return toolChanged_;
}

void ReadAheadSink::Finish(int32_t line) {
  // Queue may publish, which locks the mutex, so this comes before the lock below.
  if (lineStarted_) Queue(Call(MotionCall::Kind::kLineOnly));
  std::lock_guard lock(mutex_);
  if (!filling_.empty() && !cancelled_.load()) ready_.push_back(std::move(filling_));
  filling_ = {};
  finished_ = true;
  finalLine_ = line;
  changed_.notify_all();
}

bool ReadAheadSink::Take(std::vector<MotionCall>& calls) {
  std::unique_lock lock(mutex_);
  // Batches still queued after the end are handed out first; false comes only once the list is
  // empty.
  changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
  if (ready_.empty()) return false;
  // The first call brings a vector without storage, which is not worth keeping.
  if (calls.capacity() != 0) spare_.push_back(std::move(calls));
  calls = std::move(ready_.front());
  ready_.erase(ready_.begin());
  changed_.notify_all();
  return true;
}

void ReadAheadSink::Answer(bool changed, const std::string& error) {
  std::lock_guard lock(mutex_);
  toolChanged_ = changed;
  toolError_ = error;
  answered_ = true;
  changed_.notify_all();
}

void ReadAheadSink::Cancel() {
  std::lock_guard lock(mutex_);
  // Set under the mutex so that a thread between testing its condition and falling asleep cannot
  // miss the wake-up.
  cancelled_.store(true);
  changed_.notify_all();
}

ReadAheadEnd RunReadingAhead(GcodeInterpreter& interpreter, ReadAheadSink& ahead, MotionSink& sink) {
  ahead.SetInterpreter(&interpreter);
  GcodeOutcome produced;
  std::exception_ptr failure;
  std::thread reader;
  try {
    reader = std::thread([&] {
      try {
        produced = interpreter.Run();
      } catch (...) {
        // An exception leaving a thread's function would end the process, so it is carried over
        // and thrown again after the join. Finish still runs, or Take would wait forever.
        failure = std::current_exception();
      }
      ahead.Finish(interpreter.line());
    });
  } catch (const std::system_error&) {
    // No thread to be had: the program is read here, as without reading ahead.
    ahead.PassTo(&sink);
    ReadAheadEnd end;
    end.outcome = interpreter.Run();
    end.line = interpreter.line();
    return end;
  }
  // Whatever the sink does here, even throw, the reading thread has ended when this returns.
  struct Joiner {
    ReadAheadSink& ahead;
    std::thread& reader;
    ~Joiner() {
      if (!reader.joinable()) return;
      // Cancelling comes first, because the reading thread may be waiting for room or for a tool's
      // answer, and the join would then never return.
      ahead.Cancel();
      reader.join();
    }
  } joiner{ahead, reader};

  bool stopped = false;
  bool stoppedAtPoll = false;
  int32_t line = 0;
  int64_t lines = 0;
  size_t notices = 0;
  std::vector<MotionCall> calls;
  while (!stopped && ahead.Take(calls)) {
    for (const MotionCall& call : calls) {
      if (call.startsLine) {
        line = call.line;
        ++lines;
        sink.LineStarted(call.offset, call.next);
      }
      bool stop = false;
      switch (call.kind) {
        case MotionCall::Kind::kLineOnly:
          break;
        case MotionCall::Kind::kMove:
          stop = sink.Move(call.to, call.value);
          break;
        case MotionCall::Kind::kRapid:
          stop = sink.RapidMove(call.to, call.value);
          break;
        case MotionCall::Kind::kChord:
          stop = sink.ArcChord(call.to, call.value, call.arcLength);
          break;
        case MotionCall::Kind::kDwell:
          sink.Dwell(call.value);
          break;
        case MotionCall::Kind::kTool: {
          std::string error;
          const bool changed = sink.ChangeTool(call.number, error);
          // A refusal does not stop the replay; it goes back to the interpreter, which is waiting
          // for it.
          ahead.Answer(changed, error);
          break;
        }
        case MotionCall::Kind::kPoll:
          // The interpreter polls as a line begins, before the line is started.
          stop = stoppedAtPoll = sink.Poll();
          // Replaces the line of the last start with the one the interpreter stood at when it
          // polled.
          if (stop) line = call.number;
          break;
        case MotionCall::Kind::kNotice:
          ++notices;
          sink.NoticeGiven();
          break;
      }
      if (stop) {
        stopped = true;
        ahead.Cancel();
        break;
      }
    }
  }
  // The outcome and the exception are written without a lock, so they may be read only after this
  // join.
  reader.join();
  if (failure) std::rethrow_exception(failure);

  ReadAheadEnd end;
  if (!stopped) {
    end.outcome = std::move(produced);
    end.line = ahead.finalLine();
    return end;
  }
  // As the interpreter ends when its sink stops it: at the line it stood at, counting the
  // line a poll came before the start of.
  end.outcome.end = GcodeEnd::kStopped;
  // With seven lines started, a stop at the poll before the eighth gives 8, while a stop at a move
  // within the seventh gives 7.
  end.outcome.lines = lines + (stoppedAtPoll ? 1 : 0);
  // The interpreter may have run past the stop: if it gave five notices and two were replayed,
  // only the first two are kept.
  const size_t given = std::min(notices, produced.notices.size());
  end.outcome.notices.assign(produced.notices.begin(), produced.notices.begin() + static_cast<std::ptrdiff_t>(given));
  end.line = line;
  return end;
}

}  // namespace kelvora::gcode
