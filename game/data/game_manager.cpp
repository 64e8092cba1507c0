#include "game/data/game_manager.h"

#include <algorithm>

#include "engine/core/app/application.h"
#include "engine/core/app/game_state.h"
#include "engine/core/base/log.h"
#include "engine/core/prefs/prefs_db.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_manager.h"

namespace {

constexpr int kGlobals = -1;
constexpr int kNoRow = -1;
constexpr int kDefaultLevel = 750;  // volume × 1000
constexpr int kDisplayWidth = 800;
constexpr int kDisplayHeight = 600;

const char kCurrentUser[] = "curuser";
const char kFullScreen[] = "fullscreen";
const char kName[] = "name";
const char kSoundLevel[] = "soundlevel";
const char kMusicLevel[] = "musiclevel";
const char kSoundOff[] = "soundoff";
const char kProgress[] = "dtMagicGame";
const char kProgressAside[] = "dtMagicGame.unreadable";  // then "dtMagicGame.unreadable-2", ...
const char kProfilesUnreadable[] = "lblProfilesUnreadable";
const char kProgressNotSaved[] = "lblProgressNotSaved";
const char kProgressUnreadable[] = "lblProgressUnreadable";
const SettingsStore::Owner kInstallation;  // the global table

GameManager*& Singleton() {
    static GameManager* manager = nullptr;
    return manager;
}

}  // namespace

GameManager* GameManager::Create(const GameManagerLinks& links) {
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
    store_ = std::make_unique<TPrefsDB>(true);
    if (!store_->GetSetAsidePath().IsEmpty()) storeNotices_.push_back(kProfilesUnreadable);
    if (!store_->CanSave()) storeNotices_.push_back(kProgressNotSaved);
    settings_ = std::make_unique<SettingsStore>(*store_);
    // A stale stored choice (its row deleted meanwhile) stays stored, and no player is current.
    currentPlayer_ = store_->PlayerAt(store_->GetInt(kCurrentUser, kNoRow, kGlobals));
    ApplyUserSettings();
}

GameManager::~GameManager() = default;

void GameManager::ChoosePlayer(int row) {
    currentPlayer_ = store_->PlayerAt(row);
    store_->SetInt(kCurrentUser, row, kGlobals, true);
    ApplyUserSettings();
}

SavedLevelRecord& GameManager::GetCurrentSavedLevel() {
    UserRecord* record = GetUserRecord();
    return record->savedLevels.at(static_cast<size_t>(record->selectedLevel));
}

void GameManager::SaveUserProgress() {
    UserRecord* record = GetUserRecord();
    if (!record || !currentPlayer_) return;
    int row = GetCurrentUserIndex();
    if (!unreadableProgress_.IsEmpty() && !SetProgressAside()) {
        LogPrintf("[WARN] Progress of player %d not saved: its stored progress could not be read nor kept aside", row);
        return;
    }
    if (!store_->SetValue(kProgress, record->Format(), currentPlayer_, true)) {
        LogPrintf("[WARN] Progress of player %d not saved: the previous save is kept", row);
        return;
    }
    gameData_->SetNewUser(false);
}

int GameManager::GetCurrentUserIndex() { return store_->IndexOf(currentPlayer_); }

TString GameManager::GetCurrentUserName() { return store_->GetValue(kName, TString(), currentPlayer_); }

TString GameManager::GetUserName(int row) {
    return row < 0 ? TString() : store_->GetValue(kName, TString(), row);
}

bool GameManager::IsFullScreen() {
    TApplication* application = TApplication::Instance();
    return application && application->IsFullScreen();
}

void GameManager::StoreFullScreenSetting() { settings_->Set(kInstallation, kFullScreen, IsFullScreen() ? 1 : 0); }

void GameManager::ApplyDisplaySettings() {
    bool full = settings_->Get(kInstallation, kFullScreen, 1) == 1;
    if (TApplication* application = TApplication::Instance())
        application->SetDisplayMode(kDisplayWidth, kDisplayHeight, full ? 1 : 0);
    ApplyUserSettings();
}

void GameManager::ApplyUserSettings() {
    TSoundManager* sound = TSoundManager::Get();
    if (!sound) return;
    float effects = static_cast<float>(GetOptionInt(kSoundLevel, kDefaultLevel)) / 1000.0f;
    float music = static_cast<float>(GetOptionInt(kMusicLevel, kDefaultLevel)) / 1000.0f;
    sound->SetGroupVolume(kSoundGroupEffects, effects);
    sound->SetGroupVolume(kSoundGroupButtons, effects);
    sound->SetGroupVolume(kSoundGroupMusic, music);
    sound->SetVolume(GetOptionInt(kSoundOff, 0) == 0 ? 1.0f : 0.0f);
}

bool GameManager::ToggleFullScreen() {
    TApplication* application = TApplication::Instance();
    if (!application || !application->SetFullScreen(!application->IsFullScreen())) return false;
    StoreFullScreenSetting();
    return true;
}

void GameManager::ToggleSoundMute() {
    int soundOff = (GetOptionInt(kSoundOff, 0) + 1) % 2;
    TGameState* bridge = TGameState::GetInstance();
    if (bridge) bridge->SendEvent("mute", soundOff);
    SetOptionInt(kSoundOff, soundOff);
    // The player's choice is heard at once; a host may keep the game muted whatever it is.
    bool muted = soundOff != 0 || (bridge && bridge->QueryMuteGame());
    if (TSoundManager* sound = TSoundManager::Get()) sound->SetVolume(muted ? 0.0f : 1.0f);
}

