#include "sim/gcode/gcode_control_flow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/gcode/gcode_line_reader.h"

namespace kelvora::gcode {
namespace {

bool IsLoop(OwordKind kind) {
  return kind == OwordKind::kWhile || kind == OwordKind::kDo || kind == OwordKind::kRepeat;
}

const char* KeywordText(OwordKind kind) {
  switch (kind) {
    case OwordKind::kSub:
      return "sub";
    case OwordKind::kEndSub:
      return "endsub";
    case OwordKind::kCall:
      return "call";
    case OwordKind::kReturn:
      return "return";
    case OwordKind::kDo:
      return "do";
    case OwordKind::kWhile:
      return "while";
    case OwordKind::kEndWhile:
      return "endwhile";
    case OwordKind::kIf:
      return "if";
    case OwordKind::kElseIf:
      return "elseif";
    case OwordKind::kElse:
      return "else";
    case OwordKind::kEndIf:
      return "endif";
    case OwordKind::kRepeat:
      return "repeat";
    case OwordKind::kEndRepeat:
      return "endrepeat";
    case OwordKind::kBreak:
      return "break";
    case OwordKind::kContinue:
      return "continue";
    case OwordKind::kNone:
      break;
  }
  return "";
}

}  // namespace

std::string ControlFlow::Label(const Entry& e) const {
  if (e.number >= 0) return "O" + std::to_string(e.number);
  return "O<" + e.name + ">";
}

std::vector<std::string> ControlFlow::UndefinedNamedCalls() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) {
    if (e.kind != OwordKind::kCall || e.number >= 0 || namedSubs_.count(e.name) != 0) continue;
    if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
  }
  return names;
}

