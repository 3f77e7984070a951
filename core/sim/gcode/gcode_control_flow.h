#pragma once
// O-word control flow: subroutines (sub, endsub, call with arguments, return), loops (while,
// do ... while, repeat, break, continue) and if / elseif / else / endif. One scan before the
// program runs finds every O-word line and pairs each opening with its end by label and
// nesting; a fault of that structure is kept with its line and reported only if the line
// runs. Running an O-word line gives the place where the program goes on.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/gcode/gcode_block.h"
#include "sim/gcode/gcode_expression.h"
#include "sim/gcode/gcode_parameters.h"

namespace kelvora::gcode {

// A place in the program: the offset of a line and its number in the file.
struct ProgramPosition {
  int32_t offset = 0;
  int32_t line = 1;
};

class ControlFlow {
 public:
  // Finds the O-word lines of data[0, length); the first line is numbered `firstLine`.
  void Scan(const char* data, int32_t length, int32_t firstLine);
  // Back to the start of a run: no calls, no repeat counters.
  void Reset();

  // Index of the O-word line that begins at `offset`, or -1.
  int32_t EntryAt(int32_t offset) const;

  // Runs O-word line `entry` (its head already read into `head`). `next` is where the program
  // goes on. False with a message in `error`.
  bool Execute(int32_t entry, const OwordHead& head, ExpressionReader& expressions, Parameters& parameters,
               ProgramPosition& next, std::string& error);

  // M98 P`program` L`repeats`: the lines after the bare "O`program`" line up to its M99, run
  // `repeats` times, then the program goes on at `back`. Such programs share the parameters
  // of their caller, as on the controller.
  bool CallProgram(int32_t program, int64_t repeats, ProgramPosition back, ProgramPosition& next, std::string& error);
  // M99 in a program M98 called: into it again while repeats remain, else back after the M98.
  bool ReturnFromProgram(ProgramPosition& next, std::string& error);

  bool InCall() const { return !calls_.empty(); }
  // Subroutine calls open: 0 in the main program.
  size_t CallDepth() const { return calls_.size(); }
  // The names of O<name> calls whose sub the scanned text does not define.
  std::vector<std::string> UndefinedNamedCalls() const;
  size_t entryCount() const { return entries_.size(); }

 private:
  struct Entry {
    int32_t begin = 0;  // offsets of the line, its end and the line after it
    int32_t end = 0;
    int32_t next = 0;
    int32_t line = 0;
    OwordKind kind = OwordKind::kNone;
    int32_t number = -1;
    std::string name;
    bool closesDo = false;  // a WHILE that ends a DO
    // sub <-> endsub, while <-> endwhile, do <-> closing while, repeat <-> endrepeat; if,
    // elseif and else -> the next branch (elseif, else or endif); break and continue -> their
    // loop; return -> its sub.
    int32_t partner = -1;
    int32_t endIf = -1;  // if, elseif and else -> their endif
    std::string fault;   // structure fault, reported when the line runs
  };
  struct Call {
    ProgramPosition back;
    int32_t sub = -1;
    size_t repeatDepth = 0;
    bool program = false;   // called by M98, ended by M99
    int64_t remaining = 0;  // M98's further runs
  };
  struct Repeat {
    int32_t entry = -1;
    int64_t remaining = 0;
  };

  static bool SameLabel(const Entry& a, const Entry& b) { return a.number == b.number && a.name == b.name; }
  std::string Label(const Entry& e) const;
  void Pair(std::vector<int32_t>& open, int32_t index, OwordKind opening, const char* what);
  ProgramPosition After(int32_t entry) const { return {entries_[entry].next, entries_[entry].line + 1}; }
  ProgramPosition At(int32_t entry) const { return {entries_[entry].begin, entries_[entry].line}; }
  // The values in brackets after an O-word's keyword: at most `capacity`, exactly one when
  // `exactlyOne`.
  bool ReadValues(int32_t entry, const char* rest, ExpressionReader& expressions, double* values, int32_t capacity,
                  int32_t& count, std::string& error) const;
  bool Condition(int32_t entry, const char* rest, ExpressionReader& expressions, bool& truth, std::string& error) const;
  void PopRepeatsInside(int32_t loop, bool includingLoop);

  // One O-word line being run: which it is, the text after its keyword, and where the program
  // goes on (After the line unless a handler changes it).
  struct Line {
    int32_t entry;
    const Entry& e;
    const char* rest;
    ExpressionReader& expressions;
    Parameters& parameters;
    ProgramPosition& next;
    std::string& error;
  };
  // The handler of each keyword; false with the message in Line::error.
  using Handler = bool (ControlFlow::*)(Line&);
  static Handler HandlerOf(OwordKind kind);
  bool RunNothing(Line& l);  // a bare program number
  bool RunSub(Line& l);
  bool RunEndSub(Line& l);
  bool RunCall(Line& l);
  bool RunReturn(Line& l);
  bool RunDo(Line& l);
  bool RunWhile(Line& l);
  bool RunEndWhile(Line& l);
  bool RunIf(Line& l);
  bool RunElseIf(Line& l);
  bool RunElse(Line& l);
  bool RunEndIf(Line& l);
  bool RunRepeat(Line& l);
  bool RunEndRepeat(Line& l);
  bool RunBreak(Line& l);
  bool RunContinue(Line& l);
  // endsub and return: back to the line after the call.
  bool LeaveSub(Line& l);
  // The "has no END" fault of a keyword whose end is missing.
  bool Missing(Line& l, const char* end) const;
  // break and continue: their loop must have its end.
  bool LoopHasEnd(Line& l) const;

  const char* data_ = nullptr;
  std::vector<Entry> entries_;
  std::map<int32_t, int32_t> numberedSubs_;
  std::map<std::string, int32_t, std::less<>> namedSubs_;
  std::vector<Call> calls_;
  std::vector<Repeat> repeats_;
  // Per entry: a sub the run has already called or passed over. The controller learns a sub
  // there and refuses to meet its definition again in the flow of the program.
  std::vector<char> subKnown_;
};

}  // namespace kelvora::gcode
