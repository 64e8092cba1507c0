// The row kernels written once over a set of vector operations (span_kernels_sse2.cpp, _avx2.cpp, _avx512.cpp).
// Pixels are widened to one 16-bit lane per channel; every intermediate stays below 65536, so the lanes compute
// exactly what pixel_math.h computes. Only pixel_math.h's always-inline functions are used here: this header is
// compiled with instructions the processor may lack, and nothing from it may be shared with other files.
#pragma once

#include <cstdint>

#include "platform/video/pixel_math.h"
#include "platform/video/span_kernels.h"

namespace platform::video::raster {

// The plain C++ form (span_kernels.cpp), for instruction sets without a gather.
void SampleAffineRun(const AffineRun& run, int n, uint32_t* out);

namespace {

template <typename I>
struct SimdKernels {
  using V = typename I::V;
  static constexpr int kPixels = I::kPixels;

  // Each half: channels of the first or second half of the pixels (in the order the unpacks give them).
  ALWAYS_INLINE static V Low(V v) { return I::UnpackLow8(v, I::Zero()); }
  ALWAYS_INLINE static V High(V v) { return I::UnpackHigh8(v, I::Zero()); }
  // Loads, gathers and stores of a whole vector of pixels.
  struct Whole {
    ALWAYS_INLINE V Load(const uint32_t* p) const { return I::Load(p); }
    ALWAYS_INLINE void Store(uint32_t* p, V v) const { I::Store(p, v); }
    ALWAYS_INLINE void StoreWide(uint64_t* p, V low, V high) const { I::StoreWide(p, low, high); }
    ALWAYS_INLINE void LoadWide(const uint64_t* p, V* low, V* high) const { I::LoadWide(p, low, high); }
    ALWAYS_INLINE const int* Indices(const int* at, int*) const { return at; }
    ALWAYS_INLINE V Gather(const int* base, V at) const { return I::Gather32(base, at); }
  };
  // The same for the first count pixels of a vector, the last of a row, in sets with masked loads and stores: the
  // rest read as 0 and are not written.
  struct Part {
    int count;
    ALWAYS_INLINE V Load(const uint32_t* p) const { return I::LoadFirst(p, count, I::Zero()); }
    ALWAYS_INLINE void Store(uint32_t* p, V v) const { I::StoreFirst(p, v, count); }
    ALWAYS_INLINE void StoreWide(uint64_t* p, V low, V high) const { I::StoreWideFirst(p, low, high, count); }
    ALWAYS_INLINE void LoadWide(const uint64_t* p, V* low, V* high) const { I::LoadWideFirst(p, low, high, count); }
    ALWAYS_INLINE V Gather(const int* base, V at) const { return I::GatherFirst(base, at, count); }
    // Column indices past the end repeat the last one, so that every column read exists.
    ALWAYS_INLINE const int* Indices(const int* at, int* copy) const {
      const auto* words = reinterpret_cast<const uint32_t*>(at);
      I::Store(reinterpret_cast<uint32_t*>(copy), I::LoadFirst(words, count, I::Set32(words[count - 1])));
      return copy;
    }
  };
  // Runs step(k, io) for each vector of pixels from k on, io one of the above; in sets without masks, one(k) for
  // each pixel after the last whole vector.
  template <typename Step, typename One>
  ALWAYS_INLINE static void ForVectors(int n, Step step, One one) {
    int k = 0;
    for (; k + kPixels <= n; k += kPixels) step(k, Whole{});
    if constexpr (I::kMasked) {
      if (k < n) step(k, Part{n - k});
    } else {
      for (; k < n; ++k) one(k);
    }
  }

  // x / 255 per lane, as x 0x8081 / 2^23 is for every 16-bit x.
  ALWAYS_INLINE static V Div255(V x) { return I::Shr16(I::MulHigh16(x, I::Set16(0x8081)), 7); }

