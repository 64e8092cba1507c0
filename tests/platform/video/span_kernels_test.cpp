#include "platform/video/span_kernels.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace platform::video::raster {
namespace {

// Textbook forms of the channel arithmetic, one channel at a time.
uint32_t ModulateReference(uint32_t x, uint32_t y) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= ((x >> shift & 0xFF) * (y >> shift & 0xFF) + 127) / 255 << shift;
  return out;
}
uint32_t BilinearReference(const uint32_t c[4], uint32_t wx, uint32_t wy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sum = (c[0] >> shift & 0xFF) * (256 - wx) * (256 - wy) + (c[1] >> shift & 0xFF) * wx * (256 - wy) +
                   (c[2] >> shift & 0xFF) * (256 - wx) * wy + (c[3] >> shift & 0xFF) * wx * wy;
    out |= ((sum + 32768) >> 16) << shift;
  }
  return out;
}
// min(255, (s x source factor + d x destination factor + 127) / 255) with SRCALPHA and INVSRCALPHA or ONE.
uint32_t BlendReference(SpanBlend blend, uint32_t src, uint32_t dst) {
  if (blend == SpanBlend::kReplace) return src;
  uint32_t a = src >> 24, dstFactor = blend == SpanBlend::kAlpha ? 255 - a : 255;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min(255u, ((src >> shift & 0xFF) * a + (dst >> shift & 0xFF) * dstFactor + 127) / 255) << shift;
  return out;
}

// Pixels whose alpha is mostly 0 or 255, as in sprites, so that whole vectors take the early ways out too.
struct Pixels {
  std::mt19937 rng{26};
  uint32_t Next() {
    uint32_t c = rng();
    switch (rng() % 4) {
      case 0: return c & 0x00FFFFFF;
      case 1: return c | 0xFF000000;
      default: return c;
    }
  }
  std::vector<uint32_t> Row(int n) {
    std::vector<uint32_t> row(n);
    for (uint32_t& c : row) c = Next();
    return row;
  }
};

std::vector<SimdLevel> LevelsHere() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512})
    if (ProcessorRuns(level)) levels.push_back(level);
  return levels;
}

// Lengths around the vector widths, so that every kernel runs its tail too.
constexpr int kLengths[] = {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, kSpanChunk};

TEST(SpanKernelsTest, BilinearMatchesTheWeightedSumAtEveryLevel) {
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (int n : kLengths) {
      BilinearTaps taps;
      for (int k = 0; k < n; ++k) {
        taps.c00[k] = pixels.Next(), taps.c10[k] = pixels.Next(), taps.c01[k] = pixels.Next(),
        taps.c11[k] = pixels.Next();
        taps.wx[k] = (k == 0 ? 255 : pixels.rng() % 256) * 0x01010101u;
        taps.wy[k] = (k == 1 ? 0 : pixels.rng() % 256) * 0x01010101u;
      }
      std::vector<uint32_t> out(n);
      kernels.bilinear(taps, n, out.data());
      for (int k = 0; k < n; ++k) {
        const uint32_t c[4] = {taps.c00[k], taps.c10[k], taps.c01[k], taps.c11[k]};
        ASSERT_EQ(out[k], BilinearReference(c, taps.wx[k] & 0xFF, taps.wy[k] & 0xFF)) << n << " " << k;
      }
    }
  }
}

TEST(SpanKernelsTest, BilinearRowsReadConsecutiveTexelsAndStayInsideWithoutHorizontalWeight) {
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (int n : kLengths) {
      for (auto [wx, wy, orMask] : {std::tuple{0u, 255u, 0u}, {255u, 0u, 0xFF000000u}, {1u, 128u, 0u}, {77u, 3u, 0u},
                                    {0u, 1u, 0u}, {0u, 130u, 0xFF000000u}, {201u, 0u, 0u}}) {
        // Rows only as long as the kernel may read: one texel more when a horizontal weight applies.
        std::vector<uint32_t> upper = pixels.Row(n + (wx ? 1 : 0)), lower = pixels.Row(n + (wx ? 1 : 0));
        std::vector<uint32_t> out(n);
        kernels.bilinearRows(upper.data(), lower.data(), n, wx, wy, orMask, out.data());
        for (int k = 0; k < n; ++k) {
          int right = wx ? k + 1 : k;
          const uint32_t c[4] = {upper[k] | orMask, upper[right] | orMask, lower[k] | orMask, lower[right] | orMask};
          ASSERT_EQ(out[k], BilinearReference(c, wx, wy)) << n << " " << k << " " << wx << " " << wy;
        }
      }
    }
  }
}

