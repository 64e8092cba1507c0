/*
 * Keeps the game's data and the player store and links them to scripts, screens and the session.
 * Create replaces the one instance that Get returns. The constructor loads the tables, opens the
 * store and builds the player list, settings and notices on it; it then notes what the store set
 * aside or hid, renames undecipherable names, and only after that chooses the stored player and
 * applies their sound. Progress comes from heldProgress_ when a save failed this run, otherwise
 * from the store. Undecipherable progress text is copied under a free aside key before anything is
 * written over it.
 */
#include "game/data/game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app/application.h"
#include "engine/core/app/game_state.h"
#include "engine/core/base/log.h"
#include "engine/core/prefs/prefs_db.h"
#include "engine/scripthost/script_stack.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_manager.h"
#include "game/data/value_lists.h"

namespace {

// A stored current user of -1 means no player was chosen.
constexpr int kNoRow = -1;
// 750 becomes a volume of 0.75 in ApplyUserSettings.
constexpr int kDefaultLevel = 750;  // volume × 1000
constexpr int kDisplayWidth = 800;
constexpr int kDisplayHeight = 600;

const char kCurrentUser[] = "curuser";
const char kFullScreen[] = "fullscreen";
const char kSoundLevel[] = "soundlevel";
const char kMusicLevel[] = "musiclevel";
const char kSoundOff[] = "soundoff";
const char kProgress[] = "dtMagicGame";
const char kProgressAside[] = "dtMagicGame.unreadable";  // then "dtMagicGame.unreadable-2", ...
const char kHiddenPlayers[] = "hiddenplayers";
const char kProfilesUnreadable[] = "lblProfilesUnreadable";
const char kProfilesHidden[] = "lblProfilesHidden";
const char kProgressNotSaved[] = "lblProgressNotSaved";
const char kProfilesOtherKey[] = "lblProfilesOtherKey";
const char kNameUnreadable[] = "lblNameUnreadable";
const char kNameAside[] = "name.unreadable";
const char kProgressUnreadable[] = "lblProgressUnreadable";
const char kProgressPartlyUnreadable[] = "lblProgressPartlyUnreadable";
const SettingsStore::Owner kInstallation;  // the global table
using StoredState = TPrefsDB::Stored::State;

// A function-local static pointer that Create and Destroy set and Get reads.
GameManager*& Singleton() {
    static GameManager* manager = nullptr;
    return manager;
}

}  // namespace

GameManager* GameManager::Create(const GameManagerLinks& links) {
    // The earlier manager is deleted first, so a second Create does not leave two instances.
    Destroy();
    Singleton() = new GameManager(links);
    return Singleton();
}

void GameManager::Destroy() {
    delete Singleton();
    Singleton() = nullptr;
}

GameManager* GameManager::Get() { return Singleton(); }

GameManager::GameManager(const GameManagerLinks& links)
    : gameData_(std::make_unique<dtMagicGame>("config.xml")), links_(links) {
    gameData_->LoadTables();
    if (links.scripts) RegisterScriptFunctions(links.scripts);
    // players_, settings_ and notices_ are built on *store_, so the store must exist before them.
    store_ = std::make_unique<TPrefsDB>(true);
    players_ = std::make_unique<PlayerList>(*store_);
    settings_ = std::make_unique<SettingsStore>(*store_, *players_);
    notices_ = std::make_unique<StoreNotices>(*store_);
    // These notes are taken before any player is chosen and are kept under the installation owner,
    // not a player.
    NoteSetAsideStore();
    NoteHiddenPlayers();
    NameUnreadableNames();
    if (!store_->CanSave()) NoteProgressNotSaved();
    // May rewrite the stored current user, see ChooseStoredPlayer.
    currentPlayer_ = ChooseStoredPlayer();
    ApplyUserSettings();
}

GameManager::~GameManager() = default;

// A row at or beyond the store's count is chosen for this run only and is not written as the
// current user.
void GameManager::ChoosePlayer(int row) {
    currentPlayer_ = players_->At(row);
    if (row < store_->GetUserCount()) store_->SetInt(kCurrentUser, row, TPrefsDB::kGlobalUser, true);
    ApplyUserSettings();
}

