#include "sim/detection.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

TEST(Detection, FirstDecidingPatternWins) {
  struct Case {
    std::string bytes;
    std::optional<CommandSet> set;
  } cases[] = {
      {";;^IN;!MC1;V 15;Z0,0,100;", kZCommandSet},
      {"^IN;PA;", kPlotterSet},
      {"IN;", kPlotterSet},
      {"%\nG90\n", kNcCodeSet},
      {"%\rG90", kNcCodeSet},
      {"V 15;Z0,0,100;", std::nullopt},
      {"^IX^DF;", kZCommandSet},
      {"^PA;Z1;", std::nullopt},  // ^PA before any ^IN decides nothing, Z without ^IN neither
      {"^IN;^PA;", kPlotterSet},
      {"PA;^IN;Z0,0,0;", kZCommandSet},  // PA before ^IN decides nothing
      {"^IN;PU;Z1;", kZCommandSet},
      {"IN", std::nullopt},  // decided by the last byte: nothing left to interpret
      {"", std::nullopt},
      {"%X%\n;", kNcCodeSet},
      {"^DF", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectCommandSet(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.set) << c.bytes;
  }
}

}  // namespace
}  // namespace kelvora
