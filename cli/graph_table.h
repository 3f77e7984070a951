#pragma once
// The cutting graphs without windows: both graphs are "shown" to the run, and every sample
// they are given is kept in a table that is written as CSV.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/graph_sink.h"
#include "sim/result.h"

namespace kelvora::cli {

struct GraphRow {
  int32_t index = 0;
  float volumeMm3 = 0.0f;
  float bladeLengthMm = 0.0f;
};

class GraphTable {
 public:
  GraphSink& volume() { return volume_; }
  GraphSink& bladeLength() { return bladeLength_; }
  const std::vector<GraphRow>& rows() const { return rows_; }

  // "index,seconds,volume_mm3,blade_length_mm", then one line per sample; the seconds are the
  // sample's index times the interval. An existing file is replaced only by a complete one.
  Result WriteCsv(const std::string& path, float interval) const;

 private:
  // The run gives each graph its samples in turn: the volume graph a sample and, when the step
  // lasted several intervals, the empty ones after it, then the blade-length graph the same
  // indices. The volume opens the rows; the blade length fills them in the same order.
  class Column final : public GraphSink {
   public:
    Column(GraphTable& table, bool volume) : table_(table), volume_(volume) {}
    bool IsVisible() const override { return true; }
    void SetSamplingInterval(float) override {}
    void SetScale(float) override {}
    void AddSample(int32_t index, float value) override;
    // One row per sample, as many as kMostEmptyRows of one run: a feed so slow that a run is
    // longer leaves out its other rows (their indices show the gap).
    void AddEmptySamples(int32_t firstIndex, int64_t count) override;

   private:
    GraphTable& table_;
    bool volume_;
  };

  Column volume_{*this, true};
  Column bladeLength_{*this, false};
  std::vector<GraphRow> rows_;
  size_t nextLengthRow_ = 0;  // the first row still without its blade length
};

}  // namespace kelvora::cli
