// GameManager: the game's singleton for everything that outlives a level. It holds the definition
// data and the current player's progress (dtMagicGame), keeps the players, their volumes and
// progress in the preferences store "user:prefsdb.dat", applies the display and sound settings, and
// publishes the menus' script functions.
//
// Store keys: global "curuser" (the row of the player chosen last, -1 none), "fullscreen" (1 full
// screen) and "hiddenplayers" (how many players of the store this installation does not show, as
// the player was last told); per player "name", "soundlevel" and "musiclevel" (0..1000), "soundoff",
// "dtMagicGame" (the progress text), "dtMagicGame.unreadable" (then "-2", ...: a stored progress
// that could not be read whole, kept aside as it was stored and never read again) and the scripts'
// own integers, "name.unreadable" (a stored name that did not decipher, kept as it was stored);
// "notices" in both (see StoreNotices). The options' settings (volumes, mute) live in
// the global table while there is no player, and the first player made takes them. Every write is
// committed at once, and every setting made is held for the run (see SettingsStore).
//
// The current player is chosen from "curuser" at the start (the first player where it names none)
// and held for the run by its id in the store: whatever another program changes in the store
// meanwhile, the run reads and writes only its own player. Over a store that cannot be written a
// choice holds all the same, a new player is held for the run (see PlayerList), and so is the
// progress that could not be saved; the player is told once that progress cannot be saved. A store
// written under another key is such a store for the run: nothing is read from it or written to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/tstring.h"
#include "engine/core/prefs/prefs_db.h"
#include "engine/scripthost/script_target.h"
#include "game/data/game_manager_links.h"
#include "game/data/magic_game.h"
#include "game/data/player_list.h"
#include "game/data/settings_store.h"
#include "game/data/store_notices.h"

class TSound;

class GameManager : public TScriptTarget {
public:
    // Replaces any existing manager with a new one over "config.xml" and the store.
    static GameManager* Create(const GameManagerLinks& links);
    static void Destroy();
    // Null before Create and after Destroy.
    static GameManager* Get();

    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    dtMagicGame* GetGameData() const { return gameData_.get(); }
    UserRecord* GetUserRecord() const { return gameData_->GetUserRecord(); }
    // The selected saved level of the loaded progress (a progress must be loaded).
    SavedLevelRecord& GetCurrentSavedLevel();
    // Writes the progress in memory to the current player's row; the player is no longer new. A
    // stored progress that could not be read whole is kept aside in the same commit, or nothing is
    // saved over it. Progress that is not saved is held for the run.
    void SaveUserProgress();

    // The current player's row; -1 when there is none or its row is gone.
    int GetCurrentUserIndex();
    TString GetCurrentUserName();
    TString GetUserName(int row);

    bool IsFullScreen();
    void StoreFullScreenSetting();
    // The 800 x 600 display, full screen as stored, then the current player's volumes.
    void ApplyDisplaySettings();
    // The volumes and mute of the current player, or the global table's while there is none.
    void ApplyUserSettings();

    void InsideGame(bool inside) { insideGame_ = inside; }
    bool AreInsideGame() { return insideGame_; }

