// The axis-aligned quad fast path: a rectangle whose texture coordinates follow the axes, drawn row by row with
// each column's and each row's texels worked out once.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/video/across_rows.h"
#include "platform/video/raster.h"
#include "platform/video/raster_shader.h"

namespace platform::video::raster {

namespace {

// Where the pixels along one axis of an axis-aligned quad sample: the addressed texel before the sample, the one
// after it and the weight of the one after (8 bits, in every byte); point sampling takes only the first. Texels are
// counted from first, the lowest one any pixel reads; last is the highest. Kept from one quad to the next, so that
// their storage is reused.
struct AxisTaps {
  std::vector<int> before, after;
  std::vector<uint32_t> weight;
  int first = 0, last = 0;
  // One weight for all, before[k] = before[0] + k and, where that weight is not 0, after[k] = before[k] + 1: the
  // taps read consecutive texels.
  bool contiguous = true;
  bool ascending = true;  // neither before nor after ever goes back

  void Set(TexelStep t, int n, int size, uint32_t mode, bool linear) {
    before.resize(n), after.resize(n), weight.assign(n, 0);
    for (int k = 0; k < n; ++k, t.Next()) {
      int64_t at = t.Current();
      if (linear) {
        weight[k] = static_cast<uint32_t>(at & 255) * 0x01010101u;
        at >>= 8;
      }
      before[k] = Address(at, size, mode);
      after[k] = Address(at + 1, size, mode);
    }
    Settle();
  }

  // Leaves out the first lead and the last trail pixels (at least one stays).
  void Trim(int lead, int trail) {
    if (lead == 0 && trail == 0) return;
    for (std::vector<int>* taps : {&before, &after}) {
      for (int& t : *taps) t += first;
      taps->erase(taps->end() - trail, taps->end());
      taps->erase(taps->begin(), taps->begin() + lead);
    }
    weight.erase(weight.end() - trail, weight.end());
    weight.erase(weight.begin(), weight.begin() + lead);
    Settle();
  }

  int Texels() const { return last - first + 1; }