// Pixel k of a row blended across as blendAcross does: the four taps around it, then the tint.
uint32_t AcrossReference(const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower, uint32_t orMask,
                         uint32_t wy, uint32_t tint, int left, int right, uint32_t weight) {
  const uint32_t c[4] = {upper[left] | orMask, upper[right] | orMask, lower[left] | orMask, lower[right] | orMask};
  return ModulateReference(BilinearReference(c, weight & 0xFF, wy), tint);
}

// Columns blended down once and then across in any order (repeated, reversed, wrapped round, clamped to one texel),
// with weights of 0, 1, 128 and 255 among the rest: the same as blending each pixel's four taps, then modulating by
// the tint (white or not). Blending across to the next column (blendAcrossNext) matches the same sum, and so do the
// texel rows blended across first (to the scalar's values at every level) and then down.
TEST(SpanKernelsTest, ColumnsBlendedDownThenAcrossMatchTheWeightedSum) {
  constexpr int kColumns = 21;
  constexpr uint32_t kEdgeWeights[] = {0, 1, 128, 255};
  const SpanKernels& scalar = KernelsOf(SimdLevel::kScalar);
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (auto [wy, orMask, tint] : {std::tuple{0u, 0u, 0xFFFFFFFFu}, {255u, 0xFF000000u, 0x802A4842u},
                                    {1u, 0u, 0xFF00FFFFu}, {170u, 0u, 0xFFFFFFFFu}, {128u, 0xFF000000u, 0x7F7F7F7Fu}}) {
      std::vector<uint32_t> upper = pixels.Row(kColumns), lower = pixels.Row(kColumns);
      std::vector<uint64_t> columns(kColumns);
      kernels.blendColumns(upper.data(), lower.data(), kColumns, wy, orMask, columns.data());
      for (int n : kLengths) {
        std::vector<int> left(n), right(n);
        std::vector<uint32_t> weights(n), out(n);
        for (int k = 0; k < n; ++k) {
          left[k] = k % 4 == 3 ? kColumns - 1 - k % kColumns : static_cast<int>(pixels.rng() % kColumns);
          right[k] = k % 5 == 4 ? left[k] : (left[k] + 1) % kColumns;
          weights[k] = (k < 4 ? kEdgeWeights[k] : pixels.rng() % 256) * 0x01010101u;
        }
        std::vector<uint64_t> upperAcross(n), lowerAcross(n), expectedAcross(n);
        kernels.blendRowAcross(upper.data(), left.data(), right.data(), weights.data(), n, orMask, upperAcross.data());
        kernels.blendRowAcross(lower.data(), left.data(), right.data(), weights.data(), n, orMask, lowerAcross.data());
        scalar.blendRowAcross(upper.data(), left.data(), right.data(), weights.data(), n, orMask,
                              expectedAcross.data());
        ASSERT_EQ(upperAcross, expectedAcross) << n;
        kernels.blendRowsDown(upperAcross.data(), lowerAcross.data(), n, wy, tint, out.data());
        for (int k = 0; k < n; ++k)
          ASSERT_EQ(out[k], AcrossReference(upper, lower, orMask, wy, tint, left[k], right[k], weights[k]))
              << "across, then down " << n << " " << k << " wy " << wy;
        for (bool next : {false, true}) {
          if (next) {
            for (int k = 0; k < n; ++k) left[k] = std::min(left[k], kColumns - 2), right[k] = left[k] + 1;
            kernels.blendAcrossNext(columns.data(), left.data(), weights.data(), n, tint, out.data());
          } else {
            kernels.blendAcross(columns.data(), left.data(), right.data(), weights.data(), n, tint, out.data());
          }
          for (int k = 0; k < n; ++k)
            ASSERT_EQ(out[k], AcrossReference(upper, lower, orMask, wy, tint, left[k], right[k], weights[k]))
                << (next ? "blendAcrossNext " : "blendAcross ") << n << " " << k << " wy " << wy;
        }
      }
    }
  }
}