int GameManager::GetNumUsers() { return store_->GetUserCount(); }

void GameManager::CreateNewUser(const TString& name) {
    // The settings of the current player, or those made before the first player.
    int soundLevel = GetOptionInt(kSoundLevel, kDefaultLevel);
    int musicLevel = GetOptionInt(kMusicLevel, kDefaultLevel);
    int soundOff = GetOptionInt(kSoundOff, 0);
    // The row, its settings and the choice of it are one commit: an interrupted run leaves either
    // the complete player or none.
    int added = GetNumUsers();
    store_->SetValue(kName, name, added, false);
    store_->SetInt(kSoundLevel, soundLevel, added, false);
    store_->SetInt(kMusicLevel, musicLevel, added, false);
    store_->SetInt(kSoundOff, soundOff, added, false);
    bool created = added < GetNumUsers();
    if (created) store_->SetInt(kCurrentUser, added, kGlobals, false);
    if (!store_->Commit()) {
        LogPrintf("[WARN] Player \"%s\" not saved: the previous save is kept", name.CStr());
        return;
    }
    if (!created) return;
    currentPlayer_ = store_->PlayerAt(added);
    ApplyUserSettings();
}

void GameManager::SetCurrentUser(int row) {
    if (row < GetNumUsers()) ChoosePlayer(row);
}

void GameManager::ChangeCurrentUserName(const TString& name) {
    if (currentPlayer_) store_->SetValue(kName, name, currentPlayer_, true);
}

void GameManager::DeleteUser(int row) {
    store_->DeleteUser(row);
    int next = row - 1;
    if (next < 0) next = GetNumUsers() - 1;
    if (next < GetNumUsers()) ChoosePlayer(next);
}

bool GameManager::IsNameInUse(const TString& name) {
    for (int row = 0, count = GetNumUsers(); row < count; ++row) {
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
    playingMusic_[name.CStr()] = music;
}

void GameManager::StopMusic(const TString& name) {
    auto held = playingMusic_.extract(name.CStr());
    auto music = held ? held.mapped() : TSound::Get(name, false, kSoundGroupMusic);
    if (music) music->Stop();
}

const std::vector<int>* GameManager::CurrentLevelPotions() {
    if (!links_.session) return nullptr;
    const LevelRecords& levels = GetGameTables().levels;
    int level = links_.session->GetCurrentLevel();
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
        return 0;
    }
    return (*potions)[static_cast<size_t>(index)];
}

int GameManager::GetCurrentUserInt(const TString& key, int fallback) {
    return currentPlayer_ ? settings_->Get(currentPlayer_, key, fallback) : fallback;
}

void GameManager::SetCurrentUserInt(const TString& key, int value) {
    if (currentPlayer_) settings_->Set(currentPlayer_, key, value);
}

int GameManager::GetOptionInt(const char* key, int fallback) { return settings_->Get(currentPlayer_, key, fallback); }

bool GameManager::SetOptionInt(const char* key, int value) {
    bool stored = settings_->Set(currentPlayer_, key, value);
    if (!stored) LogPrintf("[WARN] \"%s\" of the current player not saved: the previous value is kept", key);
    return stored;
}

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
    GetUserRecord()->selectedLevel = index;
    if (!links_.session) return;
    // The record after the last level is kept too; it replays the last level.
    int lastLevel = GetGameTables().levels.Count() - 1;
    links_.session->SetCurrentLevel(index <= lastLevel ? index : std::max(lastLevel, 0));
    links_.session->SetMoneyTotal(saved->startMoney);
    links_.session->SetCollapseDue(saved->collapseDue);
}

void GameManager::DeleteUserProgress() {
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
    TString text = store_->GetValue(kProgress, TString(), currentPlayer_);
    gameData_->LoadUserRecord(text);
    if (!text.IsEmpty() && gameData_->IsNewUser())
        KeepUnreadableProgress(text);
    else
        unreadableProgress_ = TString();
    if (links_.session) {
        links_.session->ResetSession();
        links_.session->ResetLevelCounters();
    }
}

void GameManager::KeepUnreadableProgress(const TString& text) {
    // The same text again (its setting aside was refused): the player has been told already.
    if (text == unreadableProgress_) return;
    unreadableProgress_ = text;
    LogPrintf("[WARN] Player %d starts afresh: the stored progress cannot be read and is kept aside",
              GetCurrentUserIndex());
    storeNotices_.push_back(kProgressUnreadable);
    SetProgressAside();
}

bool GameManager::SetProgressAside() {
    // Another player's progress, or a save made meanwhile, is nothing to set aside.
    if (store_->GetValue(kProgress, TString(), currentPlayer_) != unreadableProgress_) {
        unreadableProgress_ = TString();
        return true;
    }
    store_->SetValue(ProgressAsideKey(unreadableProgress_), unreadableProgress_, currentPlayer_, false);
    store_->SetValue(kProgress, TString(), currentPlayer_, false);
    if (!store_->Commit()) return false;
    unreadableProgress_ = TString();
    return true;
}

TString GameManager::ProgressAsideKey(const TString& text) {
    TString key = kProgressAside;
    for (int n = 2;; ++n) {
        TString kept = store_->GetValue(key, TString(), currentPlayer_);
        if (kept.IsEmpty() || kept == text) return key;
        key = TString::Format("%s-%d", kProgressAside, n);
    }
}

TString GameManager::TakeStoreNotice() {
    if (storeNotices_.empty()) return TString();
    TString notice = storeNotices_.front();
    storeNotices_.erase(storeNotices_.begin());
    return notice;
}
