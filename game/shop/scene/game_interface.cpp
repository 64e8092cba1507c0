/*
 * The base window of in-game scenes: it counts live scenes to mark the player inside or outside
 * the game, makes itself the session's current scene, serves the session's assets or a no-op set
 * before there are any, books money and earnings, and deletes objects queued for release on
 * request.
 */
#include "game/shop/scene/game_interface.h"

#include <numeric>

#include "engine/core/base/clock.h"
#include "engine/core/base/log.h"
#include "engine/sound/sound.h"
#include "engine/ui/window_anim.h"
#include "engine/ui/window_manager.h"
#include "game/data/game_manager.h"
#include "game/session/scene_session.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

// A function-local static, so the count starts at 0 on first use and is shared by all scenes.
int& LiveSceneCount() {
    static int count = 0;
    return count;
}

// What a scene answers before the game session has handed its assets over: nothing is loaded.
class NoAssets : public iGameAssets {
public:
    // Every call does nothing or fails: textures come back null and sounds do not play; only
    // StopSound logs.
    std::shared_ptr<TTexture> GetTexture(const TString&) override { return nullptr; }
    void AddPreloadAnim(const TString&) override {}
    void AddPreloadSound(const TString&) override {}
    bool PlaySound(const TString&, bool) override { return false; }
    bool PauseSound(const TString&, bool) override { return false; }
    void StopSound(const TString& name) override {
        LogPrintf("[WARN] No game instance trying to free resource: %s", name.CStr());
    }
};

}  // namespace

clsGameInterface::clsGameInterface()
    : cursor_(std::make_unique<clsSprite>(this)), earnings_(kEarningsCategories, 0) {
    ++LiveSceneCount();
    GetSceneSession().currentScene = this;
}

clsGameInterface::~clsGameInterface() {
    // Only the last scene to go takes the player out of the game.
    if (--LiveSceneCount() == 0) {
        if (GameManager* manager = GameManager::Get()) manager->InsideGame(false);
    }
    cursor_.reset();
    // A newer scene may already be current; only this scene's own entry is cleared.
    if (GetSceneSession().currentScene == this) GetSceneSession().currentScene = nullptr;
}

void clsGameInterface::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (GameManager* manager = GameManager::Get()) manager->InsideGame(true);
    clock_ = GetWindowAnim()->GetTimeSource();
    // Without a time source the start time reads 0.
    startTimeMs_ = clock_ ? clock_->GetTime() : 0;
}

bool clsGameInterface::OnAnimate() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
    cursor_->Update(0.0f);
    return true;
}

void clsGameInterface::TakeKeyboardFocus() {
    TWindowManager* manager = TWindowManager::Get();
    if (manager && manager->GetFocus() != this) manager->SetFocus(this);
}

bool clsGameInterface::OnMouseMove(TPoint point) {
    // The sprite takes float coordinates; the stored point keeps the integer ones for
    // GetMousePosition.
    cursor_->SetPosition(static_cast<float>(point.x), static_cast<float>(point.y));
    mousePosition_ = point;
    return true;
}

void clsGameInterface::QueueRelease(clsBasicObject* object) {
    // The released flag keeps an object from being queued, and so deleted, twice.
    if (object->IsReleased()) return;
    object->SetReleased();
    releaseQueue_.push_back(object);
}

iGameAssets& clsGameInterface::GetAssets() {
    // One shared no-op set serves every scene while the session has none.
    static NoAssets none;
    iGameAssets* assets = GetSceneSession().assets;
    return assets ? *assets : none;
}

void clsGameInterface::EndLevel(bool won) {
    if (music_) music_->Stop();
}

void clsGameInterface::AddMoney(int amount) {
    money_ += amount;
    OnMoneyChanged();
}

void clsGameInterface::AddEarnings(int category, int amount) {
    if (category >= 0 && category < static_cast<int>(earnings_.size())) earnings_[category] += amount;
}

int clsGameInterface::GetEarnings(int category) const {
    if (category < 0 || category >= static_cast<int>(earnings_.size())) return 0;
    return earnings_[category];
}

int clsGameInterface::GetTotalEarnings() const {
    return std::accumulate(earnings_.begin(), earnings_.end(), 0);
}

void clsGameInterface::DeleteReleasedObjects() {
    // An object's destructor may queue further objects: take them in the same pass.
    while (!releaseQueue_.empty()) {
        clsBasicObject* object = releaseQueue_.back();
        releaseQueue_.pop_back();
        delete object;
    }
}

int clsGameInterface::GetLiveSceneCount() {
    return LiveSceneCount();
}

void clsGameInterface::SetMusic(std::shared_ptr<TSound> music) {
    music_ = std::move(music);
}
