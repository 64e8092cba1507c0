// The session's asset maps, preload lists and effect sounds.
#include "engine/graphics/texture.h"
#include "engine/sound/sound.h"
#include "game/session/game_session.h"

namespace {

// The same suffix is added when a sound is queued in AddPreloadSound and when FindSound looks it
// up, so the two keys match.
const char kEffectsGroup[] = "?group=1000";

// Loads the last name of the list into the map and removes it (also when it does not load).
void LoadLast(std::vector<TString>& names, TAssetMap& assets) {
    // The list must not be empty; both callers check that first.
    TString name = names.back();
    names.pop_back();
    assets.AddAsset(name, nullptr, false);
}

}  // namespace

// A name found in both maps resolves to the level's texture.
std::shared_ptr<TTexture> clsGameSession::GetTexture(const TString& name) {
    std::shared_ptr<TTexture> texture = gameAssets_.GetTexture(name);
    return texture ? texture : menuAssets_.GetTexture(name);
}

std::shared_ptr<TTexture> clsGameSession::GetMenuTexture(const TString& name) { return menuAssets_.GetTexture(name); }

std::shared_ptr<TSound> clsGameSession::FindSound(const TString& name) {
    TString key = name + kEffectsGroup;
    std::shared_ptr<TSound> sound = gameAssets_.GetSound(key);
    // Falls back to the menus' map, as textures do.
    return sound ? sound : menuAssets_.GetSound(key);
}

bool clsGameSession::PlaySound(const TString& name, bool loop) {
    std::shared_ptr<TSound> sound = FindSound(name);
    if (sound) sound->Play(loop);
    // The result tells whether the sound was found, not whether it played.
    return sound != nullptr;
}

bool clsGameSession::PauseSound(const TString& name, bool pause) {
    std::shared_ptr<TSound> sound = FindSound(name);
    if (sound) sound->Pause(pause);
    return sound != nullptr;
}

void clsGameSession::StopSound(const TString& name) {
    if (std::shared_ptr<TSound> sound = FindSound(name)) sound->Stop();
}

void clsGameSession::AddPreloadAnim(const TString& name) { gamePreload_.push_back(name); }

void clsGameSession::AddPreloadSound(const TString& name) { gamePreload_.push_back(name + kEffectsGroup); }

void clsGameSession::AddMenuPreloadAnim(const TString& name) { menuPreload_.push_back(name); }

bool clsGameSession::LoadPendingAssets() {
    // Each call loads one name, so the whole level list drains before any menu name loads;
    // GetPendingCount tells how many remain.
    if (!gamePreload_.empty()) {
        LoadLast(gamePreload_, gameAssets_);
    } else if (!menuPreload_.empty()) {
        LoadLast(menuPreload_, menuAssets_);
    } else {
        return false;
    }
    return true;
}

bool clsGameSession::LoadMenuAssets() {
    if (menuPreload_.empty()) return false;
    LoadLast(menuPreload_, menuAssets_);
    return true;
}
