/*
 * Streams decoded sound through a device buffer split into two halves. New registers each stream
 * with the manager, and Create sizes the buffer from the format and fills the first half. Each
 * later Service call reads the play and write cursors and has FillHalf refill the half that is not
 * playing, or only move the spooler on when the device is not heard. After the spooler reports its
 * end, drainCountdown_ lets one more half play before the buffer stops. Play, Pause and Suspend
 * share paused_ and suspended_ so that switching sound off and on leaves game pauses alone.
 */
#include "engine/sound/sound_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sound/sound.h"
#include "engine/sound/sound_manager.h"

namespace {

constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr uint32_t kUnknownCursor = 0xFFFFFFFF;

uint32_t BufferBytes(uint64_t bytesPerSecond, float seconds) {
    // Rounds to the nearest byte, then up to a multiple of 8 so each half is a multiple of 4:
    // 176400 bytes per second for 2 s gives 352800 and halves of 176400; a zero result is raised
    // to kMinBufferBytes.
    auto bytes = static_cast<uint64_t>(bytesPerSecond * static_cast<double>(seconds) + 0.5);
    bytes = (bytes + 7) & ~uint64_t(7);
    return static_cast<uint32_t>(std::clamp<uint64_t>(bytes, kMinBufferBytes, kMaxBufferBytes));
}

}  // namespace

int32_t StreamVolumeToDevice(float volume) {
    // Linear from 0 at full volume to -5000 just above 0, e.g. 0.5 gives -2500; 0 jumps to the
    // device minimum instead.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (!(volume > 0.0f))  // exactly 0, or not a number
        return platform::kAudioVolumeMin;
    return static_cast<int32_t>(-(1.0f - volume) * 5000.0f);
}

bool TStreamSpooler::Fill(uint32_t size, void* buffer, uint32_t* written, bool loop) {
    // Zeroing first leaves any bytes past a non-looping end as silence.
    std::memset(buffer, 0, size);
    return Advance(size, static_cast<uint8_t*>(buffer), written, loop);
}

bool TStreamSpooler::Skip(uint32_t size, bool loop) {
    uint32_t passed = 0;
    // A length above 32 bits marks a source whose length is unknown.
    if (source_ && source_->GetLength() > UINT32_MAX) {
        // No length to count with: only decoding finds the end.
        std::vector<uint8_t> scratch(size);
        return Fill(size, scratch.data(), &passed, loop);
    }
    // With a null output Advance takes every byte as read, so only the known length ends the data.
    return Advance(size, nullptr, &passed, loop);
}

// Copies up to size bytes from position_; at the end it restarts at 0 when looping. Example:
// length 1000, position 900, size 300, looping: 100 bytes, back to 0, then 200 more, ending at
// position 200. Without looping it stops after the 100 bytes and returns false.
bool TStreamSpooler::Advance(uint32_t size, uint8_t* out, uint32_t* written, bool loop) {
    *written = 0;
    if (!source_ || size == 0)
        return true;
    uint32_t remaining = size;
    bool end = false;
    while (remaining > 0) {
        // Reached with bytes still wanted after a non-looping end: the data ran out before size
        // was filled.
        if (end)
            return false;
        uint64_t length = source_->GetLength();
        uint32_t count = remaining;
        // Only a known length can cut the read short before reading.
        if (length <= UINT32_MAX && uint64_t(position_) + remaining > length) {
            end = true;
            count = position_ < length ? static_cast<uint32_t>(length - position_) : 0;
        }
        uint32_t got = out ? source_->Read(out + *written, position_, count) : count;
        // A short read also means the end, even when the length said otherwise.
        if (got < count) {
            end = true;
            count = got;
        }
        // A source that gives nothing even from its start would loop forever.
        if (end && count == 0 && position_ == 0)
            return false;
        position_ += count;
        *written += count;
        remaining -= count;
        // A looping stream fills the rest of the request from the start of the data.
        if (end && loop) {
            end = false;
            position_ = 0;
        }
    }
    return !end;
}

void TStreamSpooler::SetPosition(float seconds) {
    if (!source_)
        return;
    // Counts 2 bytes per sample: 1.5 s at 44100 Hz in stereo gives position 264600.
    position_ = static_cast<uint32_t>(seconds * source_->GetSampleRate() * source_->GetChannels() * 2);
}

