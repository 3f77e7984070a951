#include "sim/gcode/gcode_interpreter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvora::gcode {
namespace {

bool WholeNumber(double value, double& whole) {
  whole = std::round(value);
  return std::fabs(value - whole) < 0.0001;
}

bool UsesAxisWords(int32_t nonModal) {
  return nonModal == 100 || nonModal == 280 || nonModal == 300 || nonModal == 520 || nonModal == 920;
}

// Kinds of notices, one bit each.
enum NoticeKind : uint32_t {
  kLateLineNumberNotice = 1u << 0,
  kLoneClosingPercentNotice = 1u << 1,
  kCarriageReturnNotice = 1u << 2,
  kOtherAxesNotice = 1u << 3,
  kNoProgramEndNotice = 1u << 4,
};

// "A", "A and B", "A, B and W": the letters of the bits set in `axes`.
std::string AxisLetters(uint32_t axes) {
  std::string letters;
  int32_t count = 0;
  for (char c : std::string_view("ABCUVW")) count += (axes >> (c - 'A')) & 1u;
  int32_t written = 0;
  for (char c : std::string_view("ABCUVW")) {
    if (((axes >> (c - 'A')) & 1u) == 0) continue;
    if (written > 0) letters += written + 1 == count ? " and " : ", ";
    letters += c;
    ++written;
  }
  return letters;
}

// The offset of the first carriage return that no line feed follows, or -1.
int32_t FirstLoneCarriageReturn(const char* data, int32_t length) {
  for (const char* p = data; p != nullptr && p < data + length;) {
    p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(data + length - p)));
    if (p == nullptr) break;
    if (p + 1 == data + length || p[1] != '\n') return static_cast<int32_t>(p - data);
    p += 2;
  }
  return -1;
}

bool IsArc(Motion m) { return m == Motion::kArcClockwise || m == Motion::kArcCounterClockwise; }

int32_t MotionCodeOf(Motion m) {
  switch (m) {
    case Motion::kNone:
      return 800;
    case Motion::kRapid:
      return 0;
    case Motion::kFeed:
      return 10;
    case Motion::kArcClockwise:
      return 20;
    case Motion::kArcCounterClockwise:
      return 30;
    case Motion::kCubicSpline:
      return 50;
    case Motion::kQuadraticSpline:
      return 51;
    case Motion::kProbe:
      return 382;
    case Motion::kNurbs:
      return 52;
    case Motion::kDrill:
      return 810;
    case Motion::kDrillDwell:
      return 820;
    case Motion::kPeckDrill:
      return 830;
    case Motion::kChipBreak:
      return 730;
    case Motion::kBore:
      return 850;
    case Motion::kBoreDwell:
      return 890;
    case Motion::kSpindleSync:
      return 330;
    case Motion::kRigidTap:
      return 331;
    case Motion::kTap:
      return 840;
    case Motion::kLeftTap:
      return 740;
    case Motion::kBoreSpindleStop:
      return 860;
    case Motion::kBackBore:
      return 870;
    case Motion::kBoreManual:
      return 880;
  }
  return 800;
}

}  // namespace

GcodeInterpreter::GcodeInterpreter(const char* data, int32_t length, const GcodeOptions& options, MotionSink& sink)
    : data_(data),
      length_(data == nullptr || length < 0 ? 0 : length),
      options_(options),
      sink_(sink),
      expressions_(parameters_, *this),
      parser_(expressions_),
      motion_(options_.motion, modal_, parameters_, sink_) {
  mainLength_ = length_;
  control_.Scan(data_, length_, options_.firstLine);
  if (options_.findSubroutine) JoinSubroutineFiles();
  returns_ = length_ > 0 && std::memchr(data_, '\r', static_cast<size_t>(length_)) != nullptr;
}

void GcodeInterpreter::JoinSubroutineFiles() {
  // Files may call further files; each is taken once, and only so many.
  constexpr size_t kMostFiles = 256;
  std::vector<std::string> wanted = control_.UndefinedNamedCalls();
  if (wanted.empty()) return;
  std::vector<std::string> tried;
  int32_t lines = options_.firstLine;
  for (int32_t offset = 0; offset < length_; ++lines) offset = LineAt(data_, length_, offset).next;
  joined_.assign(data_, static_cast<size_t>(length_));
  bool added = false;
  while (!wanted.empty() && tried.size() < kMostFiles) {
    const std::string name = wanted.back();
    wanted.pop_back();
    if (std::find(tried.begin(), tried.end(), name) != tried.end()) continue;
    tried.push_back(name);
    std::string text, file;
    if (!options_.findSubroutine(name, text, file)) continue;
    // The program's bytes are upper-cased by the loader; a file's are here.
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    if (!joined_.empty() && joined_.back() != '\n') {
      joined_ += '\n';
      ++lines;
    }
    files_.push_back({static_cast<int32_t>(joined_.size()), lines, file});
    joined_ += text;
    for (int32_t offset = 0; offset < static_cast<int32_t>(text.size()); ++lines) {
      offset = LineAt(text.data(), static_cast<int32_t>(text.size()), offset).next;
    }
    added = true;
    if (joined_.size() > static_cast<size_t>(INT32_MAX)) break;
    control_.Scan(joined_.data(), static_cast<int32_t>(joined_.size()), options_.firstLine);
    for (std::string& more : control_.UndefinedNamedCalls()) wanted.push_back(std::move(more));
  }
  if (!added || joined_.size() > static_cast<size_t>(INT32_MAX)) {
    files_.clear();
    joined_.clear();
    control_.Scan(data_, length_, options_.firstLine);
    return;
  }
  data_ = joined_.data();
  length_ = static_cast<int32_t>(joined_.size());
  control_.Scan(data_, length_, options_.firstLine);
}

