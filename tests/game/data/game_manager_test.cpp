#include "game/data/game_manager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/app/display_service.h"
#include "engine/core/app/game_state.h"
#include "engine/core/base/string_cipher.h"
#include "engine/sound/sound.h"
#include "tests/engine/core/prefs/store_disk.h"
#include "tests/game/data/game_manager_fixture.h"

namespace gamemanagertest {
namespace {

TEST_F(GameManagerTest, PlayersAreCreatedSelectedRenamedAndDeleted) {
    EXPECT_EQ(Number("GetNumUsers()"), 0);
    EXPECT_EQ(manager_->GetCurrentUserIndex(), -1);
    Run("CreateNewUser('Ann') CreateNewUser('Bob') CreateNewUser('Cy')");
    EXPECT_EQ(Number("GetNumUsers()"), 3);
    EXPECT_EQ(manager_->GetCurrentUserIndex(), 2);  // the newest player is current

    Run("SetCurrentUser(1) ChangeCurrentUserName('Bobby')");
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Bobby"));
    for (const char* name : {"Ann", "Bobby", "Cy"}) EXPECT_TRUE(Truth(std::string("IsNameInUse('") + name + "')"));
    for (const char* name : {"Bob", "ann", "", "Cy "}) EXPECT_FALSE(Truth(std::string("IsNameInUse('") + name + "')"));

    Run("SetCurrentUser(3)");  // past the last row: nothing changes
    EXPECT_EQ(manager_->GetCurrentUserIndex(), 1);

    Run("DeleteUser(0)");  // no row before the first: the last remaining row becomes current
    EXPECT_EQ(Number("GetNumUsers()"), 2);
    EXPECT_EQ(manager_->GetCurrentUserIndex(), 1);
    EXPECT_EQ(manager_->GetUserName(0), TString("Bobby"));
    EXPECT_EQ(manager_->GetUserName(1), TString("Cy"));

    Restart();
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Cy"));
    Run("DeleteUser(1)");  // the row before the deleted one
    EXPECT_EQ(manager_->GetCurrentUserIndex(), 0);
    Run("DeleteUser(0)");
    EXPECT_EQ(Number("GetNumUsers()"), 0);
    EXPECT_EQ(manager_->GetCurrentUserIndex(), -1);
}

// A row past the int range is held to it, as a row past the players or before the first is taken; a row that is no
// number deletes nobody and keeps the current player.
TEST_F(GameManagerTest, DeleteUserOfARowPastTheIntRangeOrNoNumberDeletesNobody) {
    Run("CreateNewUser('Ann') CreateNewUser('Bob') CreateNewUser('Cy')");
    const std::pair<const char*, int> cases[] = {
        {"DeleteUser(0/0)", 1}, {"DeleteUser(1e12)", 1}, {"DeleteUser(2147483648)", 1}, {"DeleteUser(-1e12)", 2}};
    for (const auto& [call, current] : cases) {
        SCOPED_TRACE(call);
        Run(std::string("SetCurrentUser(1) ") + call);
        EXPECT_EQ(Number("GetNumUsers()"), 3);
        EXPECT_EQ(manager_->GetUserName(0), TString("Ann"));
        EXPECT_EQ(manager_->GetCurrentUserIndex(), current);
    }
}

TEST_F(GameManagerTest, VolumesReachTheSoundGroupsAndFollowThePlayer) {
    Run("CreateNewUser('Ann')");  // the first player gets the defaults
    EXPECT_EQ(Number("GetCurrentUserInt('soundlevel', -1)"), 750);
    EXPECT_EQ(Number("GetCurrentUserInt('musiclevel', -1)"), 750);
    EXPECT_EQ(Number("GetCurrentUserInt('soundoff', -1)"), 0);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.75f);

    Run("SetCurrentUserInt('soundlevel', 400) SetCurrentUserInt('musiclevel', 200) CreateNewUser('Bob')");
    EXPECT_EQ(Number("GetCurrentUserInt('soundlevel', -1)"), 400);  // copied from the player before
    Run("SetCurrentUserInt('musiclevel', 900) SetCurrentUser(0)");
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.4f);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupButtons), 0.4f);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.2f);
    Run("SetCurrentUser(1)");
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.9f);

    Run("ToggleSoundMute()");
    EXPECT_EQ(Number("GetCurrentUserInt('soundoff', -1)"), 1);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.0f);
    Run("ToggleSoundMute()");
    EXPECT_EQ(Number("GetCurrentUserInt('soundoff', -1)"), 0);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.9f);

    Run("ToggleSoundMute()");
    sound_->SetVolume(1.0f);
    sound_->SetGroupVolume(kSoundGroupMusic, 1.0f);
    Restart();  // a start applies the current player's stored settings
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.0f);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.0f);
}

// Ticking Mute silences at once and unticking brings the sound back, under the game-state bridge the
// game always starts (with no host behind it), with a player or before the first one; the Options
// read the box back as it was left.
TEST_F(GameManagerTest, MuteIsHeardAtOnceWithOrWithoutAPlayer) {
    TGameState::CreateInstance();
    for (const char* players : {"", "CreateNewUser('Ann')"}) {
        SCOPED_TRACE(players);
        Run(players);
        Run("ToggleSoundMute()");
        EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.0f);
        EXPECT_EQ(manager_->GetOptionInt("soundoff", -1), 1);
        Run("ToggleSoundMute()");
        EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.75f);
        EXPECT_EQ(manager_->GetOptionInt("soundoff", -1), 0);
    }
    TGameState::DestroyInstance();
}

