/*
 * Builds the benchmark's source pictures from closed-form patterns and the draw lists for each
 * frame number, so every renderer gets identical pixels and identical draws. SoftPicture samples
 * an opacity function at pixel centres mapped to -1..1, producing white pictures with shaped
 * alpha. The draw-list functions derive each position, size and angle from the frame number with
 * modular arithmetic. SpriteCorners turns a draw into its four screen corners.
 */
#include "bench/rasteriser/reference_frame.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// A white size x size picture whose alpha is 255 times opacity(dx, dy), dx and dy running -1 to 1 across it.
template <typename Opacity>
Picture SoftPicture(int size, Opacity opacity) {
  Picture p{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres, not edges: with size 8, x = 0 gives -0.875 and x = 7 gives 0.875, so the
      // picture is symmetric about its middle.
      float dx = (x + 0.5f) * 2 / size - 1, dy = (y + 0.5f) * 2 / size - 1;
      // Clamping keeps alpha within 0..255, so it fits the top byte after the shift.
      auto alpha = static_cast<uint32_t>(255 * std::clamp(opacity(dx, dy), 0.0f, 1.0f));
      p.pixels[static_cast<size_t>(y) * size + x] = alpha << 24 | 0xFFFFFF;
    }
  return p;
}

}  // namespace

Pictures MakePictures() {
  Pictures p;
  p.background = {kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight)};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      p.background.pixels[static_cast<size_t>(y) * kWidth + x] =
          0xFF000000 | (x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF);
  p.sprite = {kSpriteSize, kSpriteSize, std::vector<uint32_t>(kSpriteSize * kSpriteSize)};
  for (int y = 0; y < kSpriteSize; ++y)
    for (int x = 0; x < kSpriteSize; ++x) {
      float d = std::hypot(x + 0.5f - kSpriteSize / 2, y + 0.5f - kSpriteSize / 2);
      uint32_t alpha = d < 60 ? 0xFF : d < 64 ? 0x80 : 0;
      // Each channel stays in one byte for x and y below 128: red and green reach 254, and blue's
      // lowest is 255 - 127 - 63 = 65.
      uint32_t rgb = (x * 2) << 16 | (y * 2) << 8 | (0xFF - x - y / 2);
      p.sprite.pixels[y * kSpriteSize + x] = alpha << 24 | rgb;
    }
  p.glow = {kGlowSize, kGlowSize, std::vector<uint32_t>(kGlowSize * kGlowSize)};
  for (int y = 0; y < kGlowSize; ++y)
    for (int x = 0; x < kGlowSize; ++x) {
      // The distance is scaled so the inscribed circle's edge is 1; beyond it the max gives alpha
      // 0, leaving the corners transparent.
      float d = std::hypot(x + 0.5f - kGlowSize / 2, y + 0.5f - kGlowSize / 2) / (kGlowSize / 2);
      auto alpha = static_cast<uint32_t>(255 * std::max(0.0f, 1 - d * d));
      p.glow.pixels[y * kGlowSize + x] = alpha << 24 | 0x60E0D0;
    }
  p.star = SoftPicture(kStarSize, [](float dx, float dy) {
    // The min term grows four times faster away from either axis, so opacity survives only near
    // the axes, giving four points.
    float ray = std::min(std::fabs(dx), std::fabs(dy)) * 4 + std::hypot(dx, dy);
    return std::max(0.0f, 1 - ray);
  });
  p.spark = SoftPicture(kSparkSize, [](float dx, float dy) { return std::max(0.0f, 1 - std::hypot(dx, dy)); });
  return p;
}

FrameDraws DrawsOfFrame(int f) {
  FrameDraws d;
  for (int i = 0; i < 80; ++i) {
    bool turned = i % 3 == 0;
    d.sprites.push_back({static_cast<float>((i * 97 + f) % 700), static_cast<float>(i * 53 % 500),
                         turned ? 160.0f : 128.0f, turned ? static_cast<float>((i * 7 + f) % 360) : 0.0f, false});
  }
  for (int i = 0; i < 40; ++i)
    d.sprites.push_back({static_cast<float>((i * 37 + f) % 760), static_cast<float>(i * 71 % 560), 40, 0, true});
  for (int i = 0; i < 3000; ++i) d.fills.push_back({i * 13 % 780, i * 7 % 590, 1 + i % 9});
  return d;
}

FrameDraws GlowDrawsOfFrame(int f) {
  FrameDraws d;
  d.background = false;
  for (int i = 0; i < 4; ++i) {
    // breath runs 0 to 0.995 and repeats every 200 frames; level stays at most 119, so level + 30
    // still fits a byte.
    float breath = static_cast<float>((f * 3 + i * 50) % 200) / 200;
    auto level = static_cast<uint32_t>(40 + 80 * breath);
    d.glows.push_back({300 + 2.7f * i + breath * 5, 200 + 1.3f * i - breath * 4, 150 + 40 * breath, 110 + 30 * breath,
                       0xFF000000 | level << 16 | (level + 30) << 8 | (level + 20)});
  }
  return d;
}

FrameDraws StarDrawsOfFrame(int f) {
  FrameDraws d;
  d.background = false;
  d.tint = 0xFFFFE27A;
  for (int i = 0; i < 16; ++i) {
    float size = 10 + static_cast<float>((i * 5 + f) % 9), angle = static_cast<float>((i * 47 + f * 3) % 360);
    d.stars.push_back({330 + 9.3f * i + 0.1f * f, 240 + 6.7f * static_cast<float>(i % 5), size, angle, true});
  }
  for (int i = 0; i < 12; ++i) {
    float size = 4 + static_cast<float>((i + f) % 3);
    d.sparks.push_back({340 + 11.1f * i, 280 + 0.37f * static_cast<float>((i * 13 + f) % 40), size, 0, true});
  }
  return d;
}

void SpriteCorners(const SpriteDraw& s, float xs[4], float ys[4]) {
  const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
  double radians = s.angle * M_PI / 180.0;
  double c = std::cos(radians), sn = std::sin(radians), half = s.size / 2.0;
  for (int k = 0; k < 4; ++k) {
    double x = dx[k] * half, y = dy[k] * half;
    // Rotation about the centre with y pointing down: at 90 degrees the top-left corner (-half,
    // -half) lands at (+half, -half), the top-right place, which is clockwise.
    xs[k] = static_cast<float>(s.x + half + x * c - y * sn);
    ys[k] = static_cast<float>(s.y + half + x * sn + y * c);
  }
}

}  // namespace bench