// Examples: stored "2" with 3 players gives row 2; stored "-1" or nothing with no players gives
// none without a warning; stored "5" with 3 players, or "-1" with 2, logs a warning and chooses
// row 0.
TPrefsDB::PlayerId GameManager::ChooseStoredPlayer() {
    TPrefsDB::Stored stored = store_->ReadValue(kCurrentUser, TPrefsDB::kGlobalUser);
    // Checking for a whole number first keeps text such as "abc" from being read as a row.
    bool readable = stored.state == StoredState::kReadable && IsWholeNumber(stored.text);
    int row = readable ? stored.text.ToInt() : kNoRow;
    int count = store_->GetUserCount();
    if (row >= 0 && row < count) return store_->PlayerAt(row);
    // Only an explicit "no player" or a missing value, with no players stored, is a silent empty
    // choice.
    bool noneChosen = stored.state == StoredState::kAbsent || (readable && row == kNoRow);
    if (noneChosen && count == 0) return {};
    TString named = stored.state == StoredState::kReadable ? TString::Format("\"%s\"", stored.text.CStr())
                    : stored.state == StoredState::kAbsent ? TString("none")
                                                           : TString("a value that cannot be deciphered");
    if (count == 0) {
        LogPrintf("[WARN] The current player stored (%s) names no player, and there is none", named.CStr());
        return {};
    }
    LogPrintf("[WARN] The current player stored (%s) names no player: the first player is chosen", named.CStr());
    // Writing row 0 back keeps the warning from coming again on the next run.
    store_->SetInt(kCurrentUser, 0, TPrefsDB::kGlobalUser, true);
    return store_->PlayerAt(0);
}

void GameManager::NoteSetAsideStore() {
    if (store_->GetSetAsidePath().IsEmpty()) return;
    // The notice takes the store's word of it in one commit: one of them is always kept.
    notices_->Keep(kInstallation, kProfilesUnreadable, false);
    store_->ForgetSetAside(true);
}

void GameManager::NoteProgressNotSaved() {
    // The label tells whether the store belongs to another key or simply cannot save.
    notices_->HoldForRun(store_->HasOtherKey() ? kProfilesOtherKey : kProgressNotSaved);
}

void GameManager::NameUnreadableNames() {
    for (int row = 0, count = store_->GetUserCount(); row < count; ++row) {
        TPrefsDB::PlayerId player = store_->PlayerAt(row);
        if (store_->ReadValue(TPrefsDB::kNameKey, player).state != StoredState::kUndecipherable) continue;
        TString name = TString::Format("Player %d", row + 1);
        // Numbering starts at row + 1 and counts up while the name is taken: for row 1 it tries
        // "Player 2", then "Player 3", and so on.
        for (int n = row + 2; IsNameInUse(name); ++n) name = TString::Format("Player %d", n);
        LogPrintf("[WARN] The name of player %d cannot be deciphered: it is kept aside, and the player is named "
                  "\"%s\"",
                  row, name.CStr());
        // The stored name goes aside, the new one takes its place and the player is told, in one commit.
        store_->CopyValue(TPrefsDB::kNameKey, kNameAside, player, false);
        store_->SetValue(TPrefsDB::kNameKey, name, player, false);
        notices_->Keep(kInstallation, kNameUnreadable, true);
    }
}

void GameManager::NoteHiddenPlayers() {
    // told is the count already reported. Example: told 2 and hidden 3 warns and stores 3; hidden
    // 1 stores 1 silently, so a later rise warns again.
    int hidden = store_->GetHiddenUserCount();
    int told = store_->GetInt(kHiddenPlayers, 0, TPrefsDB::kGlobalUser);
    if (hidden == told) return;
    if (hidden > told) {
        LogPrintf("[WARN] Players not shown, of another installation key or of none: %d; they are kept as they are",
                  hidden);
        notices_->Keep(kInstallation, kProfilesHidden, false);
    }
    store_->SetInt(kHiddenPlayers, hidden, TPrefsDB::kGlobalUser, true);
}

