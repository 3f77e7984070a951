#include "sim/graph_sampler.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kelvora {
namespace {

class Graph : public GraphSink {
 public:
  explicit Graph(bool visible = true) : visible_(visible) {}
  bool IsVisible() const override { return visible_; }
  void SetSamplingInterval(float seconds) override { interval = seconds; }
  void SetScale(float value) override { scale = value; }
  void AddSample(int32_t index, float value) override { samples.emplace_back(index, value); }
  void AddEmptySamples(int32_t firstIndex, int64_t count) override {
    for (int64_t k = 0; k < count; ++k) samples.emplace_back(static_cast<int32_t>(firstIndex + k), 0.0f);
  }
  float interval = 0.0f;
  float scale = 0.0f;
  std::vector<std::pair<int32_t, float>> samples;

 private:
  bool visible_;
};

// Dots of 0.1 mm: 1000 dots^3 are 1 mm^3, 25 dots 2.5 mm. Totals restart with every sample.
TEST(GraphSampler, SamplesInMillimetresOnTheClock) {
  Graph volume, length, hidden(false);
  GraphSampler sampler;
  sampler.Attach(&volume, &length, 0.5f);
  sampler.BeginRun(true, 0.1);
  sampler.SetScales(3.0f);
  EXPECT_EQ(volume.interval, 0.5f);
  EXPECT_EQ(volume.scale, 27.0f);
  EXPECT_EQ(length.scale, 3.0f);

  sampler.AddStamp(1000.0f, 25.0f, 0.0f);
  sampler.AddStamp(1000.0f, 10.0f, 0.25f);
  EXPECT_TRUE(volume.samples.empty());
  sampler.AddStamp(0.0f, 0.0f, 0.25f);
  sampler.AdvanceIdle(2, 0.5f);
  const std::vector<std::pair<int32_t, float>> volumes = {{1, 2.0f}, {2, 0.0f}, {3, 0.0f}};
  const std::vector<std::pair<int32_t, float>> lengths = {{1, 2.5f}, {2, 0.0f}, {3, 0.0f}};
  ASSERT_EQ(volume.samples.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(volume.samples[k].first, volumes[k].first);
    EXPECT_FLOAT_EQ(volume.samples[k].second, volumes[k].second);
    EXPECT_FLOAT_EQ(length.samples[k].second, lengths[k].second);
  }
  EXPECT_EQ(sampler.sampleIndex(), 3);

  // A new run counts from 0 again; a hidden graph is left alone, and a run in the normal
  // form sets no scale.
  sampler.Attach(&hidden, nullptr, 0.5f);
  sampler.BeginRun(false, 0.1);
  sampler.SetScales(3.0f);
  sampler.BeginRun(true, 0.1);
  sampler.AddStamp(1000.0f, 25.0f, 1.0f);
  EXPECT_EQ(sampler.sampleIndex(), 2);
  EXPECT_TRUE(hidden.samples.empty());
  EXPECT_EQ(hidden.interval, 0.0f);
  EXPECT_EQ(hidden.scale, 0.0f);
}

}  // namespace
}  // namespace kelvora
