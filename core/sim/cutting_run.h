#pragma once
// A cutting run: the 2D view's run state that survives between runs (origin offsets, stop
// and resume fields), the frame every interpreter runs inside (progress, elapsed time,
// repaint requests, stop checks) and the driver that detects the command set and runs the
// matching interpreter over the tool-path bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/byte_stream.h"
#include "sim/cutting_profile.h"
#include "sim/cutting_sink.h"
#include "sim/detection.h"
#include "sim/gcode/gcode_error.h"
#include "sim/gcode/gcode_subroutine_finder.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/run_listener.h"
#include "sim/run_observer.h"
#include "sim/surface_look.h"
#include "sim/workpiece.h"

namespace kelvora {

namespace gcode {
class ToolChanger;
class MoveWatcher;
}  // namespace gcode

// Where the tool stands between two moves: the whole-step tip position the moves use (x, y
// relative to the grid corner, z above the workpiece bottom) and the tool-path coordinates
// it was rounded from (float steps, before the origin). A resumed run goes on from both, so
// that fractional relative coordinates continue exactly where an uninterrupted run would.
struct ToolPosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  float pathX = 0.0f;
  float pathY = 0.0f;
  float pathZ = 0.0f;
};

// Run state held by the 2D view between runs.
struct CuttingRunState {
  int32_t stepsPerMm = 40;
  int32_t originStepsX = 0;
  int32_t originStepsY = 0;
  int32_t originStepsZ = 0;
  int32_t animateCutting = 1;   // repaint the region of every move; else one redraw at the end
  int32_t stopRequested = 0;    // set by the "Stops cutting" command, polled between moves
  int64_t stopAfterMoves = 0;   // > 0: the run stops after this many moves ("Step Move"); 0 never
  int32_t resumeRemaining = 0;  // bytes not yet interpreted when the last run ended
  int32_t resumePending = 0;    // the next run fast-forwards to the stop point
  int32_t resumeX = 0;
  int32_t resumeY = 0;
  int32_t resumeZ = 0;
  float resumeSeconds = 0.0f;
  // The same time as the run summed it, in double: a resumed run goes on from it, so that its
  // total is that of one uninterrupted run.
  double resumeTime = 0.0;
  // Standard G-code loops back over its bytes, so its stop point is the number of moves made
  // since the program's start rather than a byte position.
  int64_t resumeMoves = 0;
  // The tool-path coordinates behind resumeX, resumeY, resumeZ (float steps, before the origin).
  float resumePathX = 0.0f;
  float resumePathY = 0.0f;
  float resumePathZ = 0.0f;
  // A stop inside a long move: which accounting move of the stopped command (-1: the stop
  // came between two commands) and the step it had reached.
  int32_t resumeSubMove = -1;
  int64_t resumeStep = 0;

  // A newly loaded tool path: steps per mm from the resolution, nothing cut yet.
  void ResetForToolPath(int32_t resolution, int32_t length);
  // "Start/Resume Cutting": continue where the last run stopped, if it stopped early.
  void RequestResume(int32_t length);
  ToolPosition ResumePosition() const { return {resumeX, resumeY, resumeZ, resumePathX, resumePathY, resumePathZ}; }
  // Where a stopped run goes on from.
  void KeepResumePosition(const ToolPosition& position) {
    resumeX = position.x;
    resumeY = position.y;
    resumeZ = position.z;
    resumePathX = position.pathX;
    resumePathY = position.pathY;
    resumePathZ = position.pathZ;
  }
};

// Step arithmetic that cannot overflow whatever the bytes say. Positions saturate at
// +-kMaxStepPosition so that the difference of any two still fits an int32.
inline constexpr int32_t kMaxStepPosition = (1 << 30) - 1;
int32_t ClampStepPosition(int64_t steps);

// Everything an interpreter reads and writes during one run, and the steps every cutting
// interpreter shares: the common start, the resume of a stopped run, the after-move steps
// and the common end.
class RunFrame : private StopCheck {
 public:
  RunFrame(Workpiece& workpiece, CuttingRunState& state, const char* data, int32_t length, float accelDistance,
           bool zSmoothing, bool accounting, CuttingSink& sink, RunObserver& observer,
           std::span<RunListener* const> listeners, int32_t threads = 1);

