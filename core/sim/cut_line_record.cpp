/*
 * Holds one 32-bit mark per grid cell in separately allocated bands reached through an array of
 * atomic pointers. Reset builds the array, Row fills a slot on demand, and MarkAt and bandsTaken
 * read the slots without allocating. Only the slots and the lost flag are atomic, so Reset and
 * Release must not overlap any other call.
 */
#include "sim/cut_line_record.h"

#include <new>

namespace kelvora {

// The smart pointer owns just the array of slots, so the bands must be deleted before it is reset.
void CutLineRecord::Release() {
  if (bands_ != nullptr) {
    for (int32_t b = 0; b < bandCount_; ++b) delete[] bands_[b].exchange(nullptr);
  }
  bands_.reset();
  width_ = height_ = bandCount_ = 0;
  lost_ = false;
}

void CutLineRecord::Reset(int32_t matX, int32_t matY) {
  Release();
  if (matX <= 0 || matY <= 0) return;
  // Rounds up so that a partial last band counts: 33 rows give (33 + 15) / 16 = 3 bands.
  const int32_t bands = (matY + kBandRows - 1) / kBandRows;
  bands_.reset(new (std::nothrow) std::atomic<uint32_t*>[static_cast<size_t>(bands)]);
  if (bands_ == nullptr) {
    lost_ = true;
    return;
  }
  for (int32_t b = 0; b < bands; ++b) bands_[b].store(nullptr, std::memory_order_relaxed);
  width_ = matX;
  height_ = matY;
  bandCount_ = bands;
}

uint32_t* CutLineRecord::Row(int32_t row) {
  if (bands_ == nullptr || row < 0 || row >= height_) return nullptr;
  std::atomic<uint32_t*>& slot = bands_[row / kBandRows];
  uint32_t* band = slot.load(std::memory_order_acquire);
  if (band == nullptr) {
    // The trailing parentheses zero the band, and zero is what MarkAt reports for an unmarked
    // cell.
    auto* fresh = new (std::nothrow) uint32_t[static_cast<size_t>(kBandRows) * static_cast<size_t>(width_)]();
    if (fresh == nullptr) {
      lost_.store(true, std::memory_order_relaxed);
      return nullptr;
    }
    // Another thread may have taken the band meanwhile: its band is used, this one given back.
    if (slot.compare_exchange_strong(band, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
      // A failed exchange has already put the winner's pointer in band.
      band = fresh;
    } else {
      delete[] fresh;
    }
  }
  // Row 35 is row 3 of band 2.
  return band + static_cast<size_t>(row % kBandRows) * static_cast<size_t>(width_);
}

uint32_t CutLineRecord::MarkAt(int32_t x, int32_t y) const {
  if (bands_ == nullptr || x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
  const uint32_t* band = bands_[y / kBandRows].load(std::memory_order_acquire);
  if (band == nullptr) return 0;
  return band[static_cast<size_t>(y % kBandRows) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

size_t CutLineRecord::bandsTaken() const {
  size_t taken = 0;
  for (int32_t b = 0; b < bandCount_; ++b) taken += bands_[b].load(std::memory_order_acquire) != nullptr ? 1 : 0;
  return taken;
}

}  // namespace kelvora
