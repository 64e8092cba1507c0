/*
 * A plant that grows through four stages: in each of the first three it waits a stage time scaled
 * by the growth charm, then asks in a balloon for one random ingredient, two in the third, and
 * once all are fulfilled plays a growth animation and moves on. The timer holds while requests
 * wait or an animation plays; a sparkle marks the ripe plant until Restart.
 */
#include "game/shop/props/plant.h"

#include <algorithm>

#include "engine/graphics/animated_sprite.h"
#include "game/data/game_tables.h"
#include "game/shop/items/ingredient_graph.h"
#include "game/shop/objects/game_scene.h"
#include "game/shop/scene/game_random.h"

namespace {

constexpr char kPlantTexture[] = "anim/plant/plant";
constexpr char kBalloonTexture[] = "anim/ballon";
constexpr char kFruitSparkleTexture[] = "fx/fruit/fx_fruit";

// Seconds before each stage's request; the ripe stage asks for nothing.
constexpr float kStageSeconds[] = {5.0f, 5.0f, 7.0f, -1.0f};
// The growth animations, played when the stage of the same index is left; kRestartEvent after the picking.
constexpr const char* kStageEvents[] = {"Anim12", "Anim23", "Anim34"};
constexpr char kRestartEvent[] = "Anim41";
// The first request of a new plant comes a second after the stage time.
constexpr float kFirstTimerSeconds = -1.0f;
constexpr int kSecondRequestStage = 3;
constexpr size_t kMaxRequests = 2;
constexpr int kGrowthCharmBit = 2;
constexpr size_t kGrowthCharm = 1;  // the growth charm's record

const TVec2 kPlantShadowOffset{0.0f, 35.0f};
constexpr float kPlantShadowScale = 0.5f;
const TVec2 kBalloonOffset{25.0f, -30.0f};
const TVec2 kFruitSparkleOffset{-2.0f, -30.0f};
const TVec2 kOneRequestOffset{0.0f, -5.0f};
const TVec2 kTwoRequestOffsets[] = {{-16.0f, -4.0f}, {17.0f, -4.0f}};

// 1 unless the growth charm bit is set and the charm table has the growth record; its factor then
// scales every stage time, e.g. 0.5 makes stage 3 ask after 3.5 s.
float GrowthFactor(int charmBits) {
    const std::vector<CharmRecord>& charms = GetGameTables().charms;
    if ((charmBits & kGrowthCharmBit) == 0 || charms.size() <= kGrowthCharm) return 1.0f;
    return charms[kGrowthCharm].factor;
}

}  // namespace

// Balloon and sparkle follow the body they are attached to and start hidden.
clsPlant::clsPlant(iGameScene* owner, const std::vector<int>& ingredientIds, int charmBits)
    : clsActor(owner),
      balloon_(std::make_unique<clsSprite>(owner)),
      requestPool_(ingredientIds),
      stageEvent_(kStageEvents[0]),
      timerSeconds_(kFirstTimerSeconds),
      fruitSparkle_(std::make_unique<clsAnimatedSprite>(owner)),
      growthFactor_(GrowthFactor(charmBits)) {
    AddShadow(kPlantShadowOffset.x, kPlantShadowOffset.y, kPlantShadowScale);
    GetBody()->SetTexture(GetBody()->GetSceneTexture(kPlantTexture));
    GetBody()->GetAnimation().SetCurrentFrame(0);
    balloon_->SetTexture(balloon_->GetSceneTexture(kBalloonTexture));
    balloon_->AttachToPoint(GetBody(), kBalloonOffset);
    balloon_->SetVisible(false);
    fruitSparkle_->SetTexture(fruitSparkle_->GetSceneTexture(kFruitSparkleTexture));
    fruitSparkle_->AttachToPoint(GetBody(), kFruitSparkleOffset);
    fruitSparkle_->Play("DoAnim");
    fruitSparkle_->SetVisible(false);
}

clsPlant::~clsPlant() {
    ClearRequests();
}

int clsPlant::GetRequestId(int i) const {
    if (i < 0 || i >= GetRequestCount()) return -1;
    return requests_[static_cast<size_t>(i)]->GetIngredientId();
}

int clsPlant::PickRequest() const {
    auto known = static_cast<uint32_t>(std::count_if(requestPool_.begin(), requestPool_.end(),
                                                     [](int id) { return id != -1; }));
    if (known == 0) return -1;
    // Picks from the first known entries only, so the -1 entries must come last; e.g. pool {4, 7,
    // -1} gives known 2 and returns 4 or 7.
    return requestPool_[GameRandom() % known];
}