  // v = (256 - wy) c_top + wy c_bottom, exact in a lane.
  ALWAYS_INLINE static V Vertical(V top, V bottom, V wy) {
    return I::Add16(I::Mul16(top, I::Sub16(I::Set16(256), wy)), I::Mul16(bottom, wy));
  }
  // sum = (256 - wx) v0 + wx v1; the result (sum + 32768) >> 16 is taken from the high and low bytes of v
  // separately so that every partial sum fits a lane.
  ALWAYS_INLINE static V Horizontal(V v0, V v1, V wx) {
    const V byte = I::Set16(0xFF), iwx = I::Sub16(I::Set16(256), wx);
    V high = I::Add16(I::Mul16(I::Shr16(v0, 8), iwx), I::Mul16(I::Shr16(v1, 8), wx));
    V low = I::Add16(I::Mul16(I::And(v0, byte), iwx), I::Mul16(I::And(v1, byte), wx));
    return I::Shr16(I::Add16(I::Add16(high, I::Shr16(low, 8)), I::Set16(128)), 8);
  }
  // Horizontal for one weight wy throughout, weights holding 256 - wy and wy in each pair of lanes: the channels
  // less 32768 (so that they fit signed lanes) times their weights in one multiply-add a pair into 32-bit lanes,
  // 2^23 (what the subtraction took) and 32768 added back before the shift. The same sum, the same rounding.
  ALWAYS_INLINE static V HorizontalAtOneWeight(V top, V bottom, V weights) {
    const V bias = I::Set16(0x8000), back = I::Set32((1u << 23) + 32768);
    V t = I::Xor(top, bias), b = I::Xor(bottom, bias);
    V low = I::Shr32(I::Add32(I::MulAddPairs16(I::UnpackLow16(t, b), weights), back), 16);
    V high = I::Shr32(I::Add32(I::MulAddPairs16(I::UnpackHigh16(t, b), weights), back), 16);
    return I::PackSigned32(low, high);
  }
  ALWAYS_INLINE static V BilinearHalf(V c00, V c10, V c01, V c11, V wx, V wy) {
    return Horizontal(Vertical(c00, c01, wy), Vertical(c10, c11, wy), wx);
  }

  static void Bilinear(const BilinearTaps& t, int n, uint32_t* out) {
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V c00 = io.Load(t.c00 + k), c10 = io.Load(t.c10 + k), c01 = io.Load(t.c01 + k), c11 = io.Load(t.c11 + k);
      V wx = io.Load(t.wx + k), wy = io.Load(t.wy + k);
      V low = BilinearHalf(Low(c00), Low(c10), Low(c01), Low(c11), Low(wx), Low(wy));
      V high = BilinearHalf(High(c00), High(c10), High(c01), High(c11), High(wx), High(wy));
      io.Store(out + k, I::Pack16(low, high));
    }, [&](int k) {
      out[k] = raster::Bilinear(t.c00[k], t.c10[k], t.c01[k], t.c11[k], t.wx[k] & 0xFF, t.wy[k] & 0xFF);
    });
  }

