/*
 * A shop customer. It appears or walks in, waits for attention with a patience bar, thinks for
 * secsToThink seconds, then shows one or two requested items in a bubble until it is served or its
 * patience runs out. Two states are kept apart: serviceState_ follows the service, and the actor
 * state set through SetState follows the body's animation. OnMoveEnded advances the animation
 * chain, and from kAppearing it enters the service. Payment is summed per item kind plus tips,
 * then dropped through the scene as the customer leaves.
 */
#include "game/shop/customers/customer.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/animated_sprite.h"
#include "game/data/game_manager.h"
#include "game/data/game_tables.h"
#include "game/shop/hud/status_bar.h"
#include "game/shop/items/artifact.h"
#include "game/shop/items/potion_graph.h"
#include "game/shop/scene/game_interface.h"
#include "game/shop/scene/game_random.h"

namespace {

const TVec2 kBubbleOffset{56.0f, -42.0f};
const TVec2 kOneItemOffset{0.0f, -7.0f};
const TVec2 kTwoItemOffsets[2] = {{-15.0f, -7.0f}, {15.0f, -7.0f}};
const TVec2 kPatienceBarOffset{-44.0f, 15.0f};
constexpr float kPatienceBarScale = 0.65f;
constexpr int kPatiencePoints = 5;  // the bar's length in points of patience
constexpr int kPatienceBarFrames = 10;
constexpr int kMaxRequests = 2;
constexpr int kTipCharmBit = 1;
// kTipCharmBit is tested in the saved level's charmBits; kTipCharm is the row read for probability
// and factor.
constexpr int kTipCharm = 0;  // its row of the "charms" table

const char kRequestBubble[] = "anim/thought_2";
const char kThoughtBubble[] = "anim/thought";
const char kRequestSound[] = "audio/sfx/general-request";
const char kRefuseSound[] = "audio/sfx/customer01/messages-refuse";
const char kApprovalSound[] = "audio/sfx/customer01/characters-approval";
const char kAngrySound[] = "audio/sfx/clients_complain";
const char kLostSound[] = "audio/sfx/characters_complain2";

// 5 to 15 whole seconds until the next idle animation.
float DrawIdleSeconds() {
    // GameRandom() % 11 gives 0..10, and adding 5 gives 5..15.
    return static_cast<float>(GameRandom() % 11 + 5);
}

TString PatienceBarImage(int frame) {
    // Frame 0 gives "anim/stats/bar_01" and frame 9 gives "bar_10".
    return TString::Format("anim/stats/bar_%02d", frame + 1);
}

// Returned by Type() for a row outside the table.
const ClientTypeRecord kNoClientType;

}  // namespace

clsClient::clsClient(clsGameInterface* owner, const CustomerLook& look, clsObjectRequired* request, bool variant)
    : clsActor(owner), scene_(owner), look_(look) {
    // A variant looks up the kind id with "2" appended.
    TString key = variant ? TString(look.kindId) + "2" : TString(look.kindId);
    // Without a GameManager the customer uses row 0.
    customerType_ = GameManager::Get() ? GameManager::Get()->GetGameData()->GetRowIndex("clients", key) : 0;
    SetSpeed(look.walkSpeed);
    AddShadow(look.shadowOffset.x, look.shadowOffset.y, look.shadowScale);

    requestBubble_ = std::make_unique<clsAnimatedSprite>(owner);
    thoughtBubble_ = std::make_unique<clsAnimatedSprite>(owner);
    requestBubble_->SetTexture(owner->GetAssets().GetTexture(kRequestBubble));
    thoughtBubble_->SetTexture(owner->GetAssets().GetTexture(kThoughtBubble));
    // Both bubbles share one point on the body. The service flow shows the thought bubble, then
    // swaps it for the request bubble.
    for (clsAnimatedSprite* bubble : {requestBubble_.get(), thoughtBubble_.get()}) {
        bubble->AttachToPoint(GetBody(), kBubbleOffset);
        bubble->SetVisible(false);
    }

    // The client owns the request from here on: one without a sprite is deleted at once, and one
    // with a sprite is kept.
    if (request && request->GetSprite())
        TakeRequest(request);
    else
        delete request;
    serviceState_ = kArriving;
    idleSeconds_ = DrawIdleSeconds();
}