void ControlFlow::Scan(const char* data, int32_t length, int32_t firstLine) {
  data_ = data;
  entries_.clear();
  numberedSubs_.clear();
  namedSubs_.clear();
  Reset();
  // Without any 'O' there is no O-word line to find.
  if (length <= 0 || std::memchr(data, 'O', static_cast<size_t>(length)) == nullptr) return;
  const bool returns = std::memchr(data, '\r', static_cast<size_t>(length)) != nullptr;
  char nameBuffer[kLongestName + 1];
  std::string ignored;
  int32_t line = firstLine;
  for (int32_t offset = 0; offset < length; ++line) {
    const ProgramLine span = LineAt(data, length, offset, returns);
    offset = span.next;
    LineCursor cursor(data + span.begin, data + span.end);
    if (cursor.Peek() == '/') cursor.Skip();
    if (cursor.Peek() == 'N') {
      cursor.Skip();
      double number = 0.0;
      ReadUnsignedNumber(cursor, number);
    }
    if (cursor.Peek() != 'O') continue;
    OwordHead head;
    // A malformed head is reported when the line runs, by the same reader.
    if (!ReadOwordHead(cursor, nameBuffer, head, ignored)) continue;
    Entry e;
    e.begin = span.begin;
    e.end = span.end;
    e.next = span.next;
    e.line = line;
    e.kind = head.kind;
    e.number = head.number;
    e.name = std::string(head.name);
    entries_.push_back(std::move(e));
  }

  std::vector<int32_t> open;        // openings not yet closed, innermost last
  std::vector<int32_t> lastBranch;  // per entry: the latest branch of an open if
  lastBranch.assign(entries_.size(), -1);
  for (int32_t i = 0; i < static_cast<int32_t>(entries_.size()); ++i) {
    Entry& e = entries_[i];
    switch (e.kind) {
      case OwordKind::kSub: {
        bool fresh = e.number >= 0 ? numberedSubs_.emplace(e.number, i).second : namedSubs_.emplace(e.name, i).second;
        if (!fresh) e.fault = Label(e) + " sub is defined twice";
        open.push_back(i);
        break;
      }
      case OwordKind::kDo:
      case OwordKind::kRepeat:
        open.push_back(i);
        break;
      case OwordKind::kIf:
        lastBranch[i] = i;
        open.push_back(i);
        break;
      case OwordKind::kWhile:
        if (!open.empty() && entries_[open.back()].kind == OwordKind::kDo && SameLabel(entries_[open.back()], e)) {
          e.closesDo = true;
          e.partner = open.back();
          entries_[open.back()].partner = i;
          open.pop_back();
        } else {
          open.push_back(i);
        }
        break;
      case OwordKind::kEndSub:
        Pair(open, i, OwordKind::kSub, "sub");
        break;
      case OwordKind::kEndWhile:
        Pair(open, i, OwordKind::kWhile, "while");
        break;
      case OwordKind::kEndRepeat:
        Pair(open, i, OwordKind::kRepeat, "repeat");
        break;
      case OwordKind::kElseIf:
      case OwordKind::kElse:
      case OwordKind::kEndIf: {
        if (open.empty() || entries_[open.back()].kind != OwordKind::kIf || !SameLabel(entries_[open.back()], e)) {
          e.fault = Label(e) + " " + KeywordText(e.kind) + " has no open " + Label(e) + " if";
          break;
        }
        const int32_t opening = open.back();
        int32_t& last = lastBranch[opening];
        if (e.kind != OwordKind::kEndIf && entries_[last].kind == OwordKind::kElse) {
          e.fault = Label(e) + " " + KeywordText(e.kind) + " follows its else";
          break;
        }
        entries_[last].partner = i;
        last = i;
        if (e.kind == OwordKind::kEndIf) {
          for (int32_t b = opening; b != i; b = entries_[b].partner) entries_[b].endIf = i;
          open.pop_back();
        }
        break;
      }
      case OwordKind::kBreak:
      case OwordKind::kContinue:
      case OwordKind::kReturn: {
        // The innermost loop of the same label, not beyond the sub the line stands in; a
        // return leaves the sub it stands in whatever its label (LinuxCNC's own programs
        // label it with the if that holds it).
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
          const Entry& o = entries_[*it];
          const bool wanted = e.kind == OwordKind::kReturn ? o.kind == OwordKind::kSub : IsLoop(o.kind);
          if (wanted && (e.kind == OwordKind::kReturn || SameLabel(o, e))) {
            e.partner = *it;
            break;
          }
          if (o.kind == OwordKind::kSub) break;
        }
        if (e.partner < 0) {
          e.fault = Label(e) + " " + KeywordText(e.kind) + " stands outside its " + Label(e) +
                    (e.kind == OwordKind::kReturn ? " sub" : " loop");
        }
        break;
      }
      case OwordKind::kCall:
      case OwordKind::kNone:
        break;
    }
  }
  subKnown_.assign(entries_.size(), 0);
}

void ControlFlow::Pair(std::vector<int32_t>& open, int32_t index, OwordKind opening, const char* what) {
  Entry& e = entries_[index];
  if (open.empty() || entries_[open.back()].kind != opening || !SameLabel(entries_[open.back()], e)) {
    e.fault = Label(e) + " " + KeywordText(e.kind) + " has no open " + Label(e) + " " + what;
    return;
  }
  e.partner = open.back();
  entries_[open.back()].partner = index;
  open.pop_back();
}

void ControlFlow::Reset() {
  calls_.clear();
  repeats_.clear();
  subKnown_.assign(entries_.size(), 0);
}

int32_t ControlFlow::EntryAt(int32_t offset) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), offset,
                             [](const Entry& e, int32_t value) { return e.begin < value; });
  if (it == entries_.end() || it->begin != offset) return -1;
  return static_cast<int32_t>(it - entries_.begin());
}