 private:
  // Finds first, last and contiguous from taps counted from texel 0, then counts them from first.
  void Settle() {
    int n = static_cast<int>(before.size());
    first = before[0], last = before[0], contiguous = true, ascending = true;
    for (int k = 0; k < n; ++k) {
      first = std::min({first, before[k], after[k]}), last = std::max({last, before[k], after[k]});
      contiguous = contiguous && weight[k] == weight[0] && before[k] == before[0] + k &&
                   (weight[k] == 0 || after[k] == before[k] + 1);
      ascending = ascending && (k == 0 || (before[k] >= before[k - 1] && after[k] >= after[k - 1]));
    }
    for (int k = 0; k < n; ++k) before[k] -= first, after[k] -= first;
  }
};

// Bilinear samples of pixels done to done + m (m at most kSpanChunk) of a row whose pixels read the texel rows
// upper and lower (counted from columns.first) in no simple order: the four taps of each pixel gathered.
void GatherBilinear(const Shader& shader, const AxisTaps& columns, const uint32_t* upper, const uint32_t* lower,
                    uint32_t wy, int done, int m, uint32_t* colors) {
  const int *before = &columns.before[done], *after = &columns.after[done];
  const uint32_t alphaOr = shader.sampler.alphaOr;
  BilinearTaps taps;
  for (int k = 0; k < m; ++k) {
    taps.c00[k] = upper[before[k]] | alphaOr, taps.c10[k] = upper[after[k]] | alphaOr;
    taps.c01[k] = lower[before[k]] | alphaOr, taps.c11[k] = lower[after[k]] | alphaOr;
    taps.wx[k] = columns.weight[done + k];
    taps.wy[k] = wy * 0x01010101u;
  }
  shader.kernels.bilinear(taps, m, colors);
}

// Texel row y, counted as the rows' taps count, from the columns' first texel on.
const uint32_t* TexelRow(const Sampler& s, const AxisTaps& columns, const AxisTaps& rows, int y) {
  return reinterpret_cast<const uint32_t*>(s.texture->Row(y + rows.first)) + columns.first;
}

// Channel by channel the larger of a and b.
uint32_t MaxChannels(uint32_t a, uint32_t b) {
  uint32_t most = 0;
  for (int shift = 0; shift < 32; shift += 8) most |= std::max(Channel(a, shift), Channel(b, shift)) << shift;
  return most;
}

// Whether colour c, added at its own alpha, leaves every channel of the target as it was: each channel (alpha too)
// times alpha is below half of 255 and rounds to 0.
bool AddsNothing(uint32_t c) {
  uint32_t alpha = c >> 24;
  return std::max({Channel(c, 0), Channel(c, 8), Channel(c, 16), alpha}) * alpha <= 127;
}

// How many pixels at the start (lead) and at the end (trail) of an axis read only texel lines (columns or rows,
// counted from taps.first) that add nothing all together: lineMax(t) gives the largest channels of line t, and
// addsNothing judges the largest channels of a set of lines. A sample never exceeds in any channel the largest of
// the taps it weighs (a tap of weight 0, as the one after a point sample, plays no part), and combining and adding
// only grow with it, so those pixels would leave the target untouched. Pixels magnified from one texel read the
// same lines: the last two lines taken are not read again.
template <typename LineMax, typename Judge>
std::pair<int, int> QuietEnds(const AxisTaps& taps, LineMax lineMax, Judge addsNothing) {
  const int n = static_cast<int>(taps.before.size());
  auto count = [&](int from, int step, int limit) {
    uint32_t most = 0;
    int taken[2] = {-1, -1}, quiet = 0;
    for (int k = from; quiet < limit; k += step, ++quiet) {
      for (int t : {taps.before[k], (taps.weight[k] & 0xFF) ? taps.after[k] : taps.before[k]}) {
        if (t == taken[0] || t == taken[1]) continue;
        taken[1] = taken[0], taken[0] = t;
        most = MaxChannels(most, lineMax(t));
      }
      if (!addsNothing(most)) break;
    }
    return quiet;
  };
  int lead = count(0, 1, n);
  return {lead, lead == n ? 0 : count(n - 1, -1, n - lead)};
}

// The texture's line summary where a pixel blended at alpha 0 leaves the target as it was, or null: an added or
// alpha-blended, texture-times-diffuse rectangle whose texture is not the target itself (the drawing would change
// the texels it reads).
std::shared_ptr<const LineSummary> QuietLines(const Shader& shader) {
  const Sampler& s = shader.sampler;
  if ((shader.blendKind != BlendKind::kAdditive && shader.blendKind != BlendKind::kAlpha) ||
      shader.combine != CombineKind::kTextureTimesDiffuse || s.texture == shader.p.target)
    return nullptr;
  return s.texture->Lines();
}

// Leaves out the rows and columns at the edges of the rectangle whose pixels would leave the target as it is (a
// glow's faint rim under a dim tint, a picture's clear margins), so that they are neither drawn nor counted as
// touched. The texture's line maxima stand for the lines in use: the largest over a whole row or column is at least
// that over the part read. False when no pixel is left.
bool TrimQuietEdges(const Shader& shader, const LineSummary& lines, AxisTaps* columns, AxisTaps* rows,
                    uint32_t diffuse, uint32_t specular, int* x0, int* x1, int* y0, int* y1) {
  const Sampler& s = shader.sampler;
  const int width = *x1 - *x0 + 1, height = *y1 - *y0 + 1;
  const bool added = shader.blendKind == BlendKind::kAdditive;
  auto addsNothing = [&](uint32_t most) {
    uint32_t c = shader.Combine(most | s.alphaOr, diffuse);
    // Blended at alpha 0, a pixel leaves the target as it was (the specular colour touches no alpha).
    if (!added) return c >> 24 == 0;
    return AddsNothing(shader.p.specular ? AddSaturateRgb(c, specular) : c);
  };
  auto [left, right] = QuietEnds(*columns, [&](int x) { return lines.columnMaxima[x + columns->first]; }, addsNothing);
  if (left == width) return false;
  columns->Trim(left, right);
  *x0 += left, *x1 -= right;
  auto [top, bottom] = QuietEnds(*rows, [&](int y) { return lines.rowMaxima[y + rows->first]; }, addsNothing);
  if (top == height) return false;
  rows->Trim(top, bottom);
  *y0 += top, *y1 -= bottom;
  return true;
}

// The pixels [first, last) of each row that can change the target. Texture times diffuse has alpha 0 where the
// texel has, and blending or adding at alpha 0 leaves the target as it was: a pixel whose taps read only texels of
// alpha 0 in both its texel rows changes nothing. The pixels at the ends of a row that do are left out.
class LitPixels {
 public:
  // lines null (or a texture without alpha): every pixel of every row.
  LitPixels(const LineSummary* lines, const Sampler& s, const AxisTaps& columns, const AxisTaps& rows)
      : lines_(s.alphaOr ? nullptr : lines), columns_(columns), rows_(rows) {}

