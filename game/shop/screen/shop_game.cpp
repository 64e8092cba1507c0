// The shop screen's construction and destruction, its class identity and its script function.
#include "game/shop/screen/shop_game.h"

#include "engine/core/base/log.h"
#include "engine/graphics/sprite.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/script_binding.h"
#include "engine/sound/sound.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script.h"
#include "game/data/game_tables.h"
#include "game/data/trophy_tracker.h"
#include "game/session/game_probe.h"
#include "game/session/game_session.h"
#include "game/shop/assistants/phoenix.h"
#include "game/shop/assistants/radaduvoz.h"
#include "game/shop/cauldron/cauldron.h"
#include "game/shop/customers/customer.h"
#include "game/shop/heroine/player.h"
#include "game/shop/hud/control_number.h"
#include "game/shop/hud/score_panel.h"
#include "game/shop/items/shelf.h"
#include "game/shop/props/bucket.h"
#include "game/shop/props/harp.h"
#include "game/shop/props/magic_book_paper.h"
#include "game/shop/props/magic_box.h"
#include "game/shop/props/plant.h"
#include "game/shop/scene/cell_grid.h"
#include "game/shop/screen/shop_layout.h"

namespace {

constexpr int kMusicGroup = 1001;
constexpr int kPanelLayer = 1;

}  // namespace

void ActorRelease::operator()(clsActor* actor) const { actor->Release(); }

// The factory whose address ClassId uses as the class's id.
TWindow* clsShopGame::Create() { return new clsShopGame; }

// The address of Create serves as the class id, so IsKindOf matches only screens whose ClassId
// returns this same function's address, and falls back to TWindow's check otherwise.
TClassId clsShopGame::ClassId() { return reinterpret_cast<TClassId>(&clsShopGame::Create); }

// state_ is left at kConstructed here, so OnAnimate and Draw return at once until something else
// moves the day on.
clsShopGame::clsShopGame() {
    SetClassFlags(kWindowFocusable, true);
    levelIndex_ = GetLevelFlow().currentLevel;
    level_ = clsGameSession::Instance()->GetCurrentLevelRecord();
    // UpdateByState counts this down while the state is kOpening and opens the shop when it
    // reaches zero.
    openingDelaySeconds_ = GetGameTables().initDelay;
    CreatePlaces();
    // Without a level record there is no music, roster or score panel; the grid, sparks and
    // fireworks are still built.
    if (level_) {
        StartMusic();
        roster_ = std::make_unique<clsCustomerRoster>(this, *this, *level_, levelIndex_);
        CreateScorePanel();
    }
    CreateGrid();
    hoverSprite_ = TSprite::Create(0, nullptr);
    CreateMoneySparks();
    CreateFireworks();
    BindScriptFunctions();
}

// DestroyLevel runs first, then the probe stops listing this screen as an owner.
clsShopGame::~clsShopGame() {
    DestroyLevel();
    GameProbe::Get().RemoveOwner(this);
}

void clsShopGame::StartMusic() {
    const char* name = MusicForLevel(levelIndex_);
    std::shared_ptr<TSound> music = TSound::Get(name, false, kMusicGroup);
    // A missing track is only logged; the day plays on without music.
    if (!music) {
        LogPrintf("[WARN] The shop plays without music: %s is missing", name);
        return;
    }
    SetMusic(music);
    music->Play(true);
}

// Only the two spots are copied from kCustomerPlaces; every other field keeps its default until a
// customer is seated.
void clsShopGame::CreatePlaces() {
    for (int i = 0; i < kPlaceCount; ++i) {
        places_[i].customerSpot = kCustomerPlaces[i].customerSpot;
        places_[i].serviceSpot = kCustomerPlaces[i].serviceSpot;
    }
}

void clsShopGame::CreateScorePanel() {
    // The panel's clock starts from the level's time; the day number is shown from one, so level
    // index 0 reads as day 1.
    scorePanel_ = std::make_unique<clsGuiScoreGoalTime>(this, static_cast<float>(level_->time), kPanelLayer);
    scorePanel_->SetPosition(0.0f, 0.0f);
    scorePanel_->SetGoal(level_->goal);
    scorePanel_->SetScore(GetMoney());
    scorePanel_->SetDay(levelIndex_ + 1);
}

void clsShopGame::BindScriptFunctions() {
    TWindowManager* manager = TWindowManager::Get();
    // The script function is bound only when the window manager's script is a TScript; otherwise
    // onPotionSelected is never reachable.
    auto* script = manager ? dynamic_cast<TScript*>(manager->GetScript()) : nullptr;
    if (script) BindMember(script->GetState(), "onPotionSelected", this, &clsShopGame::OnPotionSelected);
}

void clsShopGame::OnPotionSelected(int n) {
    // A call before the recipe book exists does nothing.
    if (!magicBook_) return;
    magicBook_->PrepareStars();
    magicBook_->SelectPotion(n);
    magicBook_->SetOpen(true);
}

void clsShopGame::RegisterObject(clsBasicObject* object) {
    // Null is ignored; every pointer kept here is destroyed by DestroyLevel.
    if (object) sceneObjects_.push_back(object);
}

// Everything the screen built, in the order that lets each object hand its parts to the release
// queue before the queue is emptied.
void clsShopGame::DestroyLevel() {
    magicBoxes_.clear();
    cauldrons_.clear();
    for (clsBasicObject* object : sceneObjects_) object->Destroy();
    sceneObjects_.clear();
    heroine_.reset();
    bucket_.reset();
    harp_.reset();
    plant_.reset();
    phoenix_.reset();
    radaduvoz_.reset();
    if (grid_) grid_->Clear();
    grid_.reset();
    magicBook_.reset();
    scorePanel_.reset();
    shelf_.reset();
    sign_.reset();
    moneyNumbers_.clear();
    for (PickupRecord& pickup : pickups_) {
        pickup.potion->Destroy();
        pickup.stars->Destroy();
    }
    pickups_.clear();
    for (auto& [fire, cauldron] : cauldronFires_) fire->Destroy();
    cauldronFires_.clear();
    for (CheckMark& mark : checkMarks_) mark.sprite->Destroy();
    checkMarks_.clear();
    for (CustomerPlace& place : places_) {
        if (place.customer) place.customer->Release();
        // Money already released is in the release queue and is not destroyed a second time.
        if (place.moneyItem && !place.moneyItem->IsReleased()) place.moneyItem->Destroy();
        if (place.moneySparkle) place.moneySparkle->Destroy();
        // The reset place keeps no pointers and no money totals, but it also loses its spots.
        place = CustomerPlace();
    }
    orders_.clear();
    table_.reset();
    perch_.reset();
    goalMessage_.reset();
    expertMessage_.reset();
    charm_.reset();
    charmSparkle_.reset();
    // The arrays keep their size; only their effects are deleted.
    for (auto& spark : moneySparks_) spark.reset();
    for (auto& firework : fireworks_) firework.reset();
    roster_.reset();
    // The hover pointer is cleared before the release queue is emptied, so it never points at a
    // deleted object.
    hoverObject_ = nullptr;
    // This runs after every Release and Destroy above, so the parts they queued are deleted here.
    DeleteReleasedObjects();
    signText_.reset();
}
