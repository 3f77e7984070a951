#include "sim/gcode/gcode_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "gcode_test_support.h"

namespace kelvora::gcode {
namespace {

TEST(GcodeParameters, ManyLocalNamesKeepTheirValuesInTheirScope) {
  constexpr int32_t kNames = 50000;
  Parameters p;
  for (int32_t n = 0; n < kNames; ++n) p.SetNamed("n" + std::to_string(n), n);
  p.SetNamed("n7", -7);
  double value = 0.0;
  double sum = 0.0;
  for (int32_t n = 0; n < kNames; ++n) {
    ASSERT_TRUE(p.Named("n" + std::to_string(n), value)) << n;
    sum += value;
  }
  EXPECT_EQ(sum, kNames * (kNames - 1.0) / 2.0 - 14.0);
  EXPECT_FALSE(p.Named("n" + std::to_string(kNames), value));

  // A call sees none of its caller's names, and a second call none of the first call's.
  ASSERT_TRUE(p.PushCall());
  EXPECT_FALSE(p.Named("n1", value));
  p.SetNamed("inner", 5);
  p.SetNamed("_global", 9);
  ASSERT_TRUE(p.Named("inner", value));
  EXPECT_EQ(value, 5);
  p.PopCall();
  EXPECT_FALSE(p.Named("inner", value));
  ASSERT_TRUE(p.Named("n1", value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(p.PushCall());
  EXPECT_FALSE(p.Named("inner", value));
  ASSERT_TRUE(p.Named("_global", value));
  EXPECT_EQ(value, 9);
  p.PopCall();

  p.Reset();
  EXPECT_FALSE(p.Named("n1", value));
  EXPECT_FALSE(p.Named("_global", value));
}

// The same through a program: a subroutine called twice finds its local unset the second time.
TEST(GcodeParameters, ASubroutineLocalIsUnsetAtTheNextCall) {
  const testing::ProgramRun run =
      testing::RunProgram("o1 sub\no2 if [#1 eq 2]\nG0 X#<a>\no2 endif\n#<a>=4\no1 endsub\no1 call [1]\no1 call [2]\n");
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFailed);
  EXPECT_EQ(run.outcome.error.line, 3);
}

}  // namespace
}  // namespace kelvora::gcode
