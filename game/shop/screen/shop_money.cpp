// How a shop day earns and ends: customers are seated and leave their money on the counter, picked-up
// money counts when its spark lands, the goals show their messages, closing time shuts the door, and
// the heroine's joy or disappointment leads to the end of the level, its saved progress and the
// result pop-up.
#include "engine/core/base/log.h"
#include "engine/graphics/text_sprite.h"
#include "engine/scripthost/script.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script.h"
#include "game/data/game_manager.h"
#include "game/data/game_tables.h"
#include "game/data/trophy_tracker.h"
#include "game/session/game_session.h"
#include "game/shop/customers/customer.h"
#include "game/shop/heroine/player.h"
#include "game/shop/hud/score_panel.h"
#include "game/shop/hud/shop_texts.h"
#include "game/shop/items/artifact.h"
#include "game/shop/items/potion_graph.h"
#include "game/shop/items/shelf.h"
#include "game/shop/props/magic_book_paper.h"
#include "game/shop/screen/saved_level.h"
#include "game/shop/screen/shop_game.h"
#include "game/shop/screen/shop_layout.h"

namespace {

constexpr char kMoneyTexture[] = "items/item_money";
constexpr char kSignChanges[] = "gui/open_closed_changes";
constexpr char kGoalTexture[] = "anim/goal_reached";
constexpr char kExpertTexture[] = "anim/expert_goal_reached";
constexpr char kMessageStart[] = "startMsg";
// The bazaar's trophy shows in the bazaar, not in the shop.
constexpr unsigned kBazaarTrophy = clsTrophyTracker::kUpgradeFreak;
enum PopupArgument { kNewestLevel = 0, kReplayedLevel = 1 };

// Creates a message sprite at the goal-message position and starts its "startMsg" animation. The
// caller keeps the returned pointer. Keeping it in goalMessage_ or expertMessage_ holds the sprite
// alive and also records that the message was shown, which OnMoneyChanged checks.
std::unique_ptr<clsAnimatedSprite> ShowMessage(clsShopGame* scene, const char* texture) {
    auto message = std::make_unique<clsAnimatedSprite>(scene);
    message->SetTexture(message->GetSceneTexture(texture));
    message->SetPositionV(kGoalMessagePosition);
    message->Play(kMessageStart);
    return message;
}

}  // namespace

// Seats the customer at the first place, in places_ order, that is not busy, and plays its
// arrival. A null customer returns false without a log line. When every place is busy, the
// customer is released and false is returned.
bool clsShopGame::AddCustomer(clsClient* customer) {
    if (!customer) return false;
    for (CustomerPlace& place : places_) {
        if (place.IsBusy()) continue;
        place.customer = customer;
        customer->SetPositionV(place.customerSpot);
        customer->PlayAppear();
        return true;
    }
    LogPrintf("[WARN] A customer came with every place at the counter taken: it leaves");
    customer->Release();
    return false;
}

// Counts matching requests, not customers. A customer asking for the same potion twice adds 2.
// Requests that are not potions give a null potion and are skipped.
int clsShopGame::CountCustomersRequestingPotion(int potionId) {
    int count = 0;
    for (const CustomerPlace& place : places_) {
        if (!place.customer) continue;
        for (int i = 0; i < place.customer->GetNumRequestedItems(); ++i) {
            clsPotionGraph* potion = place.customer->GetRequest(i)->AsPotionGraph();
            if (potion && potion->GetPotionId() == potionId) ++count;
        }
    }
    return count;
}

int clsShopGame::CountCustomersRequestingArtifact(int artifactId) {
    int count = 0;
    for (const CustomerPlace& place : places_) {
        if (!place.customer) continue;
        for (int i = 0; i < place.customer->GetNumRequestedItems(); ++i) {
            clsArtifact* artifact = place.customer->GetRequest(i)->AsArtifact();
            if (artifact && artifact->GetArtifactId() == artifactId) ++count;
        }
    }
    return count;
}

// Uses IsBusy for each place, not whether the place holds a customer pointer.
int clsShopGame::CountBusyPlaces() const {
    int busy = 0;
    for (const CustomerPlace& place : places_) busy += place.IsBusy() ? 1 : 0;
    return busy;
}

// Scans from the last slot down, so when two slots hold the same artifact the higher slot is
// returned. Returns -1 when no artifact matches. Slots that are empty or hold a non-artifact are
// passed over.
int clsShopGame::FindShelfSlotOf(int itemId) const {
    for (int slot = shelf_->GetSlotCount() - 1; slot >= 0; --slot) {
        clsObjectRequired* item = shelf_->GetSlotItem(slot);
        clsArtifact* artifact = item ? item->AsArtifact() : nullptr;
        if (artifact && artifact->GetArtifactId() == itemId) return slot;
    }
    return -1;
}

int clsShopGame::FindArtifactSlot(int artifactId) { return FindShelfSlotOf(artifactId); }

// The slot's top-left corner, turned into floats.
TVec2 clsShopGame::GetArtifactSlotPosition(int slot) {
    TRect rect = shelf_->GetSlotRect(slot);
    return TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top));
}

