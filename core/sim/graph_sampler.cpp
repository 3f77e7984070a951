#include "sim/graph_sampler.h"

#include <algorithm>
#include <cmath>

namespace kelvora {
namespace {

// Off-grid stretches of an accounting move longer than this advance the graph clock in one
// multiplication instead of step by step. Real workpieces are far shorter, so every real
// move keeps the step-by-step sum; only hostile coordinates take the shortcut.
constexpr int64_t kExactIdleSteps = int64_t{1} << 20;

// Up to this many intervals are counted off the graph clock one subtraction at a time, as
// the rule has it; more (a step of an absurdly slow feed spans hours) are taken in one
// division. Real steps span one interval or two; an off-grid stretch may have a million
// steps, so the bound is kept small.
constexpr int64_t kExactIntervals = 16;

bool Visible(const GraphSink* graph) { return graph != nullptr && graph->IsVisible(); }

}  // namespace

void GraphSampler::Attach(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval) {
  volumeGraph_ = volumeGraph;
  lengthGraph_ = lengthGraph;
  samplingInterval_ = samplingInterval;
}

void GraphSampler::BeginRun(bool accounting, double dotMm) {
  accounting_ = accounting;
  dotMm_ = dotMm;
  sampleIndex_ = 0;
  volumeTotal_ = usedLength_ = timeAccumulator_ = 0.0f;
  if (!accounting) return;
  for (GraphSink* graph : {volumeGraph_, lengthGraph_}) {
    if (Visible(graph)) graph->SetSamplingInterval(samplingInterval_);
  }
}

void GraphSampler::SetScales(float toolDiameter) {
  if (!accounting_) return;
  if (Visible(volumeGraph_)) volumeGraph_->SetScale(toolDiameter * toolDiameter * toolDiameter);
  if (Visible(lengthGraph_)) lengthGraph_->SetScale(toolDiameter);
}

void GraphSampler::AddStamp(float volume, float usedLength, float seconds) {
  volumeTotal_ += volume;
  usedLength_ = std::max(usedLength_, usedLength);
  timeAccumulator_ += seconds;
  GiveSamples();
}

void GraphSampler::AdvanceIdle(int64_t steps, float seconds) {
  if (steps <= 0 || seconds == 0.0f) return;
  const int64_t exact = std::min(steps, kExactIdleSteps);
  for (int64_t k = 0; k < exact; ++k) {
    timeAccumulator_ += seconds;
    GiveSamples();
  }
  if (steps > exact) {
    timeAccumulator_ += static_cast<float>(static_cast<double>(seconds) * static_cast<double>(steps - exact));
    GiveSamples();
  }
}

void GraphSampler::GiveSamples() {
  const float interval = samplingInterval_;
  if (!(interval > 0.0f) || !std::isfinite(interval) || !(timeAccumulator_ >= interval)) return;
  // The intervals that have passed: the first takes the totals, the others are empty, since
  // nothing was stamped within them. They are counted, not given one by one.
  int64_t due = 0;
  if (timeAccumulator_ < interval * static_cast<float>(kExactIntervals)) {
    while (timeAccumulator_ >= interval) {
      timeAccumulator_ -= interval;
      ++due;
    }
  } else {
    // Also where subtracting the interval would no longer change the clock.
    const double g = timeAccumulator_, t = interval;
    const double whole = std::isfinite(g) ? std::floor(g / t) : 9.0e18;
    due = whole < 9.0e18 ? static_cast<int64_t>(whole) : int64_t{9000000000000000000};
    timeAccumulator_ = std::isfinite(g) ? static_cast<float>(std::fmod(g, t)) : 0.0f;
  }
  if (due == 0) return;
  const double dotMm = dotMm_;
  // The index wraps, never overflows.
  const auto first = static_cast<uint32_t>(sampleIndex_) + 1u;
  const auto firstEmpty = static_cast<int32_t>(first + 1u);
  sampleIndex_ = static_cast<int32_t>(first + static_cast<uint32_t>(static_cast<uint64_t>(due - 1)));
  if (Visible(volumeGraph_)) {
    volumeGraph_->AddSample(static_cast<int32_t>(first), static_cast<float>(volumeTotal_ * dotMm * dotMm * dotMm));
    if (due > 1) volumeGraph_->AddEmptySamples(firstEmpty, due - 1);
    volumeTotal_ = 0.0f;
  }
  if (Visible(lengthGraph_)) {
    lengthGraph_->AddSample(static_cast<int32_t>(first), static_cast<float>(usedLength_ * dotMm));
    if (due > 1) lengthGraph_->AddEmptySamples(firstEmpty, due - 1);
    usedLength_ = 0.0f;
  }
}

}  // namespace kelvora