clsClient::~clsClient() = default;

bool clsClient::AddSecondRequest(clsObjectRequired* request) {
    // A request is taken only while arriving, only with a sprite, and only up to two. On false it
    // is not deleted, so the caller still owns it.
    if (!request || serviceState_ != kArriving || GetNumRequestedItems() >= kMaxRequests || !request->GetSprite())
        return false;
    TakeRequest(request);
    return true;
}

void clsClient::TakeRequest(clsObjectRequired* request) {
    // The request stays hidden until EnterWaitingForItems shows all requests.
    request->GetSprite()->SetVisible(false);
    requests_.emplace_back(request);
    PlaceRequestSprites();
}

// One item in the middle of the bubble, two side by side.
void clsClient::PlaceRequestSprites() {
    // After one of two requests is removed, the survivor moves to the centre.
    if (GetNumRequestedItems() == 1) requests_[0]->GetSprite()->AttachToPoint(requestBubble_.get(), kOneItemOffset);
    if (GetNumRequestedItems() != kMaxRequests) return;
    for (size_t i = 0; i < kMaxRequests; ++i)
        requests_[i]->GetSprite()->AttachToPoint(requestBubble_.get(), kTwoItemOffsets[i]);
}

const ClientTypeRecord& clsClient::Type() const {
    const std::vector<ClientTypeRecord>& types = GetGameTables().clientTypes;
    // Rows are looked up by customerType_; an invalid row yields kNoClientType.
    return customerType_ >= 0 && customerType_ < static_cast<int>(types.size()) ? types[customerType_] : kNoClientType;
}

float clsClient::PatiencePoints() const {
    float pointSeconds = Type().barPointSeconds;
    if (!patienceBar_ || pointSeconds <= 0.0f) return 0.0f;
    // Time left divided by seconds per point: 12 s left at 4 s a point is 3 points. With no bar,
    // or a non-positive rate, the result is 0.
    return patienceBar_->GetTimeLeft() / pointSeconds;
}

// ---- service -------------------------------------------------------------------------------

void clsClient::Attend(clsObjectRequired* item) {
    // In any other state, Attend does nothing.
    if (serviceState_ == kWaitingForAttention)
        EnterThinking();
    else if (serviceState_ == kWaitingForItems)
        Serve(item);
}

void clsClient::EnterWaitingForAttention() {
    RefreshAnimation();
    CreatePatienceBar();
    serviceState_ = kWaitingForAttention;
    // Replays the current mouse position to the scene right after the state change, as if the
    // mouse had moved.
    scene_->OnMouseMove(scene_->GetMousePosition());
}

// Coming almost at once gives a point of patience back.
void clsClient::EnterThinking() {
    // With startingPoints 4 and 4 s a point, coming at 3.5 or more points left rounds to 4 and
    // adds 4 s. At 3.4 points nothing is added.
    if (patienceBar_ && static_cast<int>(PatiencePoints() + 0.5f) >= Type().startingPoints)
        patienceBar_->AddTime(Type().barPointSeconds);
    PlaySound(kRequestSound);
    thoughtBubble_->SetVisible(true);
    thoughtBubble_->Play("DoAnim");
    serviceState_ = kThinking;
}

void clsClient::EnterWaitingForItems() {
    thinkSeconds_ = 0.0f;
    thoughtBubble_->SetVisible(false);
    requestBubble_->SetVisible(true);
    requestBubble_->Play("DoAnim");
    SetRequestsVisible(true);
    serviceState_ = kWaitingForItems;
}

