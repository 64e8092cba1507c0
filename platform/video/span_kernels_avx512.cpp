// The row kernels in AVX-512 (F and BW); this file is compiled for processors that have them and only called on them.
#include <immintrin.h>

#include <algorithm>

#include "platform/video/span_kernels_simd.h"

namespace platform::video::raster {
namespace {

struct Avx512 {
  using V = __m512i;
  static constexpr int kPixels = 16;
  // MoveMask gives a bit per 32-bit lane (every caller tests lanes whose bits are all set or all clear).
  static constexpr int kAllBits = 0xFFFF;
  static constexpr const char* kName = "AVX-512";
  static constexpr bool kMasked = true;
  static constexpr bool kGathers = true;
  ALWAYS_INLINE static V Load(const uint32_t* p) { return _mm512_loadu_si512(p); }
  ALWAYS_INLINE static void Store(uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
  // The first count (up to 16) pixels; the others are taken from rest and not touched in memory.
  ALWAYS_INLINE static __mmask16 First(int count) { return static_cast<__mmask16>((1u << count) - 1); }
  ALWAYS_INLINE static V LoadFirst(const uint32_t* p, int count, V rest) {
    return _mm512_mask_loadu_epi32(rest, First(count), p);
  }
  ALWAYS_INLINE static void StoreFirst(uint32_t* p, V v, int count) { _mm512_mask_storeu_epi32(p, First(count), v); }
  // Widened pixels (one 64-bit lane each) in the order Low and High of SimdKernels give them, the unpacks working
  // within each 128-bit quarter: pixels 0, 1, 4, 5, 8, 9, 12, 13 and 2, 3, 6, 7, 10, 11, 14, 15.
  ALWAYS_INLINE static void StoreWide(uint64_t* p, V low, V high) { StoreWideFirst(p, low, high, kPixels); }
  ALWAYS_INLINE static void StoreWideFirst(uint64_t* p, V low, V high, int count) {
    const V first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    const __mmask16 mask = First(count);
    _mm512_mask_storeu_epi64(p, static_cast<__mmask8>(mask), _mm512_permutex2var_epi64(low, first, high));
    _mm512_mask_storeu_epi64(p + 8, static_cast<__mmask8>(mask >> 8), _mm512_permutex2var_epi64(low, second, high));
  }
  // StoreWide's inverse; pixels from count on read as 0.
  ALWAYS_INLINE static void LoadWide(const uint64_t* p, V* low, V* high) { LoadWideFirst(p, low, high, kPixels); }
  ALWAYS_INLINE static void LoadWideFirst(const uint64_t* p, V* low, V* high, int count) {
    const __mmask16 mask = First(count);
    V first = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(mask), p);
    V second = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(mask >> 8), p + 8);
    *low = _mm512_permutex2var_epi64(first, _mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13), second);
    *high = _mm512_permutex2var_epi64(first, _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15), second);
  }
  ALWAYS_INLINE static void GatherWide(const uint64_t* table, const int* at, V* low, V* high) {
    auto wide = [table](int i) { return static_cast<long long>(table[i]); };
    *low = _mm512_setr_epi64(wide(at[0]), wide(at[1]), wide(at[4]), wide(at[5]), wide(at[8]), wide(at[9]),
                             wide(at[12]), wide(at[13]));
    *high = _mm512_setr_epi64(wide(at[2]), wide(at[3]), wide(at[6]), wide(at[7]), wide(at[10]), wide(at[11]),
                              wide(at[14]), wide(at[15]));
  }
  // Columns at[k] and at[k] + 1 of each pixel, one 128-bit load each, in GatherWide's order.
  ALWAYS_INLINE static void GatherPairs(const uint64_t* table, const int* at, V* leftLow, V* leftHigh, V* rightLow,
                                        V* rightHigh) {
    auto half = [table](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + i)); };
    auto quarters = [&half](const int* first) {
      __m256i lower = _mm256_inserti128_si256(_mm256_castsi128_si256(half(first[0])), half(first[4]), 1);
      __m256i upper = _mm256_inserti128_si256(_mm256_castsi128_si256(half(first[8])), half(first[12]), 1);
      return _mm512_inserti64x4(_mm512_castsi256_si512(lower), upper, 1);
    };
    V q0 = quarters(at), q1 = quarters(at + 1), q2 = quarters(at + 2), q3 = quarters(at + 3);
    *leftLow = _mm512_unpacklo_epi64(q0, q1), *rightLow = _mm512_unpackhi_epi64(q0, q1);
    *leftHigh = _mm512_unpacklo_epi64(q2, q3), *rightHigh = _mm512_unpackhi_epi64(q2, q3);
  }
  // Texels row[lefts[k]] and row[rights[k]] where all lie within 32 texels from row[lefts[0]], as in a magnified
  // row: the texels from there to the last pixel's in up to two masked loads (none read past it), picked by a
  // permute each. False, nothing read, where they do not.
  ALWAYS_INLINE static bool PickNear(const uint32_t* row, const int* lefts, const int* rights, V* before, V* after) {
    const int first = lefts[0], span = std::max(lefts[kPixels - 1], rights[kPixels - 1]) - first;
    if (span < 0 || span >= 2 * kPixels) return false;
    const V from = Set32(static_cast<uint32_t>(first)), limit = Set32(static_cast<uint32_t>(span));
    V fromLeft = _mm512_sub_epi32(_mm512_loadu_si512(lefts), from);
    V fromRight = _mm512_sub_epi32(_mm512_loadu_si512(rights), from);
    if ((_mm512_cmple_epu32_mask(fromLeft, limit) & _mm512_cmple_epu32_mask(fromRight, limit)) != kAllBits)
      return false;
    const uint32_t read = (2u << span) - 1;  // texels first to first + span
    V low = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(read), row + first);
    V high = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(read >> 16), row + first + kPixels);
    *before = _mm512_permutex2var_epi32(low, fromLeft, high);
    *after = _mm512_permutex2var_epi32(low, fromRight, high);
    return true;
  }
  ALWAYS_INLINE static V Zero() { return _mm512_setzero_si512(); }
  ALWAYS_INLINE static V Set16(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
  ALWAYS_INLINE static V Set32(uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
  ALWAYS_INLINE static V UnpackLow8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
  ALWAYS_INLINE static V UnpackHigh8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
  ALWAYS_INLINE static V Pack16(V a, V b) { return _mm512_packus_epi16(a, b); }
  ALWAYS_INLINE static V UnpackLow16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
  ALWAYS_INLINE static V UnpackHigh16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
  ALWAYS_INLINE static V MulAddPairs16(V a, V b) { return _mm512_madd_epi16(a, b); }
  ALWAYS_INLINE static V PackSigned32(V a, V b) { return _mm512_packs_epi32(a, b); }
  ALWAYS_INLINE static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
  ALWAYS_INLINE static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
  ALWAYS_INLINE static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
  ALWAYS_INLINE static V Mul16(V a, V b) { return _mm512_mullo_epi16(a, b); }
  ALWAYS_INLINE static V MulHigh16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
  ALWAYS_INLINE static V Shr16(V a, int n) { return _mm512_srli_epi16(a, static_cast<unsigned>(n)); }
  ALWAYS_INLINE static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
  ALWAYS_INLINE static V Mul32(V a, V b) { return _mm512_mullo_epi32(a, b); }
  ALWAYS_INLINE static V Gather32(const int* base, V at) { return _mm512_i32gather_epi32(at, base, 4); }
  ALWAYS_INLINE static V GatherFirst(const int* base, V at, int count) {
    return _mm512_mask_i32gather_epi32(Zero(), First(count), at, base, 4);
  }
  ALWAYS_INLINE static V Shr32(V a, int n) { return _mm512_srli_epi32(a, static_cast<unsigned>(n)); }
  ALWAYS_INLINE static V And(V a, V b) { return _mm512_and_si512(a, b); }
  ALWAYS_INLINE static V Or(V a, V b) { return _mm512_or_si512(a, b); }
  ALWAYS_INLINE static V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }
  // Comparisons give masks here; the interface takes them as lanes of all bits set or clear.
  ALWAYS_INLINE static V Lanes(__mmask16 m) { return _mm512_maskz_set1_epi32(m, -1); }
  ALWAYS_INLINE static V GreaterThan32(V a, V b) { return Lanes(_mm512_cmpgt_epi32_mask(a, b)); }
  ALWAYS_INLINE static V Equal32(V a, V b) { return Lanes(_mm512_cmpeq_epi32_mask(a, b)); }
  ALWAYS_INLINE static V AddSaturate8(V a, V b) { return _mm512_adds_epu8(a, b); }
  ALWAYS_INLINE static int MoveMask(V a) { return _mm512_test_epi32_mask(a, a); }
  // Each pixel's lane 3 in all four of its lanes, in one byte shuffle (two word shuffles took twice the work).
  ALWAYS_INLINE static V BroadcastLane3(V a) {
    const __m128i lane3 = _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm512_shuffle_epi8(a, _mm512_broadcast_i32x4(lane3));
  }
};

}  // namespace

extern const SpanKernels kAvx512Kernels = SimdKernels<Avx512>::kKernels;

}  // namespace platform::video::raster