// Before the first player the options' settings live in the installation's table: a start applies
// them, and the first player made takes them.
TEST_F(GameManagerTest, TheFirstPlayerTakesTheSettingsMadeBeforeIt) {
    manager_->SetOptionInt("soundlevel", 300);
    manager_->SetOptionInt("musiclevel", 200);
    Run("ToggleSoundMute()");
    sound_->SetVolume(1.0f);
    Restart();
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.0f);
    EXPECT_EQ(manager_->GetOptionInt("soundoff", -1), 1);

    Run("CreateNewUser('Ann')");
    EXPECT_EQ(Number("GetCurrentUserInt('soundlevel', -1)"), 300);
    EXPECT_EQ(Number("GetCurrentUserInt('musiclevel', -1)"), 200);
    EXPECT_EQ(Number("GetCurrentUserInt('soundoff', -1)"), 1);
    Run("ToggleSoundMute()");
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.3f);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupMusic), 0.2f);
}

// Handlers of the bridge may mute the game whatever the player's setting says.
TEST_F(GameManagerTest, MuteAsksTheGameStateBridge) {
    class MutingHandler : public TGameStateHandler {
    public:
        explicit MutingHandler(std::vector<std::string>& sent) : sent_(sent) {}
        bool SetState(const TString& name, const TString& value) override {
            sent_.push_back(std::string(name.CStr()) + "=" + value.CStr());
            return true;
        }
        bool QueryMuteGame() override { return true; }

    private:
        std::vector<std::string>& sent_;
    };
    std::vector<std::string> sent;
    TGameState::CreateInstance()->AddHandler(std::make_unique<MutingHandler>(sent));
    Run("CreateNewUser('Ann') ToggleSoundMute() ToggleSoundMute()");
    TGameState::DestroyInstance();
    EXPECT_EQ(sent, (std::vector<std::string>{"mute=1", "mute=0"}));
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.0f);  // still muted by the host
}

TEST_F(GameManagerTest, ASavedLevelIsContinuedInALaterRun) {
    Run("CreateNewUser('Ann') ChangeUserData()");
    EXPECT_TRUE(Truth("IsNewUser()"));
    EXPECT_EQ(session_.sessionResets, 1);
    EXPECT_EQ(session_.counterResets, 1);
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 1);

    manager_->GetCurrentSavedLevel().earnedMoney = 120;
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->GetCurrentSavedLevel().collapseDue = true;
    manager_->GetCurrentSavedLevel().expert = true;
    manager_->SaveUserProgress();
    EXPECT_FALSE(Truth("IsNewUser()"));

    Restart();
    Run("ChangeUserData()");
    EXPECT_FALSE(Truth("IsNewUser()"));
    ASSERT_EQ(Number("GetNumberOfSavedLevels()"), 2);
    EXPECT_EQ(Number("GetLevelEarnedMoney(0)"), 120);
    EXPECT_EQ(Number("GetLevelStartMoney(1)"), 120);
    EXPECT_TRUE(Truth("GetLevelExpertMode(1)"));
    EXPECT_FALSE(Truth("GetLevelExpertMode(0)"));

    Run("ContinueSavedLevel(1)");
    EXPECT_EQ(session_.level, 1);
    EXPECT_EQ(session_.money, 120);
    EXPECT_TRUE(session_.collapseDue);
    EXPECT_EQ(manager_->GetUserRecord()->selectedLevel, 1);
    EXPECT_EQ(Number("GetNumPotionsToShow()"), 3);
    EXPECT_EQ(Number("GetPotionToShow(0)"), 1);
    EXPECT_EQ(Number("GetPotionToShow(1)"), 0);

    Run("DeleteUserProgress()");  // in memory only
    EXPECT_TRUE(Truth("IsNewUser()"));
    EXPECT_EQ(session_.level, 0);
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 1);
    Restart();
    Run("ChangeUserData()");
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);
}

// A store that cannot be written: every save says so in the log and the previous save stays; the
// progress and a new player hold for the run, and the player is told once.
TEST_F(GameManagerTest, AFailedSaveKeepsThePreviousOne) {
    Run("CreateNewUser('Ann') ChangeUserData()");
    manager_->SaveUserProgress();
    const TString saved = OpenStore()->GetValue("dtMagicGame", "", 0);
    StoreDisk disk;
    disk.Watch([this] {
        Restart();
        return 0;
    });
    ASSERT_TRUE(disk.Refuse());
    Run("ChangeUserData()");
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    Run("CreateNewUser('Bob') ChangeUserData() SetCurrentUser(0) ChangeUserData()");
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);  // the day held for the run
    EXPECT_NE(LogText().find("[WARN] Progress of player 0 not saved: the previous save is kept"), std::string::npos);
    EXPECT_NE(LogText().find("[WARN] Player \"Bob\" not saved: the player holds for this run only"),
              std::string::npos);
    EXPECT_EQ(Number("GetNumUsers()"), 2);
    EXPECT_EQ(Notices(), "lblProgressNotSaved");

    ASSERT_TRUE(disk.Free());
    Restart();
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame", "", 0), saved);
    EXPECT_EQ(Number("GetNumUsers()"), 1);
}