  // For the pixel row that reads texel rows upper and lower (counted from the rows' first texel).
  std::pair<int, int> Of(int upper, int lower) const {
    const int n = static_cast<int>(columns_.before.size());
    if (!lines_) return {0, n};
    LineSummary::Span a = lines_->alphaSpans[upper + rows_.first], b = lines_->alphaSpans[lower + rows_.first];
    if (a.first == a.last) a = b;
    if (b.first == b.last) b = a;
    if (a.first == a.last) return {0, 0};
    // The texels of alpha not 0 lie within [from, to), counted from the columns' first texel.
    const int from = std::min(a.first, b.first) - columns_.first, to = std::max(a.last, b.last) - columns_.first;
    if (columns_.contiguous) {
      // Pixel k reads texel before[0] + k, and the one after it where the weight is not 0.
      const int reach = (columns_.weight[0] & 0xFF) ? 1 : 0;
      const int first = std::clamp(from - columns_.before[0] - reach, 0, n);
      return {first, std::clamp(to - columns_.before[0], first, n)};
    }
    auto lit = [&](int k) {
      int before = columns_.before[k], after = (columns_.weight[k] & 0xFF) ? columns_.after[k] : before;
      return (before >= from && before < to) || (after >= from && after < to);
    };
    int first = 0, last = n;
    if (columns_.ascending) {
      // Before the first pixel whose after reaches from, and from the first whose before reaches to, none reads one.
      first = static_cast<int>(std::lower_bound(columns_.after.begin(), columns_.after.end(), from) -
                               columns_.after.begin());
      last = static_cast<int>(std::lower_bound(columns_.before.begin(), columns_.before.end(), to) -
                              columns_.before.begin());
    }
    while (first < last && !lit(first)) ++first;
    while (last > first && !lit(last - 1)) --last;
    return {first, std::max(first, last)};
  }