    // The script functions (see game_manager_script.cpp for their names).
    bool ToggleFullScreen();
    void ToggleSoundMute();
    int GetNumUsers();
    void CreateNewUser(const TString& name);
    void SetCurrentUser(int row);
    void ChangeCurrentUserName(const TString& name);
    // A row held to int's range; NaN deletes nobody.
    void DeleteUser(double row);
    bool IsNameInUse(const TString& name);
    void QuitToMainMenu();
    void StartFadeOut(const TString& code, const TString& functionName);
    void PlayMusic(const TString& name);
    void StopMusic(const TString& name);
    int GetNumPotionsToShow();
    int GetPotionToShow(int index);
    int GetCurrentUserInt(const TString& key, int fallback);
    void SetCurrentUserInt(const TString& key, int value);
    // A setting of the options dialog: in the current player's table, which is the global table
    // while there is no current player. False (logged) when the value is not stored: it holds for
    // the run all the same, but for a player whose row is gone.
    int GetOptionInt(const char* key, int fallback);
    bool SetOptionInt(const char* key, int value);
    void ContinueSavedLevel(int index);
    void DeleteUserProgress();
    bool IsNewUser();
    int GetNumberOfSavedLevels();
    int GetLevelStartMoney(int index);
    int GetLevelEarnedMoney(int index);
    bool GetLevelExpertMode(int index);
    // Loads the current player's progress, as much of it as can be read. A stored progress that
    // cannot be read whole (or not deciphered) is kept aside and replaced by what was read, and the
    // player is told once.
    void ChangeUserData();
    // The label (strings.xml) of the next notice about the profiles the player has still to be
    // shown, once each: "lblProfilesUnreadable" (a damaged store was set aside and a new one
    // started), "lblProfilesHidden" (players of the store that this installation does not show) and
    // "lblNameUnreadable" (a player's name could not be read and was replaced), then
    // "lblProgressNotSaved" (progress cannot be saved this run) or "lblProfilesOtherKey" (the store
    // was written under another key and is left alone this run), then for the current player
    // "lblProgressUnreadable" (no saved day could be read) or "lblProgressPartlyUnreadable"; empty
    // when none is left. It stays the next until it is dropped.
    TString NextStoreNotice();
    // The player has closed the notice: it is not shown again.
    void DropStoreNotice(const TString& label);

private:
    explicit GameManager(const GameManagerLinks& links);
    void RegisterScriptFunctions(lua_State* L);

    // Makes the player of the row current (nobody outside the rows) and remembers the row of a
    // stored player for the next start.
    void ChoosePlayer(int row);
    // The player the stored "curuser" names; where it names none of the players (stale, damaged,
    // not a number), the first player (logged and stored), or nobody when there is none.
    TPrefsDB::PlayerId ChooseStoredPlayer();
    // Tells the player once that a damaged store was set aside in the store's place.
    void NoteSetAsideStore();
    // Tells the player once about players of the store this installation does not show.
    void NoteHiddenPlayers();
    // Gives each player whose stored name does not decipher a name of its own ("Player 2"), the
    // stored one kept aside under "name.unreadable", and tells the player once.
    void NameUnreadableNames();
    // Tells the player once this run that progress cannot be saved: under another key of the
    // store, that the profiles were written under another key.
    void NoteProgressNotSaved();
    // The saved level at index of the loaded progress, or null (logged for caller) when there is none.
    const SavedLevelRecord* SavedLevelAt(int index, const char* caller);
    // The potion list of the level flow's current level, or null when the level does not exist.
    const std::vector<int>* CurrentLevelPotions();
    // Loads the current player's stored progress; one that cannot be read whole is kept aside.
    void LoadStoredProgress();
    // Loads the current player's stored progress and says how much of it was read. Answers the
    // stored form of a progress that could not be read whole, or empty.
    TString ReadStoredProgress(ReadOutcome& outcome);
    // The stored progress (raw) could not be read whole: it is kept aside and replaced by what was
    // read, and the player is told once.
    void KeepProgressAside(const TString& raw, ReadOutcome outcome);
    // Stores text as the current player's progress, in one commit with the setting aside of the
    // unreadable progress still stored there; false when the store refused.
    bool StoreProgress(const TString& text);
    // The first key of the set-aside progress that is free or already holds raw.
    TString ProgressAsideKey(const TString& raw);

    std::unique_ptr<dtMagicGame> gameData_;
    std::unique_ptr<TPrefsDB> store_;
    std::unique_ptr<PlayerList> players_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<StoreNotices> notices_;
    TPrefsDB::PlayerId currentPlayer_;
    bool insideGame_ = false;
    GameManagerLinks links_;
    // The stored form of the current player's progress that could not be read whole, while it is
    // not yet kept aside (the store refused): no save goes over it.
    TString unreadableProgress_;
    // Progress the store refused, by player id: it holds for the run, and so does the stored form
    // that could not be read whole that it is still to be saved over.
    struct HeldProgress {
        TString text;
        TString unreadable;
    };
    std::map<long long, HeldProgress> heldProgress_;
    // The music started by PlayMusic, by name: a sound stops when its last holder lets go, and the
    // asset manager holds sounds only weakly.
    std::map<std::string, std::shared_ptr<TSound>> playingMusic_;
};