bool ControlFlow::ReadValues(int32_t entry, const char* rest, ExpressionReader& expressions, double* values,
                             int32_t capacity, int32_t& count, std::string& error) const {
  const Entry& e = entries_[entry];
  LineCursor cursor(rest, data_ + e.end);
  count = 0;
  for (;;) {
    const char c = cursor.Peek();
    if (c == 0 && cursor.AtEnd()) break;
    if (c != '[') {
      error = Label(e) + " " + KeywordText(e.kind) + ": values are written in [ ]";
      return false;
    }
    if (count == capacity) {
      error = Label(e) + " " + KeywordText(e.kind) + ": too many values";
      return false;
    }
    if (!expressions.ReadExpression(cursor, values[count])) {
      error = Label(e) + " " + KeywordText(e.kind) + ": " + expressions.error();
      return false;
    }
    ++count;
  }
  if (cursor.unclosedComment()) {
    error = "a comment lacks its closing ')'";
    return false;
  }
  return true;
}

bool ControlFlow::Condition(int32_t entry, const char* rest, ExpressionReader& expressions, bool& truth,
                            std::string& error) const {
  double value = 0.0;
  int32_t count = 0;
  if (!ReadValues(entry, rest, expressions, &value, 1, count, error)) return false;
  if (count != 1) {
    const Entry& e = entries_[entry];
    error = Label(e) + " " + KeywordText(e.kind) + " needs a condition in [ ]";
    return false;
  }
  truth = value != 0.0;
  return true;
}

void ControlFlow::PopRepeatsInside(int32_t loop, bool includingLoop) {
  const size_t floor = calls_.empty() ? 0 : calls_.back().repeatDepth;
  while (repeats_.size() > floor &&
         (repeats_.back().entry > loop || (includingLoop && repeats_.back().entry == loop))) {
    repeats_.pop_back();
  }
}

bool ControlFlow::Execute(int32_t entry, const OwordHead& head, ExpressionReader& expressions, Parameters& parameters,
                          ProgramPosition& next, std::string& error) {
  const Entry& e = entries_[entry];
  if (!e.fault.empty()) {
    error = e.fault;
    return false;
  }
  // Unless the keyword says otherwise, the program goes on after the line.
  next = After(entry);
  Line line{entry, e, head.rest, expressions, parameters, next, error};
  return (this->*HandlerOf(e.kind))(line);
}

ControlFlow::Handler ControlFlow::HandlerOf(OwordKind kind) {
  switch (kind) {
    case OwordKind::kSub:
      return &ControlFlow::RunSub;
    case OwordKind::kEndSub:
      return &ControlFlow::RunEndSub;
    case OwordKind::kCall:
      return &ControlFlow::RunCall;
    case OwordKind::kReturn:
      return &ControlFlow::RunReturn;
    case OwordKind::kDo:
      return &ControlFlow::RunDo;
    case OwordKind::kWhile:
      return &ControlFlow::RunWhile;
    case OwordKind::kEndWhile:
      return &ControlFlow::RunEndWhile;
    case OwordKind::kIf:
      return &ControlFlow::RunIf;
    case OwordKind::kElseIf:
      return &ControlFlow::RunElseIf;
    case OwordKind::kElse:
      return &ControlFlow::RunElse;
    case OwordKind::kEndIf:
      return &ControlFlow::RunEndIf;
    case OwordKind::kRepeat:
      return &ControlFlow::RunRepeat;
    case OwordKind::kEndRepeat:
      return &ControlFlow::RunEndRepeat;
    case OwordKind::kBreak:
      return &ControlFlow::RunBreak;
    case OwordKind::kContinue:
      return &ControlFlow::RunContinue;
    case OwordKind::kNone:
      break;
  }
  return &ControlFlow::RunNothing;
}

bool ControlFlow::Missing(Line& l, const char* end) const {
  l.error = Label(l.e) + " " + KeywordText(l.e.kind) + " has no " + Label(l.e) + " " + end;
  return false;
}

bool ControlFlow::RunNothing(Line&) { return true; }

bool ControlFlow::RunSub(Line& l) {
  // A definition met in the flow of the program is passed over, once and before any call to it.
  if (l.e.partner < 0) return Missing(l, "endsub");
  if (subKnown_[l.entry] != 0) {
    l.error = Label(l.e) + " sub is met again after the program has called or passed it: define a sub " +
              "before the program calls it, or after the program's end";
    return false;
  }
  subKnown_[l.entry] = 1;
  l.next = After(l.e.partner);
  return true;
}

