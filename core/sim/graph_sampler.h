#pragma once
// Graph sampling of an accounting run: the volume removed and the largest used blade length
// gathered over the stamps, handed to the two cutting graphs every sampling interval of
// the run's clock. The material removal feeds it one stamp (or idle step) at a time.

#include <cstdint>

#include "sim/graph_sink.h"

namespace kelvora {

class GraphSampler {
 public:
  // The graphs (either may be null) and the sampling interval in seconds; both are borrowed
  // and take effect at the next BeginRun.
  void Attach(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval);

  // Start of a run: sample index, volume, length and clock restart from 0. In the accounting
  // form every visible graph is given the sampling interval. dotMm is the dot size in mm,
  // the unit of the samples (mm^3 and mm).
  void BeginRun(bool accounting, double dotMm);
  // After the fast-forward of a resumed accounting run: the volume graph's scale is the tool
  // diameter cubed, the blade-length graph's the diameter.
  void SetScales(float toolDiameter);

  // One stamp: its volume (dots^3) and used length (dots), then the clock advances by
  // `seconds` and the samples due are given out.
  void AddStamp(float volume, float usedLength, float seconds);
  // Steps that cut nothing: only the clock advances, by `seconds` per step.
  void AdvanceIdle(int64_t steps, float seconds);

  int32_t sampleIndex() const { return sampleIndex_; }
  float timeAccumulator() const { return timeAccumulator_; }

 private:
  void GiveSamples();

  GraphSink* volumeGraph_ = nullptr;
  GraphSink* lengthGraph_ = nullptr;
  float samplingInterval_ = 1.0f;
  bool accounting_ = false;
  double dotMm_ = 1.0;
  int32_t sampleIndex_ = 0;
  float volumeTotal_ = 0.0f;      // dots^3 since the last sample
  float usedLength_ = 0.0f;       // dots, largest since the last sample
  float timeAccumulator_ = 0.0f;  // seconds since the last sample
};

}  // namespace kelvora