void clsClient::Serve(clsObjectRequired* item) {
    // An item not asked for is refused: nothing is removed and nothing is booked.
    if (!RemoveRequest(item)) {
        PlaySound(kRefuseSound);
        return;
    }
    PlaySound(kApprovalSound);
    // RemoveRequest destroys the matching request, not item, so item is still read here. Patience
    // is read before EnterServed drops the bar.
    BookPayment(*item, ApplyTipCharm(TipFor(PatiencePoints())));
    if (requests_.empty()) EnterServed();
}

// One tip per point of patience left, counted up: any part of a point counts as a whole one.
int clsClient::TipFor(float points) const {
    const std::vector<int>& tips = Type().tips;
    if (tips.empty()) return 0;
    // At 2.3 points, ceil gives 3 and the index is 2. At 0 points the index is -1, clamped to 0.
    // At 7 points with 5 tips, the index is clamped to 4.
    int index = static_cast<int>(std::ceil(points)) - 1;
    return tips[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(tips.size()) - 1))];
}

// The charm of the level being played, if any (none without a player's progress).
bool clsClient::HasTipCharm() {
    GameManager* manager = GameManager::Get();
    const UserRecord* progress = manager ? manager->GetUserRecord() : nullptr;
    // The cast turns a negative selectedLevel into a huge value, which fails the size check.
    if (!progress || static_cast<size_t>(progress->selectedLevel) >= progress->savedLevels.size()) return false;
    return manager->GetCurrentSavedLevel().charmBits & kTipCharmBit;
}

int clsClient::ApplyTipCharm(int tip) {
    const std::vector<CharmRecord>& charms = GetGameTables().charms;
    if (charms.empty() || !HasTipCharm()) return tip;
    // The roll is 1..100, and the charm applies when probability >= roll, so a probability of 30
    // applies on 30 rolls.
    float roll = static_cast<float>(GameRandom() % 100 + 1);
    if (charms[kTipCharm].probability < roll) return tip;
    scene_->Hook36();
    // The product is truncated: a factor of 1.5 on a tip of 7 gives 10.
    return static_cast<int>(charms[kTipCharm].factor * static_cast<float>(tip));
}

void clsClient::BookPayment(clsObjectRequired& item, int tip) {
    int value = item.GetValue();
    // Anything that is not an artifact is read as a potion graph.
    if (item.AsArtifact())
        artifactMoney_ += value;
    else if (item.AsPotionGraph()->GetPotionId() == clsPotionGraph::kFruitPotion)
        fruitMoney_ += value;
    else
        potionMoney_ += value;
    tipMoney_ += tip;
    // moneyTotal_ decides both the leaving animation and whether PayForItems drops money.
    moneyTotal_ += value + tip;
}

void clsClient::EnterServed() {
    DropPatienceBar();
    requestBubble_->SetVisible(false);
    PlayTakeItem();
    // The state is kDone before the scene is told.
    serviceState_ = kDone;
    scene_->OnCustomerServed();
}

// A lost customer pays nothing, even for an item it has already taken.
void clsClient::EnterLost() {
    DropPatienceBar();
    requestBubble_->SetVisible(false);
    // Hook6 picks "disappear" when money was booked, so a lost customer that was partly served
    // leaves with that animation but drops nothing.
    SetRequestsVisible(false);
    Hook6();
    serviceState_ = kDone;
    PlaySound(kLostSound);
    scene_->OnCustomerLost(this);
}

void clsClient::DropPatienceBar() {
    // The bar is handed to its own Destroy. patienceBar_ becomes null, so PatiencePoints gives 0
    // afterwards.
    if (patienceBar_) patienceBar_.release()->Destroy();
}

void clsClient::PayForItems() {
    // Hook6 starts the leaving animation; money is dropped only if some was earned.
    Hook6();
    if (moneyTotal_ > 0)
        scene_->DropMoney(potionMoney_, fruitMoney_, artifactMoney_, tipMoney_, GetBody());
}

