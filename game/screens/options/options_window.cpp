/*
 * Runs the options dialog, a panel dialog whose controls show the current player's stored
 * settings. PostCreate fills the boxes and sliders before the panel's own PostCreate. Setting a
 * slider sends a value message, and OnMessage passes that value to the slider's sound groups.
 * OnMessage also turns a click on the rail into a step of the knob, which comes back as another
 * value message. "SaveVolumes" writes the sliders back as thousandths, and the probe fields report
 * whether the panel has come to rest and the volumes the sound manager plays at.
 */
#include "game/screens/options/options_window.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/message.h"
#include "engine/ui/slider.h"
#include "game/data/game_manager.h"
#include "game/screens/dialogs/border_outlines.h"
#include "game/session/game_probe.h"

namespace {

constexpr int kBorderSegments = 5;
constexpr int kBorderSegmentMs = 500;
// A page-up or page-down click moves the slider value by this amount.
constexpr float kPageStep = 0.1f;  // of a volume slider's run, for a click on its rail

const char kFullScreenBox[] = "fullscreen";
const char kMuteBox[] = "mutebox";
const char kSoundOff[] = "soundoff";

// A volume slider, the player's setting it shows (the volume × 1000) and the sound groups it sets.
struct VolumeControl {
    const char* slider;
    const char* level;
    // Each control sets both listed groups; a kNoGroup entry is skipped.
    std::array<int, 2> groups;  // kNoGroup where there are fewer
};
constexpr int kNoGroup = -1;
constexpr VolumeControl kVolumeControls[] = {
    {"sfxlevelslider", "soundlevel", {kSoundGroupEffects, kSoundGroupButtons}},
    {"musiclevelslider", "musiclevel", {kSoundGroupMusic, kNoGroup}},
};

// A setting of the current player; the fallback while there is no game manager.
int StoredSetting(const char* key, int fallback) {
    GameManager* manager = GameManager::Get();
    return manager ? manager->GetOptionInt(key, fallback) : fallback;
}

float StoredVolume(const char* key) {
    // Settings hold thousandths: the default 750 becomes a slider value of 0.75.
    return static_cast<float>(StoredSetting(key, TOptions::kDefaultLevel)) / 1000.0f;
}

std::string PlayedVolume(int group) {
    TSoundManager* sound = TSoundManager::Get();
    // Rounded to the nearest thousandth, so a volume of 0.7504 reads "750"; it reads "0" without a
    // sound manager.
    return std::to_string(sound ? static_cast<int>(std::lround(sound->GetVolume(group) * 1000.0f)) : 0);
}

}  // namespace

TWindow* TOptions::Create() { return new TOptions(); }

TClassId TOptions::ClassId() { return reinterpret_cast<TClassId>(&TOptions::Create); }

TOptions::TOptions() : clsPanelDialog(kOutlineA, kBorderSegments, kBorderSegmentMs) {
    functions_.Bind("SaveVolumes", this, &TOptions::SaveVolumes);
    AddProbeFields();
}

TOptions::~TOptions() {
    functions_.Unbind();
    GameProbe::Get().RemoveOwner(this);
}

void TOptions::AddProbeFields() {
    GameProbe& probe = GameProbe::Get();
    // It reads "opening" until PlaceAtRest sets atRest_.
    probe.Add(this, "options", [this] { return std::string(atRest_ ? "rest" : "opening"); });
    probe.Add(this, "sfxvolume", [] { return PlayedVolume(kSoundGroupEffects); });
    probe.Add(this, "musicvolume", [] { return PlayedVolume(kSoundGroupMusic); });
}

TSlider* TOptions::FindSlider(const char* name) {
    TWindow* found = FindChild(name);
    return found && found->IsKindOf(TSlider::ClassId()) ? static_cast<TSlider*>(found) : nullptr;
}

void TOptions::PostCreate(TWindowStyle& style) {
    // Filled before the panel dialog's PostCreate, so the stored values are in place before the
    // panel's entry starts.
    ShowStoredSettings();
    clsPanelDialog::PostCreate(style);
}

void TOptions::ShowStoredSettings() {
    GameManager* manager = GameManager::Get();
    if (TButton* box = WindowCastToTButton(FindChild(kFullScreenBox)))
        box->SetToggleState(manager && manager->IsFullScreen());
    // The box is checked only when "soundoff" is exactly 1; without a game manager it falls back
    // to 0, unchecked.
    if (TButton* box = WindowCastToTButton(FindChild(kMuteBox))) box->SetToggleState(StoredSetting(kSoundOff, 0) == 1);
    // Not silent: each slider tells the dialog, which applies the volume.
    for (const VolumeControl& control : kVolumeControls) {
        if (TSlider* slider = FindSlider(control.slider)) slider->SetValue(StoredVolume(control.level), false);
    }
}

void TOptions::PlaceAtRest() {
    clsPanelDialog::PlaceAtRest();
    atRest_ = true;
}

bool TOptions::OnMessage(TMessage* message) {
    int type = message->GetType();
    // Returning false lets every other message go on to other handlers.
    if (type != kSliderValChanged && type != kSliderPageUp && type != kSliderPageDown) return false;
    for (const VolumeControl& control : kVolumeControls) {
        // The message is matched to a control by its sender's name.
        TSlider* slider = message->GetName() == control.slider ? FindSlider(control.slider) : nullptr;
        if (!slider) continue;
        // A click on the rail steps the knob towards it; the slider tells again with the new value.
        if (type != kSliderValChanged) {
            // Page up lowers the value and page down raises it, so 0.5 becomes 0.4 on page up.
            slider->SetValue(slider->GetValue() + (type == kSliderPageUp ? -kPageStep : kPageStep), false);
            return true;
        }
        if (TSoundManager* sound = TSoundManager::Get()) {
            // The effects slider sets two groups and the music slider sets one.
            for (int group : control.groups)
                if (group != kNoGroup) sound->SetGroupVolume(group, slider->GetValue());
        }
        // Without a sound manager the message is still consumed.
        return true;
    }
    return false;
}

void TOptions::SaveVolumes() {
    GameManager* manager = GameManager::Get();
    // Without a game manager nothing is stored.
    if (!manager) return;
    for (const VolumeControl& control : kVolumeControls) {
        if (TSlider* slider = FindSlider(control.slider))
            manager->SetOptionInt(control.level, static_cast<int>(slider->GetValue() * 1000.0f));
    }
}