// Only an artifact is set back to ready. An empty slot or any other kind of item is left as it is.
void clsShopGame::ResetArtifact(int slot) {
    clsObjectRequired* item = shelf_->GetSlotItem(slot);
    if (clsArtifact* artifact = item ? item->AsArtifact() : nullptr) artifact->SetState(clsArtifact::kReady);
}

// The null check keeps a null customer from matching an empty place, whose customer is also null.
clsShopGame::CustomerPlace* clsShopGame::FindPlaceOf(const clsClient* customer) {
    for (CustomerPlace& place : places_)
        if (customer && place.customer == customer) return &place;
    return nullptr;
}

void clsShopGame::DropMoney(int potionMoney, int fruitMoney, int artifactMoney, int tipMoney,
                            clsAnimatedSprite* body) {
    // The body's user pointer names the customer. If it is not a clsClient, or that customer has
    // no place, no money is dropped.
    CustomerPlace* place = body ? FindPlaceOf(dynamic_cast<clsClient*>(body->GetUserPointer())) : nullptr;
    if (!place) return;
    // A newer payment replaces money still lying on that place.
    if (place->moneyItem) place->moneyItem->Destroy();
    place->moneyItem = new clsAnimatedSprite(this);
    place->moneyItem->SetTexture(place->moneyItem->GetSceneTexture(kMoneyTexture));
    place->moneyItem->SetPositionV(place->serviceSpot);
    place->moneyItem->Update(0.0f);
    place->potionMoney = potionMoney;
    place->fruitMoney = fruitMoney;
    place->artifactMoney = artifactMoney;
    place->tips = tipMoney;
    // For example, 30 + 5 + 0 + 10 stores a total of 45 on the place.
    place->moneyTotal = potionMoney + fruitMoney + artifactMoney + tipMoney;
}

// The oldest amount in flight reaches the money.
void clsShopGame::LandMoneySpark() {
    // Amounts land first in, first out. A spark with no pending amount still lowers
    // sparksInFlight_ but adds 0.
    int amount = 0;
    if (!pendingMoney_.empty()) {
        amount = pendingMoney_.front();
        pendingMoney_.pop_front();
    }
    --sparksInFlight_;
    AddMoney(amount);
}

void clsShopGame::OnMoneyChanged() {
    // Without a level there is no goal to compare against, so the score panel is not updated
    // either.
    if (!level_) return;
    scorePanel_->SetScore(GetMoney());
    // Each message shows at most once. If one payment crosses both goals, for example goal 500 and
    // expert 800 with money going from 450 to 850, the goal message appears and the expert message
    // then hides it.
    if (!goalMessage_ && GetMoney() >= level_->goal) ShowGoalMessage();
    if (!expertMessage_ && GetMoney() >= level_->expertGoal) ShowExpertMessage();
}

// The goal is reached: the message, and the panel now shows the expert goal.
void clsShopGame::ShowGoalMessage() {
    // Restarts the timing of the message on screen.
    messageSeconds_ = 0.0f;
    goalMessage_ = ShowMessage(this, kGoalTexture);
    // From now on the panel shows the expert goal in place of the one just reached.
    scorePanel_->SetGoalCaption(LabelText("lblGuiExpert"));
    scorePanel_->SetGoal(level_->expertGoal);
}

void clsShopGame::ShowExpertMessage() {
    if (goalMessage_) goalMessage_->SetVisible(false);
    messageSeconds_ = 0.0f;
    expertMessage_ = ShowMessage(this, kExpertTexture);
    trophies_->MarkExpert();
    // SaveWonLevel reads this flag to store the expert mark.
    expertGoalReached_ = true;
}

void clsShopGame::Hook36() {
    // Without a charm sparkle nothing happens. Otherwise the sparkle is shown, its "DoAnim"
    // replays, and its timer restarts.
    if (!charmSparkle_) return;
    charmSparkle_->SetVisible(true);
    charmSparkle_->Play("DoAnim");
    charmSparkleSeconds_ = 0.0f;
}

void clsShopGame::OnCustomerLost(clsClient*) {
    ++lostCount_;
    trophies_->CountLostCustomer();
}

void clsShopGame::OnCustomerServed() { ++servedCount_; }

void clsShopGame::CloseShop() {
    // No more customers arrive once closing starts. The sign's word is cleared while its picture
    // plays the change animation.
    roster_->ClearArrivals();
    state_ = kClosing;
    // The cast to TTextSprite needs signText_ to really be a text sprite.
    static_cast<TTextSprite&>(*signText_).SetText(TString());
    sign_->SetTexture(sign_->GetSceneTexture(kSignChanges));
    sign_->Play("DoAnim");
}