  // Bilinear with one weight 0 blends along the other axis alone: ((256 - w) a + w b + 128) >> 8 per channel, a
  // from first and b from second.
  static void LerpRows(const uint32_t* first, const uint32_t* second, int n, uint32_t w, uint32_t orMask,
                       uint32_t* out) {
    const V orV = I::Set32(orMask), wV = I::Set16(static_cast<int>(w)), round = I::Set16(128);
    auto lerp = [&](V a, V b) __attribute__((always_inline)) {
      return I::Shr16(I::Add16(Vertical(a, b, wV), round), 8);
    };
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V a = I::Or(io.Load(first + k), orV), b = I::Or(io.Load(second + k), orV);
      io.Store(out + k, I::Pack16(lerp(Low(a), Low(b)), lerp(High(a), High(b))));
    }, [&](int k) {
      uint32_t a = first[k] | orMask, b = second[k] | orMask;
      out[k] = raster::Bilinear(a, b, a, b, w, 0);
    });
  }

  static void BilinearRows(const uint32_t* upper, const uint32_t* lower, int n, uint32_t wx, uint32_t wy,
                           uint32_t orMask, uint32_t* out) {
    if (wx == 0) return LerpRows(upper, lower, n, wy, orMask, out);
    if (wy == 0) return LerpRows(upper, upper + 1, n, wx, orMask, out);
    const V orV = I::Set32(orMask), wxV = I::Set16(static_cast<int>(wx)), wyV = I::Set16(static_cast<int>(wy));
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V c00 = I::Or(io.Load(upper + k), orV), c10 = I::Or(io.Load(upper + k + 1), orV);
      V c01 = I::Or(io.Load(lower + k), orV), c11 = I::Or(io.Load(lower + k + 1), orV);
      V low = BilinearHalf(Low(c00), Low(c10), Low(c01), Low(c11), wxV, wyV);
      V high = BilinearHalf(High(c00), High(c10), High(c01), High(c11), wxV, wyV);
      io.Store(out + k, I::Pack16(low, high));
    }, [&](int k) {
      out[k] = raster::Bilinear(upper[k] | orMask, upper[k + 1] | orMask, lower[k] | orMask, lower[k + 1] | orMask,
                                wx, wy);
    });
  }

  static void BlendColumns(const uint32_t* upper, const uint32_t* lower, int n, uint32_t wy, uint32_t orMask,
                           uint64_t* columns) {
    const V orV = I::Set32(orMask), wyV = I::Set16(static_cast<int>(wy));
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V top = I::Or(io.Load(upper + k), orV), bottom = I::Or(io.Load(lower + k), orV);
      io.StoreWide(columns + k, Vertical(Low(top), Low(bottom), wyV), Vertical(High(top), High(bottom), wyV));
    }, [&](int k) { columns[k] = BlendVertical(upper[k] | orMask, lower[k] | orMask, wy); });
  }

  // Whether right[k] = left[k] + 1 for kPixels pixels, as everywhere but at a texture's edges: both columns of a
  // pixel then come in one load.
  ALWAYS_INLINE static bool RightAfterLeft(const int* left, const int* right) {
    const auto* lefts = reinterpret_cast<const uint32_t*>(left);
    V after = I::Add32(I::Load(lefts), I::Set32(1));
    return I::MoveMask(I::Equal32(I::Load(reinterpret_cast<const uint32_t*>(right)), after)) == I::kAllBits;
  }

  // The tint is applied to the lanes before they are packed; a white one is skipped. kNext: right is null, each
  // pixel's right column the one after its left.
  template <bool kTinted, bool kNext>
  static void BlendAcrossTinted(const uint64_t* columns, const int* left, const int* right, const uint32_t* weights,
                                int n, uint32_t tint, uint32_t* out) {
    const V by = Low(I::Set32(tint));
    auto finish = [&by](V half) __attribute__((always_inline)) { return kTinted ? ModulateHalf(half, by) : half; };
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      alignas(64) int leftCopy[kPixels], rightCopy[kPixels];
      const int* lefts = io.Indices(left + k, leftCopy);
      V leftLow, leftHigh, rightLow, rightHigh;
      if constexpr (kNext) {
        I::GatherPairs(columns, lefts, &leftLow, &leftHigh, &rightLow, &rightHigh);
      } else {
        const int* rights = io.Indices(right + k, rightCopy);
        if (RightAfterLeft(lefts, rights)) {
          I::GatherPairs(columns, lefts, &leftLow, &leftHigh, &rightLow, &rightHigh);
        } else {
          I::GatherWide(columns, lefts, &leftLow, &leftHigh);
          I::GatherWide(columns, rights, &rightLow, &rightHigh);
        }
      }
      V w = io.Load(weights + k);
      io.Store(out + k, I::Pack16(finish(Horizontal(leftLow, rightLow, Low(w))),
                                  finish(Horizontal(leftHigh, rightHigh, High(w)))));
    }, [&](int k) {
      int after = kNext ? left[k] + 1 : right[k];
      out[k] = raster::Modulate(BlendHorizontal(columns[left[k]], columns[after], weights[k] & 0xFF), tint);
    });
  }
  template <bool kNext>
  static void Across(const uint64_t* columns, const int* left, const int* right, const uint32_t* weights, int n,
                     uint32_t tint, uint32_t* out) {
    if (tint == 0xFFFFFFFF)
      BlendAcrossTinted<false, kNext>(columns, left, right, weights, n, tint, out);
    else
      BlendAcrossTinted<true, kNext>(columns, left, right, weights, n, tint, out);
  }
  static void BlendAcross(const uint64_t* columns, const int* left, const int* right, const uint32_t* weights, int n,
                          uint32_t tint, uint32_t* out) {
    Across<false>(columns, left, right, weights, n, tint, out);
  }
  static void BlendAcrossNext(const uint64_t* columns, const int* left, const uint32_t* weights, int n,
                              uint32_t tint, uint32_t* out) {
    Across<true>(columns, left, nullptr, weights, n, tint, out);
  }

  // Texels row[at[k]] of a whole vector of indices; sets without a gather pick them one by one.
  ALWAYS_INLINE static V TexelsAt(const uint32_t* row, const int* at) {
    if constexpr (I::kGathers) {
      return I::Gather32(reinterpret_cast<const int*>(row), I::Load(reinterpret_cast<const uint32_t*>(at)));
    } else {
      alignas(16) uint32_t picked[kPixels];
      for (int i = 0; i < kPixels; ++i) picked[i] = row[at[i]];
      return I::Load(picked);
    }
  }

  // A magnified row's pixels read few texels near one another: sets that can take those in a load and a permute
  // (PickNear) do so, and gather elsewhere.
  static void BlendRowAcross(const uint32_t* row, const int* left, const int* right, const uint32_t* weights, int n,
                             uint32_t orMask, uint64_t* across) {
    const V orV = I::Set32(orMask);
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      alignas(64) int leftCopy[kPixels], rightCopy[kPixels];
      const int *lefts = io.Indices(left + k, leftCopy), *rights = io.Indices(right + k, rightCopy);
      V before, after;
      if (!I::PickNear(row, lefts, rights, &before, &after))
        before = TexelsAt(row, lefts), after = TexelsAt(row, rights);
      before = I::Or(before, orV), after = I::Or(after, orV);
      V w = io.Load(weights + k);
      io.StoreWide(across + k, Vertical(Low(before), Low(after), Low(w)), Vertical(High(before), High(after), High(w)));
    }, [&](int k) { across[k] = BlendVertical(row[left[k]] | orMask, row[right[k]] | orMask, weights[k] & 0xFF); });
  }

  template <bool kTinted>
  static void BlendRowsDownTinted(const uint64_t* upper, const uint64_t* lower, int n, uint32_t wy, uint32_t tint,
                                  uint32_t* out) {
    const V weights = I::Set32((wy << 16) | (256 - wy)), by = Low(I::Set32(tint));
    auto down = [&](V top, V bottom) __attribute__((always_inline)) {
      V half = HorizontalAtOneWeight(top, bottom, weights);
      return kTinted ? ModulateHalf(half, by) : half;
    };
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V upperLow, upperHigh, lowerLow, lowerHigh;
      io.LoadWide(upper + k, &upperLow, &upperHigh);
      io.LoadWide(lower + k, &lowerLow, &lowerHigh);
      io.Store(out + k, I::Pack16(down(upperLow, lowerLow), down(upperHigh, lowerHigh)));
    }, [&](int k) { out[k] = raster::Modulate(BlendHorizontal(upper[k], lower[k], wy), tint); });
  }
  static void BlendRowsDown(const uint64_t* upper, const uint64_t* lower, int n, uint32_t wy, uint32_t tint,
                            uint32_t* out) {
    if (tint == 0xFFFFFFFF)
      BlendRowsDownTinted<false>(upper, lower, n, wy, tint, out);
    else
      BlendRowsDownTinted<true>(upper, lower, n, wy, tint, out);
  }

  // Runs of samples inside the texture: lane k holds u + k du as a high part (u >> 16) and a low part (16 bits)
  // that carries into it, so that every lane stays within 32 bits and gives the same coordinates as 64-bit steps.
  static void SampleAffine(const AffineRun& run, int n, uint32_t* out) {
    if constexpr (!I::kGathers) {
      SampleAffineRun(run, n, out);
    } else {
      const int pitchWords = run.pitch / 4;
      const auto* texels = reinterpret_cast<const int*>(run.texels);
      Fixed u(run.u, run.du), v(run.v, run.dv);
      const V orV = I::Set32(run.orMask);
      int k = 0;
      auto step = [&](auto io) __attribute__((always_inline)) {
        if (!run.linear) {
          V at = I::Add32(I::Mul32(v.high, I::Set32(pitchWords)), u.high);
          io.Store(out + k, I::Or(io.Gather(texels, at), orV));
          return;
        }
        const V byte = I::Set32(255), spread = I::Set32(0x01010101);
        V at = I::Add32(I::Mul32(I::Shr32(v.high, 8), I::Set32(pitchWords)), I::Shr32(u.high, 8));
        V below = I::Add32(at, I::Set32(pitchWords)), one = I::Set32(1);
        V c00 = I::Or(io.Gather(texels, at), orV), c10 = I::Or(io.Gather(texels, I::Add32(at, one)), orV);
        V c01 = I::Or(io.Gather(texels, below), orV), c11 = I::Or(io.Gather(texels, I::Add32(below, one)), orV);
        V wx = I::Mul32(I::And(u.high, byte), spread), wy = I::Mul32(I::And(v.high, byte), spread);
        V low = BilinearHalf(Low(c00), Low(c10), Low(c01), Low(c11), Low(wx), Low(wy));
        V high = BilinearHalf(High(c00), High(c10), High(c01), High(c11), High(wx), High(wy));
        io.Store(out + k, I::Pack16(low, high));
      };
      for (; k + kPixels <= n; k += kPixels, u.Next(), v.Next()) step(Whole{});
      if constexpr (I::kMasked) {
        if (k < n) step(Part{n - k});
      } else {
        AffineRun rest = run;
        rest.u += k * run.du, rest.v += k * run.dv;
        SampleAffineRun(rest, n - k, out + k);
      }
    }
  }

  // A fixed-point coordinate per lane, stepped by kPixels samples at a time.
  struct Fixed {
    V high, low, stepHigh, stepLow;
    Fixed(int64_t start, int64_t step) {
      alignas(32) int32_t highs[kPixels], lows[kPixels];
      for (int k = 0; k < kPixels; ++k) {
        int64_t at = start + k * step;
        highs[k] = static_cast<int32_t>(at >> 16), lows[k] = static_cast<int32_t>(at & 0xFFFF);
      }
      high = I::Load(reinterpret_cast<const uint32_t*>(highs)), low = I::Load(reinterpret_cast<const uint32_t*>(lows));
      int64_t stride = step * kPixels;
      stepHigh = I::Set32(static_cast<uint32_t>(stride >> 16)),
      stepLow = I::Set32(static_cast<uint32_t>(stride & 0xFFFF));
    }
    ALWAYS_INLINE void Next() {
      low = I::Add32(low, stepLow);
      high = I::Add32(I::Add32(high, stepHigh), I::Shr32(low, 16));
      low = I::And(low, I::Set32(0xFFFF));
    }
  };

  // Channels times by's, rounded, lanes as Low and High give them.
  ALWAYS_INLINE static V ModulateHalf(V half, V by) { return Div255(I::Add16(I::Mul16(half, by), I::Set16(127))); }

  static void Modulate(uint32_t* colors, int n, uint32_t color) {
    const V by = Low(I::Set32(color));
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V c = io.Load(colors + k);
      io.Store(colors + k, I::Pack16(ModulateHalf(Low(c), by), ModulateHalf(High(c), by)));
    }, [&](int k) { colors[k] = raster::Modulate(colors[k], color); });
  }

  // Source alpha in every lane of its pixel.
  ALWAYS_INLINE static V Alpha(V half) { return I::BroadcastLane3(half); }

  // kOpaqueKeepsSource: a source of alpha 255 comes out unchanged. kClearKeepsTarget: a source of alpha 0 leaves the
  // target as it was.
  struct Replace {
    static constexpr bool kOpaqueKeepsSource = true;
    static constexpr bool kClearKeepsTarget = false;
    ALWAYS_INLINE static V Blend(V s, V) { return s; }
    ALWAYS_INLINE static uint32_t One(uint32_t s, uint32_t) { return s; }
  };
  struct AlphaBlend {
    static constexpr bool kOpaqueKeepsSource = true;
    static constexpr bool kClearKeepsTarget = true;
    ALWAYS_INLINE static V Half(V s, V d) {
      V a = Alpha(s);
      V sum = I::Add16(I::Add16(I::Mul16(s, a), I::Mul16(d, I::Sub16(I::Set16(255), a))), I::Set16(127));
      return Div255(sum);
    }
    ALWAYS_INLINE static V Blend(V s, V d) { return I::Pack16(Half(Low(s), Low(d)), Half(High(s), High(d))); }
    ALWAYS_INLINE static uint32_t One(uint32_t s, uint32_t d) { return BlendAlpha(s, d); }
  };
  struct AdditiveBlend {
    static constexpr bool kOpaqueKeepsSource = false;
    static constexpr bool kClearKeepsTarget = true;
    ALWAYS_INLINE static V Half(V s) { return Div255(I::Add16(I::Mul16(s, Alpha(s)), I::Set16(127))); }
    ALWAYS_INLINE static V Blend(V s, V d) { return I::AddSaturate8(d, I::Pack16(Half(Low(s)), Half(High(s)))); }
    ALWAYS_INLINE static uint32_t One(uint32_t s, uint32_t d) { return BlendAdditive(s, d); }
  };

  template <typename Op>
  static void Write(uint32_t* dst, const uint32_t* src, int n, uint32_t orMask, uint32_t ref) {
    // Sources of alpha 0 then pass over like those under the alpha test, whole vectors of them (a glow's edges) at
    // the cost of a test.
    if constexpr (Op::kClearKeepsTarget) ref = ref ? ref : 1;
    const V orV = I::Set32(orMask), below = I::Set32(static_cast<int>(ref) - 1), alphaMask = I::Set32(0xFF000000);
    ForVectors(n, [&](int k, auto io) __attribute__((always_inline)) {
      V s = I::Or(io.Load(src + k), orV);
      V pass = I::GreaterThan32(I::Shr32(s, 24), below);
      int passBits = I::MoveMask(pass);
      if (passBits == 0) return;
      V out = s;
      if (!Op::kOpaqueKeepsSource || I::MoveMask(I::Equal32(I::And(s, alphaMask), alphaMask)) != I::kAllBits)
        out = Op::Blend(s, io.Load(dst + k));
      if (passBits != I::kAllBits) out = I::Or(I::And(pass, out), I::AndNot(pass, io.Load(dst + k)));
      io.Store(dst + k, out);
    }, [&](int k) {
      uint32_t s = src[k] | orMask;
      if ((s >> 24) >= ref) dst[k] = Op::One(s, dst[k]);
    });
  }

  static constexpr SpanKernels kKernels = {I::kName,       Bilinear,        BilinearRows,   BlendColumns,
                                           BlendAcross,    BlendAcrossNext, BlendRowAcross, BlendRowsDown,
                                           SampleAffine,   Modulate,
                                           {Write<Replace>, Write<AlphaBlend>, Write<AdditiveBlend>}};
};

}  // namespace
}  // namespace platform::video::raster