void clsClient::AddPatience(float points) {
    if (!patienceBar_) return;
    // Points are converted to seconds at the type's rate.
    patienceBar_->AddTime(points * Type().barPointSeconds);
    // Only an angry customer calms down, and moodLevel_ goes back up by the step taken when it
    // became angry.
    if (GetState() != kAngryStarting && GetState() != kAngryLooping) return;
    GetBody()->Play("End");
    ++moodLevel_;
    SetState(kCalmingDown);
}

void clsClient::SetPatiencePaused(bool paused) {
    // Stored so a bar created later starts frozen as well.
    patiencePaused_ = paused;
    if (patienceBar_) patienceBar_->SetFrozen(paused);
}

// Five points of barPointSeconds, two pictures a point, starting with startingPoints left (at least one
// and at most five).
void clsClient::CreatePatienceBar() {
    const ClientTypeRecord& type = Type();
    patienceBar_ = std::make_unique<clsStatusBar>(GetOwner(), kPatiencePoints * type.barPointSeconds);
    iGameAssets& assets = GetOwner()->GetAssets();
    for (int frame = 0; frame < kPatienceBarFrames; ++frame)
        patienceBar_->AddFrame(assets.GetTexture(PatienceBarImage(frame)));
    patienceBar_->GetSprite()->AttachToPoint(GetBody(), PatienceBarOffset());
    patienceBar_->GetSprite()->SetScale(kPatienceBarScale);
    // startingPoints 3 starts the bar 2 points in. Values of 0 or less leave one point, and values
    // of 5 or more start it full.
    int pointsUsed = std::clamp(kPatiencePoints - type.startingPoints, 0, kPatiencePoints - 1);
    patienceBar_->Start(static_cast<float>(pointsUsed) * type.barPointSeconds, 1.0f);
    patienceBar_->SetFrozen(patiencePaused_);
}

// ---- wanted items --------------------------------------------------------------------------

clsObjectRequired* clsClient::GetRequest(int index) const {
    if (index < 0 || index >= GetNumRequestedItems()) return nullptr;
    return requests_[static_cast<size_t>(index)].get();
}

int clsClient::FindRequest(clsObjectRequired* item) const {
    if (!item) return -1;
    // Matching is by potion or artifact id, not by object, so another item with the same id also
    // counts.
    if (clsPotionGraph* potion = item->AsPotionGraph()) return FindRequestedPotion(potion->GetPotionId());
    if (clsArtifact* artifact = item->AsArtifact()) return FindRequestedArtifact(artifact->GetArtifactId());
    return -1;
}

int clsClient::FindRequestedPotion(int potionId) const {
    // Searching from the back means that of two equal requests the second is chosen.
    for (int i = GetNumRequestedItems() - 1; i >= 0; --i) {
        clsPotionGraph* wanted = requests_[static_cast<size_t>(i)]->AsPotionGraph();
        if (wanted && wanted->GetPotionId() == potionId) return i;
    }
    return -1;
}

int clsClient::FindRequestedArtifact(int artifactId) const {
    for (int i = GetNumRequestedItems() - 1; i >= 0; --i) {
        clsArtifact* wanted = requests_[static_cast<size_t>(i)]->AsArtifact();
        if (wanted && wanted->GetArtifactId() == artifactId) return i;
    }
    return -1;
}

bool clsClient::RemoveRequest(clsObjectRequired* item) {
    int index = FindRequest(item);
    if (index < 0) return false;
    // The request is handed to Destroy, and its emptied slot is erased.
    requests_[static_cast<size_t>(index)].release()->Destroy();
    requests_.erase(requests_.begin() + index);
    PlaceRequestSprites();
    return true;
}

void clsClient::SetRequestsVisible(bool visible) {
    for (auto& request : requests_) request->GetSprite()->SetVisible(visible);
}

// ---- placing and animation -----------------------------------------------------------------