// A disk that filled during the last run and is full still: the next start tries a save's worth,
// which the file has no room for, and tells the player again; the store keeps what it holds. With
// room again, nothing more is told.
TEST_F(GameManagerTest, AStoreThatStillCannotTakeASaveIsToldAtTheNextStart) {
    Run("CreateNewUser('Ann') ChangeUserData()");
    manager_->SaveUserProgress();
    GameManager::Destroy();
    Sql("VACUUM");  // no free page left in the file either
    StoreDisk disk;
    disk.WatchFull([this] {
        Start();
        return 0;
    });
    EXPECT_EQ(Notices(), "lblProgressNotSaved");
    EXPECT_NE(LogText().find("cannot store \"room\" (database or disk is full)"), std::string::npos) << LogText();
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Ann"));

    Restart();
    EXPECT_EQ(Notices(), "");
    EXPECT_EQ(Number("GetNumUsers()"), 1);
}

// Over a store that cannot be written, a new player made before any other is held for the run: it
// is listed and current, its settings and progress hold, and Play asks no name again.
TEST_F(GameManagerTest, ANewPlayerHoldsForTheRunOverAStoreThatCannotBeWritten) {
    enum Fault { kRefusing, kNoFolder };
    for (Fault fault : {kRefusing, kNoFolder}) {
        SCOPED_TRACE(fault);
        GameManager::Destroy();
        std::filesystem::remove_all(Path("user").CStr());
        if (fault == kNoFolder) SetUserDataFolder(TString());
        StoreDisk disk;
        disk.Watch([this] {
            Start();
            return 0;
        });
        ASSERT_TRUE(fault == kNoFolder || disk.Refuse());

        Run("CreateNewUser('Ann') ChangeUserData() SetCurrentUserInt('tutorialGameSeen', 1)");
        manager_->GetUserRecord()->AdvanceLevel();
        manager_->SaveUserProgress();
        Run("CreateNewUser('Bob') ChangeUserData()");
        EXPECT_TRUE(Truth("IsNameInUse('Ann') and IsNameInUse('Bob')"));
        Run("DeleteUser(1) ChangeUserData()");
        EXPECT_EQ(Number("GetNumUsers()"), 1);
        EXPECT_EQ(manager_->GetCurrentUserIndex(), 0);
        EXPECT_EQ(manager_->GetCurrentUserName(), TString("Ann"));
        EXPECT_EQ(Number("GetCurrentUserInt('tutorialGameSeen', 0)"), 1);
        EXPECT_EQ(Number("GetCurrentUserInt('soundlevel', -1)"), 750);
        EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);
        EXPECT_EQ(Notices(), "lblProgressNotSaved");
        ASSERT_TRUE(fault == kNoFolder || disk.Free());
    }
}

TEST_F(GameManagerTest, ScriptIndexesOutsideTheListsAnswerNothing) {
    Run("CreateNewUser('Ann') ChangeUserData()");
    // A profile from a config with more levels holds more records than there are levels now.
    UserRecord* record = manager_->GetUserRecord();
    record->savedLevels.resize(3);
    ASSERT_EQ(Number("GetNumberOfSavedLevels()"), 3);

    Run("ContinueSavedLevel(2)");
    EXPECT_EQ(session_.level, 1);  // the last level of the config
    EXPECT_EQ(record->selectedLevel, 2);

    session_.money = -7;
    for (const char* call : {"GetLevelStartMoney(3)", "GetLevelEarnedMoney(-1)", "GetPotionToShow(3)",
                             "GetPotionToShow(-1)", "GetLevelStartMoney(2147483648)"}) {
        EXPECT_EQ(Number(call), 0) << call;
    }
    EXPECT_FALSE(Truth("GetLevelExpertMode(99)"));
    Run("ContinueSavedLevel(3) ContinueSavedLevel(-1)");
    EXPECT_EQ(session_.money, -7);
    EXPECT_EQ(record->selectedLevel, 2);
    session_.level = 2;  // a level the config does not have
    EXPECT_EQ(Number("GetNumPotionsToShow()"), 0);
    EXPECT_EQ(Number("GetPotionToShow(0)"), 0);
    EXPECT_NE(LogText().find("[ERROR] ContinueSavedLevel: no saved level 3"), std::string::npos);
}

// A player whose progress cannot be read starts afresh and is told once; the text is kept aside in
// the player's profile (a later one beside it) and the new days are saved as ever.
TEST_F(GameManagerTest, UnreadableProgressIsKeptAsideAndTheNewDaysAreSaved) {
    const TString damaged = "1|0|broken|0";
    Run("CreateNewUser('Ann') CreateNewUser('Bob')");
    OpenStore()->SetValue("dtMagicGame", damaged, 0, true);

    Run("SetCurrentUser(0) ChangeUserData()");
    EXPECT_TRUE(Truth("IsNewUser()"));
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 1);
    EXPECT_NE(LogText().find("[WARN] Player 0 starts afresh"), std::string::npos);
    EXPECT_EQ(Notices(), "lblProgressUnreadable");
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame.unreadable", "", 0), damaged);
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();

    Restart();
    Run("ChangeUserData()");
    EXPECT_FALSE(Truth("IsNewUser()"));
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);
    EXPECT_EQ(Notices(), "");

    const TString damagedAgain = "1|0|nothing";
    OpenStore()->SetValue("dtMagicGame", damagedAgain, 0, true);
    Run("ChangeUserData()");
    auto store = OpenStore();
    EXPECT_EQ(store->GetValue("dtMagicGame.unreadable", "", 0), damaged);
    EXPECT_EQ(store->GetValue("dtMagicGame.unreadable-2", "", 0), damagedAgain);

    // Other players save as ever.
    Run("SetCurrentUser(1) ChangeUserData() DeleteUserProgress()");
    manager_->SaveUserProgress();
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame", "", 1), manager_->GetUserRecord()->Format());
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame.unreadable", "-", 1), TString("-"));
}

