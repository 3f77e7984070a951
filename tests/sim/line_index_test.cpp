// The line index of a tool-path file: the same lines as LineCounter counts, with every kind
// of line end, and the text of each line without its end.

#include "sim/line_index.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/line_counter.h"

namespace kelvora {
namespace {

TEST(LineIndex, LinesAsTheCounterCountsThem) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } files[] = {
      {"", {}},
      {"G0 X1", {"G0 X1"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n\r\nc", {"a", "b", "", "c"}},
      {"a\rb\r", {"a", "b"}},  // old Macintosh line ends
      {"\n\n", {"", ""}},
  };
  for (const auto& f : files) {
    LineIndex index;
    index.Build(f.text.data(), static_cast<int32_t>(f.text.size()));
    ASSERT_EQ(index.LineCount(), static_cast<int32_t>(f.lines.size())) << f.text;
    for (size_t i = 0; i < f.lines.size(); ++i) EXPECT_EQ(index.Line(static_cast<int32_t>(i) + 1), f.lines[i]);
    EXPECT_EQ(index.Line(0), "");
    EXPECT_EQ(index.Line(index.LineCount() + 1), "");
    LineCounter counter(f.text.data(), static_cast<int32_t>(f.text.size()));
    for (int32_t offset = 0; offset < static_cast<int32_t>(f.text.size()); ++offset) {
      EXPECT_EQ(index.LineOf(offset), counter.LineOf(offset)) << "offset " << offset << " of " << f.text;
    }
  }
  LineIndex empty;
  EXPECT_EQ(empty.LineOf(5), 0);
}

}  // namespace
}  // namespace kelvora