// A picture drawn larger: pixel k reads the columns around offset + k / scale, growing, each pixel's right column
// the one after its left (read in one load with it) but where the row ends at the texture's edge, held at the last
// column (clamped) or wrapped to the first (tiled), so that vectors of pixels are wholly, partly or not at the edge.
// Lengths with tails, columns no longer than read (the sanitizer sees a load past them). The texel rows blended
// across first and then down give the same; scales about 2 and 0.5 put a vector's texels about 16 and 32 apart, as
// many as the widest level takes in its loads.
TEST(SpanKernelsTest, MagnifiedRowsBlendedAcrossMatchTheWeightedSum) {
  enum class Edge { kNext, kClamped, kWrapped };
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (double scale :
         {0.48, 0.5, 0.52, 0.97, 1.0, 1.5, 1.6, 1.67, 1.8, 2.0, 2.4, 2.5, 2.6, 2.97, 3.5, 4.0, 8.0, 64.0}) {
      for (int n : {5, 9, 15, 31, 57, kSpanChunk - 1, kSpanChunk}) {
        for (double offset : {0.0, 0.4, 0.93}) {
          for (Edge edge : {Edge::kNext, Edge::kClamped, Edge::kWrapped}) {
            std::vector<int> left(n), right(n);
            std::vector<uint32_t> weights(n), out(n);
            for (int k = 0; k < n; ++k) {
              int at = static_cast<int>((offset + k / scale) * 256);
              left[k] = at >> 8, right[k] = left[k] + 1;
              weights[k] = static_cast<uint32_t>(at & 255) * 0x01010101u;
            }
            const int count = left.back() + (edge == Edge::kNext ? 2 : 1);
            for (int& column : right)
              if (column == count) column = edge == Edge::kWrapped ? 0 : column - 1;
            const uint32_t wy = pixels.rng() % 256, orMask = n % 2 ? 0xFF000000u : 0;
            const uint32_t tint = n % 3 ? pixels.Next() : 0xFFFFFFFFu;
            std::vector<uint32_t> upper = pixels.Row(count), lower = pixels.Row(count);
            std::vector<uint64_t> columns(count);
            kernels.blendColumns(upper.data(), lower.data(), count, wy, orMask, columns.data());
            if (edge == Edge::kNext)
              kernels.blendAcrossNext(columns.data(), left.data(), weights.data(), n, tint, out.data());
            else
              kernels.blendAcross(columns.data(), left.data(), right.data(), weights.data(), n, tint, out.data());
            std::vector<uint64_t> upperAcross(n), lowerAcross(n);
            std::vector<uint32_t> downOut(n);
            kernels.blendRowAcross(upper.data(), left.data(), right.data(), weights.data(), n, orMask,
                                   upperAcross.data());
            kernels.blendRowAcross(lower.data(), left.data(), right.data(), weights.data(), n, orMask,
                                   lowerAcross.data());
            kernels.blendRowsDown(upperAcross.data(), lowerAcross.data(), n, wy, tint, downOut.data());
            for (int k = 0; k < n; ++k) {
              uint32_t expected = AcrossReference(upper, lower, orMask, wy, tint, left[k], right[k], weights[k]);
              ASSERT_EQ(out[k], expected) << "scale " << scale << " n " << n << " offset " << offset << " edge "
                                          << static_cast<int>(edge) << " k " << k;
              ASSERT_EQ(downOut[k], expected) << "across, then down: scale " << scale << " n " << n << " offset "
                                              << offset << " edge " << static_cast<int>(edge) << " k " << k;
            }
          }
        }
      }
    }
  }
}

