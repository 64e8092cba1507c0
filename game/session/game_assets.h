// What the game session offers every scene and its objects: the loaded pictures and the effect sounds.
#pragma once

#include <memory>

#include "engine/core/base/tstring.h"

class TTexture;

// The game session's asset lookups and its effect sounds.
class iGameAssets {
public:
    virtual ~iGameAssets() = default;
    // The loaded texture or animation of that name; empty when it is missing.
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) = 0;
    // Adds a name to the list loaded before the next scene is built.
    virtual void AddPreloadAnim(const TString& name) = 0;
    // Adds an effect sound (played in the effects group) to the same list.
    virtual void AddPreloadSound(const TString& name) = 0;
    // Plays a loaded effect sound; false when there is no such sound.
    virtual bool PlaySound(const TString& name, bool loop) = 0;
    // Pauses (true) or resumes every playing instance of the sound; false when there is no such sound.
    virtual bool PauseSound(const TString& name, bool pause) = 0;
    // Stops every instance of the sound.
    virtual void StopSound(const TString& name) = 0;
};