void clsClient::SetPositionV(const TVec2& position) {
    // Once hold_ is set, positioning through this class leaves the body where it is.
    if (!hold_) clsActor::SetPositionV(position);
}

void clsClient::SetPosition(float x, float y) {
    SetPositionV(TVec2(x, y));
}

void clsClient::Show(const char* image, const char* action) {
    // The image name is appended to the look's prefix.
    GetBody()->SetTexture(GetOwner()->GetAssets().GetTexture(TString(look_.imagePrefix) + image));
    GetBody()->Play(action);
}

void clsClient::PlaySound(const char* name) {
    GetOwner()->GetAssets().PlaySound(name, false);
}

void clsClient::PlayAppear() {
    PlaySound(look_.appearSound);
    Show("appear", "DoAnim");
    SetState(kAppearing);
}

void clsClient::RefreshAnimation() {
    Show("stand", "DoAnim");
    SetState(kStanding);
    // nextIdle_ makes the two stand animations take turns.
    nextIdle_ = kSecondStandNext;
}

void clsClient::PlayStand2() {
    Show(look_.secondStandImage, "DoAnim");
    SetState(kStanding);
    nextIdle_ = kFirstStandNext;
}

void clsClient::PlayAngry() {
    // An anger already looping is not restarted.
    if (GetState() == kAngryLooping) return;
    PlaySound(kAngrySound);
    Show(look_.angryImage, "Start");
    SetState(kAngryStarting);
}

void clsClient::PlayTakeItem() {
    Show("take_item", "DoAnim");
    SetState(kTakingItems);
}

void clsClient::Hook6() {
    PlaySound(look_.leaveSound);
    ShowLeaving();
}

void clsClient::ShowLeaving() {
    Show(moneyTotal_ > 0 ? "disappear" : "disappear_angry", "DoAnim");
    SetState(kLeaving);
}

void clsClient::WalkIn() {
    PlaySound(look_.appearSound);
    Show("appear", "appear");
    TVec2 place = GetPosition();
    // The customer starts 100 units left of its place and walks back to it.
    SetPosition(place.x - 100.0f, place.y);
    WalkTo(place);
    SetState(kWalkingIn);
}

void clsClient::OnWalkEnded() {
    if (GetState() == kWalkingIn) {
        // Arrival ends with the appear animation in kAppearing, which OnMoveEnded turns into
        // waiting for attention.
        GetBody()->Play("DoAnim");
        SetState(kAppearing);
    } else if (GetState() == kLeaving) {
        OnMoveEnded();
    }
}

void clsClient::JumpAwayAtFrame(int paidFrame, int angryFrame, TVec2 offset) {
    // Acts only while leaving and standing still, so a jump already under way is not restarted.
    if (GetState() != kLeaving || GetBody()->GetVelocity() != TVec2()) return;
    int jumpFrame = moneyTotal_ > 0 ? paidFrame : angryFrame;
    // For example, with a jump frame of 8 and the body on frame 7, it waits.
    if (GetBody()->GetAnimation().GetCurrentFrame() < jumpFrame) return;
    WalkTo(GetPosition() + offset);
    hold_ = true;
}

void clsClient::OnMoveEnded() {
    switch (GetState()) {
        case kAppearing:
            EnterWaitingForAttention();
            break;
        case kAngryStarting:
            GetBody()->Play("Loop");
            SetState(kAngryLooping);
            break;
        case kCalmingDown:
            RefreshAnimation();
            break;
        case kTakingItems:
            // PayForItems starts the leaving animation and drops the money.
            PayForItems();
            break;
        case kLeaving:
            SetState(kGone);
            break;
        default:
            break;
    }
}

// The bar hangs left of the customer, but no further than the screen's left edge: a customer still
// gliding in from there, or standing at the counter's back, shows its patience whole.
TVec2 clsClient::PatienceBarOffset() const {
    float halfWidth = static_cast<float>(patienceBar_->GetSprite()->GetWidth()) * kPatienceBarScale / 2.0f;
    // With a 100-wide bar, halfWidth is 32.5. At x 50 the offset is -17.5, so the bar's left edge
    // sits at 0. At x 200 the offset is -44.
    return TVec2(std::max(kPatienceBarOffset.x, halfWidth - GetPosition().x), kPatienceBarOffset.y);
}

