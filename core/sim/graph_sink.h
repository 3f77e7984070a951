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
};

}  // namespace kelvora