// The day is over and the last coin has landed: the heroine celebrates under fireworks, or hangs her
// head; the end of her animation ends the level.
void clsShopGame::ShowLevelResult() {
    // Stops the heroine where she stands.
    heroine_->GetBody()->SetVelocity(TVec2());
    // Money equal to the goal counts as a win.
    bool won = GetMoney() >= level_->goal;
    if (won) {
        LaunchFirework();
        fireworks_[fireworkIndex_]->Play();
        heroine_->RefreshAnimation();
    } else {
        heroine_->PlayLose();
    }
    trophies_->LevelEnded(levelIndex_, won);
    // The level's trophy results are written to the profile here, before EndLevel runs.
    trophies_->SaveToProfile();
    clsGameSession::Instance()->SetCursor(clsGameSession::kArrowCursor, false);
}

void clsShopGame::EndLevel(bool won) {
    clsGameInterface::EndLevel(won);
    // kResultShown makes OnMouseMove and OnMouseButton ignore the mouse from here on.
    state_ = kResultShown;
    result_ = won ? kWon : kLost;
    clsGameSession* session = clsGameSession::Instance();
    TString script = "loadYouLosePopup()";
    if (won) {
        session->AdvanceLevel(GetMoney());
        // Stays at kNewestLevel when SaveWonLevel returns early, that is with no manager or no
        // saved level.
        int popupArgument = kNewestLevel;
        SaveWonLevel(popupArgument);
        script = TString::Format("loadYouWinPopup(%d)", popupArgument);
    } else {
        session->CountLoss();
    }
    RunScript(script);
    session->SetCursor(clsGameSession::kArrowCursor, false);
}

// The won level's best money, its expert mark and the shelf's potions go into the saved level; a
// newest level opens the next one. The progress is written when something changed; a day opened
// is a change even when the day earned nothing new.
void clsShopGame::SaveWonLevel(int& popupArgument) {
    GameManager* manager = GameManager::Get();
    SavedLevelRecord* saved = FindCurrentSavedLevel();
    if (!manager || !saved) return;
    bool changed = false;
    // Only a higher amount replaces the saved best; an equal amount changes nothing.
    if (GetMoney() > saved->earnedMoney) {
        saved->earnedMoney = GetMoney();
        changed = true;
    }
    if (expertGoalReached_ && !saved->expert) {
        saved->expert = true;
        changed = true;
    }
    // Compares as many spots as the saved record holds. An empty spot, or one holding a
    // non-potion, is stored as kNoPotion.
    for (int spot = static_cast<int>(saved->storedPotions.size()) - 1; spot >= 0; --spot) {
        clsObjectRequired* item = shelf_->GetSpotItem(spot);
        clsPotionGraph* potion = item ? item->AsPotionGraph() : nullptr;
        int id = potion ? potion->GetPotionId() : clsPotionGraph::kNoPotion;
        if (saved->storedPotions[static_cast<size_t>(spot)] == id) continue;
        saved->storedPotions[static_cast<size_t>(spot)] = id;
        changed = true;
    }
    UserRecord* record = manager->GetUserRecord();
    // Newest means the selected level is the last saved one. For example, with 4 saved levels and
    // level 3 selected, AdvanceLevel opens a fifth.
    bool newest = record->selectedLevel == static_cast<int>(record->savedLevels.size()) - 1;
    if (newest) {
        record->AdvanceLevel();
        changed = true;
        // Marks the current saved level as due to collapse when the session says the next level
        // collapses.
        if (clsGameSession::Instance()->IsNextLevelCollapse()) manager->GetCurrentSavedLevel().collapseDue = true;
    }
    popupArgument = newest ? kNewestLevel : kReplayedLevel;
    // Progress is written only when something above changed.
    if (changed) manager->SaveUserProgress();
}

void clsShopGame::OnTrophyGained(clsTrophyTracker*, unsigned bit) {
    // The bazaar trophy gets no pop-up in the shop. Every other bit is logged and passed to
    // showGainTrophy.
    if (bit == kBazaarTrophy) return;
    TString script = TString::Format("showGainTrophy(%d)", static_cast<int>(bit));
    LogPrintf("Trophy Gain: %s", clsTrophyTracker::TrophyName(bit).CStr());
    LogPrintf("Lua function: %s", script.CStr());
    if (TWindowManager* manager = TWindowManager::Get()) manager->DoScriptForWindow(this, script);
}

void clsShopGame::RunScript(const TString& text) {
    TWindowManager* manager = TWindowManager::Get();
    // Does nothing without a window manager, or when its script is not a TScript.
    auto* script = manager ? dynamic_cast<TScript*>(manager->GetScript()) : nullptr;
    if (script) script->DoLuaString(text);
}

void clsShopGame::ResetBookTab(clsBasicObject* object) {
    // A null object leaves the book alone. Otherwise the tab is reset by script and the book sends
    // its potion to the object.
    if (!object) return;
    RunScript("playAnimationBook('reset', 'DisableTab')");
    magicBook_->SendToTarget(dynamic_cast<clsObjectGraph*>(object));
}

const char* clsShopGame::GetResultName() const {
    // Gives "none" until EndLevel sets a result.
    switch (result_) {
        case kWon:
            return "win";
        case kLost:
            return "lose";
        default:
            return "none";
    }
}
