/*
 * Holds the plain C++ row kernels and picks which kernel table the rasteriser uses. The scalar
 * loops use pixel_math.h one pixel at a time and fill kScalarKernels. On x86-64 the SSE2, AVX2 and
 * AVX-512 tables are defined in their own files. ProcessorRuns says whether a level can run,
 * KernelsOf maps a level to its table, and BestKernels combines them once and caches the result.
 */
#include "platform/video/span_kernels.h"

#include "platform/video/pixel_math.h"

namespace platform::video::raster {

#if defined(__x86_64__)
extern const SpanKernels kSse2Kernels;
extern const SpanKernels kAvx2Kernels;
extern const SpanKernels kAvx512Kernels;
#endif

// Coordinates are 16.16 fixed point in int64_t, so adding du and dv over a long run cannot
// overflow 32 bits. In linear mode the integer part carries 8 more fractional bits: u = 0x28000
// gives tx = 640, left = 2 and weight 128, which is halfway between texels 2 and 3.
void SampleAffineRun(const AffineRun& run, int n, uint32_t* out) {
  // The pitch is in bytes, so the row offset is added to the byte pointer before the cast to
  // 32-bit texels.
  auto texel = [&](int64_t x, int64_t y) { return reinterpret_cast<const uint32_t*>(run.texels + y * run.pitch)[x]; };
  int64_t u = run.u, v = run.v;
  for (int k = 0; k < n; ++k, u += run.du, v += run.dv) {
    int64_t tx = u >> 16, ty = v >> 16;
    if (!run.linear) {
      out[k] = texel(tx, ty) | run.orMask;
      continue;
    }
    // Texels at left + 1 and top + 1 are read even when their weight is 0, so the run must keep
    // them inside the texture.
    int64_t left = tx >> 8, top = ty >> 8;
    out[k] = Bilinear(texel(left, top) | run.orMask, texel(left + 1, top) | run.orMask,
                      texel(left, top + 1) | run.orMask, texel(left + 1, top + 1) | run.orMask,
                      static_cast<uint32_t>(tx & 255), static_cast<uint32_t>(ty & 255));
  }
}

namespace {

void BilinearRow(const BilinearTaps& t, int n, uint32_t* out) {
  for (int k = 0; k < n; ++k) out[k] = Bilinear(t.c00[k], t.c10[k], t.c01[k], t.c11[k], t.wx[k] & 0xFF, t.wy[k] & 0xFF);
}

void BilinearRows(const uint32_t* upper, const uint32_t* lower, int n, uint32_t wx, uint32_t wy, uint32_t orMask,
                  uint32_t* out) {
  // With wx 0 the right texel is the same as the left one, so column k + 1 is never read and a row
  // needs only n texels.
  int right = wx ? 1 : 0;
  for (int k = 0; k < n; ++k)
    out[k] =
        Bilinear(upper[k] | orMask, upper[k + right] | orMask, lower[k] | orMask, lower[k + right] | orMask, wx, wy);
}

void BlendColumns(const uint32_t* upper, const uint32_t* lower, int n, uint32_t wy, uint32_t orMask,
                  uint64_t* columns) {
  for (int k = 0; k < n; ++k) columns[k] = BlendVertical(upper[k] | orMask, lower[k] | orMask, wy);
}

void BlendAcross(const uint64_t* columns, const int* left, const int* right, const uint32_t* weights, int n,
                 uint32_t tint, uint32_t* out) {
  for (int k = 0; k < n; ++k)
    out[k] = Modulate(BlendHorizontal(columns[left[k]], columns[right[k]], weights[k] & 0xFF), tint);
}

void BlendAcrossNext(const uint64_t* columns, const int* left, const uint32_t* weights, int n, uint32_t tint,
                     uint32_t* out) {
  for (int k = 0; k < n; ++k)
    out[k] = Modulate(BlendHorizontal(columns[left[k]], columns[left[k] + 1], weights[k] & 0xFF), tint);
}

void BlendRowAcross(const uint32_t* row, const int* left, const int* right, const uint32_t* weights, int n,
                    uint32_t orMask, uint64_t* across) {
  for (int k = 0; k < n; ++k)
    across[k] = BlendVertical(row[left[k]] | orMask, row[right[k]] | orMask, weights[k] & 0xFF);
}

void BlendRowsDown(const uint64_t* upper, const uint64_t* lower, int n, uint32_t wy, uint32_t tint, uint32_t* out) {
  for (int k = 0; k < n; ++k) out[k] = Modulate(BlendHorizontal(upper[k], lower[k], wy), tint);
}

void ModulateRow(uint32_t* colors, int n, uint32_t color) {
  for (int k = 0; k < n; ++k) colors[k] = Modulate(colors[k], color);
}

// Ignores the destination, so WriteRow<Replace> copies each source pixel that passes the alpha
// test.
uint32_t Replace(uint32_t src, uint32_t) { return src; }

template <uint32_t (*Blend)(uint32_t, uint32_t)>
void WriteRow(uint32_t* dst, const uint32_t* src, int n, uint32_t orMask, uint32_t ref) {
  for (int k = 0; k < n; ++k) {
    uint32_t s = src[k] | orMask;
    // The alpha test runs after orMask. An orMask of 0xFF000000 makes every alpha 255, and a ref
    // of 0 passes every pixel.
    if ((s >> 24) >= ref) dst[k] = Blend(s, dst[k]);
  }
}

// Entries must follow SpanKernels' field order, and write is indexed by SpanBlend: kReplace,
// kAlpha, kAdditive.
constexpr SpanKernels kScalarKernels = {"scalar",        BilinearRow,     BilinearRows,    BlendColumns,
                                        BlendAcross,     BlendAcrossNext, BlendRowAcross,  BlendRowsDown,
                                        SampleAffineRun, ModulateRow,
                                        {WriteRow<Replace>, WriteRow<BlendAlpha>, WriteRow<BlendAdditive>}};

}  // namespace

// On x86-64, SSE2 and scalar always report true, since SSE2 is part of the x86-64 baseline. On
// other targets only scalar runs.
bool ProcessorRuns(SimdLevel level) {
#if defined(__x86_64__)
  // These also ask whether the operating system saves the wider registers.
  if (level == SimdLevel::kAvx512) return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if (level == SimdLevel::kAvx2) return __builtin_cpu_supports("avx2");
  return true;
#else
  return level == SimdLevel::kScalar;
#endif
}

// Does not check ProcessorRuns itself, and any level without its own table falls back to scalar.
const SpanKernels& KernelsOf(SimdLevel level) {
#if defined(__x86_64__)
  if (level == SimdLevel::kAvx512) return kAvx512Kernels;
  if (level == SimdLevel::kAvx2) return kAvx2Kernels;
  if (level == SimdLevel::kSse2) return kSse2Kernels;
#endif
  return kScalarKernels;
}

const SpanKernels& BestKernels() {
  // A function-local static is initialised once, with thread-safe initialisation, so feature
  // detection runs only on the first call. Levels are tried from widest to narrowest.
  static const SpanKernels& best = KernelsOf(ProcessorRuns(SimdLevel::kAvx512) ? SimdLevel::kAvx512
                                             : ProcessorRuns(SimdLevel::kAvx2) ? SimdLevel::kAvx2
                                             : ProcessorRuns(SimdLevel::kSse2) ? SimdLevel::kSse2
                                                                               : SimdLevel::kScalar);
  return best;
}

}  // namespace platform::video::raster