SavedLevelRecord& GameManager::GetCurrentSavedLevel() {
    UserRecord* record = GetUserRecord();
    // at() throws std::out_of_range for a selectedLevel outside savedLevels, negative ones
    // included after the cast.
    return record->savedLevels.at(static_cast<size_t>(record->selectedLevel));
}

void GameManager::SaveUserProgress() {
    UserRecord* record = GetUserRecord();
    if (!record) return;
    if (!currentPlayer_) {
        LogPrintf("[WARN] Progress not saved: no player is chosen");
        return;
    }
    int row = GetCurrentUserIndex();
    // Taken before StoreProgress, which clears unreadableProgress_ on success.
    bool unreadableStored = !unreadableProgress_.IsEmpty();
    TString text = record->Format();
    if (!StoreProgress(text)) {
        LogPrintf("[WARN] Progress of player %d not saved: %s; it holds for the run", row,
                  unreadableStored ? "its stored progress could not be read nor kept aside"
                                   : "the previous save is kept");
        // Both the text and the unreadable original are held, so ChangeUserData can restore the
        // two when this player is loaded again.
        heldProgress_[currentPlayer_.value] = {text, unreadableProgress_};
        NoteProgressNotSaved();
        return;
    }
    heldProgress_.erase(currentPlayer_.value);
    gameData_->SetNewUser(false);
}

int GameManager::GetCurrentUserIndex() { return players_->IndexOf(currentPlayer_); }

TString GameManager::GetCurrentUserName() { return players_->Name(currentPlayer_); }

TString GameManager::GetUserName(int row) { return players_->Name(players_->At(row)); }

bool GameManager::IsFullScreen() {
    TApplication* application = TApplication::Instance();
    return application && application->IsFullScreen();
}

void GameManager::StoreFullScreenSetting() { settings_->Set(kInstallation, kFullScreen, IsFullScreen() ? 1 : 0); }

void GameManager::ApplyDisplaySettings() {
    // Full screen when nothing is stored.
    bool full = settings_->Get(kInstallation, kFullScreen, 1) == 1;
    if (TApplication* application = TApplication::Instance())
        application->SetDisplayMode(kDisplayWidth, kDisplayHeight, full ? 1 : 0);
    ApplyUserSettings();
}

void GameManager::ApplyUserSettings() {
    TSoundManager* sound = TSoundManager::Get();
    if (!sound) return;
    // The effects level also sets the buttons group; 750 gives 0.75.
    float effects = static_cast<float>(GetOptionInt(kSoundLevel, kDefaultLevel)) / 1000.0f;
    float music = static_cast<float>(GetOptionInt(kMusicLevel, kDefaultLevel)) / 1000.0f;
    sound->SetGroupVolume(kSoundGroupEffects, effects);
    sound->SetGroupVolume(kSoundGroupButtons, effects);
    sound->SetGroupVolume(kSoundGroupMusic, music);
    // Sound off silences everything through the master volume, whatever the group levels.
    sound->SetVolume(GetOptionInt(kSoundOff, 0) == 0 ? 1.0f : 0.0f);
}

bool GameManager::ToggleFullScreen() {
    TApplication* application = TApplication::Instance();
    if (!application || !application->SetFullScreen(!application->IsFullScreen())) return false;
    StoreFullScreenSetting();
    return true;
}

void GameManager::ToggleSoundMute() {
    // Flips 0 and 1; any other stored value becomes (value + 1) % 2, so 2 gives 1.
    int soundOff = (GetOptionInt(kSoundOff, 0) + 1) % 2;
    TGameState* bridge = TGameState::GetInstance();
    if (bridge) bridge->SendEvent("mute", soundOff);
    SetOptionInt(kSoundOff, soundOff);
    // The player's choice is heard at once; a host may keep the game muted whatever it is.
    bool muted = soundOff != 0 || (bridge && bridge->QueryMuteGame());
    if (TSoundManager* sound = TSoundManager::Get()) sound->SetVolume(muted ? 0.0f : 1.0f);
}

int GameManager::GetNumUsers() { return players_->Count(); }