GcodeError GcodeInterpreter::InItsFile(int32_t line, std::string message) const {
  for (auto f = files_.rbegin(); f != files_.rend(); ++f) {
    if (line >= f->firstLine) {
      return {callerLine_, f->name + " line " + std::to_string(line - f->firstLine + 1) + ": " + message};
    }
  }
  return {line, std::move(message)};
}

double GcodeInterpreter::ToolDiameter(int32_t number) const {
  if (const auto set = setDiameters_.find(number); set != setDiameters_.end()) return set->second;
  if (options_.toolTable != nullptr) {
    const auto tool = options_.toolTable->find(number);
    if (tool != options_.toolTable->end()) return tool->second.diameter;
  }
  return options_.setupToolDiameter;
}

double GcodeInterpreter::ToolLength(int32_t number) const {
  if (const auto set = setLengths_.find(number); set != setLengths_.end()) return set->second;
  if (options_.toolTable != nullptr) {
    const auto tool = options_.toolTable->find(number);
    if (tool != options_.toolTable->end()) return tool->second.length;
  }
  return 0.0;
}

GcodeInterpreter::Step GcodeInterpreter::SetToolLengthOffset(int32_t code) {
  Point3 offset;
  if (code == 431) {
    // G43.1: the offsets are the axis words themselves.
    offset.x = block_.Has('X') ? block_.Value('X') * modal_.unit : 0.0;
    offset.y = block_.Has('Y') ? block_.Value('Y') * modal_.unit : 0.0;
    offset.z = block_.Has('Z') ? block_.Value('Z') * modal_.unit : 0.0;
  } else if (code == 430 || code == 432) {
    double tool = modal_.currentTool;
    if (block_.Has('H') && (!WholeNumber(block_.Value('H'), tool) || tool < 0.0 || tool > 2147483647.0)) {
      return Fail("an H word is a tool number: a whole number of 0 or more");
    }
    const auto number = static_cast<int32_t>(tool);
    if (number != 0 && options_.toolTable != nullptr && !options_.toolTable->empty() &&
        options_.toolTable->count(number) == 0 && setLengths_.count(number) == 0) {
      return Fail("tool " + std::to_string(number) + " is not in the tool table");
    }
    if (code == 432) offset = motion_.toolLengthOffset();
    offset.z += ToolLength(number);
  }
  motion_.SetToolLengthOffset(offset);
  return Step::kGoOn;
}

GcodeInterpreter::Step GcodeInterpreter::SetToolEntry() {
  // G10 L1, L10 and L11 write the controller's tool table: of what they set, only the radius R
  // matters to a simulation of the tool tip (#5410 and compensation). The cutter itself stays
  // the tool the table describes, as the physical tool in the spindle does.
  double tool = 0.0;
  if (!block_.Has('P') || !WholeNumber(block_.Value('P'), tool) || tool < 0.0 || tool > 2147483647.0) {
    return Fail("G10 L1, L10 and L11 need the tool number as a whole P word of 0 or more");
  }
  const auto number = static_cast<int32_t>(tool);
  if (options_.toolTable != nullptr && !options_.toolTable->empty() && options_.toolTable->count(number) == 0 &&
      setDiameters_.count(number) == 0) {
    return Fail("tool " + std::to_string(number) + " is not in the tool table");
  }
  if (block_.Has('R')) {
    if (block_.Value('R') < 0.0) return Fail("a tool's radius R cannot be negative");
    setDiameters_[number] = 2.0 * block_.Value('R') * modal_.unit;
  }
  // G10 L1 writes the length offset as given (L10 and L11 would work it out from where the
  // tool stands; those are left as they are).
  if (block_.Has('Z') && block_.Value('L') == 1.0) setLengths_[number] = block_.Value('Z') * modal_.unit;
  return Step::kGoOn;
}

