// Texel rows blended across (SpanKernels::blendRowAcross) for a picture drawn magnified, two kept at a time: pixel
// rows walk the texel rows forward and each texel row serves several of them. Addressing may repeat a row or jump
// back; a row not kept is blended again. Reset for each picture, keeping the storage.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::video::raster {

class AcrossRows {
 public:
  void Reset(int pixels) {
    for (std::vector<uint64_t>& row : rows_) row.resize(pixels);
    keys_[0] = keys_[1] = -1;
  }

  // Texel row `row` blended across by blend(row, into), kept in place of any row but `keep`.
  template <typename Blend>
  const uint64_t* Get(int row, int keep, Blend blend) {
    for (int slot = 0; slot < 2; ++slot)
      if (keys_[slot] == row) return rows_[slot].data();
    int slot = keys_[0] == keep ? 1 : 0;
    blend(row, rows_[slot].data());
    keys_[slot] = row;
    return rows_[slot].data();
  }

 private:
  std::vector<uint64_t> rows_[2];
  int keys_[2] = {-1, -1};
};

}  // namespace platform::video::raster
