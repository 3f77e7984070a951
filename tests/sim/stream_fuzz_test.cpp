// Arbitrary bytes through detection and every interpreter: every run must end, consume the
// whole stream (possibly over several stop-and-resume runs) and stay free of undefined
// behaviour (run this under the sanitizer build).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/cutting_run.h"

namespace kelvora {
namespace {

using testing::FakeObserver;
using testing::RecordingSink;

// Runs one interpreter over the bytes, stopping after every `stopEvery`-th move (0: never)
// and resuming until the stream is used up.
void RunToTheEnd(CommandSet set, const std::string& bytes, bool accounting, int stopEvery) {
  Workpiece workpiece;
  workpiece.matX = 40;
  workpiece.matY = 30;
  workpiece.matZ = 200;
  CuttingRunState state;
  const auto length = static_cast<int32_t>(bytes.size());
  state.ResetForToolPath(2540, length);
  state.originStepsX = -7;
  state.originStepsY = 5;
  state.originStepsZ = 3;
  RecordingSink sink;
  FakeObserver observer;

  // Standard G-code resumes by moves, not bytes: an arc of a few bytes makes many moves.
  const int32_t mostRuns = set == kStandardGcodeSet ? 1 << 20 : length + 1;
  for (int run = 0;; ++run) {
    ASSERT_LE(run, mostRuns) << "a resumed run made no progress: " << bytes;
    observer.stopAtCheck = stopEvery > 0 ? observer.stopChecks + stopEvery : 0;
    RunFrame frame(workpiece, state, bytes.data(), length, 12.0f, run % 2 == 0, accounting, sink, observer, {});
    RunInterpreter(set, frame);
    EXPECT_GE(frame.seconds(), 0.0f);
    if (!frame.stopped()) {
      EXPECT_EQ(frame.stream().remaining, 0) << bytes;
      EXPECT_EQ(state.resumeRemaining, 0);
      break;
    }
    if (state.resumeRemaining == 0) break;
    state.RequestResume(length);
  }
  for (const auto& call : sink.calls) {
    for (int32_t v : {call.move.x0, call.move.y0, call.move.z0, call.move.x1, call.move.y1, call.move.z1}) {
      EXPECT_LE(v, kMaxStepPosition);
      EXPECT_GE(v, -kMaxStepPosition);
    }
  }
}

void RunEverywhere(const std::string& bytes) {
  testing::RunHarness h;
  h.Run(bytes);
  for (CommandSet set : {kZCommandSet, kPlotterSet, kNcCodeSet, kStandardGcodeSet}) {
    RunToTheEnd(set, bytes, false, 0);
    RunToTheEnd(set, bytes, true, 3);
  }
}

TEST(StreamFuzz, RandomBytesEndEverywhere) {
  const std::string alphabet = "ZZZVVPPUDARSIN!!^^,,,;;..--0123456789   XYFG()%\n\t+";
  std::mt19937 random(20261218);
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 96, '\0');
    for (char& c : bytes) {
      c = random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    // Half of them with a deciding opening so the driver runs an interpreter too.
    if (i % 2 == 0) bytes = (i % 6 == 0 ? "^IN;" : (i % 6 == 2 ? "IN;" : "%\n")) + bytes;
    RunEverywhere(bytes);
  }
}

TEST(StreamFuzz, RandomGcodeEndsEverywhere) {
  const char* words[] = {"G0",      "G1",         "G2",  "G3", "G91",    "G90",       "G20", "G81", "G83",
                         "G80",     "G18",        "G17", "X",  "Y",      "Z",         "I",   "J",   "R",
                         "Q",       "F",          "P",   "L",  "1",      "-2",        ".5",  "[",   "]",
                         "+",       "#1",         "=",   "O1", " WHILE", " ENDWHILE", " DO", " IF", " ENDIF",
                         " REPEAT", " ENDREPEAT", "\n",  "\n", " ",      "(",         ")",   ";"};
  std::mt19937 random(20261219);
  for (int i = 0; i < 300; ++i) {
    std::string bytes = "F60 ";
    for (int w = random() % 40; w > 0; --w) bytes += words[random() % std::size(words)];
    RunToTheEnd(kStandardGcodeSet, bytes, i % 2 == 0, static_cast<int>(random() % 4));
  }
}

TEST(StreamFuzz, TruncatedStreamsEndEverywhere) {
  const std::string streams[] = {
      "^IN;V5;Z0,0,0;Z100,0,-40,200,50,-40;^PR;Z10,10,-5;^VS2;!VZ3;!ZZ1,2,3;",
      "IN;VS5;!VZ2;!PZ-40,20;PU100,100;PD200,100,200,200;PR;PD10,0;PA;PU;",
      "%\nG90 F300.\nX0Y0Z0\n(comment X9.)\nG91 X1. X1.\nY-2. F600.\nG90 Z2.\n",
      "G21 F60\n#1=0\nO1 WHILE [#1 LT 2]\nG2 X1 Y1 R1\nG3 X0 Y0 R1\n#1=[#1+1]\nO1 ENDWHILE\nG83 Z-1 R1 Q.3\n",
  };
  for (const auto& stream : streams) {
    for (size_t n = 0; n <= stream.size(); ++n) RunEverywhere(stream.substr(0, n));
  }
}

TEST(StreamFuzz, HostileInputsEndEverywhere) {
  const std::string huge = "99999999999999999999999999999999999999999999999999";
  std::string digits(400, '9');
  const std::string hostile[] = {
      "^IN;Z99999999999,99999999999,99999999999;^PR;Z99999999999,99999999999,99999999999,-99999999999,0,0;",
      "^IN;Z-" + huge + ",-" + huge + "." + huge + ",-" + huge + ";^PR;Z" + huge + "," + huge + "," + huge + ";",
      "%\n(" + std::string(1000, 'X'),
      "^IN;Z" + std::string(500, '-'),
      "IN;PR;" + std::string(500, '-') + "PU" + huge + "," + huge + ";PU" + huge + "," + huge + ";PU-" + huge + ",-" +
          huge + ";",
      "%\nG91X" + digits + ".X" + digits + ".X-" + digits + ".Y-" + digits + "Z" + digits + "\nG90X0Y0Z0\n",
      "%\nX-" + digits + "." + digits + "\nF." + std::string(300, '0') + "1\nX" + huge + "\n",
      "IN;!PZ99999999999,-99999999999;PD1,1;PU1,1;!VZ0;VS0;PD2,2;",
      "^IN;V" + huge + ";Z0,0,0;Z1,1,1;V-" + huge + ";Z2,2,2;V.0001;Z99999999999,0,0;",
      "%\nG" + digits + "\nG-" + digits + "\nF0\nX1.Y1.\nF-60.\nX2.\n",
      std::string("^IN;Z\0\0,\0;\0Z1,2,3;", 19),
      std::string(300, ','),
      std::string(300, '!'),
      std::string(300, '^'),
  };
  for (const auto& bytes : hostile) RunEverywhere(bytes);
}

}  // namespace
}  // namespace kelvora