bool GcodeInterpreter::Predefined(std::string_view name, double& value) const {
  if (name.size() < 2 || name[0] != '_') return false;
  const std::string_view n = name.substr(1);
  auto flag = [&value](bool on) { value = on ? 1.0 : 0.0; };
  if (n == "X" || n == "Y" || n == "Z") {
    value = motion_.ProgramCoordinate(n[0] - 'X');
  } else if (n == "ABS_X" || n == "ABS_Y" || n == "ABS_Z") {
    const int32_t axis = n[4] - 'X';
    value = (axis == 0 ? motion_.position().x : axis == 1 ? motion_.position().y : motion_.position().z) / modal_.unit;
  } else if (n == "A" || n == "B" || n == "C" || n == "U" || n == "V" || n == "W") {
    value = 0.0;  // axes a three-axis mill does not have
  } else if (n == "INVERSE_TIME") {
    flag(modal_.feedMode == FeedMode::kInverseTime);
  } else if (n == "UNITS_PER_MINUTE") {
    flag(modal_.feedMode == FeedMode::kPerMinute);
  } else if (n == "UNITS_PER_REV") {
    flag(modal_.feedMode == FeedMode::kPerRevolution);
  } else if (n == "CURRENT_POCKET") {
    value = modal_.currentTool;
  } else if (n == "SELECTED_POCKET") {
    value = modal_.selectedTool;
  } else if (n == "TOOL_OFFSET") {
    flag(modal_.toolLengthOffset);
  } else if (n == "RETRACT_R_PLANE") {
    flag(modal_.retractToR);
  } else if (n == "RETRACT_OLD_Z") {
    flag(!modal_.retractToR);
  } else if (n == "SPINDLE_RPM_MODE") {
    flag(modal_.speedPerMinute);
  } else if (n == "SPINDLE_CSS_MODE") {
    flag(!modal_.speedPerMinute);
  } else if (n == "IJK_ABSOLUTE_MODE") {
    flag(modal_.arcAbsolute);
  } else if (n == "LATHE_DIAMETER_MODE") {
    flag(modal_.latheDiameter);
  } else if (n == "LATHE_RADIUS_MODE") {
    flag(!modal_.latheDiameter);
  } else if (n == "SPINDLE_ON") {
    flag(modal_.spindle == 3 || modal_.spindle == 4);
  } else if (n == "SPINDLE_CW") {
    flag(modal_.spindle != 4);
  } else if (n == "MIST") {
    flag(modal_.mist);
  } else if (n == "FLOOD") {
    flag(modal_.flood);
  } else if (n == "SPEED_OVERRIDE" || n == "FEED_OVERRIDE" || n == "FEED_HOLD") {
    value = 1.0;  // enabled, as on a controller after start-up
  } else if (n == "ADAPTIVE_FEED" || n == "TASK" || n == "REMAP_LEVEL") {
    value = 0.0;  // no adaptive feed, a preview rather than the machine, no remapped codes
  } else if (n == "CALL_LEVEL") {
    value = static_cast<double>(control_.CallDepth());
  } else if (n == "CCOMP") {
    const CutterCompensation& c = motion_.compensation();
    value = !c.on() ? 400 : c.leftSide() ? 410 : 420;
  } else if (n == "METRIC") {
    value = modal_.unit == 1.0 ? 1.0 : 0.0;
  } else if (n == "IMPERIAL") {
    value = modal_.unit == 1.0 ? 0.0 : 1.0;
  } else if (n == "ABSOLUTE") {
    value = modal_.absolute ? 1.0 : 0.0;
  } else if (n == "INCREMENTAL") {
    value = modal_.absolute ? 0.0 : 1.0;
  } else if (n == "CURRENT_TOOL") {
    value = modal_.currentTool;
  } else if (n == "SELECTED_TOOL") {
    value = modal_.selectedTool;
  } else if (n == "FEED") {
    value = modal_.feed;
  } else if (n == "RPM") {
    value = modal_.spindleSpeed;
  } else if (n == "MOTION_MODE") {
    value = MotionCodeOf(modal_.motion);
  } else if (n == "PLANE") {
    value = (modal_.plane == Plane::kXY   ? 170
             : modal_.plane == Plane::kZX ? 180
                                          : 190) +
            (modal_.extraAxesPlane ? 1 : 0);
  } else if (n == "COORD_SYSTEM") {
    constexpr int32_t kCodes[] = {540, 550, 560, 570, 580, 590, 591, 592, 593};
    value = kCodes[modal_.coordinateSystem - 1];
  } else if (n == "LINE") {
    value = line_;
  } else {
    return false;
  }
  return true;
}

void GcodeInterpreter::BeforeReading(int32_t number) {
  if (number == kCoordinateSystem) {
    parameters_.SetNumbered(number, modal_.coordinateSystem);
  } else if (number == kCurrentTool) {
    parameters_.SetNumbered(number, modal_.currentTool);
  } else if (number == kCurrentToolDiameter) {
    parameters_.SetNumbered(number, ToolDiameter(modal_.currentTool) / modal_.unit);
  } else if (number > kCurrentTool && number <= kCurrentTool + 13) {
    // Offsets, angles and orientation of the tool: none on a three-axis mill's tools.
    parameters_.SetNumbered(number, 0.0);
  } else if (number >= kCurrentPosition && number < kCurrentPosition + 3) {
    parameters_.SetNumbered(number, motion_.ProgramCoordinate(number - kCurrentPosition));
  } else if (number >= kCurrentPosition + 3 && number < kCurrentPosition + 9) {
    parameters_.SetNumbered(number, 0.0);  // A, B, C, U, V, W
  }
}

void GcodeInterpreter::Notice(uint32_t kind, std::string message) {
  if ((noticesGiven_ & kind) != 0) return;
  noticesGiven_ |= kind;
  notices_.push_back(files_.empty() ? GcodeError{line_, std::move(message)} : InItsFile(line_, std::move(message)));
  sink_.NoticeGiven();
}

GcodeInterpreter::Step GcodeInterpreter::Fail(std::string message) {
  error_ = std::move(message);
  return Step::kFailed;
}

