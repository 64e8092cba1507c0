/*
 * Holds the state that every shop tutorial shares: the step, the pause, the message panel's place
 * and continue flag, the fading overlay, the screen's buttons and two pointer sprites. The step
 * and its pause are read and moved on by the step machine built on top, while the pointers are
 * shown, updated and drawn here. FindOverlayAndButtons must run before FadeOverlay or the button
 * methods can find anything to act on.
 */
#include "game/modes/tutorials/tutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/scripthost/script.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/window_manager.h"
#include "game/screens/scripting/script_functions.h"
#include "game/session/game_session.h"
#include "game/shop/objects/game_scene.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

constexpr char kArrowTexture[] = "anim/tutorial_arrow";
constexpr char kMarkTexture[] = "anim/tutorial_mark";
// The arrow's tip from its place (a mirrored arrow is mirrored about its place).
const TVec2 kArrowTip{-21.0f, 145.0f};
// Where MoveButtonsAway sends the buttons: below the screen.
constexpr TPoint kAwayPoint{0, 2000};

}  // namespace

clsTutorial::clsTutorial(iGameScene* scene, const char* textPrefix) : scene_(scene), textPrefix_(textPrefix) {}

clsTutorial::~clsTutorial() = default;

void clsTutorial::PreloadPointers(iGameAssets& assets) {
    assets.AddPreloadAnim(kArrowTexture);
    assets.AddPreloadAnim(kMarkTexture);
}

// No step table has a row for kStandStill (30), so after this FindRow finds nothing and later
// frames and answers do nothing.
void clsTutorial::finalizeTutorial() {
    SetButtonsHidden(true);
    RemovePointers();
    step_ = kStandStill;
}

// The overshoot is not carried over. For example, a 1.0 s pause with dt 0.4 goes to 0.6, 0.2 and
// then -0.2: three frames return true and the fourth returns false.
bool clsTutorial::WaitPause(float dt) {
    if (pauseSeconds_ <= 0.0f) return false;
    pauseSeconds_ -= dt;
    return true;
}

// Alpha drops by dt each frame and stops at zero, so an overlay at alpha 1 is gone after about one
// second of frames.
bool clsTutorial::FadeOverlay(float dt) {
    if (!overlay_ || overlay_->GetAlpha() <= 0.0f) return true;
    overlay_->SetAlpha(std::max(overlay_->GetAlpha() - dt, 0.0f));
    return false;
}

// The overlay is taken only if it is a TImage found under the window manager's root; otherwise it
// stays null. Buttons come from the given screen, and each call appends them again.
void clsTutorial::FindOverlayAndButtons(TWindow& screen) {
    TWindowManager* manager = TWindowManager::Get();
    TWindow* root = manager ? manager->GetScreen() : nullptr;
    TWindow* overlay = root ? root->FindChild("OverlayWindow") : nullptr;
    overlay_ = overlay && overlay->IsKindOf(TImage::ClassId()) ? static_cast<TImage*>(overlay) : nullptr;
    clsTutorHelperSpider spider(this);
    screen.WalkChildren(spider);
}

void clsTutorial::ShowStepMessage(int n) {
    TScript* script = WindowManagerScript();
    if (!script) return;
    // The continue flag is sent as 1 or 0, and the panel's x and y travel together in one quoted
    // argument.
    script->DoLuaString(TString::Format("showWizardMessage('%s%d', '%d', '%d, %d')", textPrefix_.CStr(), n, continue_ ? 1 : 0,
                              panel_.x, panel_.y));
}

// Each new pointer replaces the stored one, so the unique_ptr frees the arrow or mark that was
// shown before it.
std::unique_ptr<clsAnimatedSprite> clsTutorial::MakePointer(const char* texture, const char* action, float x, float y) {
    auto pointer = std::make_unique<clsAnimatedSprite>(scene_);
    pointer->SetTexture(clsGameSession::Instance()->GetTexture(texture));
    pointer->SetPosition(x, y);
    pointer->Play(action);
    pointer->Update(0.0f);
    return pointer;
}

clsAnimatedSprite& clsTutorial::ShowArrow(float x, float y) {
    arrow_ = MakePointer(kArrowTexture, "appear", x, y);
    return *arrow_;
}

clsAnimatedSprite& clsTutorial::ShowMark(float x, float y) {
    mark_ = MakePointer(kMarkTexture, "DoAnim", x, y);
    return *mark_;
}

// The tip lies at (-21, 145) from the arrow's place, with x negated when the sprite is mirrored.
// The point then goes through the sprite's current transform and is rounded to whole pixels.
std::optional<TPoint> clsTutorial::GetArrowTip() const {
    if (!arrow_) return std::nullopt;
    const TSpriteState& state = arrow_->GetFrameworkSprite()->GetState();
    bool mirrored = (state.flags & TSpriteState::kMirrorX) != 0;
    TVec2 tip = state.transform.Transform(TVec2(mirrored ? -kArrowTip.x : kArrowTip.x, kArrowTip.y));
    return TPoint{static_cast<int32_t>(std::lround(tip.x)), static_cast<int32_t>(std::lround(tip.y))};
}

void clsTutorial::RemoveArrow() { arrow_.reset(); }

void clsTutorial::RemovePointers() {
    arrow_.reset();
    mark_.reset();
}

void clsTutorial::SetButtonsHidden(bool hide) {
    for (size_t i = buttons_.size(); i-- > 0;) SetWindowVisible(buttons_[i], !hide);
}

void clsTutorial::MoveButtonsAway() {
    for (size_t i = buttons_.size(); i-- > 0;) buttons_[i]->MoveTo(kAwayPoint.x, kAwayPoint.y);
}

void clsTutorial::UpdatePointers(float dt) {
    if (arrow_) arrow_->Update(dt);
    if (mark_) mark_->Update(dt);
}

// It enters 2D mode only when not already in it, and ends only the 2D mode it entered itself. The
// mark draws with additive blending, and alpha blending is restored afterwards.
void clsTutorial::DrawPointers() {
    TRenderer* renderer = TRenderer::Get();
    if (!renderer) return;
    bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    if (arrow_) arrow_->Draw();
    if (mark_) {
        renderer->SetBlendMode(BlendAdditive);
        mark_->Draw();
        renderer->SetBlendMode(BlendAlpha);
    }
    if (entered) renderer->End2d();
}

// Returning true keeps the walk going through every child window.
bool clsTutorHelperSpider::Visit(TWindow* window) {
    if (window && window->IsKindOf(TButton::ClassId())) tutorial_->AddButton(window);
    return true;
}
