// The row kernels in AVX2; this file is compiled for processors that have it and only called on them.
#include <immintrin.h>

#include <algorithm>

#include "platform/video/span_kernels_simd.h"

namespace platform::video::raster {
namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr int kPixels = 8;
  static constexpr int kAllBits = -1;
  static constexpr const char* kName = "AVX2";
  static constexpr bool kMasked = false;
  static constexpr bool kGathers = true;
  ALWAYS_INLINE static V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  ALWAYS_INLINE static void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  // Widened pixels (one 64-bit lane each) in the order Low and High of SimdKernels give them, the unpacks working
  // within each 128-bit half: pixels 0, 1, 4, 5 and 2, 3, 6, 7.
  ALWAYS_INLINE static void StoreWide(uint64_t* p, V low, V high) {
    _mm256_storeu_si256(reinterpret_cast<V*>(p), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<V*>(p + 4), _mm256_permute2x128_si256(low, high, 0x31));
  }
  // StoreWide's inverse.
  ALWAYS_INLINE static void LoadWide(const uint64_t* p, V* low, V* high) {
    V first = _mm256_loadu_si256(reinterpret_cast<const V*>(p));
    V second = _mm256_loadu_si256(reinterpret_cast<const V*>(p + 4));
    *low = _mm256_permute2x128_si256(first, second, 0x20);
    *high = _mm256_permute2x128_si256(first, second, 0x31);
  }
  ALWAYS_INLINE static void GatherWide(const uint64_t* table, const int* at, V* low, V* high) {
    auto wide = [table](int i) { return static_cast<long long>(table[i]); };
    *low = _mm256_setr_epi64x(wide(at[0]), wide(at[1]), wide(at[4]), wide(at[5]));
    *high = _mm256_setr_epi64x(wide(at[2]), wide(at[3]), wide(at[6]), wide(at[7]));
  }
  // Columns at[k] and at[k] + 1 of each pixel, one 128-bit load each, in GatherWide's order.
  ALWAYS_INLINE static void GatherPairs(const uint64_t* table, const int* at, V* leftLow, V* leftHigh, V* rightLow,
                                        V* rightHigh) {
    auto pairs = [table](int first, int second) {
      auto half = [table](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + i)); };
      return _mm256_inserti128_si256(_mm256_castsi128_si256(half(first)), half(second), 1);
    };
    V q0 = pairs(at[0], at[4]), q1 = pairs(at[1], at[5]), q2 = pairs(at[2], at[6]), q3 = pairs(at[3], at[7]);
    *leftLow = _mm256_unpacklo_epi64(q0, q1), *rightLow = _mm256_unpackhi_epi64(q0, q1);
    *leftHigh = _mm256_unpacklo_epi64(q2, q3), *rightHigh = _mm256_unpackhi_epi64(q2, q3);
  }
  // Texels row[lefts[k]] and row[rights[k]] where all lie within 16 texels from row[lefts[0]], as in a magnified
  // row: the texels from there to the last pixel's in two masked loads (none read past it), picked by two permutes
  // and a blend each. False, nothing read, where they do not.
  ALWAYS_INLINE static bool PickNear(const uint32_t* row, const int* lefts, const int* rights, V* before, V* after) {
    const int first = lefts[0], span = std::max(lefts[kPixels - 1], rights[kPixels - 1]) - first;
    if (span < 0 || span >= 2 * kPixels) return false;
    const V from = Set32(static_cast<uint32_t>(first)), limit = Set32(static_cast<uint32_t>(span));
    V fromLeft = _mm256_sub_epi32(Load(reinterpret_cast<const uint32_t*>(lefts)), from);
    V fromRight = _mm256_sub_epi32(Load(reinterpret_cast<const uint32_t*>(rights)), from);
    // Unsigned: lanes before first wrap round above the limit.
    V within = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(fromLeft, limit), limit),
                                _mm256_cmpeq_epi32(_mm256_max_epu32(fromRight, limit), limit));
    if (_mm256_movemask_epi8(within) != kAllBits) return false;
    const V lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), count = Set32(static_cast<uint32_t>(span + 1));
    const auto* texels = reinterpret_cast<const int*>(row + first);
    V low = _mm256_maskload_epi32(texels, _mm256_cmpgt_epi32(count, lanes));
    V high = _mm256_maskload_epi32(texels + kPixels, _mm256_cmpgt_epi32(count, _mm256_add_epi32(lanes, Set32(8))));
    auto pick = [&](V at) {
      V inHigh = _mm256_cmpgt_epi32(at, Set32(7));
      return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at), _mm256_permutevar8x32_epi32(high, at), inHigh);
    };
    *before = pick(fromLeft), *after = pick(fromRight);
    return true;
  }
  ALWAYS_INLINE static V Zero() { return _mm256_setzero_si256(); }
  ALWAYS_INLINE static V Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  ALWAYS_INLINE static V Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  ALWAYS_INLINE static V UnpackLow8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  ALWAYS_INLINE static V UnpackHigh8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  ALWAYS_INLINE static V Pack16(V a, V b) { return _mm256_packus_epi16(a, b); }
  ALWAYS_INLINE static V UnpackLow16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  ALWAYS_INLINE static V UnpackHigh16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  ALWAYS_INLINE static V MulAddPairs16(V a, V b) { return _mm256_madd_epi16(a, b); }
  ALWAYS_INLINE static V PackSigned32(V a, V b) { return _mm256_packs_epi32(a, b); }
  ALWAYS_INLINE static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  ALWAYS_INLINE static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  ALWAYS_INLINE static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  ALWAYS_INLINE static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  ALWAYS_INLINE static V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  ALWAYS_INLINE static V Shr16(V a, int n) { return _mm256_srli_epi16(a, n); }
  ALWAYS_INLINE static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
  ALWAYS_INLINE static V Mul32(V a, V b) { return _mm256_mullo_epi32(a, b); }
  ALWAYS_INLINE static V Gather32(const int* base, V at) { return _mm256_i32gather_epi32(base, at, 4); }
  ALWAYS_INLINE static V Shr32(V a, int n) { return _mm256_srli_epi32(a, n); }
  ALWAYS_INLINE static V And(V a, V b) { return _mm256_and_si256(a, b); }
  ALWAYS_INLINE static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  ALWAYS_INLINE static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  ALWAYS_INLINE static V GreaterThan32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
  ALWAYS_INLINE static V Equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
  ALWAYS_INLINE static V AddSaturate8(V a, V b) { return _mm256_adds_epu8(a, b); }
  ALWAYS_INLINE static int MoveMask(V a) { return _mm256_movemask_epi8(a); }
  // Each pixel's lane 3 in all four of its lanes, in one byte shuffle (two word shuffles took twice the work).
  ALWAYS_INLINE static V BroadcastLane3(V a) {
    const __m128i lane3 = _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(a, _mm256_broadcastsi128_si256(lane3));
  }
};

}  // namespace

extern const SpanKernels kAvx2Kernels = SimdKernels<Avx2>::kKernels;

}  // namespace platform::video::raster