GcodeOutcome GcodeInterpreter::Run() {
  parameters_.Reset();
  parameters_.SetNamed("_VALUE", 0.0);
  parameters_.SetNamed("_VALUE_RETURNED", 0.0);
  control_.Reset();
  modal_ = ModalState{};
  motion_.Reset();
  savedModes_.clear();
  setDiameters_.clear();
  setLengths_.clear();
  notices_.clear();
  noticesGiven_ = 0;
  parser_.SetLenient(options_.lenient);
  GcodeOutcome outcome;
  ProgramPosition at{0, options_.firstLine};
  bool contentSeen = false;
  bool percentOpened = false;
  // The last line the controller has read: a skipped sub definition or branch is read to its end.
  int32_t lastRead = options_.firstLine;
  auto failed = [&](std::string message) {
    outcome.end = GcodeEnd::kFailed;
    outcome.error = files_.empty() ? GcodeError{line_, std::move(message)} : InItsFile(line_, std::move(message));
    outcome.notices = notices_;
    return outcome;
  };
  auto ended = [&](GcodeEnd end) {
    // The program ends: compensated moves that wait are made.
    if (end == GcodeEnd::kFinished) {
      const MotionResult flushed = motion_.FlushCompensation(true, error_);
      if (flushed == MotionResult::kFailed) return failed(error_);
      if (flushed == MotionResult::kStopped) end = GcodeEnd::kStopped;
    }
    outcome.end = end;
    outcome.notices = notices_;
    return outcome;
  };
  // A controller takes a carriage return alone for no line end at all and so reads such a
  // file as one line.
  if (const int32_t cr = returns_ ? FirstLoneCarriageReturn(data_, length_) : -1; cr >= 0) {
    line_ = options_.firstLine;
    for (int32_t offset = 0; offset < length_;) {
      const ProgramLine span = LineAt(data_, length_, offset, returns_);
      if (span.next > cr) break;
      offset = span.next;
      ++line_;
    }
    constexpr const char* kWhat =
        "a line ends with a carriage return alone, which the controller does not take for a line end";
    if (!options_.lenient) return failed(std::string(kWhat) + " (save the file with LF or CR LF line ends)");
    Notice(kCarriageReturnNotice, std::string(kWhat) + "; read as separate lines");
  }
  while (at.offset < length_) {
    // Past the program's own text only subroutine files follow: run only when called.
    if (at.offset >= mainLength_ && !control_.InCall()) break;
    line_ = at.line;
    lastRead = at.line;
    if (++outcome.lines > options_.lineLimit) {
      return failed("more than " + std::to_string(options_.lineLimit) +
                    " lines have run: the program seems to loop without end");
    }
    if (outcome.lines % kPollInterval == 0 && sink_.Poll()) return ended(GcodeEnd::kStopped);
    // A line of plain words is read as its end is found; any other is found, then read.
    const char* lineEnd = nullptr;
    const char* lineNext = nullptr;
    const bool plain = parser_.ParsePlainLine(data_ + at.offset, data_ + length_, block_, lineEnd, lineNext);
    const ProgramLine span =
        plain ? ProgramLine{at.offset, static_cast<int32_t>(lineEnd - data_), static_cast<int32_t>(lineNext - data_)}
              : LineAt(data_, length_, at.offset, returns_);
    if (span.begin < mainLength_) {
      callerLine_ = at.line;
      callerBegin_ = span.begin;
      callerNext_ = span.next;
      sink_.LineStarted(span.begin, span.next);
    } else {
      // Inside a subroutine file the program stands at the line that called it.
      sink_.LineStarted(callerBegin_, callerNext_);
    }
    ProgramPosition next{span.next, at.line + 1};
    if (!plain && !parser_.ParseFully(data_ + span.begin, data_ + span.end, block_)) return failed(parser_.error());
    if (block_.percent) {
      if (contentSeen && percentOpened) return ended(GcodeEnd::kFinished);  // the closing '%'
      if (contentSeen) {
        constexpr const char* kWhat = "a closing '%' without an opening '%' on the program's first line";
        if (!options_.lenient) return failed(kWhat);
        Notice(kLoneClosingPercentNotice, std::string(kWhat) + " is passed over");
      }
      percentOpened = !contentSeen;
      contentSeen = true;
      at = next;
      continue;
    }
    if (block_.isOword) {
      contentSeen = true;
      const int32_t entry = control_.EntryAt(span.begin);
      if (entry < 0) return failed("this O-word line was not found by the program scan");
      const size_t depth = control_.CallDepth();
      if (!control_.Execute(entry, block_.oword, expressions_, parameters_, next, error_)) return failed(error_);
      if (control_.CallDepth() == depth && next.offset > span.next) lastRead = next.line - 1;
      if (control_.CallDepth() != depth && depth < savedModes_.size()) {
        // Back from a subroutine: modes it saved with M73 come back; a new call starts with none saved.
        if (control_.CallDepth() < depth && savedModes_[depth].valid && savedModes_[depth].restoreOnReturn) {
          RestoreModes(depth);
        }
        const size_t level = std::max(depth, control_.CallDepth());
        if (level < savedModes_.size()) savedModes_[level] = SavedModes{};
      }
      at = next;
      continue;
    }
    if (block_.words != 0 || block_.gCount != 0 || block_.mCount != 0 || block_.settingCount != 0) contentSeen = true;
    if (block_.otherAxes != 0) {
      Notice(kOtherAxesNotice, "the " + AxisLetters(block_.otherAxes) +
                                   " words are passed over: a three-axis mill moves only X, Y and Z (rotary and "
                                   "extra axes are not simulated)");
    }
    if (block_.lateLineNumber)
      Notice(kLateLineNumberNotice, "an N word after other words labels nothing (the controller refuses it)");
    // Settings take effect once the whole line has been read, in the order written.
    for (int32_t i = 0; i < block_.settingCount; ++i) {
      const ParameterSetting& s = block_.settings[i];
      if (s.ref.number >= 0) {
        parameters_.SetNumbered(s.ref.number, s.value);
        continue;
      }
      double ignored = 0.0;
      if (Predefined(s.ref.name, ignored)) return failed("#<" + std::string(s.ref.name) + "> cannot be set");
      parameters_.SetNamed(s.ref.name, s.value);
    }
    // From the values themselves: `next` was just stored field by field, and reading it back
    // as a whole would wait for those stores.
    next_.offset = span.next;
    next_.line = at.line + 1;
    switch (Execute()) {
      case Step::kGoOn:
        break;
      case Step::kStopped:
        return ended(GcodeEnd::kStopped);
      case Step::kEnd:
        return ended(GcodeEnd::kFinished);
      case Step::kFailed:
        return failed(error_);
    }
    at = next_;  // the next line, or where M98 and M99 go
  }
  // The controller takes only M2, M30 or the closing '%' for the program's end: a file that just
  // stops is refused once its moves are made, at the last line read.
  if (!contentSeen && length_ == 0) return ended(GcodeEnd::kFinished);
  {
    line_ = lastRead;
    const char* what = percentOpened ? "the program opens with '%' but ends without the closing '%' (or M2 or M30)"
                                     : "the program ends without M2 or M30 (or a closing '%')";
    if (!options_.lenient) return failed(std::string(what) + "; end it with M2 or M30");
    Notice(kNoProgramEndNotice, std::string(what) + "; its last line is taken for the end");
  }
  return ended(GcodeEnd::kFinished);
}