bool ControlFlow::RunCall(Line& l) {
  const Entry& e = l.e;
  int32_t sub = -1;
  if (e.number >= 0) {
    auto it = numberedSubs_.find(e.number);
    if (it != numberedSubs_.end()) sub = it->second;
  } else {
    auto it = namedSubs_.find(e.name);
    if (it != namedSubs_.end()) sub = it->second;
  }
  if (sub < 0) {
    l.error = "no " + Label(e) + " sub in this file";
    return false;
  }
  if (entries_[sub].partner < 0) {
    l.error = Label(e) + " sub has no " + Label(e) + " endsub";
    return false;
  }
  double arguments[kCallArguments];
  int32_t count = 0;
  if (!ReadValues(l.entry, l.rest, l.expressions, arguments, kCallArguments, count, l.error)) return false;
  if (!l.parameters.PushCall()) {
    l.error = "subroutine calls are nested more than 100 deep";
    return false;
  }
  for (int32_t i = 0; i < count; ++i) l.parameters.SetNumbered(i + 1, arguments[i]);
  subKnown_[sub] = 1;
  calls_.push_back({After(l.entry), sub, repeats_.size()});
  l.next = After(sub);
  return true;
}

bool ControlFlow::RunEndSub(Line& l) { return LeaveSub(l); }
bool ControlFlow::RunReturn(Line& l) { return LeaveSub(l); }

bool ControlFlow::CallProgram(int32_t program, int64_t repeats, ProgramPosition back, ProgramPosition& next,
                              std::string& error) {
  int32_t found = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(entries_.size()) && found < 0; ++i) {
    const Entry& e = entries_[i];
    if (e.kind == OwordKind::kNone && e.number == program && e.fault.empty()) found = i;
  }
  if (found < 0) {
    error = "M98 calls program O" + std::to_string(program) + ", which this file does not hold";
    return false;
  }
  if (calls_.size() >= 100) {
    error = "subroutine calls are nested more than 100 deep";
    return false;
  }
  if (repeats <= 0) {
    next = back;
    return true;
  }
  calls_.push_back({back, found, repeats_.size(), true, repeats - 1});
  next = After(found);
  return true;
}

bool ControlFlow::ReturnFromProgram(ProgramPosition& next, std::string& error) {
  if (calls_.empty() || !calls_.back().program) {
    error = "M99 ends a program that M98 called; an O sub ends with its endsub or return";
    return false;
  }
  Call& call = calls_.back();
  repeats_.resize(call.repeatDepth);
  if (call.remaining > 0) {
    --call.remaining;
    next = After(call.sub);
    return true;
  }
  next = call.back;
  calls_.pop_back();
  return true;
}

bool ControlFlow::LeaveSub(Line& l) {
  const Entry& e = l.e;
  if (calls_.empty() || calls_.back().sub != e.partner || calls_.back().program) {
    l.error = Label(e) + " " + KeywordText(e.kind) + " is reached without a call of " + Label(e);
    return false;
  }
  double value = 0.0;
  int32_t count = 0;
  if (!ReadValues(l.entry, l.rest, l.expressions, &value, 1, count, l.error)) return false;
  l.parameters.PopCall();
  // Without a value the call returns 0, as on the controller.
  l.parameters.SetNamed("_VALUE", count == 1 ? value : 0.0);
  l.parameters.SetNamed("_VALUE_RETURNED", count == 1 ? 1.0 : 0.0);
  l.next = calls_.back().back;
  repeats_.resize(calls_.back().repeatDepth);
  calls_.pop_back();
  return true;
}

bool ControlFlow::RunDo(Line& l) { return l.e.partner >= 0 || Missing(l, "while"); }

