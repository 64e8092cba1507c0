/*
 * Tests the options dialog against a real prefs store and a sound manager. The store lives in a
 * temporary user folder, and the sound manager runs on the headless audio backend. SetUp builds
 * all of this before GameManager::Create, and TearDown takes it down in reverse order. Each test
 * builds the dialog with MakeOptions, moves its sliders or sends it messages, and checks three
 * things: the slider values, the volumes of the three sound groups, and the levels that the script
 * function SaveVolumes writes to the store. Stored levels run from 0 to 1000, and the matching
 * slider values and volumes are those levels divided by 1000.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/base/config.h"
#include "engine/core/files/file.h"
#include "engine/core/prefs/prefs_db.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/data/game_manager.h"
#include "game/screens/options/options_window.h"
#include "game/session/game_probe.h"
#include "platform/audio/audio.h"
#include "tests/game/screens/dialog_fixture.h"

namespace {

// Served to the game from memory as config.xml, where sizeof minus one keeps the terminating zero
// out of the registered length.
constexpr char kConfig[] = "<config><game><maxSecsElapsed>0.05</maxSecsElapsed></game></config>";

// The options dialog over a game manager with a store of its own and a headless sound manager.
class OptionsTest : public DialogTest {
protected:
    // SetUp ends with GameManager::Create, after the user folder, the config and the sound manager
    // it works beside are in place.
    void SetUp() override {
        DialogTest::SetUp();
        char pattern[] = "/tmp/alembria-options-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; the
        // resulting path is kept in userFolder_ for TearDown to remove.
        userFolder_ = mkdtemp(pattern);
        SetUserDataFolder(userFolder_.c_str());
        SetConfig("encryptionkey", "BrineKelpVQZ");
        RegisterMemoryFile("config.xml", kConfig, sizeof kConfig - 1);
        platform::UseAudioBackend(platform::AudioBackend::Headless);
        sound = std::make_unique<TSoundManager>();
        sound->Init();
        game = GameManager::Create({});
    }
    // Undoes SetUp in reverse: the game manager goes before the sound manager, config.xml is
    // unregistered with a null buffer, and the folder is removed last before the base teardown.
    void TearDown() override {
        GameManager::Destroy();
        sound.reset();
        platform::UseAudioBackend(platform::AudioBackend::Real);
        RegisterMemoryFile("config.xml", nullptr, 0);
        SetUserDataFolder("");
        std::filesystem::remove_all(userFolder_);
        DialogTest::TearDown();
    }

    // The dialog with its panel and, unless bare, its four controls.
    TOptions* MakeOptions(bool bare = false) {
        // The callback adds the BackGround panel at kPanel; the sliding test later checks that
        // rect once the slide has finished.
        return Create<TOptions>(modal, "{ name = 'options', x = 0, y = 0, w = 800, h = 600 }", [&](TOptions* options) {
            AddChildWindow(options, "BackGround", kPanel);
            if (bare) return;
            Create<TSlider>(options, "{ name = 'sfxlevelslider', x = 10, y = 10, w = 200, h = 20 }");
            Create<TSlider>(options, "{ name = 'musiclevelslider', x = 10, y = 40, w = 200, h = 20 }");
            Create<TButton>(options, "{ name = 'mutebox', type = kToggle, x = 10, y = 70, w = 20, h = 20 }");
            Create<TButton>(options, "{ name = 'fullscreen', type = kToggle, x = 10, y = 100, w = 20, h = 20 }");
        });
    }
    template <class T>
    static T* Child(TOptions* options, const char* name) {
        // The result of FindChild is cast without a type check, so T must match the control's real
        // class.
        return static_cast<T*>(options->FindChild(name));
    }
    // Sets the buttons, effects and music groups alike, so a test can tell which groups the dialog
    // changed afterwards.
    void SetGroupVolumes(float volume) {
        for (int group : {kSoundGroupButtons, kSoundGroupEffects, kSoundGroupMusic}) sound->SetGroupVolume(group, volume);
    }

    std::unique_ptr<TSoundManager> sound;
    GameManager* game = nullptr;

private:
    std::string userFolder_;
};

TEST_F(OptionsTest, OpeningShowsTheStoredSettingsAndAppliesTheVolumes) {
    struct Case {
        const char* name;
        int soundLevel, musicLevel, soundOff;  // -1: not stored
        float effects, music;
        bool muteShown;
    } cases[] = {
        {"nothing stored", -1, -1, -1, 0.75f, 0.75f, false},
        {"stored levels", 400, 900, 1, 0.4f, 0.9f, true},
        {"silence", 0, 1000, 0, 0.0f, 1.0f, false},
        {"soundoff other than 1", 750, 750, 2, 0.75f, 0.75f, false},
    };
    game->CreateNewUser("Ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = [](const char* key, int value) {
            // An empty string clears the key, so the dialog falls back to its default. The third
            // argument is 0 here, with Ann created; the no-player test uses -1.
            TPrefsDB(true).SetValue(key, value < 0 ? TString() : TString::Format("%d", value), 0, true);
        };
        store("soundlevel", c.soundLevel);
        store("musiclevel", c.musicLevel);
        store("soundoff", c.soundOff);
        // Volumes are reset to 0.5 before each opening, so the checks below see only what opening
        // applied. For example, stored levels of 400 and 900 give 0.4 and 0.9, and nothing stored
        // gives 0.75.
        SetGroupVolumes(0.5f);
        TOptions* options = MakeOptions();
        EXPECT_FLOAT_EQ(Child<TSlider>(options, "sfxlevelslider")->GetValue(), c.effects);
        EXPECT_FLOAT_EQ(Child<TSlider>(options, "musiclevelslider")->GetValue(), c.music);
        EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupEffects), c.effects);
        // The effects slider drives the buttons group as well.
        EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupButtons), c.effects);
        EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupMusic), c.music);
        // Only a stored soundoff of 1 shows the mute box ticked; 0 and 2 both leave it clear.
        EXPECT_EQ(Child<TButton>(options, "mutebox")->GetToggleState(), c.muteShown);
        EXPECT_FALSE(Child<TButton>(options, "fullscreen")->GetToggleState()) << "no application: not full screen";
        delete options;
    }
}

TEST_F(OptionsTest, EachSliderMovesItsOwnGroupsAtOnce) {
    TOptions* options = MakeOptions();
    SetGroupVolumes(0.5f);
    // Even with false as the second argument, the group volume follows at once. Only music moves
    // here; effects and buttons stay at 0.5.
    Child<TSlider>(options, "musiclevelslider")->SetValue(0.2f, false);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupMusic), 0.2f);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupEffects), 0.5f);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupButtons), 0.5f);
    Child<TSlider>(options, "sfxlevelslider")->SetValue(0.3f, false);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupEffects), 0.3f);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupButtons), 0.3f);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupMusic), 0.2f);

    // Other messages and other sliders' changes go on to the scripts.
    TMessage other(kSliderValChanged, "brightness");
    // A false result means the dialog did not handle the message. That covers a value change from
    // a slider it does not own, and a button press carrying a slider's name.
    EXPECT_FALSE(options->OnMessage(&other));
    TMessage press(kButtonPress, "sfxlevelslider");
    EXPECT_FALSE(options->OnMessage(&press));
}

// A click on a rail beside the knob moves the knob a step towards it, and the sound with it.
TEST_F(OptionsTest, AClickOnARailStepsItsKnobTowardsTheClick) {
    TOptions* options = MakeOptions();
    TSlider* effects = Child<TSlider>(options, "sfxlevelslider");
    const TPoint kRailEnd{195, 10}, kRailStart{5, 10};
    struct Step {
        TPoint click;
        float value;
    } steps[] = {{kRailEnd, 0.85f}, {kRailEnd, 0.95f}, {kRailEnd, 1.0f}, {kRailStart, 0.9f}, {kRailStart, 0.8f}};
    for (const Step& step : steps) {
        EXPECT_TRUE(effects->OnMouseDown(step.click));
        EXPECT_NEAR(effects->GetValue(), step.value, 1e-5f);
        EXPECT_NEAR(sound->GetVolume(kSoundGroupEffects), step.value, 1e-5f);
    }
    // The music slider and group keep their default of 0.75 throughout.
    EXPECT_FLOAT_EQ(Child<TSlider>(options, "musiclevelslider")->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupMusic), 0.75f);
    // Another slider's steps go on to the scripts.
    TMessage other(kSliderPageDown, "brightness");
    EXPECT_FALSE(options->OnMessage(&other));
}

TEST_F(OptionsTest, SaveVolumesStoresEachSliderTimesAThousandTruncated) {
    // The level is the slider value times 1000, truncated: 0.7499 gives 749.9, stored as 749;
    // 0.0019 gives 1.9, stored as 1; 0.5555 gives 555.
    struct Case {
        float effects, music;
        int soundLevel, musicLevel;
    } cases[] = {
        {0.7499f, 0.75f, 749, 750},
        {0.0f, 1.0f, 0, 1000},
        {0.0019f, 0.5555f, 1, 555},
    };
    game->CreateNewUser("Ann");
    TOptions* options = MakeOptions();
    for (const Case& c : cases) {
        Child<TSlider>(options, "sfxlevelslider")->SetValue(c.effects, false);
        Child<TSlider>(options, "musiclevelslider")->SetValue(c.music, false);
        Run("SaveVolumes()");
        // A fresh store handle reads back what SaveVolumes wrote under index 0, with Ann created.
        TPrefsDB store(true);
        EXPECT_EQ(store.GetInt("soundlevel", -1, 0), c.soundLevel) << c.effects;
        EXPECT_EQ(store.GetInt("musiclevel", -1, 0), c.musicLevel) << c.music;
    }
}

TEST_F(OptionsTest, WithoutAPlayerTheGlobalTableHoldsTheVolumes) {
    // With no player created, index -1 is where the dialog reads from, so a stored 300 opens the
    // effects slider at 0.3.
    TPrefsDB(true).SetInt("soundlevel", 300, -1, true);
    TOptions* options = MakeOptions();
    EXPECT_FLOAT_EQ(Child<TSlider>(options, "sfxlevelslider")->GetValue(), 0.3f);
    Child<TSlider>(options, "musiclevelslider")->SetValue(0.1f, false);
    Run("SaveVolumes()");
    TPrefsDB store(true);
    EXPECT_EQ(store.GetInt("musiclevel", -1, -1), 100);
    EXPECT_EQ(store.GetInt("soundlevel", -1, -1), 300);
    // Saving did not create a user.
    EXPECT_EQ(store.GetUserCount(), 0);
}

TEST_F(OptionsTest, MissingControlsAreSkippedAndTheFunctionGoesWithTheDialog) {
    game->CreateNewUser("Ann");
    SetGroupVolumes(0.5f);
    TOptions* options = MakeOptions(true);
    // Without sliders, SaveVolumes writes nothing and opening applied no volume, so music stays at
    // the 0.5 set above.
    Run("SaveVolumes()");
    EXPECT_EQ(TPrefsDB(true).GetInt("soundlevel", -1, 0), 750) << "unchanged";
    EXPECT_FLOAT_EQ(sound->GetVolume(kSoundGroupMusic), 0.5f);
    TMessage change(kSliderValChanged, "sfxlevelslider");
    // Without the slider, its change message goes unhandled.
    EXPECT_FALSE(options->OnMessage(&change));

    // A second, full dialog becomes the one SaveVolumes acts on. Once that dialog is deleted the
    // call does nothing, even though the bare dialog still exists.
    TOptions* full = MakeOptions();
    Child<TSlider>(full, "sfxlevelslider")->SetValue(0.2f, false);
    delete full;
    Run("SaveVolumes()");  // the newest dialog has gone: nothing happens
    EXPECT_EQ(TPrefsDB(true).GetInt("soundlevel", -1, 0), 750);
}

TEST_F(OptionsTest, PanelSlidesInAndTellsTheProbeWhenAtRest) {
    TOptions* options = MakeOptions();
    EXPECT_STREQ(options->GetClassName(), "TOptions");
    EXPECT_EQ(options->GetBorder().GetEffect().GetPath().GetCount(), 5);
    // While the dialog opens, the probe line carries both volumes as levels out of 1000, here the
    // default 750.
    EXPECT_NE(GameProbe::Get().Line().find("options=opening sfxvolume=750 musicvolume=750"), std::string::npos);
    // A thousand frames let the slide finish: the panel rests at kPanel and the probe reports
    // rest.
    RunFrames(options, 1000);
    EXPECT_EQ(options->FindChild("BackGround")->GetRect(), kPanel);
    EXPECT_NE(GameProbe::Get().Line().find("options=rest"), std::string::npos);
    delete options;
    // Deleting the dialog removes its entry from the probe line.
    EXPECT_EQ(GameProbe::Get().Line().find("options="), std::string::npos);
}

}  // namespace