GcodeInterpreter::Step GcodeInterpreter::Execute() {
  const Block& b = block_;
  // Most lines of a CAM program are only axis words and perhaps a feed: without codes,
  // compensation or lathe mode, of all the checks and modes below only the motion mode and F
  // are left, taken here in the same order.
  constexpr uint32_t kPlainMoveWords = 1u << ('X' - 'A') | 1u << ('Y' - 'A') | 1u << ('Z' - 'A') | 1u << ('F' - 'A');
  if (b.gCount == 0 && b.mCount == 0 && (b.words & ~kPlainMoveWords) == 0 && !b.HasPolar() &&
      !motion_.compensation().on() && !modal_.latheDiameter) {
    return PlainMove();
  }
  BlockCodes codes;
  if (!ClassifyCodes(b, codes, error_)) return Step::kFailed;
  const bool axisWords = b.HasAxisWords();
  const int32_t nonModal = codes.G(GGroup::kNonModal);
  const int32_t motionCode = codes.G(GGroup::kMotion);
  // G43.1 takes axis words for its tool length offset: alone on a line they move nothing; with
  // a motion code the controller lets both read them.
  const int32_t toolLength = codes.G(GGroup::kToolLength);
  if (toolLength == 432 && (!b.Has('H') || axisWords)) {
    return Fail(axisWords ? "G43.2 adds the length of tool H: it takes no axis words"
                          : "G43.2 needs an H word: the tool whose length is added");
  }
  const int32_t axisOwner = UsesAxisWords(nonModal) ? nonModal : toolLength == 431 && motionCode < 0 ? 431 : -1;
  const bool axesTaken = axisOwner >= 0 && axisWords;
  Motion motion = modal_.motion;
  bool runsMotion = false;
  if (motionCode >= 0) {
    motion = MotionOfCode(motionCode);
    if (motionCode == 800) {
      if (axisWords && !axesTaken) return Fail("X, Y and Z words cannot stand with G80");
    } else {
      if (axesTaken) return Fail(GCodeText(axisOwner) + " and " + GCodeText(motionCode) + " both use the axis words");
      runsMotion = true;
    }
  } else if (axisWords && !axesTaken) {
    if (motion == Motion::kNone)
      return Fail("X, Y and Z words need a motion mode such as G0 or G1 (none is in effect)");
    runsMotion = true;
  }
  if (nonModal == 530 && !(runsMotion && (motion == Motion::kRapid || motion == Motion::kFeed))) {
    return Fail("G53 moves with G0 or G1 only");
  }
  if (Step s = CheckWords(codes, motion, runsMotion); s != Step::kGoOn) return s;
  if (Step s = SetModes(codes); s != Step::kGoOn) return s;
  if (motion_.compensation().on() && !CheckCompensationLocks(b, codes, modal_, motion, runsMotion, error_)) {
    return Step::kFailed;
  }
  const Motion previousMotion = modal_.motion;
  if (motionCode >= 0) modal_.motion = motion;
  // A motion that is no drilling cycle (G80 included) ends a series of cycles.
  if ((runsMotion || motionCode == 800) && !IsDrillingCycle(motion)) modal_.hasCycleInitialLevel = false;

  switch (nonModal) {
    case 100:
      if (b.Has('L') && (b.Value('L') == 1.0 || b.Value('L') == 10.0 || b.Value('L') == 11.0)) {
        if (Step s = SetToolEntry(); s != Step::kGoOn) return s;
      } else if (!motion_.SetWorkOffsets(b, error_)) {
        return Step::kFailed;
      }
      break;
    case 520:
      motion_.SetLocalOffsets(b);
      break;
    case 53:
      if (modal_.motion != Motion::kNurbs) return Fail("G5.3 ends a NURBS curve that G5.2 began: there is none");
      switch (motion_.FinishNurbs(b, error_)) {
        case MotionResult::kDone:
          break;
        case MotionResult::kStopped:
          return Step::kStopped;
        case MotionResult::kFailed:
          return Step::kFailed;
      }
      modal_.motion = Motion::kNone;
      break;
    case 280:
    case 300:
      switch (motion_.GoHome(b, nonModal == 280 ? kG28Home : kG30Home, error_)) {
        case MotionResult::kDone:
          break;
        case MotionResult::kStopped:
          return Step::kStopped;
        case MotionResult::kFailed:
          return Step::kFailed;
      }
      break;
    case 281:
    case 301:
      motion_.StoreHome(nonModal == 281 ? kG28Home : kG30Home);
      break;
    case 920:
      if (!motion_.SetAxisOffsets(b, error_)) return Step::kFailed;
      break;
    case 921:
    case 922:
    case 923:
      motion_.ChangeAxisOffsets(nonModal);
      break;
    default:
      break;
  }
  if (runsMotion) {
    if (Step s = RunMotion(codes, motion, motion != previousMotion); s != Step::kGoOn) return s;
  }
  int32_t stop = codes.M(MGroup::kStop);
  if (const int32_t call = codes.M(MGroup::kProgramCall); call >= 0) {
    if (call == 98) {
      double program = 0.0, repeats = 1.0;
      if (!b.Has('P') || !WholeNumber(b.Value('P'), program) || program < 0.0 || program > 2147483647.0) {
        return Fail("M98 needs the program's number as a whole P word");
      }
      if (b.Has('L') && (!WholeNumber(b.Value('L'), repeats) || repeats < 0.0 || repeats > 1.0e6)) {
        return Fail("M98's L word (how often the program runs) is a whole number from 0 up");
      }
      if (!control_.CallProgram(static_cast<int32_t>(program), static_cast<int64_t>(repeats), next_, next_, error_)) {
        return Step::kFailed;
      }
    } else if (control_.InCall()) {
      if (!control_.ReturnFromProgram(next_, error_)) return Step::kFailed;
    } else {
      stop = 2;  // M99 in the main program ends it, as the controller's preview does
    }
  }
  // Every stop sends the compensated moves that wait; M2 and M30 also end compensation.
  if (stop >= 0) {
    if (Step s = StepOf(motion_.FlushCompensation(stop == 2 || stop == 30, error_)); s != Step::kGoOn) return s;
  }
  // M0, M1 and M60 would wait for the operator; the simulation goes on.
  if (stop == 2 || stop == 30) return Step::kEnd;
  return Step::kGoOn;
}