// Where the store refuses to keep the unreadable text aside, nothing is saved over it until it can.
TEST_F(GameManagerTest, UnreadableProgressIsNeverSavedOver) {
    const TString damaged = "1|0|broken";
    Run("CreateNewUser('Ann')");
    OpenStore()->SetValue("dtMagicGame", damaged, 0, true);
    StoreDisk disk;
    disk.Watch([this] {
        Restart();
        return 0;
    });
    ASSERT_TRUE(disk.Refuse());
    Run("ChangeUserData() ChangeUserData()");
    EXPECT_EQ(Notices(), "lblProgressUnreadable");
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    EXPECT_NE(LogText().find("[WARN] Progress of player 0 not saved: its stored progress could not be read nor kept "
                             "aside"),
              std::string::npos);
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame", "", 0), damaged);

    ASSERT_TRUE(disk.Free());
    manager_->SaveUserProgress();
    auto store = OpenStore();
    EXPECT_EQ(store->GetValue("dtMagicGame.unreadable", "", 0), damaged);
    EXPECT_EQ(store->GetValue("dtMagicGame", "", 0), manager_->GetUserRecord()->Format());
}

// A stored progress that cannot be read whole (one that does not decipher, a damaged day, a value
// out of its limits) is kept aside as it was stored before anything is saved over it; what could be
// read goes on, and the player is told once.
TEST_F(GameManagerTest, ProgressReadInPartIsKeptAsideAndWhatWasReadGoesOn) {
    const std::string counts = "|0|0|0|0|" + std::string(24, '!') + "|" + std::string(24, '!') + "|" +
                               std::string(24, '!') + "|" + std::string(24, '!');
    const std::string firstDay = "0^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0";
    TStringCipher cipher;
    cipher.SetKey("BrineKelpVQZ");
    std::string changed = cipher.EncipherText(("1|1|" + firstDay + ";1^5^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0" + counts).c_str()).CStr();
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';  // in the padding's block
    struct Case {
        std::string text;  // stored enciphered, or
        std::string raw;   // stored as it is
        int daysRead;
        const char* notice;
    };
    const Case cases[] = {
        {"", changed, 1, "lblProgressUnreadable"},
        {"1|1|" + firstDay + ";broken" + counts, "", 1, "lblProgressPartlyUnreadable"},
        {"1|1|" + firstDay + ";1^5^0^0^0^1^1^0^1,0,0^-1,-1,-1^9^0" + counts, "", 2, "lblProgressPartlyUnreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        GameManager::Destroy();
        std::filesystem::remove_all(Path("user").CStr());
        Start();
        Run("CreateNewUser('Ann')");
        if (c.raw.empty()) {
            OpenStore()->SetValue("dtMagicGame", c.text.c_str(), 0, true);
        } else {
            OpenStore()->SetValue("dtMagicGame", "placeholder", 0, true);
            Sql("UPDATE user_values SET value=CAST('" + c.raw + "' AS BLOB) || X'00' WHERE key='dtMagicGame'");
        }
        const TString stored = OpenStore()->ReadValue("dtMagicGame", 0).raw;

        Run("ChangeUserData()");
        EXPECT_EQ(Number("GetNumberOfSavedLevels()"), c.daysRead);
        EXPECT_EQ(Truth("IsNewUser()"), c.raw.size() > 0);
        EXPECT_EQ(OpenStore()->ReadValue("dtMagicGame.unreadable", 0).raw, stored);
        EXPECT_EQ(Notices(), c.notice);
        const TString read = manager_->GetUserRecord()->Format();
        if (c.raw.empty()) EXPECT_EQ(OpenStore()->GetValue("dtMagicGame", "", 0), read);

        manager_->GetCurrentSavedLevel().earnedMoney = 40;
        manager_->GetUserRecord()->AdvanceLevel();
        manager_->SaveUserProgress();
        Restart();
        Run("ChangeUserData()");
        EXPECT_FALSE(Truth("IsNewUser()"));
        EXPECT_EQ(Notices(), "");
        EXPECT_EQ(OpenStore()->ReadValue("dtMagicGame.unreadable", 0).raw, stored);
        EXPECT_EQ(OpenStore()->ReadValue("dtMagicGame.unreadable-2", 0).state, TPrefsDB::Stored::State::kAbsent);
    }
}

// A notice not yet shown when the run ends (killed right after the store or the progress was set
// aside) is told by the next start, once.
TEST_F(GameManagerTest, NoticesNotYetShownAreToldByTheNextStart) {
    Run("CreateNewUser('Ann')");
    OpenStore()->SetValue("dtMagicGame", "1|0|broken", 0, true);
    struct Case {
        const char* notice;
        bool damagedStore;
    };
    for (const Case c : {Case{"lblProgressUnreadable", false}, Case{"lblProfilesUnreadable", true}}) {
        SCOPED_TRACE(c.notice);
        GameManager::Destroy();
        if (c.damagedStore) Write("user/prefsdb.dat", "no store at all");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            GameManager::Create({})->ChangeUserData();
            _exit(0);  // killed: no shut-down
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        Start();
        Run("ChangeUserData()");
        EXPECT_EQ(Notices(), c.notice);
        Restart();
        Run("ChangeUserData()");
        EXPECT_EQ(Notices(), "");
    }
}

// Players that a changed installation key (the key in the store, or a player's installation id)
// hides are kept as they are, and the player is told once, and again when more are hidden.
TEST_F(GameManagerTest, PlayersHiddenByAChangedInstallationKeyAreToldOfAndKept) {
    Run("CreateNewUser('Ann') CreateNewUser('Bob')");
    GameManager::Destroy();
    Sql("UPDATE install SET key='unknowm' WHERE key='unknown'");
    Start();
    EXPECT_EQ(Number("GetNumUsers()"), 0);
    EXPECT_EQ(Notices(), "lblProfilesHidden");
    EXPECT_NE(LogText().find("[WARN] Players not shown, of another installation key or of none: 2"), std::string::npos) << LogText();
    Restart();
    EXPECT_EQ(Notices(), "");

    Run("CreateNewUser('Cy')");
    GameManager::Destroy();
    Sql("UPDATE users SET install_id=99 WHERE id=3");
    Start();
    EXPECT_EQ(Number("GetNumUsers()"), 0);
    EXPECT_EQ(Notices(), "lblProfilesHidden");
    Sql("DELETE FROM install WHERE id=2");
    Sql("UPDATE install SET key='unknown' WHERE key='unknowm'");  // the key mended: the first two come back
    Restart();
    EXPECT_EQ(Number("GetNumUsers()"), 2);
    EXPECT_EQ(manager_->GetUserName(1), TString("Bob"));
}

// A stored current player that names none of the players (stale, out of range, no number, a value
// that does not decipher, none at all) gives way to the first player, with a log line; with no
// player, nobody is chosen and the menus ask for a name.
TEST_F(GameManagerTest, AStoredCurrentPlayerThatNamesNoneGivesWayToTheFirst) {
    Run("CreateNewUser('Ann') SetCurrentUserInt('soundlevel', 300) CreateNewUser('Bob') CreateNewUser('Cy')");
    OpenStore()->DeleteUser(2);
    struct Case {
        const char* stored;  // the text stored enciphered, or null
        const char* sql;     // else what is done to the stored value
        const char* named;
    };
    const Case cases[] = {
        {"2", nullptr, "\"2\""},  // Cy's row, deleted
        {"-7", nullptr, "\"-7\""},
        {"99999999999", nullptr, "\"99999999999\""},
        {"", nullptr, "\"\""},
        {"abc", nullptr, "\"abc\""},
        {"-1", nullptr, "\"-1\""},
        {nullptr, "UPDATE install_globals SET value=X'41414141414141414141414141413D00' WHERE key='curuser'",
         "a value that cannot be deciphered"},
        {nullptr, "DELETE FROM install_globals WHERE key='curuser'", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        GameManager::Destroy();
        if (c.stored)
            OpenStore()->SetValue("curuser", c.stored, -1, true);
        else
            Sql(c.sql);
        sound_->SetGroupVolume(kSoundGroupEffects, 1.0f);
        StartLog();
        Start();
        EXPECT_EQ(manager_->GetCurrentUserIndex(), 0);
        EXPECT_EQ(manager_->GetCurrentUserName(), TString("Ann"));
        EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.3f);  // Ann's settings apply
        EXPECT_EQ(OpenStore()->GetInt("curuser", -5, -1), 0);
        EXPECT_NE(LogText().find(std::string("[WARN] The current player stored (") + c.named +
                                 ") names no player: the first player is chosen"),
                  std::string::npos)
            << LogText();
    }

    Run("DeleteUser(0) DeleteUser(0)");
    OpenStore()->SetInt("curuser", 3, -1, true);
    Restart();
    EXPECT_EQ(manager_->GetCurrentUserIndex(), -1);
    EXPECT_NE(LogText().find("[WARN] The current player stored (\"3\") names no player, and there is none"),
              std::string::npos);
    manager_->SaveUserProgress();
    EXPECT_EQ(Number("GetNumUsers()"), 0);
}

// A current player deleted during the run by another program: nothing meant for it reaches the
// global table or makes a row, and its progress is not saved, with a log line.
TEST_F(GameManagerTest, ACurrentPlayerDeletedMeanwhileIsNeverWritten) {
    Run("CreateNewUser('Ann') CreateNewUser('Bob') ChangeUserData()");
    OpenStore()->DeleteUser(1);
    EXPECT_EQ(manager_->GetCurrentUserIndex(), -1);
    Run("ChangeCurrentUserName('Ghost') SetCurrentUserInt('fullscreen', 7) ChangeUserData()");
    manager_->SaveUserProgress();
    EXPECT_EQ(Number("GetNumUsers()"), 1);
    EXPECT_EQ(Number("GetCurrentUserInt('fullscreen', -5)"), -5);
    EXPECT_NE(LogText().find("[WARN] Progress of player -1 not saved"), std::string::npos);
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("fullscreen", 1, -1), 1);
    for (const char* key : {"name", "dtMagicGame"}) EXPECT_EQ(store->GetValue(key, "-", -1), TString("-"));
    EXPECT_EQ(store->GetValue("name", "", 0), TString("Ann"));
}

