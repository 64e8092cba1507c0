/*
 * Runs the loading screen. Init builds the background and two water frames, fills the session's
 * preload lists, sets the rise per name and starts a looping particle path on the water. Each
 * OnAnimate sways and raises the water, cross-fades its two frames and loads pending assets until
 * the pending count reaches zero; then it runs the finish script and returns false. Draw paints
 * the water, then the effect, then the background picture over them.
 */
#include "game/screens/loading/loading_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/base/clock.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script_link.h"
#include "game/data/game_manager.h"
#include "game/data/game_tables.h"
#include "game/screens/dialogs/border_outlines.h"
#include "game/shop/objects/scene_sprite.h"
#include "game/session/game_probe.h"
#include "game/session/game_session.h"
#include "game/session/preload_lists.h"

namespace {

constexpr const char* kBackgroundPicture = "anim/loader_background_alpha";
constexpr const char* kWaterPictures[] = {"anim/loader_water_1", "anim/loader_water_2"};
constexpr const char* kWaterEffectFile = "assets/fx/water/water.par";
const TVec2 kBackgroundCentre{400.0f, 300.0f};
constexpr float kWaterScale = 2.0f;
constexpr int kWaterEffectSegments = 7;
constexpr int kWaterEffectSegmentMs = 800;

// Seven ripples over the water's surface.
constexpr OutlineCurve kWaterPath[] = {
    {{267, 516}, {209, 487}, {296, 478}, {236, 429}},
    {{346, 513}, {395, 467}, {290, 462}, {338, 429}},
    {{419, 515}, {313, 504}, {419, 446}, {397, 431}},
    {{493, 519}, {565, 472}, {379, 496}, {497, 425}},
    {{451, 514}, {409, 491}, {514, 465}, {436, 451}},
    {{361, 467}, {371, 436}, {335, 452}, {373, 390}},
    {{531, 511}, {485, 494}, {549, 477}, {532, 441}},
};
constexpr float kWaterPathDepth = 0.2f;

// Returns a reference into the sprite's framework state, so assigning through it sets the alpha
// that is drawn.
float& Alpha(clsSprite& sprite) {
    return sprite.GetFrameworkSprite()->GetState().alpha;
}

}  // namespace

TWindow* TLoading::Create() {
    return new TLoading();
}

TClassId TLoading::ClassId() {
    return reinterpret_cast<TClassId>(&TLoading::Create);
}

// Example: 90 names give 5 px a step, so the water's y goes from 700 to 250 over the whole
// loading.
float TLoading::RiseStep(size_t total) {
    return total == 0 ? 0.0f : static_cast<float>(kRisePixels / static_cast<double>(total));
}

TLoading::TLoading() : waterEffect_(this, kWaterEffectFile, kWaterEffectSegments, TRenderer::Get()) {
    assets_.AddAsset(kBackgroundPicture, nullptr, false);
    for (const char* picture : kWaterPictures) assets_.AddAsset(picture, nullptr, false);
}

TLoading::~TLoading() {
    // The probe fields go first, since their lambdas read this window's members.
    GameProbe::Get().RemoveOwner(this);
    background_.reset();
    for (auto& water : water_) water.reset();
}

void TLoading::Init(TWindowStyle& style) {
    clsGameInterface::Init(style);
    if (GameManager* manager = GameManager::Get()) manager->InsideGame(false);
    if (TModalWindow* modal = GetModalParent()) modal->SetFocusWindow(this);

    background_ = std::make_unique<clsSprite>(this);
    background_->SetTexture(assets_.GetTexture(kBackgroundPicture));
    background_->SetPositionV(kBackgroundCentre);
    // Update(0) applies the texture and place before the first draw.
    background_->Update(0.0f);
    for (int i = 0; i < 2; ++i) {
        water_[i] = std::make_unique<clsSprite>(this);
        water_[i]->SetTexture(assets_.GetTexture(kWaterPictures[i]));
        water_[i]->SetScale(kWaterScale);
        water_[i]->SetPosition(kWaterStartX, kWaterStartY);
        water_[i]->Update(0.0f);
    }
    // Frame 1 stays fully shown behind it.
    Alpha(*water_[0]) = 0.0f;  // the front frame fades in over the other
    front_ = 0;
    direction_ = 1;

    clsGameSession* session = clsGameSession::Instance();
    FillPreloadLists(*session);
    // Taken after FillPreloadLists so total_ counts every name; the probe's "loaded" is total_
    // minus the names still pending.
    total_ = session->GetPendingCount();
    step_ = RiseStep(total_);
    // How far the loading has come: the names loaded and all of them.
    GameProbe::Get().Add(this, "loaded", [this, session] { return std::to_string(total_ - session->GetPendingCount()); });
    GameProbe::Get().Add(this, "toload", [this] { return std::to_string(total_); });

    LayWaterPath();
    waterEffect_.Play();
    // Marks the start of the first step's time, so that step does not span the clock since 0.
    lastTimeMs_ = NowMs();
}

