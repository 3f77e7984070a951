#pragma once
// The standard G-code interpreter (RS-274/NGC as LinuxCNC reads it): runs a program line by
// line, following its O-word control flow and parameters, carries out each block's codes in
// the language's order (feed mode, F, S, T, M6, dwell, plane, units, offsets and modes, then
// motion, then stops) and hands every straight move, arc chord and drilling move to a
// MotionSink. It stops at the first fault with the line's number and a message, at M2 or M30,
// at the closing '%' or at the end of the data, and when the sink asks it to.
//
// Shared by the cutting run and the estimate; each gives its own sink.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/gcode/gcode_block.h"
#include "sim/gcode/gcode_control_flow.h"
#include "sim/gcode/gcode_error.h"
#include "sim/gcode/gcode_expression.h"
#include "sim/gcode/gcode_modal_state.h"
#include "sim/gcode/gcode_motion.h"
#include "sim/gcode/gcode_parameters.h"
#include "sim/gcode/gcode_subroutine_finder.h"
#include "sim/gcode/gcode_tool_table.h"

namespace kelvora::gcode {

// Lines a program may run before it is taken to be looping forever.
inline constexpr int64_t kDefaultLineLimit = 100'000'000;

// Lines between two polls of the sink.
inline constexpr int64_t kPollInterval = 1024;

struct GcodeOptions {
  MotionSettings motion;
  // The tools #5410 and the named tool parameters tell of: the table's, or every tool the
  // tool of Tool Setup (`setupToolDiameter` mm) when there is none or it lacks the number.
  const ToolTable* toolTable = nullptr;
  double setupToolDiameter = 0.0;
  int64_t lineLimit = kDefaultLineLimit;
  int32_t firstLine = 1;  // number of the data's first line in its file
  // Accept what the controller refuses but older readers took (an N word after other words, a
  // closing '%' that nothing opened, lines ended by a carriage return alone), each with a
  // notice; otherwise each is a fault at its line.
  bool lenient = false;
  // Finds the file of a subroutine the program calls but does not define (O<name> call): its
  // text and its name for messages; false when there is none. Without it such a call is a fault.
  SubroutineFinder findSubroutine;
};

enum class GcodeEnd : uint8_t { kFinished, kStopped, kFailed };

struct GcodeOutcome {
  GcodeEnd end = GcodeEnd::kFinished;
  GcodeError error;   // kFailed only
  int64_t lines = 0;  // lines run, loops counted each time
  // What the program does that the simulation takes differently from the controller, each
  // kind once, at the first line it happens.
  std::vector<GcodeError> notices;
};

class GcodeInterpreter final : private PredefinedValues {
 public:
  // `data` is borrowed for the interpreter's life. The O-word structure is scanned here.
  GcodeInterpreter(const char* data, int32_t length, const GcodeOptions& options, MotionSink& sink);
  GcodeInterpreter(const GcodeInterpreter&) = delete;
  GcodeInterpreter& operator=(const GcodeInterpreter&) = delete;

  // Runs the program from its start; may be called again for a fresh run.
  GcodeOutcome Run();

  const Point3& position() const { return motion_.position(); }
  // The line running, or the last one run.
  int32_t line() const { return line_; }
  const ModalState& modal() const { return modal_; }

 private:
  enum class Step : uint8_t { kGoOn, kStopped, kEnd, kFailed };

  bool Predefined(std::string_view name, double& value) const override;
  // The numbered parameters that mirror the state (coordinate system, tool, position).
  void BeforeReading(int32_t number) override;
  Step Fail(std::string message);
  // Millimetres across tool `number`.
  double ToolDiameter(int32_t number) const;
  // mm: the length offset of tool `number` (G10 L1 Z, else the table's, else 0).
  double ToolLength(int32_t number) const;
  // G43, G43.1, G43.2 or G49 (`code` in tenths).
  Step SetToolLengthOffset(int32_t code);
  // G10 L1, L10, L11.
  Step SetToolEntry();
  // Records `message` at the running line unless a notice of this kind was given already.
  void Notice(uint32_t kind, std::string message);
  Step Execute();
  // Execute for a block of axis words and F alone.
  Step PlainMove();
  Step CheckWords(const BlockCodes& codes, Motion motion, bool runsMotion);
  Step SetModes(const BlockCodes& codes);
  Step ChangeTool(const BlockCodes& codes);
  // M70 to M73.
  Step SaveOrRestoreModes(const BlockCodes& codes);
  // The modes saved at call level `level` become the program's (a restore of M72, or the
  // return from a subroutine that saved them with M73).
  void RestoreModes(size_t level);
  // G40, G41, G42, G41.1, G42.1: the diameter from the D word or the tool table.
  Step SetCompensation(const BlockCodes& codes);
  static Step StepOf(MotionResult result);
  // `newMode`: the block changes the motion mode.
  Step RunMotion(const BlockCodes& codes, Motion motion, bool newMode);

  // The subroutine files the program calls, appended to a copy of the program (only when it
  // calls any): `data_` then points into `joined_`, and lines past `mainLength_` are theirs.
  void JoinSubroutineFiles();
  // The fault or notice text of a line in a subroutine file: "FILE line N: ...", at the line
  // of the main program that called into it.
  GcodeError InItsFile(int32_t line, std::string message) const;
  struct SubroutineFile {
    int32_t offset = 0;     // where its text begins in joined_
    int32_t firstLine = 0;  // the number its first line runs under
    std::string name;
  };

  const char* data_;
  int32_t length_;
  int32_t mainLength_ = 0;
  std::string joined_;
  std::vector<SubroutineFile> files_;
  int32_t callerLine_ = 0;                    // the main program's line that led into a file
  int32_t callerBegin_ = 0, callerNext_ = 0;  // and its bytes, for the sink's progress
  bool returns_ = true;                       // the data holds a carriage return
  GcodeOptions options_;
  MotionSink& sink_;
  Parameters parameters_;
  ExpressionReader expressions_;
  BlockParser parser_;
  ControlFlow control_;
  ModalState modal_;
  GcodeMotion motion_;
  Block block_;
  int32_t line_ = 0;
  std::string error_;
  // The modes M70 and M73 saved, by call level (0 the main program).
  struct SavedModes {
    bool valid = false;
    bool restoreOnReturn = false;  // M73
    ModalState modes;
    double g92Applied = 0.0;
  };
  std::vector<SavedModes> savedModes_;
  std::map<int32_t, double> setDiameters_;  // mm, tools whose radius G10 L1/L10/L11 set
  std::map<int32_t, double> setLengths_;    // mm, tools whose length offset G10 L1 Z set
  ProgramPosition next_;                    // where the program goes on after the line running
  std::vector<GcodeError> notices_;
  uint32_t noticesGiven_ = 0;  // a bit per kind
};

}  // namespace kelvora::gcode
