// Emitter files from outside: any bytes decode the same after a write, and an effect made of them
// plays, turns, changes colour and stops without leaving its buffers. It plays with at most
// kMostParticles particles: each one more only repeats the same steps, and the 65,535 a file may ask for
// (some tens of megabytes made, filled and spawned an input) held the target to some ten inputs a second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/files/file.h"
#include "game/shop/particles/particle_fx.h"

namespace {

const char kPar[] = "emitter";
constexpr uint16_t kMostParticles = 64;

// The bytes played: the input, or where it asks for more particles, the file written again with fewer.
// Any bytes must decode the same after a write.
std::vector<uint8_t> Played(const uint8_t* data, size_t size) {
    EmitterFile file = DecodeEmitterFile(data, size);
    std::vector<uint8_t> bytes = EncodeEmitterFile(file);
    if (!(DecodeEmitterFile(bytes.data(), bytes.size()) == file)) std::abort();
    if (file.particleCount <= kMostParticles) return std::vector<uint8_t>(data, data + size);
    file.particleCount = kMostParticles;
    return EncodeEmitterFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> played = Played(data, size);
    RegisterMemoryFile("fuzz/emitter", played.data(), played.size());
    RegisterMemoryFile("fuzz/effect.par", kPar, sizeof kPar - 1);
    {
        clsParticleFx fx(nullptr, "fuzz/effect.par", 1, nullptr);
        fx.Mirror();
        fx.Play();
        for (int frame = 0; frame < 4; ++frame) {
            fx.Update(400);
            fx.Draw();
        }
        fx.SetColor(1, 2, 3, 4);
        fx.SetStopped(true);
        fx.Update(400);
        fx.Draw();
    }
    RegisterMemoryFile("fuzz/emitter", nullptr, 0);
    RegisterMemoryFile("fuzz/effect.par", nullptr, 0);
    return 0;
}
