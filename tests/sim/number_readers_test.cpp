#include "sim/number_readers.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

struct NumberCase {
  const char* text;
  float value;
  char terminator;
};

TEST(DecimalReader, ReadsAtMostThreeDecimals) {
  const NumberCase cases[] = {
      {"12.3456;", 12.345f, ';'}, {"-5,", -5.0f, ','},      {".5;", 0.5f, ';'},
      {";", 0.0f, ';'},           {"2.5678 ", 2.567f, ' '}, {" \t--7;", -7.0f, ';'},
      {"1.2.3", 1.2f, '.'},       {"+5", 0.0f, '+'},        {"100", 100.0f, 0},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    ByteStream stream(s.data(), static_cast<int32_t>(s.size()));
    ReadNumber n = ReadDecimal(stream);
    EXPECT_FLOAT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.terminator, c.terminator) << c.text;
  }
}

TEST(NcNumberReader, NumbersWithoutPointCountInThousandths) {
  const NumberCase cases[] = {
      {"12.5 ", 12.5f, ' '}, {"12500\n", 12.5f, '\n'}, {"-.5Y", -0.5f, 'Y'}, {"600", 0.6f, 0},
      {"300.", 300.0f, 0},   {"1000 ", 1.0f, ' '},     {"+5.", 0.0f, '+'},   {"0.1234567", 0.1234567f, 0},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    ByteStream stream(s.data(), static_cast<int32_t>(s.size()));
    ReadNumber n = ReadNcNumber(stream);
    EXPECT_FLOAT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.terminator, c.terminator) << c.text;
  }
}

TEST(NcIntegerReader, SignedAndSaturating) {
  std::string s = " -91X99999999999999999999;";
  ByteStream stream(s.data(), static_cast<int32_t>(s.size()));
  ReadInteger a = ReadNcInteger(stream);
  EXPECT_EQ(a.value, -91);
  EXPECT_EQ(a.terminator, 'X');
  ReadInteger b = ReadNcInteger(stream);
  EXPECT_EQ(b.value, 2147483647);
  EXPECT_EQ(b.terminator, ';');
}

}  // namespace
}  // namespace kelvora
