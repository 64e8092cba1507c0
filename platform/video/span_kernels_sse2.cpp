// The row kernels in SSE2, which every x86-64 processor runs.
#include <emmintrin.h>

#include "platform/video/span_kernels_simd.h"

namespace platform::video::raster {
namespace {

// The operation set that SimdKernels is built on for SSE2. One 128-bit vector holds four 32-bit
// pixels, or two pixels once they are widened to 64 bits.
struct Sse2 {
  using V = __m128i;
  static constexpr int kPixels = 4;
  // MoveMask gives one bit per byte of the 16-byte vector, so a vector whose lanes are all set
  // reads 0xFFFF.
  static constexpr int kAllBits = 0xFFFF;
  static constexpr const char* kName = "SSE2";
  // SSE2 has no masked loads or stores and no gather instruction, so both flags stay off and
  // GatherWide is built from single loads.
  static constexpr bool kMasked = false;
  static constexpr bool kGathers = false;
  // Unaligned load, so p needs no 16-byte alignment.
  ALWAYS_INLINE static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  ALWAYS_INLINE static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  // Widened pixels (one 64-bit lane each) in the order Low and High of SimdKernels give them: pixels 0, 1 and 2, 3.
  ALWAYS_INLINE static void StoreWide(uint64_t* p, V low, V high) {
    _mm_storeu_si128(reinterpret_cast<V*>(p), low);
    // Each vector holds two 64-bit widened pixels, so the second half starts two entries further
    // on.
    _mm_storeu_si128(reinterpret_cast<V*>(p + 2), high);
  }
  ALWAYS_INLINE static void LoadWide(const uint64_t* p, V* low, V* high) {
    *low = _mm_loadu_si128(reinterpret_cast<const V*>(p));
    *high = _mm_loadu_si128(reinterpret_cast<const V*>(p + 2));
  }
  ALWAYS_INLINE static void GatherWide(const uint64_t* table, const int* at, V* low, V* high) {
    // Loads one 8-byte entry into the low half and zeroes the high half; unpacklo then joins two
    // such low halves into one vector.
    auto one = [table](int i) { return _mm_loadl_epi64(reinterpret_cast<const V*>(table + i)); };
    *low = _mm_unpacklo_epi64(one(at[0]), one(at[1]));
    *high = _mm_unpacklo_epi64(one(at[2]), one(at[3]));
  }
  // Columns at[k] and at[k] + 1 of each pixel, one load each, in GatherWide's order.
  ALWAYS_INLINE static void GatherPairs(const uint64_t* table, const int* at, V* leftLow, V* leftHigh, V* rightLow,
                                        V* rightHigh) {
    // Reads 16 bytes at table + i, so the entry at i + 1 must also be readable.
    auto pair = [table](int i) { return _mm_loadu_si128(reinterpret_cast<const V*>(table + i)); };
    V p0 = pair(at[0]), p1 = pair(at[1]), p2 = pair(at[2]), p3 = pair(at[3]);
    *leftLow = _mm_unpacklo_epi64(p0, p1), *rightLow = _mm_unpackhi_epi64(p0, p1);
    *leftHigh = _mm_unpacklo_epi64(p2, p3), *rightHigh = _mm_unpackhi_epi64(p2, p3);
  }
  // Sets without a permute over two vectors always gather.
  ALWAYS_INLINE static bool PickNear(const uint32_t*, const int*, const int*, V*, V*) { return false; }
  ALWAYS_INLINE static V Zero() { return _mm_setzero_si128(); }
  // v is cut to 16 bits.
  ALWAYS_INLINE static V Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
  ALWAYS_INLINE static V Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  ALWAYS_INLINE static V UnpackLow8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  ALWAYS_INLINE static V UnpackHigh8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  // Signed 16-bit values saturate into unsigned bytes: -5 becomes 0 and 300 becomes 255.
  ALWAYS_INLINE static V Pack16(V a, V b) { return _mm_packus_epi16(a, b); }
  ALWAYS_INLINE static V UnpackLow16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  ALWAYS_INLINE static V UnpackHigh16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  // Multiplies signed 16-bit pairs, then adds each two neighbouring products into one 32-bit lane.
  ALWAYS_INLINE static V MulAddPairs16(V a, V b) { return _mm_madd_epi16(a, b); }
  ALWAYS_INLINE static V PackSigned32(V a, V b) { return _mm_packs_epi32(a, b); }
  ALWAYS_INLINE static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  ALWAYS_INLINE static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  ALWAYS_INLINE static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  ALWAYS_INLINE static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
  // Keeps the high 16 bits of the unsigned product: 0x8000 × 512 = 0x1000000 gives 0x100.
  ALWAYS_INLINE static V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
  ALWAYS_INLINE static V Shr16(V a, int n) { return _mm_srli_epi16(a, n); }
  ALWAYS_INLINE static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
  ALWAYS_INLINE static V Shr32(V a, int n) { return _mm_srli_epi32(a, n); }
  ALWAYS_INLINE static V And(V a, V b) { return _mm_and_si128(a, b); }
  ALWAYS_INLINE static V Or(V a, V b) { return _mm_or_si128(a, b); }
  ALWAYS_INLINE static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
  // The comparison is signed.
  ALWAYS_INLINE static V GreaterThan32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
  ALWAYS_INLINE static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
  ALWAYS_INLINE static V AddSaturate8(V a, V b) { return _mm_adds_epu8(a, b); }
  ALWAYS_INLINE static int MoveMask(V a) { return _mm_movemask_epi8(a); }
  // Shuffle 0xFF copies word 3 into words 0–3 and word 7 into words 4–7, one word per 64-bit half.
  ALWAYS_INLINE static V BroadcastLane3(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
};

}  // namespace

// Gives the shared kernel table, built over Sse2, external linkage.
extern const SpanKernels kSse2Kernels = SimdKernels<Sse2>::kKernels;

}  // namespace platform::video::raster
