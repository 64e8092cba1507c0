// The session's script functions and the fields it shows the test probe.
#include <string>

#include "engine/scripthost/script.h"
#include "engine/scripthost/script_binding.h"
#include "engine/ui/window.h"
#include "engine/ui/window_manager.h"
#include "game/data/game_manager.h"
#include "game/session/game_probe.h"
#include "game/session/game_session.h"

// Nothing is bound when the session has no script. Each binding carries this, so the functions act
// on this session.
void clsGameSession::BindScriptFunctions() {
    if (!script_) return;
    lua_State* L = script_->GetState();
    // The script name setCurrentLevel is bound to StartNextGame.
    BindMember(L, "setCurrentLevel", this, &clsGameSession::StartNextGame);
    BindMember(L, "getCurrentLevel", this, &clsGameSession::GetCurrentLevel);
    BindMember(L, "isNextLevelCollapse", this, &clsGameSession::IsNextLevelCollapse);
    BindMember(L, "isLastLevelWon", this, &clsGameSession::IsLastLevelWon);
    BindMember(L, "continueNewestLevel", this, &clsGameSession::ContinueNewestLevel);
}

void clsGameSession::StartNextGame() {
    if (!script_) return;
    // Example: with no collapse due and level index 4, this runs "playShopGame(4)". When the
    // collapse flag is set, no level index is passed.
    script_->DoLuaString(collapseNext_ ? TString("playCollapseGame()")
                                       : TString::Format("playShopGame(%d)", GetLevelFlow().currentLevel));
}

void clsGameSession::AddProbeFields() {
    GameProbe& probe = GameProbe::Get();
    // The level and money fields read LevelFlow live. The fields that capture this rely on the
    // destructor's RemoveOwner.
    probe.Add(this, "level", [] { return std::to_string(GetLevelFlow().currentLevel); });
    probe.Add(this, "money", [] { return std::to_string(GetLevelFlow().playerMoney); });
    probe.Add(this, "won", [this] { return std::to_string(levelsWon_); });
    probe.Add(this, "lost", [this] { return std::to_string(levelsLost_); });
    probe.Add(this, "collapse", [this] { return std::string(collapseNext_ ? "1" : "0"); });
    probe.Add(this, "players", [] {
        GameManager* manager = GameManager::Get();
        return std::to_string(manager ? manager->GetNumUsers() : 0);
    });
    probe.Add(this, "player", [] {
        GameManager* manager = GameManager::Get();
        // Word keeps a name with blanks as one word of the probe line ("a b" becomes "a%20b");
        // with no manager the text is empty and the field reads "none".
        return GameProbe::Word(manager ? manager->GetCurrentUserName().CStr() : "");
    });
    probe.Add(this, "scene", [this] {
        // With no scene, the field reads "none", as the focus field does with no focused window.
        return std::string(GetCurrentScene() ? GetCurrentScene()->GetClassName() : "none");
    });
    probe.Add(this, "focus", [] {
        TWindowManager* manager = TWindowManager::Get();
        TWindow* focus = manager ? manager->GetFocus() : nullptr;
        return std::string(focus ? focus->GetClassName() : "none");
    });
}