// Pixels in groups of 4, 8 and 16 (a vector at one level or another), each group's columns spread 0 to 17 past its
// first: rising, with one pixel before the first or past the last, or falling, so that a level taking a vector's
// columns in one load where they lie near one another meets both sides of the spread it reaches. Each pixel, to the
// next column or to the one given, matches the weighted sum.
TEST(SpanKernelsTest, ColumnPairsNearAndFarMatchTheWeightedSum) {
  enum class Layout { kRising, kOneBeforeFirst, kOneAfterLast, kFalling };
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (int group : {4, 8, 16}) {
      for (int spread = 0; spread <= 17; ++spread) {
        for (Layout layout : {Layout::kRising, Layout::kOneBeforeFirst, Layout::kOneAfterLast, Layout::kFalling}) {
          const int n = 3 * group + group / 2 + 1;  // whole groups, then part of one
          std::vector<int> left(n), right(n);
          std::vector<uint32_t> weights(n), out(n);
          for (int k = 0; k < n; ++k) {
            const int i = k % group, first = 2 + 5 * (k / group);
            int offset = layout == Layout::kFalling ? spread - i * spread / (group - 1) : i * spread / (group - 1);
            if (i == group / 2 && layout == Layout::kOneBeforeFirst) offset = -1;
            if (i == group / 2 && layout == Layout::kOneAfterLast) offset = spread + 1;
            left[k] = first + offset, right[k] = left[k] + 1;
            weights[k] = (pixels.rng() % 256) * 0x01010101u;
          }
          // No more columns than read: the sanitizer sees a load past them.
          const int count = *std::max_element(left.begin(), left.end()) + 2;
          const uint32_t wy = pixels.rng() % 256, tint = spread % 2 ? pixels.Next() : 0xFFFFFFFFu;
          std::vector<uint32_t> upper = pixels.Row(count), lower = pixels.Row(count);
          std::vector<uint64_t> columns(count);
          kernels.blendColumns(upper.data(), lower.data(), count, wy, 0, columns.data());
          for (bool next : {false, true}) {
            if (next)
              kernels.blendAcrossNext(columns.data(), left.data(), weights.data(), n, tint, out.data());
            else
              kernels.blendAcross(columns.data(), left.data(), right.data(), weights.data(), n, tint, out.data());
            for (int k = 0; k < n; ++k)
              ASSERT_EQ(out[k], AcrossReference(upper, lower, 0, wy, tint, left[k], right[k], weights[k]))
                  << (next ? "blendAcrossNext" : "blendAcross") << " group " << group << " spread " << spread
                  << " layout " << static_cast<int>(layout) << " k " << k;
          }
        }
      }
    }
  }
}