GcodeInterpreter::Step GcodeInterpreter::PlainMove() {
  static constexpr BlockCodes kNoCodes = [] {
    BlockCodes codes{};
    for (int32_t& g : codes.g) g = -1;
    for (int32_t& m : codes.m) m = -1;
    return codes;
  }();
  const Block& b = block_;
  const bool axisWords = b.HasAxisWords();
  const Motion motion = modal_.motion;
  if (axisWords && motion == Motion::kNone) {
    return Fail("X, Y and Z words need a motion mode such as G0 or G1 (none is in effect)");
  }
  if (b.Has('F')) {
    if (b.Value('F') < 0.0) return Fail("a feed rate F cannot be negative");
    modal_.feed = b.Value('F');
  }
  if (!axisWords) return Step::kGoOn;
  if (!IsDrillingCycle(motion)) modal_.hasCycleInitialLevel = false;
  if (motion == Motion::kRapid || motion == Motion::kFeed) {
    return StepOf(motion_.Straight(b, motion == Motion::kRapid, false, error_));
  }
  return RunMotion(kNoCodes, motion, false);
}

GcodeInterpreter::Step GcodeInterpreter::CheckWords(const BlockCodes& codes, Motion motion, bool runsMotion) {
  const Block& b = block_;
  const bool arc = runsMotion && IsArc(motion);
  const bool spline = runsMotion && (motion == Motion::kCubicSpline || motion == Motion::kQuadraticSpline);
  const bool cycle = runsMotion && IsDrillingCycle(motion);
  const int32_t nonModal = codes.G(GGroup::kNonModal);
  const bool g10 = nonModal == 100;
  const bool pathTolerance = codes.G(GGroup::kPathControl) == 640;
  const bool synchronised = runsMotion && (motion == Motion::kSpindleSync || motion == Motion::kRigidTap);
  // G33 and G33.1 take K (the distance per turn), G33.1 also I (how much faster it backs out);
  // G87 takes I and J (where the tool enters off centre) and K (the top of the back bore).
  const bool ijkOfCycle = (cycle && motion == Motion::kBackBore) ||
                          (synchronised && !b.Has('J') && (!b.Has('I') || motion == Motion::kRigidTap));
  if ((b.Has('I') || b.Has('J') || b.Has('K')) && !arc && !(spline && !b.Has('K')) && !ijkOfCycle) {
    return Fail("I, J and K words belong to an arc (G2, G3), G33, G33.1 or G87");
  }
  const int32_t output = codes.M(MGroup::kOutput);
  const bool analog = output == 67 || output == 68;
  const bool orients = codes.M(MGroup::kSpindle) == 19;
  if (b.Has('E') && !analog) return Fail("unknown word \"E\"");
  if (b.Has('R') && !arc && !cycle && !g10 && !orients) return Fail("an R word needs G2, G3, a drilling cycle or G10");
  const bool callsProgram = codes.M(MGroup::kProgramCall) == 98;
  if (b.Has('P') && !arc && !g10 && !pathTolerance && nonModal != 40 && output < 0 && !orients && !callsProgram &&
      codes.M(MGroup::kOverride) < 0 && !(spline && motion == Motion::kCubicSpline) &&
      !(runsMotion && motion == Motion::kNurbs) &&
      !(cycle && (motion == Motion::kDrillDwell || motion == Motion::kBoreDwell || motion == Motion::kTap ||
                  motion == Motion::kLeftTap || motion == Motion::kBoreSpindleStop || motion == Motion::kBoreManual))) {
    return Fail("a P word needs G4, G10, G82, G84, G86, G88, G89, G64, M50 to M53 or an arc");
  }
  const bool waits = output == 66;
  if (b.Has('Q') && !pathTolerance && codes.M(MGroup::kToolChange) != 61 && !waits && !analog && !orients &&
      !(spline && motion == Motion::kCubicSpline) &&
      !(cycle && (motion == Motion::kPeckDrill || motion == Motion::kChipBreak))) {
    return Fail("a Q word needs G73, G83, G64 or M61");
  }
  const int32_t compensation = codes.G(GGroup::kCutterCompensation);
  const bool turnsOn = compensation > 400;
  if (b.Has('L') && !g10 && !cycle && !turnsOn && !waits && !callsProgram &&
      !(runsMotion && motion == Motion::kNurbs)) {
    return Fail("an L word needs G10, G5.2, G41, G42 or a drilling cycle");
  }
  const int32_t toolLength = codes.G(GGroup::kToolLength);
  if (b.Has('H') && toolLength != 430 && toolLength != 432) return Fail("an H word needs G43 or G43.2");
  if (b.Has('D') && !turnsOn && codes.G(GGroup::kSpindleMode) != 960) {
    return Fail("a D word needs G41, G41.1, G42, G42.1 or G96");
  }
  return Step::kGoOn;
}

