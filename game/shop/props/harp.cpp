/*
 * A harp prop with three upgrade levels: Play starts its tune and dance, and Update counts the
 * seconds since, returning it to standing after kTuneSeconds, starting the rest clock drawn over
 * it, and stopping the count when the rest is over.
 */
#include "game/shop/props/harp.h"

#include "game/data/game_tables.h"
#include "game/shop/objects/game_scene.h"

namespace {

constexpr const char* kStandTextures[] = {"anim/harp/harp_stand01", "anim/harp/harp_stand02",
                                          "anim/harp/harp_stand03"};
constexpr const char* kDanceTextures[] = {"anim/harp/harp_dance01", "anim/harp/harp_dance02",
                                          "anim/harp/harp_dance03"};
constexpr char kTuneSound[] = "audio/sfx/magic_harp";
const TVec2 kHarpShadowOffset{0.0f, 31.0f};
constexpr float kHarpShadowScale = 0.7f;
const TVec2 kClockOffset{3.0f, 5.0f};
// The count's span from Play: the tune, then the rest on the clock.
constexpr float kIdleAfterSeconds = clsHarp::kTuneSeconds + clsHarp::kRestSeconds;

}  // namespace

// level_ picks from the three-entry arrays as level_ - 1, so it must be 1 to 3.
clsHarp::clsHarp(iGameScene* owner, int level) : clsActor(owner), level_(KnownUpgradeLevel(level)), clock_(owner) {
    AddShadow(kHarpShadowOffset.x, kHarpShadowOffset.y, kHarpShadowScale);
    RefreshAnimation();
    clock_.GetSprite().AttachTo(GetBody(), kClockOffset.x, kClockOffset.y);
}

void clsHarp::RefreshAnimation() {
    // Stopped only if started; without an owner there is no asset set to stop it in.
    if (tunePlaying_ && GetOwner()) GetOwner()->GetAssets().StopSound(kTuneSound);
    tunePlaying_ = false;
    ShowAnimation(kStandTextures[level_ - 1], "DoAnim", kStanding);
}

bool clsHarp::Play() {
    // Refused during a tune and while the actor is not idle.
    if (playing_ || !IsIdle()) return false;
    PlaySound(kTuneSound);
    tunePlaying_ = true;
    ShowAnimation(kDanceTextures[level_ - 1], "DoAnim", kDancing);
    playSeconds_ = 0.0f;
    playing_ = true;
    return true;
}

void clsHarp::Update(float dt) {
    clsActor::Update(dt);
    clock_.Update(dt);
    if (playSeconds_ >= 0.0f) playSeconds_ += dt;
    if (playSeconds_ >= kTuneSeconds && playing_) {
        RefreshAnimation();
        playing_ = false;
        clock_.Start(kRestSeconds);
    }
    // -1 ends the count until the next Play resets it to 0.
    if (playSeconds_ >= kIdleAfterSeconds) playSeconds_ = -1.0f;
}

void clsHarp::Draw() {
    clsActor::Draw();
    clock_.Draw();
}

float clsHarp::GetEffectValue() const {
    return GetGameTables().AddonParameter(kHarpAddon, level_);
}

void clsHarp::PauseTune(bool pause) {
    if (tunePlaying_ && GetOwner()) GetOwner()->GetAssets().PauseSound(kTuneSound, pause);
}

void PreloadHarpAnims(iGameAssets& assets) {
    clsActor::PreloadShadow(assets);
    for (const char* name : kStandTextures) assets.AddPreloadAnim(name);
    for (const char* name : kDanceTextures) assets.AddPreloadAnim(name);
    assets.AddPreloadSound(kTuneSound);
}
