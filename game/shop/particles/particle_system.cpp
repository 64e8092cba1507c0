/*
 * Holds the emitters of one effect. Load creates one emitter per name listed in the parsed .par
 * data, with each path taken relative to the .par file's folder. Start, Update and SetStopped
 * forward to every emitter. Draw recomputes finished_. ReadParticleFile reads the file's head and
 * hands it to Load.
 */
#include "game/shop/particles/particle_system.h"

#include <algorithm>

#include "engine/core/files/file.h"
#include "engine/core/base/log.h"

clsParticleSystem::clsParticleSystem(TRenderer* renderer) : renderer_(renderer) {}

void clsParticleSystem::Start() {
    stopped_ = false;
    for (auto& emitter : emitters_) emitter->Start();
}

void clsParticleSystem::Update(int ms) {
    for (auto& emitter : emitters_) emitter->Update(ms);
}

void clsParticleSystem::Draw() {
    // Stays true only if every emitter is finished after its draw; with no emitters it remains
    // true.
    finished_ = true;
    for (auto& emitter : emitters_) {
        emitter->Draw();
        finished_ = finished_ && emitter->IsFinished();
    }
}

bool clsParticleSystem::IsSpent() const {
    return std::all_of(emitters_.begin(), emitters_.end(), [](const auto& emitter) { return emitter->IsSpent(); });
}

void clsParticleSystem::SetStopped(bool stopped) {
    stopped_ = stopped;
    for (auto& emitter : emitters_) emitter->SetStopped(stopped);
}

void clsParticleSystem::Load(const TString& parPath, const ParFile& par) {
    // Loading replaces any earlier emitters.
    emitters_.clear();
    std::string folder = DirectoryOf(parPath.CStr());
    for (const std::string& name : par.emitterNames)
        emitters_.push_back(std::make_unique<clsParticleEmitter>((folder + name).c_str(), renderer_, assets_));
    par_ = par;
}

bool ReadParticleFile(clsParticleSystem& system, const TString& path) {
    TFile file;
    if (!file.Open(path, kFileReadBinary)) {
        LogPrintf("Particle effect file not found: %s", path.CStr());
        return false;
    }
    char head[kParHeadSize];
    // At most kParHeadSize bytes are read; a failed read counts as 0 bytes and is parsed as empty
    // text.
    int32_t size = std::max(file.Read(head, sizeof head), 0);
    file.Close();
    system.Load(path, ParseParText(head, static_cast<size_t>(size)));
    return true;
}