 private:
  const LineSummary* lines_;
  const AxisTaps& columns_;
  const AxisTaps& rows_;
};

// A picture magnified both ways, rows y0.. of width n from x0: each texel row in use blended across once, each pixel
// row blended down from two of them and tinted.
void DrawMagnifiedSpans(const Shader& shader, const AxisTaps& columns, const AxisTaps& rows, const LitPixels& lit,
                        int x0, int y0, int n, uint32_t tint, uint32_t untinted, uint32_t specular) {
  const Sampler& s = shader.sampler;
  thread_local AcrossRows across;
  across.Reset(n);
  auto blendAcross = [&](int row, uint64_t* into) {
    shader.kernels.blendRowAcross(TexelRow(s, columns, rows, row), columns.before.data(), columns.after.data(),
                                  columns.weight.data(), n, s.alphaOr, into);
  };
  uint32_t colors[kSpanChunk];
  for (int j = 0; j < static_cast<int>(rows.before.size()); ++j) {
    uint32_t wy = rows.weight[j] & 0xFF;
    auto [first, last] = lit.Of(rows.before[j], wy ? rows.after[j] : rows.before[j]);
    if (first == last) continue;
    uint32_t* dst = reinterpret_cast<uint32_t*>(shader.p.target->Row(y0 + j)) + x0;
    const uint64_t* upper = across.Get(rows.before[j], rows.after[j], blendAcross);
    const uint64_t* lower = wy ? across.Get(rows.after[j], rows.before[j], blendAcross) : upper;
    for (int done = first; done < last; done += kSpanChunk) {
      int m = std::min(kSpanChunk, last - done);
      shader.kernels.blendRowsDown(upper + done, lower + done, m, wy, tint, colors);
      shader.CombineSpan(colors, m, untinted, specular);
      shader.spanWrite(dst + done, colors, m, 0, shader.spanAlphaRef);
    }
  }
}

// The textured rectangle x0..x1, y0..y1 through the row kernels (32-bit texture, shader.spanWrite set). Each column
// and each row works out its taps once; where the columns read consecutive texels, rows are read straight from the
// texture, and handed over as they are when no weight applies. Where they do not but read fewer texels than the
// row has pixels (a picture magnified across), each row blends those columns vertically once and its pixels only
// blend two of them across; magnified down too, the texel rows are blended across first, once each.
Rect DrawAxisAlignedSpans(const Shader& shader, TexelStep tu, TexelStep tv, int x0, int x1, int y0, int y1,
                          uint32_t diffuse, uint32_t specular) {
  const Sampler& s = shader.sampler;
  const uint32_t alphaOr = s.alphaOr;
  thread_local AxisTaps columns, rows;
  columns.Set(tu, x1 - x0 + 1, s.width, s.addressU, s.linear);
  rows.Set(tv, y1 - y0 + 1, s.height, s.addressV, s.linear);
  std::shared_ptr<const LineSummary> lines = QuietLines(shader);
  if (lines && !TrimQuietEdges(shader, *lines, &columns, &rows, diffuse, specular, &x0, &x1, &y0, &y1)) return {};
  const Rect drawn{x0, y0, x1 + 1, y1 + 1};
  const LitPixels lit(lines.get(), s, columns, rows);
  int n = x1 - x0 + 1;
  const bool magnifiedAcross = !columns.contiguous && s.linear && columns.Texels() < n;
  // Blending across tints by the diffuse colour itself where the colour is texture times diffuse.
  bool tints = shader.combine == CombineKind::kTextureTimesDiffuse;
  uint32_t tint = tints ? diffuse : kWhite, untinted = tints ? kWhite : diffuse;
  if (magnifiedAcross && rows.Texels() < y1 - y0 + 1) {
    DrawMagnifiedSpans(shader, columns, rows, lit, x0, y0, n, tint, untinted, specular);
    return drawn;
  }
  thread_local std::vector<uint64_t> blended;
  blended.resize(magnifiedAcross ? columns.Texels() : 0);
  uint32_t colors[kSpanChunk];
  for (int j = 0; j <= y1 - y0; ++j) {
    uint32_t wy = rows.weight[j] & 0xFF;
    auto [first, last] = lit.Of(rows.before[j], wy ? rows.after[j] : rows.before[j]);
    if (first == last) continue;
    uint32_t* dst = reinterpret_cast<uint32_t*>(shader.p.target->Row(y0 + j)) + x0;
    const uint32_t* upper = TexelRow(s, columns, rows, rows.before[j]);
    const uint32_t* lower = TexelRow(s, columns, rows, wy ? rows.after[j] : rows.before[j]);
    if (columns.contiguous) {
      uint32_t wx = columns.weight[0] & 0xFF;
      upper += columns.before[0], lower += columns.before[0];
      if (wx == 0 && wy == 0) {
        shader.WriteSpan(dst + first, upper + first, last - first, alphaOr, diffuse, specular);
        continue;
      }
      for (int done = first; done < last; done += kSpanChunk) {
        int m = std::min(kSpanChunk, last - done);
        shader.kernels.bilinearRows(upper + done, lower + done, m, wx, wy, alphaOr, colors);
        shader.CombineSpan(colors, m, diffuse, specular);
        shader.spanWrite(dst + done, colors, m, 0, shader.spanAlphaRef);
      }
      continue;
    }
    if (!blended.empty()) shader.kernels.blendColumns(upper, lower, columns.Texels(), wy, alphaOr, blended.data());
    for (int done = first; done < last; done += kSpanChunk) {
      int m = std::min(kSpanChunk, last - done);
      const int *before = &columns.before[done], *after = &columns.after[done];
      if (!s.linear) {
        for (int k = 0; k < m; ++k) colors[k] = upper[before[k]];
        shader.WriteSpan(dst + done, colors, m, alphaOr, diffuse, specular);
        continue;
      }
      if (blended.empty()) {
        GatherBilinear(shader, columns, upper, lower, wy, done, m, colors);
        shader.CombineSpan(colors, m, diffuse, specular);
      } else {
        shader.kernels.blendAcross(blended.data(), before, after, &columns.weight[done], m, tint, colors);
        shader.CombineSpan(colors, m, untinted, specular);
      }
      shader.spanWrite(dst + done, colors, m, 0, shader.spanAlphaRef);
    }
  }
  return drawn;
}

}  // namespace

bool DrawAxisAlignedQuad(const Pipeline& p, const ScreenVertex corners[4], Rect* touched) {
  if (p.depth || p.cullMode != cull::kNone) return false;
  const ScreenVertex* v[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
  float left = v[0]->x, right = v[0]->x, top = v[0]->y, bottom = v[0]->y;
  for (auto* c : v) {
    if (!Usable(c->x) || !Usable(c->y)) return false;
    left = std::min(left, c->x), right = std::max(right, c->x);
    top = std::min(top, c->y), bottom = std::max(bottom, c->y);
  }
  if (!(left < right && top < bottom) || !UniformColor(v, 4, p.specular)) return false;
  // Each corner of the rectangle exactly once; u follows x only, v follows y only.
  const ScreenVertex* at[2][2] = {};
  for (auto* c : v) {
    bool isLeft = c->x == left, isTop = c->y == top;
    if ((!isLeft && c->x != right) || (!isTop && c->y != bottom) || at[isLeft][isTop]) return false;
    at[isLeft][isTop] = c;
  }
  const ScreenVertex *tl = at[1][1], *tr = at[0][1], *bl = at[1][0], *br = at[0][0];
  if (tl->u != bl->u || tr->u != br->u || tl->v != tr->v || bl->v != br->v) return false;

  int64_t i0 = std::max<int64_t>(CeilDiv(Fixed(left), kSubpixels), p.scissor.left);
  int64_t i1 = std::min<int64_t>(CeilDiv(Fixed(right), kSubpixels) - 1, p.scissor.right - 1);
  int64_t j0 = std::max<int64_t>(CeilDiv(Fixed(top), kSubpixels), p.scissor.top);
  int64_t j1 = std::min<int64_t>(CeilDiv(Fixed(bottom), kSubpixels) - 1, p.scissor.bottom - 1);
  if (i0 > i1 || j0 > j1) return true;

  double dudx = (tr->u - tl->u) / (static_cast<double>(right) - left);
  double dvdy = (bl->v - tl->v) / (static_cast<double>(bottom) - top);
  double u0 = tl->u + (i0 - static_cast<double>(left)) * dudx;
  double v0 = tl->v + (j0 - static_cast<double>(top)) * dvdy;
  double rho = p.texture ? std::max(std::fabs(dudx) * p.texture->Width(), std::fabs(dvdy) * p.texture->Height()) : 0;
  Shader shader(p, rho);
  uint32_t diffuse = v[0]->diffuse;
  Rect drawn{static_cast<int>(i0), static_cast<int>(j0), static_cast<int>(i1) + 1, static_cast<int>(j1) + 1};
  auto finish = [&](uint32_t color) __attribute__((always_inline)) { return p.specular ? AddSaturateRgb(color, v[0]->specular) : color; };

  if (!shader.textured) {
    uint32_t color = finish(shader.Combine(kWhite, diffuse));
    for (int64_t j = j0; j <= j1; ++j) shader.FillRun(static_cast<int>(j), static_cast<int>(i0), static_cast<int>(i1), color);
  } else {
    const Sampler& s = shader.sampler;
    TexelStep tu(u0, dudx, s.width, s.linear), tv(v0, dvdy, s.height, s.linear);
    if (shader.spanWrite && s.direct32) {
      drawn = DrawAxisAlignedSpans(shader, tu, tv, drawn.left, drawn.right - 1, drawn.top, drawn.bottom - 1, diffuse,
                                   v[0]->specular);
    } else {
      for (int64_t j = j0; j <= j1; ++j, tv.Next()) {
        int y = static_cast<int>(j);
        TexelStep rowU = tu;
        int64_t rowV = tv.Current();
        shader.WriteRow(p.target->Row(y), y, static_cast<int>(i0), static_cast<int>(i1),
                        [&](int) __attribute__((always_inline)) {
                          uint32_t texel = s.SampleAt(rowU.Current(), rowV);
                          rowU.Next();
                          return finish(shader.Combine(texel, diffuse));
                        });
      }
    }
  }
  *touched = Union(*touched, drawn);
  return true;
}

}  // namespace platform::video::raster
