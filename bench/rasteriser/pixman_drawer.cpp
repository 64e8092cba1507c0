// pixman compositing the frame: the background copied, sprites OVER the target through an affine transform that
// maps target pixels back into the picture, additive copies with ADD, the fills as one batch of SRC rectangles.
// Glows go through a bilinear transform and ADD, tinted by a solid component-alpha mask.
// pixman works on premultiplied pixels, so the pictures are premultiplied once here.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/rasteriser/drawers.h"

namespace bench {
namespace {

// Scales each colour channel by alpha/255, rounding to nearest. For example, v = 200 and a = 128
// give (25600 + 127) / 255 = 100, and a = 255 leaves the channel unchanged.
std::vector<uint32_t> Premultiplied(const Picture& picture) {
  std::vector<uint32_t> out(picture.pixels.size());
  std::transform(picture.pixels.begin(), picture.pixels.end(), out.begin(), [](uint32_t c) {
    uint32_t a = c >> 24;
    auto channel = [a](uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | channel(c >> 16 & 0xFF) << 16 | channel(c >> 8 & 0xFF) << 8 | channel(c & 0xFF);
  });
  return out;
}

// Each image wraps one of the pixel vectors without copying it. The vectors are declared first, so
// they exist before the images are made and are still alive when the destructor releases the
// images.
class PixmanDrawer : public FrameDrawer {
 public:
  PixmanDrawer(const Pictures& pictures, Sampling sampling)
      : targetPixels_(static_cast<size_t>(kWidth) * kHeight),
        backgroundPixels_(Premultiplied(pictures.background)),
        spritePixels_(Premultiplied(pictures.sprite)),
        glowPixels_(Premultiplied(pictures.glow)) {
    target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, targetPixels_.data(), kWidth * 4);
    // x8r8g8b8 ignores the stored alpha, so copying the background gives opaque pixels.
    background_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, backgroundPixels_.data(), kWidth * 4);
    sprite_ =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, spritePixels_.data(), kSpriteSize * 4);
    glow_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kGlowSize, kGlowSize, glowPixels_.data(), kGlowSize * 4);
    // Only the sprite and the glow are drawn through transforms, so only they need a filter; the
    // background is copied pixel for pixel.
    pixman_filter_t filter = sampling == Sampling::kBilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    for (pixman_image_t* image : {sprite_, glow_}) pixman_image_set_filter(image, filter, nullptr, 0);
  }
  ~PixmanDrawer() override {
    for (pixman_image_t* image : {target_, background_, sprite_, glow_}) pixman_image_unref(image);
  }

  void Draw(const FrameDraws& draws) override {
    if (draws.background)
      pixman_image_composite32(PIXMAN_OP_SRC, background_, nullptr, target_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    for (const SpriteDraw& s : draws.sprites) DrawSprite(s);
    // The rectangle vector is reused across frames and only cleared, so its storage is kept.
    rects_.clear();
    for (const Fill& f : draws.fills)
      rects_.push_back({static_cast<int16_t>(f.x), static_cast<int16_t>(f.y), static_cast<uint16_t>(f.width), 1});
    // pixman colours have 16-bit channels; multiplying by 0x101 widens 8 bits exactly, so 0xAB
    // becomes 0xABAB and 0xFF becomes 0xFFFF.
    pixman_color_t color = {(kFillColor >> 16 & 0xFF) * 0x101, (kFillColor >> 8 & 0xFF) * 0x101,
                            (kFillColor & 0xFF) * 0x101, 0xFFFF};
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, target_, &color, static_cast<int>(rects_.size()), rects_.data());
    for (const GlowDraw& g : draws.glows) DrawGlow(g);
  }

 private:
  // Target pixel centres map to picture coordinates: unturn about the centre, then unscale.
  void DrawSprite(const SpriteDraw& s) {
    double radians = s.angle * M_PI / 180.0, c = std::cos(radians), sn = std::sin(radians);
    // scale maps target pixels to picture pixels; a sprite drawn at half the picture's size reads
    // two picture pixels per target pixel.
    double scale = kSpriteSize / static_cast<double>(s.size), half = s.size / 2.0;
    double cx = s.x + half, cy = s.y + half;
    pixman_f_transform_t f;
    pixman_f_transform_init_translate(&f, -cx, -cy);
    // Passing (c, -sn) rotates by the negative angle, which undoes the sprite's turn on the way
    // back into the picture.
    pixman_f_transform_rotate(&f, nullptr, c, -sn);
    pixman_f_transform_scale(&f, nullptr, scale, scale);
    pixman_f_transform_translate(&f, nullptr, kSpriteSize / 2.0, kSpriteSize / 2.0);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(sprite_, &t);
    // This is the half-width of the turned square's bounding box; at 45° with size 40, it is 20 ×
    // 1.414 ≈ 28.3, so the box is about 57 pixels wide instead of 40.
    double extent = half * (std::fabs(c) + std::fabs(sn));
    int x0 = static_cast<int>(std::floor(cx - extent)), y0 = static_cast<int>(std::floor(cy - extent));
    int x1 = static_cast<int>(std::ceil(cx + extent)), y1 = static_cast<int>(std::ceil(cy + extent));
    // Source and destination origins are both (x0, y0) because the transform maps target
    // coordinates directly into the picture. Compositing is limited to the box, which keeps pixels
    // outside it untouched.
    pixman_image_composite32(s.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite_, nullptr, target_, x0, y0, 0, 0, x0,
                             y0, x1 - x0, y1 - y0);
  }

  // Target pixel centres map to the picture by unscaling alone; the mask multiplies each channel.
  void DrawGlow(const GlowDraw& g) {
    // Premultiplies the tint through a 1 × 1 picture, so the mask matches the premultiplied glow.
    uint32_t tint = Premultiplied({1, 1, {g.color}})[0];
    auto wide = [tint](int shift) { return static_cast<uint16_t>((tint >> shift & 0xFF) * 0x101); };
    // The fields are filled in red, green, blue, alpha order.
    pixman_color_t color = {wide(16), wide(8), wide(0), wide(24)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&color);
    // With component alpha set, each source channel is multiplied by the matching mask channel
    // rather than by the mask's alpha alone, which tints the glow.
    pixman_image_set_component_alpha(mask, 1);
    pixman_f_transform_t f;
    pixman_f_transform_init_translate(&f, -g.x, -g.y);
    pixman_f_transform_scale(&f, nullptr, kGlowSize / g.width, kGlowSize / g.height);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(glow_, &t);
    int x0 = static_cast<int>(std::floor(g.x)), y0 = static_cast<int>(std::floor(g.y));
    // Floor and ceil widen the box to whole pixels, so fractional glow edges are covered.
    int x1 = static_cast<int>(std::ceil(g.x + g.width)), y1 = static_cast<int>(std::ceil(g.y + g.height));
    pixman_image_composite32(PIXMAN_OP_ADD, glow_, mask, target_, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    // The mask is made for each glow and released right after its composite.
    pixman_image_unref(mask);
  }

  std::vector<uint32_t> targetPixels_, backgroundPixels_, spritePixels_, glowPixels_;
  pixman_image_t *target_, *background_, *sprite_, *glow_;
  std::vector<pixman_rectangle16_t> rects_;
};

}  // namespace

std::unique_ptr<FrameDrawer> MakePixmanDrawer(const Pictures& pictures, Sampling sampling) {
  return std::make_unique<PixmanDrawer>(pictures, sampling);
}

}  // namespace bench