bool ControlFlow::RunWhile(Line& l) {
  bool truth = false;
  if (l.e.closesDo) {
    // The end of a do: back to its body while the condition holds.
    if (!Condition(l.entry, l.rest, l.expressions, truth, l.error)) return false;
    if (truth) l.next = After(l.e.partner);
    return true;
  }
  if (l.e.partner < 0) return Missing(l, "endwhile");
  if (!Condition(l.entry, l.rest, l.expressions, truth, l.error)) return false;
  if (!truth) l.next = After(l.e.partner);
  return true;
}

bool ControlFlow::RunEndWhile(Line& l) {
  l.next = At(l.e.partner);
  return true;
}

bool ControlFlow::RunIf(Line& l) {
  if (l.e.endIf < 0) return Missing(l, "endif");
  bool truth = false;
  if (!Condition(l.entry, l.rest, l.expressions, truth, l.error)) return false;
  if (truth) return true;
  // The first branch whose condition holds, else the else, else past the endif.
  char buffer[kLongestName + 1];
  for (int32_t b = l.e.partner; b >= 0; b = entries_[b].partner) {
    const Entry& branch = entries_[b];
    if (branch.kind != OwordKind::kElseIf) {
      l.next = After(b);  // else: its body; endif: after it
      return true;
    }
    LineCursor cursor(data_ + branch.begin, data_ + branch.end);
    while (!cursor.AtEnd() && cursor.Peek() != 'O') cursor.Skip();
    OwordHead branchHead;
    if (!ReadOwordHead(cursor, buffer, branchHead, l.error)) return false;
    if (!Condition(b, branchHead.rest, l.expressions, truth, l.error)) return false;
    if (truth) {
      l.next = After(b);
      return true;
    }
  }
  return true;
}

// Reached from the branch before it, which ran: the if is done.
bool ControlFlow::RunElseIf(Line& l) {
  l.next = After(l.e.endIf);
  return true;
}
bool ControlFlow::RunElse(Line& l) { return RunElseIf(l); }
bool ControlFlow::RunEndIf(Line&) { return true; }

bool ControlFlow::RunRepeat(Line& l) {
  if (l.e.partner < 0) return Missing(l, "endrepeat");
  double count = 0.0;
  int32_t n = 0;
  if (!ReadValues(l.entry, l.rest, l.expressions, &count, 1, n, l.error)) return false;
  if (n != 1) {
    l.error = Label(l.e) + " repeat needs a count in [ ]";
    return false;
  }
  const double times = std::floor(count + 0.0001);
  if (times < 1.0) {
    l.next = After(l.e.partner);
    return true;
  }
  repeats_.push_back({l.entry, static_cast<int64_t>(std::min(times, 9.0e18))});
  return true;
}

bool ControlFlow::RunEndRepeat(Line& l) {
  const size_t floor = calls_.empty() ? 0 : calls_.back().repeatDepth;
  if (repeats_.size() <= floor || repeats_.back().entry != l.e.partner) {
    l.error = Label(l.e) + " endrepeat is reached without its repeat running";
    return false;
  }
  if (--repeats_.back().remaining > 0) {
    l.next = After(l.e.partner);
  } else {
    repeats_.pop_back();
  }
  return true;
}

bool ControlFlow::LoopHasEnd(Line& l) const {
  const Entry& loop = entries_[l.e.partner];
  if (loop.partner >= 0) return true;
  l.error = Label(loop) + " " + KeywordText(loop.kind) + " has no end";
  return false;
}

bool ControlFlow::RunBreak(Line& l) {
  if (!LoopHasEnd(l)) return false;
  PopRepeatsInside(l.e.partner, true);
  l.next = After(entries_[l.e.partner].partner);
  return true;
}

bool ControlFlow::RunContinue(Line& l) {
  if (!LoopHasEnd(l)) return false;
  const int32_t loop = l.e.partner;
  PopRepeatsInside(loop, false);
  // A while is tested again at its head; a do at its closing while; a repeat counts down at
  // its endrepeat.
  l.next = entries_[loop].kind == OwordKind::kWhile ? At(loop) : At(entries_[loop].partner);
  return true;
}

}  // namespace kelvora::gcode