// ---- frame ---------------------------------------------------------------------------------

void clsClient::Update(float dt) {
    clsActor::Update(dt);
    requestBubble_->Update(dt);
    thoughtBubble_->Update(dt);
    // The client owns the request sprites, so it updates them here.
    for (auto request = requests_.rbegin(); request != requests_.rend(); ++request) (*request)->GetSprite()->Update(dt);
    UpdateThinking(dt);
    UpdateIdle(dt);
    UpdatePatience(dt);
}

void clsClient::UpdateThinking(float dt) {
    if (serviceState_ != kThinking) return;
    thinkSeconds_ += dt;
    // With secsToThink at 2, the bubble turns after 2 accumulated seconds.
    if (thinkSeconds_ >= Type().secsToThink) EnterWaitingForItems();
}

// The stand animations take turns, each change waiting for the end of the current loop.
void clsClient::UpdateIdle(float dt) {
    if (GetState() != kStanding) return;
    idleSeconds_ -= dt;
    if (idleSeconds_ > 0.0f) return;
    TAnimatedSprite& animation = GetBody()->GetAnimation();
    // Until the loop reaches its last frame, idleSeconds_ is held at 0 and the check repeats every
    // frame.
    if (animation.GetCurrentFrame() < animation.GetFrameCount() - 1) {
        idleSeconds_ = 0.0f;
        return;
    }
    idleSeconds_ = DrawIdleSeconds();
    if (nextIdle_ == kSecondStandNext)
        PlayStand2();
    else if (nextIdle_ == kFirstStandNext)
        RefreshAnimation();
}

void clsClient::UpdatePatience(float dt) {
    if (!patienceBar_) return;
    // Re-attached every frame, because the offset depends on the customer's position.
    patienceBar_->GetSprite()->AttachToPoint(GetBody(), PatienceBarOffset());
    patienceBar_->Update(dt);
    if (patienceBar_->GetState() == clsStatusBar::kFinished) {
        EnterLost();
    } else if (patienceBar_->GetState() == clsStatusBar::kRunning &&
               moodLevel_ >= static_cast<int>(PatiencePoints() + 1.0f)) {
        --moodLevel_;
        PlayAngry();
    }
}

void clsClient::Draw() {
    clsActor::Draw();
    requestBubble_->Draw();
    thoughtBubble_->Draw();
    for (auto request = requests_.rbegin(); request != requests_.rend(); ++request) (*request)->GetSprite()->Draw();
    if (patienceBar_) patienceBar_->Draw();
}

// ---- preload lists -------------------------------------------------------------------------

void clsClient::PreloadClientAnims(iGameAssets& assets) {
    clsActor::PreloadShadow(assets);
    for (const char* sound : {kRequestSound, kRefuseSound, kApprovalSound}) assets.AddPreloadSound(sound);
    assets.AddPreloadAnim(kRequestBubble);
    assets.AddPreloadAnim(kThoughtBubble);
    for (const char* sound : {kAngrySound, kLostSound}) assets.AddPreloadSound(sound);
    for (int frame = 0; frame < kPatienceBarFrames; ++frame) assets.AddPreloadAnim(PatienceBarImage(frame));
}

void PreloadCustomerLook(iGameAssets& assets, const CustomerLook& look) {
    clsClient::PreloadClientAnims(assets);
    // The image and sound lists end at their first null entry.
    for (const char* const* image = look.preloadImages; *image; ++image)
        assets.AddPreloadAnim(TString(look.imagePrefix) + *image);
    for (const char* const* sound = look.preloadSounds; *sound; ++sound) assets.AddPreloadSound(*sound);
}