float TStreamSpooler::GetDuration() {
    return source_ ? static_cast<float>(source_->GetDuration()) : 0.0f;
}

std::shared_ptr<TSoundStream> TSoundStream::New(TStreamSpooler* spooler, bool loop, int group,
                                                std::weak_ptr<TStreamNotify> notify) {
    // Built with new because the constructor is private; without a manager the stream is returned
    // unregistered.
    std::shared_ptr<TSoundStream> stream(new TSoundStream(spooler, loop, group, std::move(notify)));
    if (TSoundManager* manager = TSoundManager::Get())
        manager->AddStream(stream);
    return stream;
}

TSoundStream::TSoundStream(TStreamSpooler* spooler, bool loop, int group, std::weak_ptr<TStreamNotify> notify)
    : spooler_(spooler), notify_(std::move(notify)), group_(group), loop_(loop) {}

TSoundStream::~TSoundStream() {
    // The manager's lock keeps destruction from overlapping a service pass; it does nothing when
    // no manager exists.
    TSoundLock lock;
    spooler_.reset();
    if (auto target = notify_.lock())
        target->Notify(this);
    if (auto instance = instance_.lock())
        instance->ClearStream();
    if (buffer_)
        buffer_->Stop();
}

void TSoundStream::Create(uint32_t sampleRate, uint32_t channels, uint32_t bitsPerSample, float seconds) {
    TSoundLock lock;
    TSoundManager* manager = TSoundManager::Get();
    // Without a device buffer_ stays null, and Service then judges the end by clock_ against the
    // duration.
    if (manager == nullptr || !manager->IsReady())
        return;
    platform::AudioFormat format{sampleRate, channels, bitsPerSample};
    // 64 bits: a damaged file may claim a rate and channel count whose product wraps 32 bits.
    uint64_t bytesPerSecond = uint64_t(format.BlockAlign()) * sampleRate;
    if (bytesPerSecond == 0)
        return;
    // bufferSeconds_ holds the length after rounding, not the seconds asked for.
    bufferBytes_ = BufferBytes(bytesPerSecond, seconds);
    bufferSeconds_ = static_cast<float>(bufferBytes_) / static_cast<float>(bytesPerSecond);
    uint32_t result = manager->GetDevice()->CreateBuffer(format, bufferBytes_, &buffer_);
    if (result != platform::kAudioOk) {
        LogSoundError(result, "soundstream", __LINE__);
        buffer_.reset();
        return;
    }
    // The countdown spans the whole buffer; each half switch after the end takes off one half,
    // e.g. 352800 to 176400 and then 0, so one more half plays before the stop.
    drainCountdown_ = static_cast<int>(bufferBytes_);
    ended_ = false;
    // Clearing lastHalf_ lets the initial pass below fill the first half.
    lastHalf_ = 0;
    Service(true);
}

bool TSoundStream::Service(bool initial) {
    TSoundLock lock;
    if (!buffer_)
        return !(spooler_ && spooler_->GetDuration() < clock_.GetTime() / 1000.0f);
    uint32_t play = kUnknownCursor, write = kUnknownCursor;
    uint32_t result = buffer_->GetCurrentPosition(&play, &write);
    if (result != platform::kAudioOk) {
        LogSoundError(result, "soundstream", __LINE__);
        play = write = kUnknownCursor;
    }
    // Writing in the first half means the second is free. A write cursor in the second half with
    // play at or before the middle means the play cursor is about to cross, so that pass waits.
    // Otherwise the first half is refilled. Unknown cursors fall to the first half.
    uint32_t half = bufferBytes_ / 2;
    int chosen;
    if (initial)
        chosen = 1;
    else if (write < half)
        chosen = 2;
    else if (play <= half)
        return true;
    else
        chosen = 1;
    // Each half is refilled only once per pass of the play cursor through it.
    if (chosen == lastHalf_)
        return !(once_ && play >= write);  // a one-shot buffer that has run out
    lastHalf_ = chosen;
    if (ended_) {
        drainCountdown_ -= static_cast<int>(half);
        if (drainCountdown_ <= 0) {
            buffer_->Stop();
            spooler_.reset();
            return false;
        }
    }
    return FillHalf(chosen == 1 ? 0 : half, half);
}

