/*
 * Checks how text typed into a dialog field becomes either a number or the message shown to the
 * user. ReadFloatField and ReadIntegerField first decide whether the text is a number at all and
 * then, when a range is given, whether the value lies inside it. The two refusals have different
 * messages, so the tables compare whole strings. FormatFieldFloat is checked on its own with
 * values whose float form is inexact.
 */
#include "setup/field_exchange.h"

#include <gtest/gtest.h>

#include <cmath>

#include "setup/setup_lengths.h"

namespace kelvora {
namespace {

// Blanks around the number are ignored, but the rest must be one decimal number: "12abc" is
// refused rather than read as 12, and hexadecimal, "inf" and a decimal comma are refused too.
TEST(FieldExchange, FloatFieldsReadPlainNumbersOnly) {
  const struct {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"25", true, 25.0f},    {"  -0.5\t", true, -0.5f}, {"+3.175", true, 3.175f}, {".5", true, 0.5f},
      {"1e3", true, 1000.0f}, {"2.", true, 2.0f},        {"", false, 0},           {"   ", false, 0},
      {"12abc", false, 0},    {"1 2", false, 0},         {"--4", false, 0},        {"+-4", false, 0},
      {"inf", false, 0},      {"nan", false, 0},         {"0x10", false, 0},       {"1e400", false, 0},
      {"12.5*2", false, 0},   {"1,5", false, 0},
  };
  for (const auto& c : cases) {
    const FloatReading reading = ReadFloatField(c.text);
    EXPECT_EQ(reading.ok, c.ok) << c.text;
    // The 0 in the refused rows is only a filler and is not compared.
    if (c.ok) {
      EXPECT_EQ(reading.value, c.value) << c.text;
    }
    if (!c.ok) {
      EXPECT_EQ(reading.message, "Please enter a number.") << c.text;
    }
  }
}

TEST(FieldExchange, RangeMessagesPrintTheBoundsWithSixSignificantDigits) {
  const float maxInch = MaximumShownLength(100.0f, true);
  const struct {
    const char* text;
    FloatRange range;
    const char* message;  // "" when accepted
  } cases[] = {
      {"0", {0.01f, 100.0f}, "Please enter a number between 0.01 and 100."},
      {"150", {0.01f, 100.0f}, "Please enter a number between 0.01 and 100."},
      {"0.01", {0.01f, 100.0f}, ""},
      {"100", {0.01f, 100.0f}, ""},
      {"100.001", {0.01f, 100.0f}, "Please enter a number between 0.01 and 100."},
      {"4", {0.001f, maxInch}, "Please enter a number between 0.001 and 3.93701."},
      {"89.05", {0.1f, 89.0f}, "Please enter a number between 0.1 and 89."},
      {"-1000", {-1000.0f, 1000.0f}, ""},
      {"-1000.1", {-1000.0f, 1000.0f}, "Please enter a number between -1000 and 1000."},
      {"1.5", {-1.0f, 1.0f}, "Please enter a number between -1 and 1."},
      // Beyond the float range: an infinity, refused by the range, never converted blindly.
      {"1e300", {0.01f, 100.0f}, "Please enter a number between 0.01 and 100."},
  };
  for (const auto& c : cases) {
    const FloatReading reading = ReadFloatField(c.text, c.range);
    // An empty expected message doubles as the flag that the text is accepted.
    EXPECT_EQ(reading.ok, c.message[0] == '\0') << c.text;
    EXPECT_EQ(reading.message, c.message) << c.text;
  }
  EXPECT_TRUE(std::isinf(ReadFloatField("1e300", FloatRange{0.01f, 100.0f}).value));
  // The bound 0.1 is a float whose double is 0.10000000149: still printed as 0.1.
  EXPECT_EQ(FormatFieldFloat(0.1f), "0.1");
  // Six significant digits give 0.118110, and the trailing zero is dropped.
  EXPECT_EQ(FormatFieldFloat(0.11811024f), "0.11811");
}

TEST(FieldExchange, IntegerFields) {
  const struct {
    const char* text;
    std::optional<IntegerRange> range;
    bool ok;
    int32_t value;
    const char* message;
  } cases[] = {
      {"750", IntegerRange{100, 900}, true, 750, ""},
      {" +50 ", IntegerRange{0, 1000}, true, 50, ""},
      {"0", IntegerRange{100, 900}, false, 0, "Please enter an integer between 100 and 900."},
      {"1001", IntegerRange{0, 1000}, false, 1001, "Please enter an integer between 0 and 1000."},
      {"-5", IntegerRange{0, 1000}, false, -5, "Please enter an integer between 0 and 1000."},
      {"7.5", std::nullopt, false, 0, "Please enter an integer."},
      {"", std::nullopt, false, 0, "Please enter an integer."},
      {"+-3", std::nullopt, false, 0, "Please enter an integer."},
      {"99999999999", std::nullopt, false, 0, "Please enter an integer."},
  };
  for (const auto& c : cases) {
    const IntegerReading reading = ReadIntegerField(c.text, c.range);
    EXPECT_EQ(reading.ok, c.ok) << c.text;
    EXPECT_EQ(reading.message, c.message) << c.text;
    // A number refused by its range still arrives in the reading, so "1001" must give 1001. When
    // the text is no integer, the value is left unchecked; that includes 99999999999, which does
    // not fit int32_t.
    if (reading.message != std::string("Please enter an integer.")) {
      EXPECT_EQ(reading.value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace kelvora