GcodeInterpreter::Step GcodeInterpreter::SetModes(const BlockCodes& codes) {
  const Block& b = block_;
  if (const int32_t g = codes.G(GGroup::kFeedMode); g >= 0) {
    const FeedMode mode = g == 930   ? FeedMode::kInverseTime
                          : g == 950 ? FeedMode::kPerRevolution
                                     : FeedMode::kPerMinute;
    // A feed written for another mode means something else: a new one must be given.
    if (mode != modal_.feedMode) modal_.feed = 0.0;
    modal_.feedMode = mode;
  }
  if (b.Has('F')) {
    if (b.Value('F') < 0.0) return Fail("a feed rate F cannot be negative");
    modal_.feed = b.Value('F');
  }
  if (b.Has('S')) {
    if (b.Value('S') < 0.0) return Fail("a spindle speed S cannot be negative");
    modal_.spindleSpeed = b.Value('S');
  }
  if (b.Has('T')) {
    double tool = 0.0;
    if (!WholeNumber(b.Value('T'), tool) || tool < 0.0 || tool > 2147483647.0) {
      return Fail("a T word is a whole tool number of 0 or more");
    }
    modal_.selectedTool = static_cast<int32_t>(tool);
  }
  if (Step s = ChangeTool(codes); s != Step::kGoOn) return s;
  if (const int32_t m = codes.M(MGroup::kSpindle); m >= 0) modal_.spindle = m == 19 ? 5 : m;
  // M66 reads an input; a preview reads 0, which #5399 then holds.
  if (codes.M(MGroup::kOutput) == 66) parameters_.SetNumbered(kInputResult, 0.0);
  if (const int32_t m = codes.M(MGroup::kCoolant); m >= 0) {
    if (m == 9) {
      modal_.mist = modal_.flood = false;
    } else {
      if (m == 7 || codes.mistCoolant) modal_.mist = true;
      if (m == 8) modal_.flood = true;
    }
  }
  if (Step s = SaveOrRestoreModes(codes); s != Step::kGoOn) return s;
  if (codes.G(GGroup::kNonModal) == 40) {
    if (!b.Has('P') || b.Value('P') < 0.0) return Fail("G4 needs its dwell time in seconds as a P word of 0 or more");
    motion_.ProgramDwell(b.Value('P'));
  }
  if (const int32_t g = codes.G(GGroup::kPlane); g >= 0 && motion_.compensation().on()) {
    const Plane plane = g == 170 ? Plane::kXY : g == 180 ? Plane::kZX : Plane::kYZ;
    if (plane != modal_.plane) return Fail("cannot change planes with cutter radius compensation on");
    if (plane == Plane::kYZ) return Fail("cutter radius compensation allowed only in XY, XZ planes");
  }
  if (const int32_t g = codes.G(GGroup::kPlane); g >= 0) modal_.extraAxesPlane = g % 10 == 1;
  switch (codes.G(GGroup::kPlane)) {
    case 170:
      modal_.plane = Plane::kXY;
      break;
    case 180:
      modal_.plane = Plane::kZX;
      break;
    case 190:
      modal_.plane = Plane::kYZ;
      break;
    default:
      break;
  }
  if (const int32_t g = codes.G(GGroup::kUnits); g >= 0) modal_.unit = g == 200 ? 25.4 : 1.0;
  if (Step s = SetCompensation(codes); s != Step::kGoOn) return s;
  if (const int32_t g = codes.G(GGroup::kCoordinateSystem); g >= 0) {
    modal_.coordinateSystem = g < 591 ? (g - 540) / 10 + 1 : g - 591 + 7;
  }
  if (const int32_t g = codes.G(GGroup::kDistance); g >= 0) modal_.absolute = g == 900;
  if (const int32_t g = codes.G(GGroup::kArcDistance); g >= 0) modal_.arcAbsolute = g == 901;
  if (const int32_t g = codes.G(GGroup::kRetract); g >= 0) modal_.retractToR = g == 990;
  if (const int32_t g = codes.G(GGroup::kToolLength); g >= 0) {
    modal_.toolLengthOffset = g != 490;
    if (Step s = SetToolLengthOffset(g); s != Step::kGoOn) return s;
  }
  if (const int32_t g = codes.G(GGroup::kSpindleMode); g >= 0) modal_.speedPerMinute = g == 970;
  if (const int32_t g = codes.G(GGroup::kLatheMode); g >= 0) modal_.latheDiameter = g == 70;
  // Lathe diameter mode halves X words; a mill has no such axis, so only where it changes
  // nothing is it taken.
  if (modal_.latheDiameter && (b.Has('X') || b.Has('I'))) {
    return Fail("X and I words in lathe diameter mode (G7) are not simulated: a mill reads them as they stand (G8)");
  }
  return Step::kGoOn;
}

GcodeInterpreter::Step GcodeInterpreter::ChangeTool(const BlockCodes& codes) {
  const int32_t change = codes.M(MGroup::kToolChange);
  if (change < 0) return Step::kGoOn;
  if (motion_.compensation().on()) return Fail("cannot change tools with cutter radius compensation on");
  if (change == 61) {
    double tool = 0.0;
    if (!block_.Has('Q') || !WholeNumber(block_.Value('Q'), tool) || tool < 0.0 || tool > 2147483647.0) {
      return Fail("M61 needs the tool number as a whole Q word of 0 or more");
    }
    modal_.selectedTool = static_cast<int32_t>(tool);
  }
  // Tool 0 that the table lacks changes nothing: the tool in the spindle stays, its number and
  // sizes with it, as the controller has it.
  const bool noTool = modal_.selectedTool == 0 && options_.toolTable != nullptr && !options_.toolTable->empty() &&
                      options_.toolTable->count(0) == 0;
  if (!noTool) {
    modal_.currentTool = modal_.selectedTool;
    if (!sink_.ChangeTool(modal_.currentTool, error_)) return Step::kFailed;
  }
  motion_.ToolChanged();
  return Step::kGoOn;
}

GcodeInterpreter::Step GcodeInterpreter::SaveOrRestoreModes(const BlockCodes& codes) {
  const int32_t code = codes.M(MGroup::kModalState);
  if (code < 0) return Step::kGoOn;
  const size_t level = control_.CallDepth();
  if (savedModes_.size() <= level) savedModes_.resize(level + 1);
  SavedModes& saved = savedModes_[level];
  switch (code) {
    case 70:
    case 73:
      saved.valid = true;
      // At the top level there is no return to restore at: the modes are only kept for M72.
      saved.restoreOnReturn = code == 73 && level > 0;
      saved.modes = modal_;
      saved.g92Applied = parameters_.Numbered(kG92Applied);
      break;
    case 71:
      saved.valid = false;
      break;
    default:
      if (!saved.valid) return Fail("M72 has no modes to restore: no M70 or M73 saved them at this level");
      RestoreModes(level);
      break;
  }
  return Step::kGoOn;
}