// The options dialog's settings live in the current player's table, in the global table while there
// is no player, and nowhere for a player that no longer exists.
TEST_F(GameManagerTest, OptionSettingsFollowTheCurrentPlayer) {
    EXPECT_TRUE(manager_->SetOptionInt("soundlevel", 300));
    EXPECT_EQ(manager_->GetOptionInt("soundlevel", 750), 300);
    EXPECT_EQ(OpenStore()->GetInt("soundlevel", -5, -1), 300);

    Run("CreateNewUser('Ann') CreateNewUser('Bob')");
    EXPECT_EQ(manager_->GetOptionInt("musiclevel", -5), 750);
    EXPECT_TRUE(manager_->SetOptionInt("musiclevel", 125));
    Restart();
    EXPECT_EQ(OpenStore()->GetInt("musiclevel", -5, 1), 125);
    EXPECT_EQ(OpenStore()->GetInt("musiclevel", -5, 0), 750);
    EXPECT_EQ(manager_->GetOptionInt("musiclevel", -5), 125);

    OpenStore()->DeleteUser(1);
    EXPECT_FALSE(manager_->SetOptionInt("musiclevel", 9));
    EXPECT_EQ(manager_->GetOptionInt("musiclevel", -5), -5);
    EXPECT_EQ(Number("GetNumUsers()"), 1);
    EXPECT_NE(LogText().find("[WARN] \"musiclevel\" of the current player not saved: the previous value is kept"),
              std::string::npos);
}