void clsPlant::AddRequest() {
    // At two requests nothing is added, but the balloon is still shown and rearranged.
    if (requests_.size() < kMaxRequests) {
        int ingredientId = PickRequest();
        // Without an ingredient to ask for the plant asks for nothing (and tries again a stage later).
        if (ingredientId == -1) return;
        requests_.push_back(new clsIngredientGraph(GetOwner(), ingredientId, clsIngredientGraph::kScroll));
    }
    balloon_->SetVisible(true);
    ArrangeRequests();
}

void clsPlant::ArrangeRequests() {
    for (size_t i = 0; i < requests_.size(); ++i) {
        // One request sits centred in the balloon, two side by side; kMaxRequests keeps i within
        // the two offsets.
        TVec2 offset = requests_.size() == 1 ? kOneRequestOffset : kTwoRequestOffsets[i];
        if (clsSprite* icon = requests_[i]->GetIcon()) icon->AttachToPoint(balloon_.get(), offset);
    }
}

void clsPlant::ClearRequests() {
    balloon_->SetVisible(false);
    for (clsIngredientGraph* request : requests_) request->Destroy();
    requests_.clear();
}

float clsPlant::StageSeconds() const {
    // stage_ must be 1 to 4 to index the table; e.g. stage 2 with factor 1 gives 5 s.
    return kStageSeconds[stage_ - 1] * growthFactor_;
}

void clsPlant::Update(float dt) {
    clsActor::Update(dt);
    balloon_->Update(dt);
    for (clsIngredientGraph* request : requests_) request->Update(dt);
    if (!animating_ && (requests_.empty() || stage_ == kRipeStage)) timerSeconds_ += dt;
    // The ripe stage's -1 entry keeps it from asking; stage 3 asks twice. The timer restarts at 0
    // even when nothing could be picked; a new plant's starts at -1, so without the charm stage 1
    // asks after 6 s.
    if (kStageSeconds[stage_ - 1] > 0.0f && timerSeconds_ >= StageSeconds()) {
        AddRequest();
        if (stage_ == kSecondRequestStage) AddRequest();
        timerSeconds_ = 0.0f;
    }
    fruitSparkle_->Update(dt);
}

void clsPlant::Draw() {
    fruitSparkle_->Draw();
    clsActor::Draw();
    balloon_->Draw();
    for (clsIngredientGraph* request : requests_) request->Draw();
}

bool clsPlant::FulfilRequest(int ingredientId) {
    // stable_partition keeps the unmatched requests in order at the front; every request for the
    // ingredient is removed, so duplicates go together.
    auto fulfilled = std::stable_partition(requests_.begin(), requests_.end(), [ingredientId](clsIngredientGraph* r) {
        return r->GetIngredientId() != ingredientId;
    });
    std::for_each(fulfilled, requests_.end(), [](clsIngredientGraph* request) { request->Destroy(); });
    requests_.erase(fulfilled, requests_.end());
    // An emptied list, including one that was already empty, advances the stage and returns true.
    if (requests_.empty()) {
        ClearRequests();
        AdvanceStage();
        timerSeconds_ = 0.0f;
        return true;
    }
    ArrangeRequests();
    return false;
}

void clsPlant::AdvanceStage() {
    // Only stages 1 to 3 grow; stage 1 plays Anim12 and becomes 2. animating_ holds the timer
    // until OnMoveEnded.
    if (stage_ < 1 || stage_ >= kRipeStage) return;
    PlayStageEvent(kStageEvents[stage_ - 1]);
    ++stage_;
    animating_ = true;
}

void clsPlant::PlayStageEvent(const TString& event) {
    stageEvent_ = event;
    GetBody()->GetAnimation().SetCurrentFrame(0);
    GetBody()->Play(event);
}

void clsPlant::OnMoveEnded() {
    animating_ = false;
    // The sparkle shows only after the last growth animation ends, not on reaching the stage.
    if (stage_ >= kRipeStage) {
        ripeShown_ = true;
        fruitSparkle_->SetVisible(true);
    }
}

void clsPlant::Restart() {
    ClearRequests();
    stage_ = 1;
    ripeShown_ = false;
    PlayStageEvent(kRestartEvent);
    timerSeconds_ = 0.0f;
    fruitSparkle_->SetVisible(false);
}

void PreloadPlantAnims(iGameAssets& assets) {
    clsActor::PreloadShadow(assets);
    assets.AddPreloadAnim(kPlantTexture);
    assets.AddPreloadAnim(kBalloonTexture);
    assets.AddPreloadAnim(kFruitSparkleTexture);
}
