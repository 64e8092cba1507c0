/*
 * A script-placed sprite animation window. PostCreate reads the picture, scale, registration
 * point, place and end callback from the style, and may start the animation at once. Play starts
 * the window's animation timer and the sprite's action. While the sprite plays, each OnAnimate
 * redraws; once it stops, OnAnimate calls the end callback and returns false. Scripts start it
 * through the bound "PlayAnimationControl".
 */
#include "game/screens/widgets/control_animation.h"

#include "engine/graphics/animated_sprite.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_style.h"
#include "game/screens/scripting/script_calls.h"

namespace {

constexpr uint32_t kControlAnimationFrameMs = 16;
constexpr const char* kDefaultAction = "DoAnim";

}  // namespace

TWindow* controlAnimation::Create() { return new controlAnimation(); }

TClassId controlAnimation::ClassId() { return reinterpret_cast<TClassId>(&controlAnimation::Create); }

controlAnimation::controlAnimation() : sprite_(TAnimatedSprite::Create(0)) {
    // Bound here and unbound in the destructor, so the script function never reaches a destroyed
    // window.
    functions_.Bind("PlayAnimationControl", this, &controlAnimation::PlayAnimationControl);
}

controlAnimation::~controlAnimation() { functions_.Unbind(); }

void controlAnimation::PostCreate(TWindowStyle& style) {
    animation_ = style.GetString("animation", TString());
    if (!animation_.IsEmpty()) {
        assets_.AddAsset(animation_, nullptr, false);
        sprite_->SetTexture(assets_.GetTexture(animation_));
    }
    endCallback_ = style.GetString("onEndAnimation", TString());
    additive_ = style.GetBool("blendAdditive", false);
    // For example, a scale of 0.5 turns a 200x100 window into 100x50, and the registration point
    // (40, 20) into (20, 10).
    scale_ = static_cast<float>(style.GetNumber("scale", 1.0));
    if (scale_ != 1.0f)
        SetSize(static_cast<int32_t>(static_cast<float>(GetWidth()) * scale_),
                static_cast<int32_t>(static_cast<float>(GetHeight()) * scale_));
    float regx = style.GetString("regx", TString()).ToFloat();
    float regy = style.GetString("regy", TString()).ToFloat();
    sprite_->SetCurrentFrame(0);
    int x = style.GetString("x", TString()).ToInt();
    int y = style.GetString("y", TString()).ToInt();
    if (x < 0 || y < 0) MoveTo(x, y);
    sprite_->GetState() = TSpriteState(TVec2(regx * scale_, regy * scale_), 1.0f, scale_);
    // Uses the default action "DoAnim", before the base PostCreate runs.
    if (style.GetBool("start", false)) Play(kDefaultAction);
    TWindow::PostCreate(style);
}

void controlAnimation::Play(const TString& action) {
    StartAnim(kControlAnimationFrameMs, true, true);
    sprite_->Play(action);
}

void controlAnimation::PlayAnimationControl(const TString& action, const TString& callback) {
    // A call made during playback is dropped, its callback included.
    if (sprite_->IsPlaying(0)) return;
    // A given callback replaces the style's for this play and every later one.
    if (!callback.IsEmpty()) endCallback_ = callback;
    Play(action.IsEmpty() ? TString(kDefaultAction) : action);
}

bool controlAnimation::OnAnimate() {
    if (sprite_->IsPlaying(0)) {
        if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
        return true;
    }
    // Runs each time an animation ends, then stops the timer by returning false.
    if (!endCallback_.IsEmpty()) CallScriptFunction(endCallback_);
    return false;
}

void controlAnimation::Draw() {
    TRenderer* renderer = TRenderer::Get();
    if (!renderer) return;
    // End2d follows only when Begin2d reported that it opened a pass.
    bool entered = renderer->Begin2d();
    if (additive_) renderer->SetBlendMode(BlendAdditive);
    // 2-D coordinates count from the screen: the window's place carries the sprite.
    TRect global = GetGlobalRect();
    sprite_->Draw(TSpriteState(TVec2(static_cast<float>(global.left), static_cast<float>(global.top))), -1);
    // The blend mode goes back to alpha, so windows drawn later blend normally.
    if (additive_) renderer->SetBlendMode(BlendAlpha);
    if (entered) renderer->End2d();
}