void GameManager::CreateNewUser(const TString& name) {
    // The settings of the current player, or those made before the first player.
    int soundLevel = GetOptionInt(kSoundLevel, kDefaultLevel);
    int musicLevel = GetOptionInt(kMusicLevel, kDefaultLevel);
    int soundOff = GetOptionInt(kSoundOff, 0);
    // The row, its settings and the choice of it are one commit: an interrupted run leaves either
    // the complete player or none.
    int added = store_->GetUserCount();
    store_->SetValue(TPrefsDB::kNameKey, name, added, false);
    store_->SetInt(kSoundLevel, soundLevel, added, false);
    store_->SetInt(kMusicLevel, musicLevel, added, false);
    store_->SetInt(kSoundOff, soundOff, added, false);
    // The count grows only when the name row was really added.
    bool created = added < store_->GetUserCount();
    if (created) store_->SetInt(kCurrentUser, added, TPrefsDB::kGlobalUser, false);
    // Both the row and a successful commit are needed; otherwise the player exists only in
    // players_ for this run.
    if (store_->Commit() && created) {
        currentPlayer_ = store_->PlayerAt(added);
    } else {
        LogPrintf("[WARN] Player \"%s\" not saved: the player holds for this run only", name.CStr());
        // The held player keeps the copied settings through settings_->Hold, since nothing of
        // theirs reached the store.
        currentPlayer_ = players_->Hold(name);
        settings_->Hold(currentPlayer_, kSoundLevel, soundLevel);
        settings_->Hold(currentPlayer_, kMusicLevel, musicLevel);
        settings_->Hold(currentPlayer_, kSoundOff, soundOff);
        NoteProgressNotSaved();
    }
    ApplyUserSettings();
}

void GameManager::SetCurrentUser(int row) {
    if (row < GetNumUsers()) ChoosePlayer(row);
}

void GameManager::ChangeCurrentUserName(const TString& name) { players_->Rename(currentPlayer_, name); }

void GameManager::DeleteUser(double row) {
    if (std::isnan(row)) return;  // names no row: reading it as row 0 would delete the first player
    int index = NumberToInteger<int>(row);
    // Erased while At(index) still names the deleted player.
    heldProgress_.erase(players_->At(index).value);
    players_->Delete(index);
    // The row before the deleted one, or the new last row when the first is deleted: with 3
    // players, deleting row 0 chooses row 1 of the 2 left.
    int next = index > 0 ? index - 1 : GetNumUsers() - 1;
    if (next < GetNumUsers()) ChoosePlayer(next);
}

bool GameManager::IsNameInUse(const TString& name) {
    for (int row = 0, count = GetNumUsers(); row < count; ++row) {
        // A linear scan of every row, held players included, comparing whole names.
        if (GetUserName(row) == name) return true;
    }
    return false;
}

void GameManager::QuitToMainMenu() {
    if (!links_.screens) return;
    while (links_.screens->TopModalHasParent()) links_.screens->PopTopModal();
}

void GameManager::StartFadeOut(const TString& code, const TString& functionName) {
    if (links_.screens) links_.screens->StartTransition(code, functionName);
}

void GameManager::PlayMusic(const TString& name) {
    auto music = TSound::Get(name, false, kSoundGroupMusic);
    if (!music) return;
    music->Play(true);
    // The sound is kept under its name so StopMusic stops that very object; playing the same name
    // again replaces the entry.
    playingMusic_[name.CStr()] = music;
}

void GameManager::StopMusic(const TString& name) {
    // Takes the entry out of the map; a name never played here is looked up through TSound::Get
    // instead.
    auto held = playingMusic_.extract(name.CStr());
    auto music = held ? held.mapped() : TSound::Get(name, false, kSoundGroupMusic);
    if (music) music->Stop();
}

const std::vector<int>* GameManager::CurrentLevelPotions() {
    if (!links_.session) return nullptr;
    const LevelRecords& levels = GetGameTables().levels;
    int level = links_.session->GetCurrentLevel();
    // Null without a session or when the current level lies outside the level table.
    return level >= 0 && level < levels.Count() ? &levels.At(level).potions : nullptr;
}