// The current player is held for the run: another game over the same profiles that chooses another
// player, or deletes a player before it, never turns this run's saves into writes over someone else.
TEST_F(GameManagerTest, ThePlayerChosenIsHeldWhateverAnotherGameWrites) {
    Run("CreateNewUser('Ann') CreateNewUser('Bob') CreateNewUser('Cy') SetCurrentUser(1) ChangeUserData()");
    OpenStore()->SetInt("curuser", 2, -1, true);  // the other game chooses Cy
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    const TString bobs = manager_->GetUserRecord()->Format();
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame", "", 1), bobs);
    EXPECT_EQ(OpenStore()->GetValue("dtMagicGame", "-", 2), TString("-"));

    OpenStore()->DeleteUser(0);  // and deletes Ann: Bob moves up to the first row
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Bob"));
    EXPECT_EQ(manager_->GetCurrentUserIndex(), 0);
    Run("SetCurrentUserInt('soundlevel', 300) ChangeCurrentUserName('Bobby')");
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    auto store = OpenStore();
    EXPECT_EQ(store->GetValue("name", "", 0), TString("Bobby"));
    EXPECT_EQ(store->GetInt("soundlevel", -5, 0), 300);
    EXPECT_EQ(store->GetValue("dtMagicGame", "", 0), manager_->GetUserRecord()->Format());
    EXPECT_EQ(store->GetValue("name", "", 1), TString("Cy"));
    EXPECT_EQ(store->GetInt("soundlevel", -5, 1), 750);
    EXPECT_EQ(store->GetValue("dtMagicGame", "-", 1), TString("-"));
}

// Over a store that cannot be written the chooser still chooses: the player's settings and progress
// are read, and only the saves are refused.
TEST_F(GameManagerTest, AChoiceHoldsOverAStoreThatCannotBeWritten) {
    Run("CreateNewUser('Ann') SetCurrentUserInt('soundlevel', 200) CreateNewUser('Bob')");
    StoreDisk disk;
    disk.Watch([this] {
        Restart();
        return 0;
    });
    ASSERT_TRUE(disk.Refuse());
    Run("SetCurrentUser(0) ChangeUserData()");
    EXPECT_EQ(manager_->GetCurrentUserIndex(), 0);
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Ann"));
    EXPECT_EQ(Number("GetCurrentUserInt('soundlevel', -1)"), 200);
    EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.2f);
    manager_->SaveUserProgress();
    EXPECT_NE(LogText().find("[WARN] Progress of player 0 not saved: the previous save is kept"), std::string::npos);
    ASSERT_TRUE(disk.Free());
}

// Over a store that cannot be written (refusing every write, full, or no data folder at all) the
// settings made in the menus hold for the run: the volumes and mute of the player or, before the
// first player, of the installation, and the scripts' own (a tutorial seen).
TEST_F(GameManagerTest, SettingsHoldForTheRunOverAStoreThatCannotBeWritten) {
    enum Fault { kRefusing, kFull, kNoFolder };
    for (Fault fault : {kRefusing, kFull, kNoFolder}) {
        SCOPED_TRACE(fault);
        GameManager::Destroy();
        std::filesystem::remove_all(Path("user").CStr());
        if (fault == kNoFolder) SetUserDataFolder(TString());
        Start();
        if (fault != kNoFolder) Run("CreateNewUser('Ann')");
        StoreDisk disk;
        disk.Watch([this] {
            Restart();
            return 0;
        });
        ASSERT_TRUE(fault == kNoFolder || (fault == kRefusing ? disk.Refuse() : disk.Fill()));

        manager_->SetOptionInt("soundlevel", 204);
        Run("ToggleSoundMute() SetCurrentUserInt('tutorialShopSeen', 1)");
        EXPECT_EQ(manager_->GetOptionInt("soundlevel", -1), 204);
        EXPECT_EQ(manager_->GetOptionInt("soundoff", -1), 1);
        EXPECT_FLOAT_EQ(sound_->GetVolume(kSoundGroupEffects), 0.0f);
        EXPECT_EQ(Number("GetCurrentUserInt('tutorialShopSeen', 0)"), fault == kNoFolder ? 0 : 1);
        ASSERT_TRUE(fault == kNoFolder || disk.Free());
    }
}

