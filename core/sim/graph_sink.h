#pragma once
// Seam to one cutting graph window (volume or used blade length).

#include <cstdint>

namespace kelvora {

class GraphSink {
 public:
  virtual ~GraphSink() = default;
  virtual bool IsVisible() const = 0;
  virtual void SetSamplingInterval(float seconds) = 0;
  virtual void SetScale(float scale) = 0;
  virtual void AddSample(int32_t index, float value) = 0;
  // `count` samples of value 0 with the indices firstIndex, firstIndex + 1, ... (wrapping like
  // the index): the intervals of a move so slow that nothing was stamped in them. A window
  // shows at most its width of them, so it need not draw more than that.
  virtual void AddEmptySamples(int32_t firstIndex, int64_t count) = 0;
};

}  // namespace kelvora
