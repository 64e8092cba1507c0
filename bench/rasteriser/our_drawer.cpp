// The frame as the game's 2-D state draws it: untransformed lit vertices through the 2-D projection with the
// half-texel offset, fans of four, SRCALPHA over INVSRCALPHA (ONE for additive), alpha test at 1, clamped
// addressing, texture times diffuse; fills are untextured fans, glows additive fans tinted by their colour.
#include <vector>

#include "bench/rasteriser/drawers.h"
#include "platform/video/device.h"

namespace bench {
namespace {

// The projection bounds below are the target's own, shifted by this half pixel. This lines the
// texel centres up with the pixel centres, as the game's 2-D projection does.
constexpr float kTexelOffset = -0.5f;

// Copies row by row through Row(y), so the surface's row layout is respected; both formats used
// here take 32-bit pixels as they stand.
std::shared_ptr<platform::video::Surface> MakeTexture(const Picture& picture,
                                                      const platform::video::PixelFormat& format) {
  auto t = std::make_shared<platform::video::Surface>(picture.width, picture.height, format,
                                                      platform::video::caps::kTexture);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(t->Row(y));
    for (int x = 0; x < picture.width; ++x) row[x] = picture.pixels[static_cast<size_t>(y) * picture.width + x];
  }
  return t;
}

// Sets up the whole pipeline once, so Draw only switches the texture and destination blend from
// fan to fan.
class OurDrawer : public FrameDrawer {
 public:
  OurDrawer(const Pictures& pictures, Sampling sampling)
      : target_(std::make_shared<platform::video::Surface>(kWidth, kHeight, platform::video::kA8R8G8B8,
                                                           platform::video::caps::k3DDevice)),
        device_(target_),
        background_(MakeTexture(pictures.background, platform::video::kX8R8G8B8)),
        sprite_(MakeTexture(pictures.sprite, platform::video::kA8R8G8B8)),
        glow_(MakeTexture(pictures.glow, platform::video::kA8R8G8B8)),
        star_(MakeTexture(pictures.star, platform::video::kA8R8G8B8)),
        spark_(MakeTexture(pictures.spark, platform::video::kA8R8G8B8)) {
    using namespace platform::video;
    bool linear = sampling == Sampling::kBilinear;
    device_.SetRenderState(rs::kZEnable, 0);
    device_.SetRenderState(rs::kLighting, 0);
    device_.SetRenderState(rs::kCullMode, cull::kNone);
    device_.SetRenderState(rs::kAlphaBlendEnable, 1);
    device_.SetRenderState(rs::kAlphaTestEnable, 1);
    // Together with the greater-or-equal test below, fully transparent texels (alpha 0) are
    // discarded, while any alpha from 1 up is blended.
    device_.SetRenderState(rs::kAlphaRef, 1);
    device_.SetRenderState(rs::kAlphaFunc, cmp::kGreaterEqual);
    device_.SetRenderState(rs::kSrcBlend, blend::kSrcAlpha);
    device_.SetTextureStageState(0, tss::kColorOp, top::kModulate);
    device_.SetTextureStageState(0, tss::kAlphaOp, top::kModulate);
    // Point or linear sampling is the only difference between the two variants this drawer is
    // timed in.
    device_.SetTextureStageState(0, tss::kMagFilter, linear ? filter::kLinear : filter::kPoint);
    device_.SetTextureStageState(0, tss::kMinFilter, linear ? filter::kLinear : filter::kPoint);
    device_.SetTextureStageState(0, tss::kMipFilter, linear ? filter::kMipLinear : filter::kMipPoint);
    device_.SetTextureStageState(0, tss::kAddressU, address::kClamp);
    device_.SetTextureStageState(0, tss::kAddressV, address::kClamp);
    Matrix projection =
        OrthoOffCenterLH(-kTexelOffset, kWidth - kTexelOffset, kHeight - kTexelOffset, -kTexelOffset, 0.1f, 1000.0f);
    // Overwriting these four entries makes depth pass through unscaled with w fixed at 1, so the
    // vertices' z of 0.1 is not remapped into the 0.1 to 1000 range.
    projection.m[2][2] = 1, projection.m[2][3] = 0, projection.m[3][2] = 0, projection.m[3][3] = 1;
    device_.SetTransform(transform::kProjection, projection);
  }

  // Draws in painter's order (background, sprites, fills, glows, then stars and sparks), with each
  // later draw blended over the earlier ones.
  void Draw(const FrameDraws& draws) override {
    using namespace platform::video;
    device_.BeginScene();
    if (draws.background) Quad(background_, 0, 0, kWidth, kHeight, false);
    Sprites(sprite_, draws.sprites, 0xFFFFFFFF);
    // Fills are one pixel high and untextured (null texture), drawn in kFillColor.
    for (const Fill& f : draws.fills) Quad(nullptr, f.x, f.y, f.x + f.width, f.y + 1, false, kFillColor);
    for (const GlowDraw& g : draws.glows) Quad(glow_, g.x, g.y, g.x + g.width, g.y + g.height, true, g.color);
    // Stars and sparks are both tinted by the frame's single tint; each sprite chooses additive
    // blending for itself.
    Sprites(star_, draws.stars, draws.tint);
    Sprites(spark_, draws.sparks, draws.tint);
    device_.EndScene();
    target_->TakeDirty();
  }

 private:
  void Quad(const std::shared_ptr<platform::video::Surface>& texture, float x0, float y0, float x1, float y1,
            bool additive, uint32_t color = 0xFFFFFFFF) {
    // Corners run top-left, top-right, bottom-right, bottom-left, so the fan's two triangles
    // (0,1,2 and 0,2,3) cover the rectangle.
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    DrawFan(texture, xs, ys, color, additive);
  }

  void Sprites(const std::shared_ptr<platform::video::Surface>& texture, const std::vector<SpriteDraw>& sprites,
               uint32_t color) {
    for (const SpriteDraw& s : sprites) {
      float xs[4], ys[4];
      SpriteCorners(s, xs, ys);
      DrawFan(texture, xs, ys, color, s.additive);
    }
  }

  void DrawFan(const std::shared_ptr<platform::video::Surface>& texture, const float xs[4], const float ys[4],
               uint32_t color, bool additive) {
    using namespace platform::video;
    // The texture coordinates span the whole picture, corner to corner; with clamped addressing,
    // the filter never wraps around to the opposite edge.
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    LVertex v[4];
    // z is 0.1, exactly the projection's near value.
    for (int k = 0; k < 4; ++k) v[k] = {xs[k], ys[k], 0.1f, 0, color, 0, us[k], vs[k]};
    device_.SetTexture(0, texture);
    // The destination blend is set for every fan because additive and ordinary draws are mixed in
    // a single frame.
    device_.SetRenderState(rs::kDestBlend, additive ? blend::kOne : blend::kInvSrcAlpha);
    device_.DrawPrimitive(prim::kTriangleFan, fvf::kLVertex, v, 4);
  }

  std::shared_ptr<platform::video::Surface> target_;
  platform::video::Device device_;
  std::shared_ptr<platform::video::Surface> background_, sprite_, glow_, star_, spark_;
};

}  // namespace

std::unique_ptr<FrameDrawer> MakeOurDrawer(const Pictures& pictures, Sampling sampling) {
  return std::make_unique<OurDrawer>(pictures, sampling);
}

}  // namespace bench