void TLoading::LayWaterPath() {
    waterEffect_.GetPath().Clear();
    AddCurves(waterEffect_.GetPath(), kWaterPath, kWaterPathDepth);
    waterEffect_.Mirror();
    waterEffect_.SetLoop(true);
    waterEffect_.SetSegmentDuration(kWaterEffectSegmentMs);
}

uint32_t TLoading::NowMs() {
    const TClock* clock = GetClock();
    return clock ? clock->GetTime() : ApplicationTimer();
}

float TLoading::StepSeconds(uint32_t nowMs) const {
    uint32_t elapsedMs = nowMs - lastTimeMs_;  // unsigned: a wrapped clock still gives the time passed
    // Example: a 700 ms stall gives 0.7 s unless maxSecsElapsed is smaller, which then caps the
    // sway and fade of that step.
    return std::min(static_cast<float>(elapsedMs) / 1000.0f, GetGameTables().maxSecsElapsed);
}

TVec2 TLoading::NextWaterPlace(float dt) {
    TVec2 place = water_[0]->GetPosition();
    // Turning is checked on the current place before moving: x 495 with dt 0.1 moves to 505, and
    // the next step clamps it to 500, turns left and moves to 490. The rise is one step per call,
    // whatever dt is.
    if (place.x <= kSwayLeft) place.x = kSwayLeft, direction_ = 1;
    if (place.x >= kSwayRight) place.x = kSwayRight, direction_ = -1;
    place.x += static_cast<float>(direction_) * kSwayPixelsPerSecond * dt;
    place.y -= step_;
    return place;
}

void TLoading::CrossFadeWater(float dt) {
    clsSprite& front = *water_[front_];
    // Example: front alpha 0.9 plus 1.5 × 0.1 is 1.05, so the front is set to 1 and the other
    // frame becomes the front at 0. At 1.5 per second a fade takes about two thirds of a second.
    float alpha = Alpha(front) + kShimmerPerSecond * dt;
    if (alpha < 1.0f) {
        Alpha(front) = alpha;
        return;
    }
    Alpha(front) = 1.0f;
    front_ = 1 - front_;
    Alpha(*water_[front_]) = 0.0f;
}

bool TLoading::OnAnimate() {
    // Invalidates every frame, whether anything moved or not.
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
    uint32_t now = NowMs();
    float dt = StepSeconds(now);
    TVec2 place = NextWaterPlace(dt);
    CrossFadeWater(dt);
    background_->Update(dt);

    clsGameSession* session = clsGameSession::Instance();
    // Checked before loading, so the frame after the last name is loaded runs the script. That
    // frame neither moves the water nor steps the effect, and it leaves lastTimeMs_ unchanged.
    if (session->GetPendingCount() == 0) {
        TWindowManager* manager = TWindowManager::Get();
        if (manager && manager->GetScript()) manager->GetScript()->DoLuaString(kFinishedScript);
        return false;
    }
    // The new place is applied only while names remain, so the water rises once per loading step.
    // With 90 names its y first goes below 590 after 23 steps (700 − 23 × 5 = 585), and the effect
    // then starts to show.
    for (auto& water : water_) water->SetPositionV(place);
    session->LoadPendingAssets();
    for (auto& water : water_) water->Update(dt);
    // The effect gets the raw elapsed milliseconds, not the clamped dt.
    waterEffect_.Update(static_cast<int>(now - lastTimeMs_));
    lastTimeMs_ = now;
    return true;
}

void TLoading::Draw() {
    TRenderer* renderer = TRenderer::Get();
    bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    // The back frame is drawn first so the fading front lies over it.
    water_[1 - front_]->Draw();
    water_[front_]->Draw();
    // Tested on frame 0's y, which both frames share.
    if (water_[0]->GetPosition().y < kEffectLine) waterEffect_.Draw();
    // Drawn last, so the water and the effect show only where the background lets them.
    background_->Draw();
    if (entered) renderer->End2d();
}
