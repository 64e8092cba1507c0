/*
 * Holds the one lazily created clsGameSession and the level flow it advances. The level index
 * wraps to the first level after the last, money accumulates, and a collapse game is flagged
 * before every third level. The constructor registers the session as the scene session's assets
 * and adds probe fields that capture this. The destructor undoes both, so neither keeps a pointer
 * to a deleted session. The session also tells whether the newest saved game passed the last
 * level, and sets the mouse cursor through the application.
 */
#include "game/session/game_session.h"

#include "engine/core/app/application.h"
#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/graphics/texture.h"
#include "engine/ui/window.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script.h"
#include "game/data/game_manager.h"
#include "game/data/game_tables.h"
#include "game/data/trophy_tracker.h"
#include "game/session/game_probe.h"
#include "game/session/scene_session.h"

namespace {

constexpr int kCollapseEvery = 3;  // levels

clsGameSession*& Singleton() {
    static clsGameSession* session = nullptr;
    return session;
}

TScript* WindowManagerScript() {
    TWindowManager* manager = TWindowManager::Get();
    // A manager script that is not a TWindowScript gives a null script, and the session then binds
    // no script functions.
    return manager ? dynamic_cast<TWindowScript*>(manager->GetScript()) : nullptr;
}

}  // namespace

LevelFlow& GetLevelFlow() {
    static LevelFlow flow;
    return flow;
}

clsGameSession* clsGameSession::Instance() {
    if (!Singleton()) Singleton() = new clsGameSession(WindowManagerScript());
    return Singleton();
}

clsGameSession* clsGameSession::Existing() { return Singleton(); }

void clsGameSession::DeleteInstance() {
    delete Singleton();
    // Clearing the pointer lets a later Instance call build a fresh session.
    Singleton() = nullptr;
}

clsGameSession::clsGameSession(TScript* script) : script_(script) {
    // The texture memory limit is set before the cursor pictures are loaded.
    SetConfig("texturememorymax", "384000000");
    arrowCursor_ = TTexture::Get("cursor/cursor_arrow.png");
    handCursor_ = TTexture::Get("cursor/cursor_hand.png");
    BindScriptFunctions();
    AddProbeFields();
    // Scenes and their objects reach the session's textures and sounds through this pointer.
    GetSceneSession().assets = this;
}

clsGameSession::~clsGameSession() {
    // The pointer is cleared only if no other assets object has replaced it since.
    if (GetSceneSession().assets == this) GetSceneSession().assets = nullptr;
    GameProbe::Get().RemoveOwner(this);
}

TWindow* clsGameSession::GetCurrentScene() const { return GetSceneSession().currentScene; }

void clsGameSession::AdvanceLevel(int levelMoney) {
    LevelFlow& flow = GetLevelFlow();
    // Example with 10 levels: from index 2 the next is 3, a multiple of kCollapseEvery, so the
    // collapse game is flagged. From 9 the index wraps to 0, which never flags it.
    if (++flow.currentLevel >= GetGameTables().levels.Count()) flow.currentLevel = 0;
    flow.playerMoney += levelMoney;
    if (flow.currentLevel > 0 && flow.currentLevel % kCollapseEvery == 0) collapseNext_ = true;
    ++levelsWon_;
}

bool clsGameSession::IsLastLevelWon() const {
    GameManager* manager = GameManager::Get();
    const UserRecord* record = manager ? manager->GetUserRecord() : nullptr;
    // A saved record for every level and the kGrandWitch trophy bit are both needed; a missing
    // manager or user record counts as not won.
    return record && static_cast<int>(record->savedLevels.size()) == GetGameTables().levels.Count() &&
           (record->trophyBits & clsTrophyTracker::kGrandWitch) != 0;
}

void clsGameSession::ContinueNewestLevel() {
    GameManager* manager = GameManager::Get();
    int newest = manager ? manager->GetNumberOfSavedLevels() - 1 : -1;
    // Without a manager, or with no saved levels, nothing changes.
    if (newest < 0) return;
    manager->ContinueSavedLevel(newest);
    if (!IsLastLevelWon()) return;
    LevelFlow& flow = GetLevelFlow();
    flow.currentLevel = 0;
    // The money is what the newest saved level carries into the next one.
    flow.playerMoney = SavedLevelRecord::NextLevel(manager->GetCurrentSavedLevel()).startMoney;
    collapseNext_ = false;
}

void clsGameSession::Reset() {
    collapseNext_ = false;
    levelsLost_ = 0;
    levelsWon_ = 0;
    GetLevelFlow() = LevelFlow();
}

const LevelRecord* clsGameSession::GetCurrentLevelRecord() const {
    const LevelRecords& levels = GetGameTables().levels;
    int level = GetLevelFlow().currentLevel;
    // Guards the At call against an index set from outside, for example through SetCurrentLevel.
    if (level < 0 || level >= levels.Count()) {
        LogPrintf("[ERROR] There is no level %d: the game data has %d levels", level, levels.Count());
        return nullptr;
    }
    return &levels.At(level);
}

int clsGameSession::GetCurrentLevel() { return GetLevelFlow().currentLevel; }

void clsGameSession::SetCurrentLevel(int level) { GetLevelFlow().currentLevel = level; }

void clsGameSession::SetMoneyTotal(int money) { GetLevelFlow().playerMoney = money; }

void clsGameSession::ResetLevelCounters() {
    clsTrophyTracker::GetInstance()->ResetLevelCounters();
}

void clsGameSession::SetCursor(int kind, bool force) {
    // Before SetApplication, nothing happens and the kind is not recorded either.
    if (!application_ || (kind == cursorKind_ && !force)) return;
    cursorKind_ = kind;
    if (kind == kArrowCursor) application_->SetCursor(arrowCursor_, 0, 0, true);
    if (kind == kHandCursor) application_->SetCursor(handCursor_, 0, 0, true);
}

void SetWindowVisible(TWindow* window, bool visible) {
    if (!window) return;
    // Only the settable flags are written back, with the visible bit set or cleared.
    uint32_t flags = window->GetFlags() & kWindowSettableFlags;
    window->SetFlags(visible ? flags | kWindowVisible : flags & ~kWindowVisible);
    // Hiding also sends a mouse-leave, so the window drops any hover state.
    if (!visible) window->OnMouseLeave();
}
