#include "graph_table.h"

#include <cstdio>

#include "doc/atomic_file.h"

namespace kelvora::cli {

// A resumed run counts from 1 again, so a blade length goes into the next row waiting for
// one only when that row has its index; otherwise it opens a row of its own.
void GraphTable::Column::AddSample(int32_t index, float value) {
  std::vector<GraphRow>& rows = table_.rows_;
  size_t& next = table_.nextLengthRow_;
  if (volume_) {
    rows.push_back({index, value, 0.0f});
    return;
  }
  if (next >= rows.size() || rows[next].index != index) {
    rows.push_back({index, 0.0f, 0.0f});
    next = rows.size() - 1;
  }
  rows[next++].bladeLengthMm = value;
}

void GraphTable::Column::AddEmptySamples(int32_t firstIndex, int64_t count) {
  constexpr int64_t kMostEmptyRows = 65536;
  const int64_t rows = count < kMostEmptyRows ? count : kMostEmptyRows;
  for (int64_t j = 0; j < rows; ++j) {
    AddSample(static_cast<int32_t>(static_cast<uint32_t>(firstIndex) + static_cast<uint32_t>(j)), 0.0f);
  }
}

Result GraphTable::WriteCsv(const std::string& path, float interval) const {
  std::string text = "index,seconds,volume_mm3,blade_length_mm\n";
  char line[128];
  for (const GraphRow& row : rows_) {
    std::snprintf(line, sizeof line, "%d,%.1f,%.6f,%.6f\n", row.index,
                  static_cast<double>(row.index) * static_cast<double>(interval), static_cast<double>(row.volumeMm3),
                  static_cast<double>(row.bladeLengthMm));
    text += line;
  }
  return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace kelvora::cli