bool TSoundStream::FillHalf(uint32_t offset, uint32_t bytes) {
    TSoundManager* manager = TSoundManager::Get();
    platform::AudioDevice* device = manager ? manager->GetDevice() : nullptr;
    // Returning true here leaves the buffer untouched while the spooler moves on.
    if (spooler_ && device && !device->Heard()) {
        // Sound no one can hear is not decoded: the stream moves on through its data, ending or looping as it would.
        ended_ = !spooler_->Skip(bytes, loop_);
        return true;
    }
    void* region1 = nullptr;
    void* region2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    uint32_t result = buffer_->Lock(offset, bytes, &region1, &bytes1, &region2, &bytes2);
    if (result != platform::kAudioOk) {
        LogSoundError(result, "soundstream", __LINE__);
        // A failed lock ends the stream, since Service passes this false on.
        return false;
    }
    uint32_t written = 0;
    // Only the first region is written; without a spooler the half is silence.
    if (spooler_)
        ended_ = !spooler_->Fill(bytes1, region1, &written, loop_);
    else
        std::memset(region1, 0, bytes1);
    result = buffer_->Unlock(region1, bytes1, region2, bytes2);
    if (result != platform::kAudioOk)
        LogSoundError(result, "soundstream", __LINE__);
    return true;
}

void TSoundStream::Play(bool once) {
    TSoundLock lock;
    // once_ is sticky: a later Play(false) does not clear it.
    if (once)
        once_ = true;
    TSoundManager* manager = TSoundManager::Get();
    if (buffer_ && manager != nullptr) {
        SetVolume(manager->GetVolume(group_));
        if (manager->IsSoundEnabled()) {
            uint32_t result = buffer_->Play(!once_);
            if (result != platform::kAudioOk)
                LogSoundError(result, "soundstream", __LINE__);
        } else {
            // With sound off the stream is marked paused and suspended, so Suspend(false) starts
            // it when sound returns.
            paused_ = true;
            suspended_ = true;
        }
    }
    // The clock restarts on every Play; it times streams without a buffer.
    clock_.Reset();
    clock_.Start();
}

void TSoundStream::Pause(bool pause) {
    TSoundLock lock;
    if (buffer_) {
        if (pause) {
            paused_ = true;
            uint32_t result = buffer_->Stop();
            if (result != platform::kAudioOk)
                LogSoundError(result, "soundstream", __LINE__);
            // A game pause clears suspension, so turning sound back on does not resume it.
            suspended_ = false;
        } else {
            paused_ = false;
            // Resuming through Play also restarts clock_ from zero.
            Play(once_);
        }
    }
    if (pause)
        clock_.Pause();
    else
        clock_.Start();
}

void TSoundStream::Suspend(bool suspend) {
    TSoundLock lock;
    if (suspend && !paused_) {
        Pause(true);
        // Set after Pause(true), which clears the flag.
        suspended_ = true;
    } else if (!suspend && suspended_) {
        Pause(false);
        suspended_ = false;
    }
}

void TSoundStream::SetVolume(float volume) {
    TSoundLock lock;
    if (!buffer_)
        return;
    uint32_t status = 0;
    // status stays 0 when GetStatus fails, so no restore is tried.
    uint32_t result = buffer_->GetStatus(&status);
    if (result != platform::kAudioOk)
        LogSoundError(result, "soundstream", __LINE__);
    if (status & platform::kAudioStatusBufferLost) {
        result = buffer_->Restore();
        if (result != platform::kAudioOk)
            LogSoundError(result, "soundstream", __LINE__);
    }
    result = buffer_->SetVolume(StreamVolumeToDevice(volume));
    if (result != platform::kAudioOk)
        LogSoundError(result, "soundstream", __LINE__);
}

void TSoundStream::Stop(bool retire) {
    TSoundLock lock;
    // Makes a second Stop do nothing.
    if (stopped_)
        return;
    stopped_ = true;
    if (buffer_)
        buffer_->Stop();
    TSoundManager* manager = TSoundManager::Get();
    if (manager == nullptr)
        return;
    if (retire)
        manager->RetireStream(this);
    else
        manager->RemoveStream(this);  // may destroy this stream: nothing may follow
}
