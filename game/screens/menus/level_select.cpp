/*
 * Draws an animated cat over the level-select backdrop and switches it between standing and
 * sleeping. The constructor preloads both cat animations through the game session, Init creates
 * the sprite standing and starts a 32 ms animation timer, and OnAnimate advances the sprite and
 * lets naps_ decide when to swap. PostCreate adds a decoration whose draw uses cat_, so Init must
 * run before any drawing or animation.
 */
#include "game/screens/menus/level_select.h"

#include "engine/core/app/application.h"
#include "engine/graphics/animated_sprite.h"
#include "engine/ui/window_manager.h"
#include "game/screens/dialogs/fx_window.h"
#include "game/screens/transition/screen_decoration.h"
#include "game/session/game_session.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

constexpr uint32_t kLevelSelectFrameMs = 32;
constexpr float kCatX = 60.0f;
constexpr float kCatY = 411.0f;
const char kCatAction[] = "DoAnim";

// The random source handed to naps_; it gives 0 while there is no application instance.
uint32_t ApplicationRandom() {
    TApplication* application = TApplication::Instance();
    return application ? application->Random() : 0;
}

}  // namespace

TWindow* guiLevelSelect::Create() { return new guiLevelSelect(); }

TClassId guiLevelSelect::ClassId() { return reinterpret_cast<TClassId>(&guiLevelSelect::Create); }

guiLevelSelect::guiLevelSelect() : music_(kMusicFile), probe_(this), naps_(&ApplicationRandom) {
    if (clsGameSession* session = clsGameSession::Existing()) {
        session->AddMenuPreloadAnim(kCatSleeping);
        session->AddMenuPreloadAnim(kCatStanding);
        // LoadMenuAssets is called until it returns false, so the constructor blocks until the
        // session stops reporting more work.
        while (session->LoadMenuAssets()) {
        }
    }
}

guiLevelSelect::~guiLevelSelect() = default;

void guiLevelSelect::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Taken here so that the first OnAnimate measures its step from Init rather than from 0.
    lastTimeMs_ = WindowAnimTimeMs(*this);
    cat_ = std::make_unique<clsAnimatedSprite>(nullptr);
    cat_->SetPosition(kCatX, kCatY);
    ShowCat(kCatStanding);
    StartAnim(kLevelSelectFrameMs, true, true);
}

void guiLevelSelect::ShowCat(const char* animation) {
    if (clsGameSession* session = clsGameSession::Existing()) cat_->SetTexture(session->GetMenuTexture(animation));
    cat_->Play(kCatAction);
    // Applies the new texture and action with no time advanced.
    cat_->Update(0.0f);
}

bool guiLevelSelect::OnAnimate() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
    uint32_t now = WindowAnimTimeMs(*this);
    // For example, last 4294967290 and now 5 give a difference of 11, so dt is 0.011 s.
    float dt = static_cast<float>(now - lastTimeMs_) / 1000.0f;  // unsigned difference: a wrapped clock still counts
    lastTimeMs_ = now;
    cat_->Update(dt);
    const TAnimatedSprite& animation = cat_->GetAnimation();
    bool onLastFrame = animation.GetCurrentFrame() >= animation.GetFrameCount() - 1;
    // The texture is swapped only when Advance reports a change.
    if (naps_.Advance(dt, onLastFrame)) ShowCat(naps_.IsSleeping() ? kCatSleeping : kCatStanding);
    return true;
}

void guiLevelSelect::PostCreate(TWindowStyle& style) {
    TWindow::PostCreate(style);
    clsScreenDecoration::AddTo(*this, [this] { cat_->Draw(); });
}
