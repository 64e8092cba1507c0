/*
 * Builds the device over a DeferredMixer whose catch-up does nothing until the output fails, so
 * played voices wait for the output's callback to pull them. A thread started by the constructor
 * opens the output, and on failure switches the mixer to clock pacing. The destructor joins that
 * thread before dropping the output.
 */
#include "platform/audio/deferred_device.h"

#include <optional>

namespace platform {

namespace {

// Mixes nothing until told the output is missing; from then on, the clock's due frames into nothing.
class DeferredMixer : public Mixer {
public:
    void MixIntoNothing() {
        std::lock_guard<std::recursive_mutex> hold(Mutex());
        // The pace counts from this moment, so frames from before the failure are never mixed. The
        // mutex matters because CatchUpLocked reads pace_ from other threads.
        pace_.emplace();
    }

    bool MixesIntoNothing() {
        std::lock_guard<std::recursive_mutex> hold(Mutex());
        return pace_.has_value();
    }

    void CatchUpLocked() override {
        if (pace_)
            MixLocked(nullptr, pace_->TakeDueFrames());
    }

private:
    std::optional<ClockPace> pace_;
};

}  // namespace

DeferredMixerDevice::DeferredMixerDevice(std::unique_ptr<MixerOutput> output)
    : MixerDevice(std::make_shared<DeferredMixer>()), output_(std::move(output)) {
    // output_ is already set here because the base and member initialisers run before the body, so
    // the opening thread never sees it empty.
    opener_ = std::thread(&DeferredMixerDevice::OpenOutput, this);
}

DeferredMixerDevice::~DeferredMixerDevice() {
    opener_.join();
    output_.reset();
}

bool DeferredMixerDevice::Heard() const {
    // This stays true while the output is still opening, and turns false only after Open has
    // failed.
    return !static_cast<DeferredMixer&>(*mixer_).MixesIntoNothing();
}

void DeferredMixerDevice::OpenOutput() {
    if (!output_->Open(*mixer_))
        static_cast<DeferredMixer&>(*mixer_).MixIntoNothing();
}

}  // namespace platform