// Steps of any sign and size, starting anywhere the run stays inside a texture whose rows are padded.
TEST(SpanKernelsTest, AffineRunsSampleWhereTheirFixedPointCoordinatesPoint) {
  constexpr int kWidth = 37, kHeight = 23, kPitchWords = 40;
  Pixels pixels;
  std::vector<uint32_t> texels = pixels.Row(kPitchWords * kHeight);
  auto texel = [&](int64_t x, int64_t y) { return texels[y * kPitchWords + x]; };
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (bool linear : {false, true}) {
      // Point coordinates count texels, linear ones 1/256 texels; the far texel of a linear sample must exist.
      const int64_t unit = linear ? int64_t{256} << 16 : int64_t{1} << 16;
      const int64_t spanX = (kWidth - (linear ? 1 : 0)) * unit, spanY = (kHeight - (linear ? 1 : 0)) * unit;
      for (int n : kLengths) {
        if (n == 0) continue;
        for (int trial = 0; trial < 8; ++trial) {
          int64_t u0 = pixels.rng() % spanX, u1 = pixels.rng() % spanX, v0 = pixels.rng() % spanY,
                  v1 = pixels.rng() % spanY;
          AffineRun run{reinterpret_cast<const uint8_t*>(texels.data()),
                        kPitchWords * 4,
                        u0,
                        v0,
                        n > 1 ? (u1 - u0) / (n - 1) : 0,
                        n > 1 ? (v1 - v0) / (n - 1) : 0,
                        trial % 2 ? 0xFF000000u : 0,
                        linear};
          std::vector<uint32_t> out(n);
          kernels.sampleAffine(run, n, out.data());
          for (int k = 0; k < n; ++k) {
            int64_t tx = (run.u + k * run.du) >> 16, ty = (run.v + k * run.dv) >> 16;
            if (!linear) {
              ASSERT_EQ(out[k], texel(tx, ty) | run.orMask) << "n " << n << " k " << k;
              continue;
            }
            int64_t left = tx >> 8, top = ty >> 8;
            const uint32_t c[4] = {texel(left, top) | run.orMask, texel(left + 1, top) | run.orMask,
                                   texel(left, top + 1) | run.orMask, texel(left + 1, top + 1) | run.orMask};
            ASSERT_EQ(out[k], BilinearReference(c, tx & 255, ty & 255)) << "n " << n << " k " << k;
          }
        }
      }
    }
  }
}

// Words that end where an unreadable page begins: a kernel that reads past them stops the test.
class GuardedWords {
 public:
  explicit GuardedWords(int count) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    bytes_ = (count * sizeof(uint32_t) + page_ - 1) / page_ * page_ + page_;
    void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(mapped, MAP_FAILED);
    base_ = static_cast<uint8_t*>(mapped);
    mprotect(base_ + bytes_ - page_, page_, PROT_NONE);
    words_ = reinterpret_cast<uint32_t*>(base_ + bytes_ - page_) - count;
  }
  ~GuardedWords() { munmap(base_, bytes_); }
  uint32_t* words() const { return words_; }

 private:
  size_t page_ = 0, bytes_ = 0;
  uint8_t* base_ = nullptr;
  uint32_t* words_ = nullptr;
};

// A vector's last pixels read and write only the row's: rows and textures that end at an unreadable page, an affine
// run that ends on the texture's last texel, stepping on towards the page.
TEST(SpanKernelsTest, ShortRowsAndRunsReadNothingPastTheirEnd) {
  constexpr int kSide = 8;
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (int n : {1, 5, 15, 17}) {
      GuardedWords src(n), dst(n);
      for (int k = 0; k < n; ++k) src.words()[k] = pixels.Next(), dst.words()[k] = pixels.Next();
      kernels.write[static_cast<int>(SpanBlend::kAlpha)](dst.words(), src.words(), n, 0, 0);
      kernels.modulate(dst.words(), n, 0x80808080);
      // Columns against the page too, the last pixel's right column the last, one column a pixel or one every two.
      GuardedWords columnWords(2 * (n + 1));
      auto* columns = reinterpret_cast<uint64_t*>(columnWords.words());
      columns[n] = 0;
      kernels.blendColumns(src.words(), dst.words(), n, 100, 0, columns);
      GuardedWords lefts(n);
      for (int step : {2, 1}) {
        for (int k = 0; k < n; ++k) lefts.words()[k] = static_cast<uint32_t>(k / step);
        kernels.blendAcrossNext(columns + n - 1 - (n - 1) / step, reinterpret_cast<const int*>(lefts.words()),
                                src.words(), n, 0xFFFFFFFF, dst.words());
      }
      // Rows blended across: n 64-bit pixels each, the last ones against the page.
      GuardedWords upperAcross(2 * n), lowerAcross(2 * n);
      auto* upper = reinterpret_cast<uint64_t*>(upperAcross.words());
      auto* lower = reinterpret_cast<uint64_t*>(lowerAcross.words());
      kernels.blendRowAcross(src.words(), reinterpret_cast<const int*>(lefts.words()),
                             reinterpret_cast<const int*>(lefts.words()), dst.words(), n, 0, upper);
      kernels.blendRowAcross(dst.words(), reinterpret_cast<const int*>(lefts.words()),
                             reinterpret_cast<const int*>(lefts.words()), src.words(), n, 0, lower);
      kernels.blendRowsDown(upper, lower, n, 77, 0x80808080, dst.words());
    }
    GuardedWords texture(kSide * kSide);
    for (int k = 0; k < kSide * kSide; ++k) texture.words()[k] = pixels.Next();
    for (bool linear : {false, true}) {
      // The last sample on the last texel (linear: its left and top taps on the texel before the last).
      const int64_t unit = linear ? int64_t{256} << 16 : int64_t{1} << 16, last = kSide - 1 - (linear ? 1 : 0);
      for (int n : {1, 5, 13}) {
        AffineRun run{reinterpret_cast<const uint8_t*>(texture.words()), kSide * 4, (last - (n - 1) / 2) * unit,
                      last * unit, unit / 2, 0, 0, linear};
        std::vector<uint32_t> out(n);
        kernels.sampleAffine(run, n, out.data());
        const int64_t lastX = (run.u + (n - 1) * run.du) >> 16;
        ASSERT_EQ(lastX, last * (unit >> 16));
      }
    }
  }
}