int GameManager::GetNumPotionsToShow() {
    const std::vector<int>* potions = CurrentLevelPotions();
    return potions ? static_cast<int>(potions->size()) : 0;
}

int GameManager::GetPotionToShow(int index) {
    const std::vector<int>* potions = CurrentLevelPotions();
    if (!potions || index < 0 || index >= static_cast<int>(potions->size())) {
        LogPrintf("[ERROR] GetPotionToShow: no potion %d in the current level", index);
        // Logs and returns 0 for a missing level or an index out of range.
        return 0;
    }
    return (*potions)[static_cast<size_t>(index)];
}

int GameManager::GetCurrentUserInt(const TString& key, int fallback) {
    // Without a chosen player the fallback is returned and the settings are never read.
    return currentPlayer_ ? settings_->Get(currentPlayer_, key, fallback) : fallback;
}

void GameManager::SetCurrentUserInt(const TString& key, int value) {
    if (currentPlayer_) settings_->Set(currentPlayer_, key, value);
}

// Unlike GetCurrentUserInt, this passes currentPlayer_ even when empty, so options used before the
// first player also go through settings_.
int GameManager::GetOptionInt(const char* key, int fallback) { return settings_->Get(currentPlayer_, key, fallback); }

bool GameManager::SetOptionInt(const char* key, int value) {
    bool stored = settings_->Set(currentPlayer_, key, value);
    if (!stored) LogPrintf("[WARN] \"%s\" of the current player not saved: the previous value is kept", key);
    return stored;
}

// caller names the asking method in the error log.
const SavedLevelRecord* GameManager::SavedLevelAt(int index, const char* caller) {
    UserRecord* record = GetUserRecord();
    if (!record || index < 0 || index >= static_cast<int>(record->savedLevels.size())) {
        LogPrintf("[ERROR] %s: no saved level %d", caller, index);
        return nullptr;
    }
    return &record->savedLevels[static_cast<size_t>(index)];
}

void GameManager::ContinueSavedLevel(int index) {
    const SavedLevelRecord* saved = SavedLevelAt(index, "ContinueSavedLevel");
    if (!saved) return;
    // The selection is recorded even without a session.
    GetUserRecord()->selectedLevel = index;
    if (!links_.session) return;
    // The record after the last level is kept too; it replays the last level.
    int lastLevel = GetGameTables().levels.Count() - 1;
    // With 5 levels, lastLevel is 4, so index 5 replays level 4; an empty table gives level 0.
    links_.session->SetCurrentLevel(index <= lastLevel ? index : std::max(lastLevel, 0));
    links_.session->SetMoneyTotal(saved->startMoney);
    links_.session->SetCollapseDue(saved->collapseDue);
}

void GameManager::DeleteUserProgress() {
    // Clears the loaded record and sends the session back to level 0.
    gameData_->ResetUserRecord();
    if (links_.session) links_.session->SetCurrentLevel(0);
}

bool GameManager::IsNewUser() { return gameData_->IsNewUser(); }

int GameManager::GetNumberOfSavedLevels() {
    UserRecord* record = GetUserRecord();
    return record ? static_cast<int>(record->savedLevels.size()) : 0;
}

int GameManager::GetLevelStartMoney(int index) {
    const SavedLevelRecord* saved = SavedLevelAt(index, "GetLevelStartMoney");
    return saved ? saved->startMoney : 0;
}

int GameManager::GetLevelEarnedMoney(int index) {
    const SavedLevelRecord* saved = SavedLevelAt(index, "GetLevelEarnedMoney");
    return saved ? saved->earnedMoney : 0;
}

bool GameManager::GetLevelExpertMode(int index) {
    const SavedLevelRecord* saved = SavedLevelAt(index, "GetLevelExpertMode");
    return saved && saved->expert;
}