  // One whole run of an interpreter that resumes by fast-forwarding over the bytes; it
  // provides the steps of its own grammar:
  //   void FastForward(int32_t limit)     reads commands while more than `limit` bytes remain,
  //                                       changing only the modal state (speeds, modes, lists);
  //   void ResumeAt(const ToolPosition&)  takes the position where the stopped run left the tool;
  //   void Interpret()                    reads commands to the end of the stream or a stop.
  // The frame runs the common start; when a resume is pending, t from the resume fields, the
  // fast-forward to the stop point and the position; then the interpretation and the common
  // end, also after a stop. (Standard G-code, which resumes by counting moves, calls the steps
  // below itself.)
  template <class Interpreter>
  void Run(Interpreter& interpreter) {
    Begin();
    if (TakeResume()) {
      if (auto limit = FastForwardLimit()) interpreter.FastForward(*limit);
      interpreter.ResumeAt(state_.ResumePosition());
    }
    FinishStart();
    interpreter.Interpret();
    End();
  }

  // Common start: footprint cache and windows invalidated, progress shown over the scaled
  // stream length, t = 0, busy bracket entered, stopRequested cleared.
  void Begin();
  // Consumes resumePending. When it was set, t becomes resumeSeconds and the interpreter
  // takes its position from the resume fields.
  bool TakeResume();
  // Bytes-remaining bound of the fast-forward of a resumed run, or nothing when the stop
  // point is the stream start.
  std::optional<int32_t> FastForwardLimit() const;
  // After the fast-forward (or right after Begin for a fresh run).
  void FinishStart();

  // After-move steps. Returns true when a stop was requested; the resume fields then hold
  // `reached`, t and the bytes remaining.
  bool AfterMove(int32_t previousX, int32_t previousY, const ToolPosition& reached);

  // Progress and stop check between moves (a program that runs long without moving); a stop
  // stores the position (x, y, z) with t and the bytes remaining. True at a stop.
  bool PollStop(int32_t x, int32_t y, int32_t z);

  // The accounting form of a move of the command being read; every accounting move goes
  // through here, plunges included. False when a stop was requested inside it: the caller
  // then ends the command with StopInsideMove. In the first command of a resumed run the
  // moves done before the stop are skipped and the stopped one goes on from its step.
  bool AccountingMove(const StraightMove& move, float speed);

  // Ends the command that began with `commandStart` bytes remaining, the tool having stood at
  // `start` before it, after AccountingMove stopped inside its move towards (newX, newY,
  // newZ). The resume fields name the command, the move and its step, and t goes back to its
  // value before the command, so that a resumed run reads the command again, goes on from
  // that step and comes out with the heights and time of one uninterrupted run. Returns true.
  bool StopInsideMove(const ToolPosition& start, int32_t commandStart, int32_t newX, int32_t newY, int32_t newZ);

  // A straight three-dimensional tool move of the Z-command and NC sets at `speed` steps per
  // second, read by the command that began with `commandStart` bytes remaining: the first
  // move of a run (no previous X or Y) has zero length, cellsChanged is cleared, the time
  // comes from the 3D length, the material is removed in the run's form, then the after-move
  // steps. `next` becomes `previous` unless the run was stopped; returns true at a stop.
  // `timedLength` (steps), when given, times the move instead of its 3D length: a chord of a
  // standard G-code arc takes its share of the arc.
  bool StraightToolMove(ToolPosition& previous, const ToolPosition& next, float speed, int32_t commandStart,
                        std::optional<float> timedLength = std::nullopt);

  // End of the run, also after a stop: the sink's held-back moves are applied first.
  void End();

  // The interpreter's word on the move it is about to hand over (or only time): its kind and
  // where in the stream it was decided, passed on to the sink.
  void DeclareMove(MoveKind kind) { sink_.NextMove(kind, length_ - stream_.remaining); }

  // Adds a move time; non-finite or negative times are not counted. Each move is timed in
  // float, the run's time is summed in double: a float total stops growing once it is 2^24
  // times a move's time, and drifts from the estimate long before.
  void AddTime(double seconds);

  ByteStream& stream() { return stream_; }
  Workpiece& workpiece() { return workpiece_; }
  CuttingRunState& state() { return state_; }
  CuttingSink& sink() { return sink_; }
  int32_t length() const { return length_; }
  float accelDistance() const { return accelDistance_; }
  bool zSmoothing() const { return zSmoothing_; }
  bool accounting() const { return accounting_; }
  double seconds() const { return t_; }
  int32_t progressShift() const { return shift_; }
  int64_t movesExecuted() const { return moves_; }
  bool stopped() const { return stopped_; }

 private:
  // Polled by the sink inside long moves.
  bool StopRequested() override;
  // t as the time of a stop.
  void KeepResumeTime();
  // Tells the listeners which cells the move may have changed and where the tool is.
  void ReportMove(int32_t previousX, int32_t previousY, int32_t newX, int32_t newY, int32_t newZ);
  void ShowMinuteMarks();