void GcodeInterpreter::RestoreModes(size_t level) {
  const SavedModes& saved = savedModes_[level];
  const ModalState& m = saved.modes;
  // As the controller restores them: the unit first, then the modes, the feed written again
  // with one decimal and the speed as a whole number, each only where it differs. The motion
  // mode, the tool and the cycle values stay as they are.
  const bool feedDiffers = m.feed != modal_.feed;
  const bool speedDiffers = m.spindleSpeed != modal_.spindleSpeed;
  modal_.unit = m.unit;
  modal_.plane = m.plane;
  modal_.absolute = m.absolute;
  modal_.arcAbsolute = m.arcAbsolute;
  if (m.feedMode != modal_.feedMode) modal_.feed = 0.0;
  modal_.feedMode = m.feedMode;
  modal_.coordinateSystem = m.coordinateSystem;
  modal_.retractToR = m.retractToR;
  if (feedDiffers) modal_.feed = std::round(m.feed * 10.0) / 10.0;
  if (speedDiffers) modal_.spindleSpeed = std::round(m.spindleSpeed);
  parameters_.SetNumbered(kG92Applied, saved.g92Applied);
}

GcodeInterpreter::Step GcodeInterpreter::StepOf(MotionResult result) {
  return result == MotionResult::kDone      ? Step::kGoOn
         : result == MotionResult::kStopped ? Step::kStopped
                                            : Step::kFailed;
}

GcodeInterpreter::Step GcodeInterpreter::SetCompensation(const BlockCodes& codes) {
  const int32_t g = codes.G(GGroup::kCutterCompensation);
  if (g < 0) return Step::kGoOn;
  CutterCompensation& compensation = motion_.compensation();
  if (g == 400) return StepOf(motion_.TurnOffCompensation(error_));
  if (modal_.plane == Plane::kYZ || modal_.extraAxesPlane) {
    return Fail("cutter radius compensation allowed only in XY, XZ planes");
  }
  if (compensation.on()) return Fail("cannot turn cutter radius comp on when on");
  const Block& b = block_;
  const std::string code = GCodeText(g);
  double diameter = 0.0;
  if (g == 411 || g == 421) {
    // G41.1 and G42.1 give the diameter itself.
    if (!b.Has('D')) return Fail(code + " with no D word");
    if (b.Has('L')) {
      if (modal_.plane != Plane::kZX) return Fail(code + " with L word, but plane is not G18");
      return Fail(code + " with L word: lathe tool orientations are not simulated");
    }
    diameter = b.Value('D') * modal_.unit;
  } else {
    // G41 and G42 take the diameter of tool D, or of the tool in the spindle.
    int32_t tool = modal_.currentTool;
    if (b.Has('D')) {
      // Rounded up from half as the controller does, which makes any negative number no whole one.
      const double d = b.Value('D');
      const double whole = std::trunc(d + 0.5);
      if (!(std::fabs(whole - d) < 0.0001)) return Fail(code + " requires D word to be a whole number");
      if (whole > 2147483647.0) return Fail("requested tool not found in the tool table");
      tool = static_cast<int32_t>(whole);
      const ToolTable* table = options_.toolTable;
      if (tool != 0 && table != nullptr && !table->empty() && table->find(tool) == table->end()) {
        return Fail("requested tool " + std::to_string(tool) + " not found in the tool table");
      }
    }
    diameter = ToolDiameter(tool);
  }
  compensation.TurnOn(g < 420, diameter / 2.0, modal_.plane);
  return Step::kGoOn;
}

GcodeInterpreter::Step GcodeInterpreter::RunMotion(const BlockCodes& codes, Motion motion, bool newMode) {
  MotionResult result = MotionResult::kDone;
  // The planes of U, V and W (G17.1, G18.1, G19.1) leave straight moves as they are; what lies
  // in a plane needs one of X, Y and Z.
  if (modal_.extraAxesPlane && motion != Motion::kNone && motion != Motion::kRapid && motion != Motion::kFeed &&
      motion != Motion::kProbe && motion != Motion::kSpindleSync && motion != Motion::kRigidTap) {
    return Fail("arcs, splines and cycles cannot run in the planes G17.1, G18.1 and G19.1 (of U, V and W)");
  }
  switch (motion) {
    case Motion::kNone:
      return Step::kGoOn;
    case Motion::kRapid:
    case Motion::kFeed:
      result = motion_.Straight(block_, motion == Motion::kRapid, codes.G(GGroup::kNonModal) == 530, error_);
      break;
    case Motion::kArcClockwise:
    case Motion::kArcCounterClockwise:
      result = motion_.ArcMove(block_, motion == Motion::kArcClockwise, error_);
      break;
    case Motion::kCubicSpline:
    case Motion::kQuadraticSpline:
      result = motion_.SplineMove(block_, motion == Motion::kCubicSpline, error_);
      break;
    case Motion::kNurbs:
      result = motion_.AddNurbsPoint(block_, newMode, error_) ? MotionResult::kDone : MotionResult::kFailed;
      break;
    case Motion::kSpindleSync:
    case Motion::kRigidTap:
      result = motion_.SynchronisedMove(block_, motion == Motion::kRigidTap, error_);
      break;
    case Motion::kProbe:
      result = motion_.ProbeMove(block_,
                                 codes.G(GGroup::kMotion) == 382 || codes.G(GGroup::kMotion) == 384 ||
                                     (codes.G(GGroup::kMotion) < 0 && !modal_.probeQuiet),
                                 error_);
      if (const int32_t g = codes.G(GGroup::kMotion); g >= 0) modal_.probeQuiet = g == 383 || g == 385;
      break;
    default:
      result = motion_.DrillingCycle(block_, motion, newMode, modal_, error_);
      break;
  }
  return StepOf(result);
}

}  // namespace kelvora::gcode