// What the player is told once on screen about the store: a damaged one set aside for new profiles,
// a store that cannot be written.
TEST_F(GameManagerTest, StoreNoticesAreToldOnceEach) {
    EXPECT_EQ(Notices(), "");  // a new store is no news
    GameManager::Destroy();
    Write("user/prefsdb.dat", "no store at all");
    Start();
    EXPECT_EQ(Notices(), "lblProfilesUnreadable");

    SetUserDataFolder(TString());
    Restart();
    EXPECT_EQ(Notices(), "lblProgressNotSaved");
}

// A notice stays in the store while it shows: a run ended before the player closed it (killed) tells
// it again; once closed, it is not told again.
TEST_F(GameManagerTest, ANoticeIsKeptUntilThePlayerClosesIt) {
    GameManager::Destroy();
    Write("user/prefsdb.dat", "no store at all");
    Start();
    EXPECT_EQ(manager_->NextStoreNotice(), TString("lblProfilesUnreadable"));
    Restart();
    EXPECT_EQ(manager_->NextStoreNotice(), TString("lblProfilesUnreadable"));
    manager_->DropStoreNotice("lblProfilesUnreadable");
    EXPECT_EQ(manager_->NextStoreNotice(), TString());
    Restart();
    EXPECT_EQ(Notices(), "");
}

// A store without players, under another key than the one it was made with (a first start closed at
// the start panel, then a settings.xml with its own "encryptionkey"), is no store of another key:
// nothing is told, and the players made are saved.
TEST_F(GameManagerTest, AStoreWithoutPlayersIsTakenOverByAnotherKey) {
    GameManager::Destroy();
    SetConfig("encryptionkey", "SaltyBrineXY");
    Start();
    EXPECT_EQ(Notices(), "");
    Run("CreateNewUser('Tessa') ChangeUserData()");
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    Restart();
    EXPECT_EQ(Number("GetNumUsers()"), 1);
    Run("ChangeUserData()");
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);
    EXPECT_EQ(LogText().find("written under another key"), std::string::npos);
}

// A store written under another key (a settings.xml that sets its own "encryptionkey") is left as
// it is for the run: no player of it shows, a player made meanwhile holds for the run only, and the
// player is told once. With the right key back, every player has their days.
TEST_F(GameManagerTest, AStoreUnderAnotherKeyIsLeftAloneUntilTheKeyComesBack) {
    Run("CreateNewUser('Ann') CreateNewUser('Tessa') ChangeUserData()");
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    GameManager::Destroy();
    const std::string stored = ReadDisk("user/prefsdb.dat");

    SetConfig("encryptionkey", "SaltyBrineXY");
    Start();
    EXPECT_EQ(Number("GetNumUsers()"), 0);
    EXPECT_EQ(Notices(), "lblProfilesOtherKey");
    Run("CreateNewUser('Tessa') ChangeUserData()");
    manager_->GetUserRecord()->AdvanceLevel();
    manager_->SaveUserProgress();
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Tessa"));
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);
    EXPECT_EQ(Notices(), "");
    EXPECT_NE(LogText().find("written under another key"), std::string::npos);
    GameManager::Destroy();
    EXPECT_TRUE(ReadDisk("user/prefsdb.dat") == stored);

    SetConfig("encryptionkey", "BrineKelpVQZ");
    Start();
    EXPECT_EQ(Notices(), "");
    EXPECT_EQ(Number("GetNumUsers()"), 2);
    EXPECT_EQ(manager_->GetCurrentUserName(), TString("Tessa"));
    Run("ChangeUserData()");
    EXPECT_FALSE(Truth("IsNewUser()"));
    EXPECT_EQ(Number("GetNumberOfSavedLevels()"), 2);
    EXPECT_EQ(OpenStore()->ReadValue("dtMagicGame.unreadable", 1).state, TPrefsDB::Stored::State::kAbsent);
}

// A name that does not decipher (a changed byte) is kept aside and the player listed under a name of
// its own that no other player has; the player is told once.
TEST_F(GameManagerTest, AnUnreadableNameGivesWayToANameOfItsOwn) {
    Run("CreateNewUser('Ann') CreateNewUser('Player 1') CreateNewUser('Bob')");
    GameManager::Destroy();
    Sql("UPDATE user_values SET value=CAST('changed' AS BLOB) || X'00' WHERE key='name' AND user_id=1");
    Sql("UPDATE user_values SET value=CAST('changed too' AS BLOB) || X'00' WHERE key='name' AND user_id=3");
    Start();
    EXPECT_EQ(manager_->GetUserName(0), TString("Player 2"));
    EXPECT_EQ(manager_->GetUserName(1), TString("Player 1"));
    EXPECT_EQ(manager_->GetUserName(2), TString("Player 3"));
    EXPECT_EQ(Notices(), "lblNameUnreadable");
    EXPECT_EQ(OpenStore()->ReadValue("name.unreadable", 0).raw, TString("changed"));
    EXPECT_EQ(OpenStore()->ReadValue("name.unreadable", 2).raw, TString("changed too"));
    Restart();
    EXPECT_EQ(manager_->GetUserName(2), TString("Player 3"));
    EXPECT_EQ(Notices(), "");
}