  Workpiece& workpiece_;
  CuttingRunState& state_;
  ByteStream stream_;
  int32_t length_;
  float accelDistance_;
  bool zSmoothing_;
  bool accounting_;
  CuttingSink& sink_;
  RunObserver& observer_;
  std::span<RunListener* const> listeners_;
  int32_t threads_;

  int32_t shift_ = 0;
  int32_t lastProgress_ = 0;
  double t_ = 0.0;
  double secondsBeforeCommand_ = 0.0;  // t when the last move ended: where a command's time starts
  int32_t subMove_ = 0;                // accounting moves of the current command so far
  bool resumeInside_ = false;          // the first command of this run goes on inside a move
  int32_t resumeSubMove_ = 0;
  int64_t resumeStep_ = 0;
  int32_t stoppedSubMove_ = 0;
  int64_t stoppedStep_ = 0;
  double nextMinuteMark_ = 60.0;
  int64_t moves_ = 0;
  bool stopped_ = false;
};

// Progress scale of a stream of n bytes: 0 below 129, else the smallest s >= 1 with n >> s <= 128.
int32_t ProgressShift(int32_t length);

// Calls the view makes around a run that has found its command set; all optional.
class CuttingRunHooks {
 public:
  virtual ~CuttingRunHooks() = default;
  // Before the run: mark the document modified, clear its uncut flag, give it a new revision,
  // stop the reminder blink, enable "Stops cutting", show the wait cursor.
  virtual void RunStarting() {}
  // After the run: park the tool marker, focus the view, disable "Stops cutting", restore the cursor.
  virtual void RunFinished() {}
};

struct CuttingRunRequest {
  Workpiece& workpiece;
  const CuttingProfile& profile;
  const char* data = nullptr;
  int32_t length = 0;
  bool zSmoothing = false;
  SurfaceLook look = {};    // handed to the listeners as the run starts
  bool accounting = false;  // a cutting graph window is visible: accounting form for the whole run
  // Threads that may lower the cells when the run is not animated (the normal form only:
  // the accounting form measures every stamp in turn). The heights come out the same for
  // any count.
  int32_t threads = 1;
  CuttingSink& sink;
  RunObserver& observer;
  std::span<RunListener* const> listeners = {};  // told about every move of an animated run
  CuttingRunHooks* hooks = nullptr;
  // Read the bytes as standard G-code instead of detecting a command set.
  bool standardGcode = false;
  // Standard G-code: M6 switches the footprint through it; without one every tool is the
  // tool of Tool Setup.
  gcode::ToolChanger* toolChanger = nullptr;
  // Standard G-code: told of every move in the program's terms before the sink gets it.
  gcode::MoveWatcher* gcodeWatcher = nullptr;
  int64_t gcodeLineLimit = 100'000'000;               // lines a program may run before it counts as endless
  int64_t gcodeMoveLimit = gcode::kDefaultMoveLimit;  // moves it may make before the run ends with a fault
  int32_t firstLine = 1;                              // number in its file of the first line of `data`
  bool gcodeLenient = false;                    // standard G-code: accept what the controller refuses, with a notice
  const gcode::ToolTable* toolTable = nullptr;  // standard G-code: the tools its parameters tell of
  gcode::SubroutineFinder gcodeSubroutines;     // standard G-code: files of the subs it calls
  // Standard G-code: programs of at least this many bytes are read on a thread of their own.
  int32_t gcodeReadAheadBytes = gcode::kReadAheadBytes;
};

struct CuttingRunResult {
  std::optional<CommandSet> commandSet;  // nothing: no set recognised and nothing happened
  double seconds = 0.0;                  // elapsed cutting time t, unrounded
  int64_t movesExecuted = 0;             // moves of this run (not counting a fast-forward)
  bool stopped = false;
  // Standard G-code only: the fault the run stopped at.
  std::optional<gcode::GcodeError> gcodeError;
  // Standard G-code only: what the simulation took differently from the controller.
  std::vector<gcode::GcodeError> gcodeNotices;
  // animateCutting was off: no move was reported, the listeners' pictures need a full redraw
  // (they are told so). The whole view is invalidated after every run either way.
  bool needsFullRedraw = false;
};

// The interpreter of `set` inside an already prepared frame (standard G-code with rapids at
// the default speed and no tool changes).
void RunInterpreter(CommandSet set, RunFrame& frame);

// Runs the cutting interpreter for the stream's command set.
CuttingRunResult RunCutting(CuttingRunState& state, const CuttingRunRequest& request);

}  // namespace kelvora