// Every product of two channels: each level's division by 255 against the textbook one.
TEST(SpanKernelsTest, ModulateRoundsEveryChannelProduct) {
  std::vector<uint32_t> channels(64);
  for (int k = 0; k < 64; ++k) channels[k] = (4u * k + 3) << 24 | (4u * k + 2) << 16 | (4u * k + 1) << 8 | 4u * k;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (uint32_t by = 0; by < 256; ++by) {
      std::vector<uint32_t> colors = channels, expected(colors.size());
      for (size_t k = 0; k < colors.size(); ++k) expected[k] = ModulateReference(colors[k], by * 0x01010101u);
      kernels.modulate(colors.data(), static_cast<int>(colors.size()), by * 0x01010101u);
      ASSERT_EQ(colors, expected) << by;
    }
  }
}

TEST(SpanKernelsTest, ModulateRoundsEachChannelProduct) {
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (int n : kLengths) {
      uint32_t color = pixels.Next();
      std::vector<uint32_t> colors = pixels.Row(n), expected(n);
      for (int k = 0; k < n; ++k) expected[k] = ModulateReference(colors[k], color);
      kernels.modulate(colors.data(), n, color);
      ASSERT_EQ(colors, expected) << n;
    }
  }
}

TEST(SpanKernelsTest, WritesBlendOnlyPixelsPassingTheAlphaReference) {
  Pixels pixels;
  for (SimdLevel level : LevelsHere()) {
    const SpanKernels& kernels = KernelsOf(level);
    SCOPED_TRACE(kernels.name);
    for (SpanBlend blend : {SpanBlend::kReplace, SpanBlend::kAlpha, SpanBlend::kAdditive}) {
      for (uint32_t ref : {0u, 1u, 128u, 255u}) {
        for (uint32_t orMask : {0u, 0xFF000000u}) {
          for (int n : kLengths) {
            std::vector<uint32_t> src = pixels.Row(n), dst = pixels.Row(n), expected = dst;
            // Runs of sources of alpha 0, whole vectors (of the widest level) and tails of them, as at a glow's edges.
            if (n % 2)
              for (int k = 0; k < n; ++k) src[k] &= k / 16 % 2 ? 0xFFFFFFFF : 0x00FFFFFF;
            for (int k = 0; k < n; ++k) {
              uint32_t s = src[k] | orMask;
              if ((s >> 24) >= ref) expected[k] = BlendReference(blend, s, dst[k]);
            }
            kernels.write[static_cast<int>(blend)](dst.data(), src.data(), n, orMask, ref);
            ASSERT_EQ(dst, expected) << static_cast<int>(blend) << " ref " << ref << " or " << orMask << " n " << n;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform::video::raster