// The notice of a damaged store set aside survives a run killed while the new store is made: after
// the store's commit (before the game kept the notice), or between the setting aside and that commit.
TEST_F(GameManagerTest, ASetAsideStoreIsToldAfterARunKilledWhileMakingTheNewOne) {
    enum Step { kStoreMade, kOnlySetAside };
    for (Step step : {kStoreMade, kOnlySetAside}) {
        SCOPED_TRACE(step);
        GameManager::Destroy();
        std::filesystem::remove_all(Path("user").CStr());
        Write("user/prefsdb.dat", "no store at all");
        if (step == kOnlySetAside) {
            std::filesystem::rename(Path("user/prefsdb.dat").CStr(), Path("user/prefsdb.dat.unreadable").CStr());
        } else {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                TPrefsDB store(true);
                _exit(store.CanSave() ? 0 : 1);  // killed: the game manager never made
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        Start();
        EXPECT_EQ(Notices(), "lblProfilesUnreadable");
        Restart();
        EXPECT_EQ(Notices(), "");
    }
}

TEST_F(GameManagerTest, ScreensAreReachedThroughTheirStandIns) {
    screens_.modalHasParent = {true, true, false, true};
    Run("QuitToMainMenu() StartFadeOut('MainMenu', 'LevelSelect')");
    EXPECT_EQ(screens_.modalHasParent, std::vector<bool>({false, true}));
    EXPECT_EQ(screens_.transitions, (std::vector<std::pair<std::string, std::string>>{{"MainMenu", "LevelSelect"}}));

    Run("InsideGame(true)");
    EXPECT_TRUE(manager_->AreInsideGame());
    manager_->InsideGame(false);
    EXPECT_FALSE(Truth("AreInsideGame()"));

    GameManager::Create({script_->GetState(), nullptr, nullptr});
    Run("QuitToMainMenu() StartFadeOut('a', 'b') ContinueSavedLevel(0)");  // nothing to reach
    GameManager::Destroy();
    EXPECT_EQ(Number("GetNumUsers()"), 0);  // functions of a destroyed manager answer nothing
}

TEST_F(GameManagerTest, MusicPlaysInTheMusicGroupUntilStopped) {
    TAssetManager assets;
    SetAssetManager(&assets);
    RegisterOggSourceBuilder();
    soundtest::AddFile("music/theme.ogg", soundtest::EncodeTone(22050, 1, 22050));
    sound_->SetGroupVolume(kSoundGroupMusic, 0.5f);

    Run("PlayMusic('music/theme') PlayMusic('music/missing')");
    ASSERT_EQ(sound_->ActiveStreamCount(), 1u);
    auto theme = TSound::Get("music/theme", false, kSoundGroupMusic);
    ASSERT_EQ(theme->GetData()->instances.size(), 1u);
    EXPECT_EQ(theme->GetData()->group, kSoundGroupMusic);
    theme.reset();
    Run("StopMusic('music/theme') StopMusic('music/missing')");
    EXPECT_EQ(sound_->ActiveStreamCount(), 0u);
    SetAssetManager(nullptr);
}

// The display modes the application was asked for, as "width x height / full".
struct DisplayRecord {
    bool fullScreen = false;
    bool refuseSwitch = false;
    std::vector<std::string> modes;
} display;

class RecordingDisplay : public IDisplay {
public:
    bool IsFullScreen() const override { return display.fullScreen; }
    bool SetFullScreen(bool on) override {
        if (!display.refuseSwitch) display.fullScreen = on;
        return !display.refuseSwitch;
    }
    bool SetDisplayMode(int width, int height, int flags) override {
        display.modes.push_back(std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(flags));
        display.fullScreen = flags == 1;
        return true;
    }
};

// The game manager inside an application whose display records its modes.
class GameManagerDisplayTest : public GameManagerTest {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        display = DisplayRecord();
        SetDisplayFactory([]() -> std::unique_ptr<IDisplay> { return std::make_unique<RecordingDisplay>(); });
        GameManagerTest::SetUp();
        GameManager::Destroy();
        auto* data = new TApplicationData("");
        data->startupFolder = Path("");
        data->assetFolder = TString();
        data->userDataFolder = Path("user");
        data->commonDataFolder = Path("common");
        application_ = std::make_unique<TApplication>(data);
        application_->CreateDisplay();
        SetConfig("encryptionkey", "BrineKelpVQZ");
        Start();
    }
    void TearDown() override {
        GameManager::Destroy();
        application_.reset();
        SetDisplayFactory(nullptr);
        std::filesystem::current_path(previousFolder_);
        GameManagerTest::TearDown();
    }

    std::unique_ptr<TApplication> application_;
    std::filesystem::path previousFolder_;
};

TEST_F(GameManagerDisplayTest, FullScreenSurvivesARestart) {
    manager_->ApplyDisplaySettings();  // full screen until the player chooses otherwise
    EXPECT_EQ(display.modes, std::vector<std::string>{"800x600/1"});
    EXPECT_TRUE(manager_->IsFullScreen());

    EXPECT_TRUE(Truth("ToggleFullScreen()"));
    EXPECT_FALSE(manager_->IsFullScreen());
    Restart();
    manager_->ApplyDisplaySettings();
    EXPECT_EQ(display.modes.back(), "800x600/0");

    display.refuseSwitch = true;
    EXPECT_FALSE(Truth("ToggleFullScreen()"));
    Restart();
    manager_->ApplyDisplaySettings();
    EXPECT_EQ(display.modes.back(), "800x600/0");

    display.refuseSwitch = false;
    EXPECT_TRUE(Truth("ToggleFullScreen()"));
    Restart();
    manager_->ApplyDisplaySettings();
    EXPECT_EQ(display.modes.back(), "800x600/1");
}

}  // namespace
}  // namespace gamemanagertest