void GameManager::ChangeUserData() {
    auto held = heldProgress_.find(currentPlayer_.value);
    // Progress held for the run wins over the store, whose copy is older because that save failed.
    if (held != heldProgress_.end()) {
        gameData_->LoadUserRecord(held->second.text);
        unreadableProgress_ = held->second.unreadable;
    } else {
        LoadStoredProgress();
    }
    if (links_.session) {
        // Both session resets follow every load, held or stored.
        links_.session->ResetSession();
        links_.session->ResetLevelCounters();
    }
}

void GameManager::LoadStoredProgress() {
    ReadOutcome outcome = ReadOutcome::kWhole;
    TString unreadable = ReadStoredProgress(outcome);
    // Empty means the progress was read whole, was empty, or none was stored.
    if (unreadable.IsEmpty())
        unreadableProgress_ = TString();
    else
        KeepProgressAside(unreadable, outcome);
}

TString GameManager::ReadStoredProgress(ReadOutcome& outcome) {
    // An undecipherable value resets the record and returns its raw bytes with kNothing; otherwise
    // the text is loaded, and raw is returned only when it was not read whole.
    TPrefsDB::Stored stored = store_->ReadValue(kProgress, currentPlayer_);
    if (stored.state == StoredState::kUndecipherable) {
        LogPrintf("[WARN] The stored progress of player %d cannot be deciphered", GetCurrentUserIndex());
        gameData_->ResetUserRecord();
        outcome = ReadOutcome::kNothing;
        return stored.raw;
    }
    outcome = gameData_->LoadUserRecord(stored.text);
    // An empty text is a new player's.
    return stored.text.IsEmpty() || outcome == ReadOutcome::kWhole ? TString() : stored.raw;
}

void GameManager::KeepProgressAside(const TString& raw, ReadOutcome outcome) {
    // The same text again (its setting aside was refused): the player has been told already.
    if (raw == unreadableProgress_) return;
    unreadableProgress_ = raw;
    // kNothing starts the player afresh; any other outcome keeps the saved days that were read.
    bool nothingRead = outcome == ReadOutcome::kNothing;
    if (nothingRead)
        LogPrintf("[WARN] Player %d starts afresh: the stored progress cannot be read and is kept aside",
                  GetCurrentUserIndex());
    else
        LogPrintf("[WARN] Player %d goes on with %d saved days: the stored progress cannot be read whole and is "
                  "kept aside",
                  GetCurrentUserIndex(), GetNumberOfSavedLevels());
    // The notice is kept for this player, not for the installation.
    notices_->Keep(currentPlayer_, nothingRead ? kProgressUnreadable : kProgressPartlyUnreadable, false);
    // What was read takes the place of the text kept aside; a new player's progress is empty.
    StoreProgress(nothingRead ? TString() : GetUserRecord()->Format());
}

bool GameManager::StoreProgress(const TString& text) {
    // Another player's progress, or a save made meanwhile, is nothing to keep aside.
    if (!unreadableProgress_.IsEmpty() && store_->ReadValue(kProgress, currentPlayer_).raw == unreadableProgress_ &&
        !store_->CopyValue(kProgress, ProgressAsideKey(unreadableProgress_), currentPlayer_, false)) {
        store_->Commit();  // ends the batch the copy failed in
        return false;
    }
    // On failure unreadableProgress_ stays set, so the next save tries the copy again.
    if (!store_->SetValue(kProgress, text, currentPlayer_, true)) return false;
    // Cleared only after the new text is written.
    unreadableProgress_ = TString();
    return true;
}

TString GameManager::ProgressAsideKey(const TString& raw) {
    TString key = kProgressAside;
    // Example: when "dtMagicGame.unreadable" holds other text and "-2" is absent, the key is
    // "dtMagicGame.unreadable-2"; a key already holding this text is reused.
    for (int n = 2;; ++n) {
        TPrefsDB::Stored kept = store_->ReadValue(key, currentPlayer_);
        if (kept.state == StoredState::kAbsent || kept.raw == raw) return key;
        key = TString::Format("%s-%d", kProgressAside, n);
    }
}

// Notices are read and dropped for the current player.
TString GameManager::NextStoreNotice() { return notices_->Next(currentPlayer_); }

void GameManager::DropStoreNotice(const TString& label) { notices_->Drop(currentPlayer_, label); }
