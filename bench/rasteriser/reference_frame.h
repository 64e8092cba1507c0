// The reference frame every renderer of the benchmark draws: an 800 x 600 target, an opaque background picture,
// 80 alpha-blended sprites (every third enlarged and turned), 40 additive shrunk copies and 3,000 one-pixel-high
// opaque fills, all moving with the frame number. The glow frame draws only glows as the title card's: a small soft
// picture magnified about three times, tinted and added, four times over. The stars frame draws only the card's
// small particles: 16 stars of 10 to 18 pixels turned at any angle and 12 unturned sparks of 4 to 6 pixels, tinted
// and added.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSpriteSize = 128;
constexpr int kGlowSize = 64;
constexpr int kStarSize = 32, kSparkSize = 8;

// Straight (not premultiplied) 0xAARRGGBB pixels, rows packed.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct Pictures {
  Picture background;  // opaque, kWidth x kHeight
  Picture sprite;      // an opaque disc of radius 60 with a half-transparent ring to 64
  Picture glow;        // kGlowSize square, a teal light fading to transparent at its edge
  Picture star;        // kStarSize square, a four-pointed star fading to transparent
  Picture spark;       // kSparkSize square, a white dot fading to transparent
};
Pictures MakePictures();

// The sprite picture drawn size x size with its top-left corner at (x, y) before turning by angle degrees
// (clockwise on screen) about its centre.
struct SpriteDraw {
  float x, y, size, angle;
  bool additive;
};
struct Fill {
  int x, y, width;  // one pixel high
};
constexpr uint32_t kFillColor = 0xFF283038;

// The glow picture drawn width x height, top-left at (x, y), each channel times color's, added (SRCALPHA, ONE).
struct GlowDraw {
  float x, y, width, height;
  uint32_t color;
};

struct FrameDraws {
  bool background = true;           // drawn first
  std::vector<SpriteDraw> sprites;  // in drawing order, after the background
  std::vector<Fill> fills;          // drawn after the sprites
  std::vector<GlowDraw> glows;      // drawn last
  // The star and spark pictures, each tinted by tint and added (SRCALPHA, ONE).
  std::vector<SpriteDraw> stars, sparks;
  uint32_t tint = 0xFFFFFFFF;
};
FrameDraws DrawsOfFrame(int frame);
FrameDraws GlowDrawsOfFrame(int frame);
FrameDraws StarDrawsOfFrame(int frame);

// Corners of a sprite draw on screen in the order top-left, top-right, bottom-right, bottom-left of the picture.
void SpriteCorners(const SpriteDraw& s, float xs[4], float ys[4]);

}  // namespace bench
