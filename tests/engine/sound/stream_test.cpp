/*
 * Tests sound streaming through the manager from the sound fixture: Start opens a stream over a
 * TRampSource, and Step moves the test clock on by milliseconds, so the manager's passes refill,
 * loop or end each stream. FrameAt reads the device buffer back and turns the ramp's samples into
 * the frame numbers that wrote them, so a buffer layout can be compared with Expected.
 * TStreamSpooler is also driven on its own to check filling, looping, silence padding and
 * skipping. Streams that end wait in a finished list until NotifyStreams empties it, after which
 * the manager holds no reference. Two more fixtures cover a device whose output never opens and
 * having no device at all.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/audio/deferred_device.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/engine/sound/sound_test_util.h"

namespace {

using soundtest::TRampSource;

// Helpers that read the stream's device buffer back under the sound lock.
class SoundStreamTest : public soundtest::ManagerTest {
protected:
    // The frame whose sample sits at byte offset of the stream's buffer: -1 for silence.
    static int FrameAt(TSoundStream& stream, uint32_t offset) {
        TSoundLock lock;
        void* region = nullptr;
        uint32_t bytes = 0;
        EXPECT_EQ(stream.GetBuffer()->Lock(offset, 8, &region, &bytes, nullptr, nullptr), platform::kAudioOk);
        int16_t samples[4];
        std::memcpy(samples, region, 8);
        stream.GetBuffer()->Unlock(region, bytes, nullptr, 0);
        // Two channels are assumed when the second sample is the negated first. The check then
        // compares the first sample of this frame with the first of the next: samples[2] for
        // stereo, samples[1] for mono.
        uint32_t channels = bytes == 8 && samples[1] == -samples[0] ? 2 : 1;
        // A zero followed by another zero reads as silence. Frame 0 reads as silence too, which is
        // why the tests probe at frame starts plus 4 bytes.
        if (samples[0] == 0 && samples[channels] == 0)
            return -1;
        return samples[0];
    }
    // Passes the -1 silence marker through unchanged, so it can be compared with FrameAt directly.
    static int Expected(int frame) { return frame < 0 ? -1 : TRampSource::SampleOf(frame, 0); }

    static bool IsPlaying(TSoundStream& stream) {
        uint32_t status = 0;
        stream.GetBuffer()->GetStatus(&status);
        return status & platform::kAudioStatusPlaying;
    }
};

// Sizes are two seconds of 16-bit frames, rounded up to a multiple of 8. For example, 11025 × 1 ×
// 2 × 2 = 44100 becomes 44104, so seconds = 44104 / (11025 × 2). The other rates already divide
// evenly: 44100 × 2 × 2 × 2 = 352800.
TEST_F(SoundStreamTest, BuffersHoldTwoSecondsInWholeEightByteSteps) {
    struct Case {
        uint32_t rate, channels, bytes;
        float seconds;
    } cases[] = {
        {44100, 2, 352800, 2.0f},
        {22050, 1, 88200, 2.0f},
        {11025, 1, 44104, 44104.0f / 22050.0f},
        {8000, 3, 96000, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto stream = Start(std::make_shared<TRampSource>(c.rate, c.channels, c.rate * 5), false);
        EXPECT_EQ(stream->GetBufferBytes(), c.bytes);
        EXPECT_FLOAT_EQ(stream->GetBufferSeconds(), c.seconds);
        EXPECT_EQ(stream->GetBuffer()->GetSize(), c.bytes);
        stream->Stop(false);
    }
}

// A 5-second sound, not looping, plays through the ring: each pass refills the half that is not
// playing; after the data one silent half plays, then the stream finishes.
TEST_F(SoundStreamTest, RingRefillsHalvesThenDrainsAfterTheEnd) {
    // One second of 44100 stereo 16-bit frames is one half of the two-second ring.
    const uint32_t half = 176400;
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), false);
    ASSERT_TRUE(initResult_);
    EXPECT_FALSE(stream->IsOnce());
    EXPECT_EQ(FrameAt(*stream, 4), Expected(1));
    EXPECT_EQ(FrameAt(*stream, half - 4), Expected(44099));
    struct Moment {
        uint32_t time;
        int firstHalf, secondHalf;  // frame at the start of each half, -1 silence
        bool active;
    } moments[] = {
        {600, 0, 44100, true},        {1200, 88200, 44100, true},   {1800, 88200, 44100, true},
        {2400, 88200, 132300, true},  {3000, 88200, 132300, true},  {3600, 176400, 132300, true},
        {4200, 176400, -1, true},     {4800, 176400, -1, true},     {5400, -1, -1, true},
        {6000, -1, -1, false},
    };
    // The table traces the ring. Once play passes 1000 ms into the second half, the first half
    // takes frames 88200 onward. At 2400 ms the second half takes frames 132300 onward. At 3600 ms
    // the first half takes the last 44100 frames. The halves then turn silent in turn, and the
    // stream ends between 5400 and 6000 ms.
    uint32_t now = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.time);
        Step(moment.time - now);
        now = moment.time;
        EXPECT_EQ(FrameAt(*stream, 4), moment.firstHalf < 0 ? -1 : Expected(moment.firstHalf + 1));
        EXPECT_EQ(FrameAt(*stream, half + 4), moment.secondHalf < 0 ? -1 : Expected(moment.secondHalf + 1));
        EXPECT_EQ(manager_->ActiveStreamCount(), moment.active ? 1u : 0u);
    }
    // An ended stream waits in the finished list until NotifyStreams runs on this thread; only
    // then does the test's pointer become the sole owner.
    EXPECT_EQ(manager_->FinishedStreamCount(), 1u);
    EXPECT_FALSE(stream->HasSpooler());
    EXPECT_FALSE(IsPlaying(*stream));
    manager_->NotifyStreams();
    EXPECT_EQ(manager_->FinishedStreamCount(), 0u);
    EXPECT_TRUE(stream.unique()) << "the manager let go of it";
}

TEST_F(SoundStreamTest, ShortSoundPlaysOnceAndFinishes) {
    // 22050 frames fit in one buffer, so the stream is a one-shot: it is played without looping,
    // with silence after its data.
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, 22050), false);  // 0.5 s
    EXPECT_TRUE(stream->IsOnce());
    uint32_t status = 0;
    stream->GetBuffer()->GetStatus(&status);
    EXPECT_EQ(status, platform::kAudioStatusPlaying) << "not looping";
    EXPECT_EQ(FrameAt(*stream, 22049 * 4), Expected(22049));
    EXPECT_EQ(FrameAt(*stream, 22050 * 4), -1);
    Step(600);
    EXPECT_EQ(manager_->ActiveStreamCount(), 1u);
    Step(600);
    EXPECT_EQ(manager_->ActiveStreamCount(), 0u);
    EXPECT_EQ(manager_->FinishedStreamCount(), 1u);
}

// With passes too rare to see the halves change, the one-shot buffer that ran out (both cursors
// back at 0) still ends the stream.
TEST_F(SoundStreamTest, OneShotBufferThatRanOutEndsByItsCursors) {
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, 22050), false);
    Step(2500);
    EXPECT_FALSE(IsPlaying(*stream));
    EXPECT_EQ(manager_->ActiveStreamCount(), 1u);
    Step(600);
    EXPECT_EQ(manager_->ActiveStreamCount(), 0u);
}

TEST_F(SoundStreamTest, LoopingShortSoundRepeatsWithinEachHalf) {
    // 0.3 s of stereo frames, so several copies fit in each one-second half.
    const uint32_t frames = 13230;  // 0.3 s
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, frames), true);
    EXPECT_FALSE(stream->IsOnce());
    EXPECT_EQ(FrameAt(*stream, (frames - 1) * 4), Expected(frames - 1));
    EXPECT_EQ(FrameAt(*stream, frames * 4 + 4), Expected(1));
    EXPECT_EQ(FrameAt(*stream, 3 * frames * 4 + 4), Expected(1));
    Step(600);
    // The second half continues where the first half left the loop: 44100 = 3 × 13230 + 4410, so
    // it starts at frame 4410 and the probe finds frame 4411.
    EXPECT_EQ(FrameAt(*stream, 176400 + 4), Expected(44100 % frames + 1));
    for (int i = 0; i < 20; ++i)
        Step(600);
    EXPECT_EQ(manager_->ActiveStreamCount(), 1u) << "looping never ends";
}

TEST_F(SoundStreamTest, EmptySourceEndsEveryFillAtOnce) {
    TStreamSpooler spooler(std::make_shared<TRampSource>(44100, 2, 0));
    uint8_t bytes[64];
    uint32_t written = 1;
    // A source with no frames reports its end on every call, looping or not, and writes nothing.
    EXPECT_FALSE(spooler.Fill(64, bytes, &written, true));
    EXPECT_FALSE(spooler.Fill(64, bytes, &written, false));
    EXPECT_EQ(written, 0u);
    // A spooler with no source answers true here; the test only pins that result.
    TStreamSpooler none(nullptr);
    EXPECT_TRUE(none.Fill(64, bytes, &written, false));
}

TEST_F(SoundStreamTest, SpoolerWrapsWhenLoopingAndPadsWithSilence) {
    auto source = std::make_shared<TRampSource>(44100, 1, 10);  // 20 bytes
    TStreamSpooler looping(source);
    int16_t samples[25];
    uint32_t written = 0;
    // 50 bytes are 25 mono samples from a 10-sample ramp. Looping wraps after sample 9, so sample
    // 10 is frame 0 again and sample 24 is frame 4.
    EXPECT_TRUE(looping.Fill(50, samples, &written, true));
    EXPECT_EQ(written, 50u);
    EXPECT_EQ(samples[9], 9);
    EXPECT_EQ(samples[10], 0);
    EXPECT_EQ(samples[24], 4);
    TStreamSpooler once(source);
    // Without looping the fill stops at the 20 bytes of data, answers false, and leaves silence
    // after them (sample 12 reads 0).
    EXPECT_FALSE(once.Fill(50, samples, &written, false));
    EXPECT_EQ(written, 20u);
    EXPECT_EQ(samples[9], 9);
    EXPECT_EQ(samples[12], 0);
    once.Rewind();
    EXPECT_EQ(once.GetPosition(), 0u);
    // Positions are in bytes: 0.0001 s × 44100 = 4.41 frames, truncated to 4, × 2 bytes = 8.
    once.SetPosition(0.0001f);
    EXPECT_EQ(once.GetPosition(), 8u);  // 4.41 frames of 2 bytes, truncated
}

// A ramp that counts its reads, and may claim a length it does not know.
class CountedSource : public TRampSource {
public:
    CountedSource(uint32_t frames, bool lengthKnown) : TRampSource(44100, 1, frames), lengthKnown_(lengthKnown) {}
    uint32_t Read(void* buffer, uint32_t position, uint32_t count) override {
        ++reads;
        return TRampSource::Read(buffer, position, count);
    }
    // 2^40 stands in as a length too long to stop Skip, so only reads can reveal the end.
    uint64_t GetLength() override { return lengthKnown_ ? TRampSource::GetLength() : uint64_t{1} << 40; }
    int reads = 0;

private:
    bool lengthKnown_;
};

// Skipping moves through the data as filling does, ending and looping at the same places; with the length known
// it reads nothing, without it the reads find the end.
TEST_F(SoundStreamTest, SkipMovesAsFillDoes) {
    for (bool lengthKnown : {true, false}) {
        for (bool loop : {false, true}) {
            // The sizes are smaller than, equal to, just over, and over twice the 20-byte source,
            // so the end is reached mid-call, at a call's edge, and more than once per call.
            for (uint32_t size : {6u, 20u, 28u, 50u}) {
                SCOPED_TRACE(testing::Message() << lengthKnown << " " << loop << " " << size);
                auto filled = std::make_shared<CountedSource>(10, lengthKnown);  // 20 bytes
                auto skipped = std::make_shared<CountedSource>(10, lengthKnown);
                TStreamSpooler filling(filled), skipping(skipped);
                uint8_t bytes[50];
                uint32_t written = 0;
                for (int pass = 0; pass < 4; ++pass) {
                    EXPECT_EQ(skipping.Skip(size, loop), filling.Fill(size, bytes, &written, loop));
                    EXPECT_EQ(skipping.GetPosition(), filling.GetPosition());
                }
                // Only the run that cannot trust the length should have read the source.
                EXPECT_EQ(skipped->reads > 0, !lengthKnown);
            }
        }
    }
}

// The cases fit 5000 hundredths per unit below 1 (0.45 → −2750, 0.01 → −4950). Zero, negatives and
// NaN give −10000, and values above 1 clamp to 0.
TEST_F(SoundStreamTest, VolumeMapsToHundredthsOfADecibel) {
    struct Case {
        float volume;
        int32_t device;
    } cases[] = {{1.0f, 0}, {0.5f, -2500}, {0.0f, -10000}, {0.01f, -4950}, {0.45f, -2750},
                 {1.5f, 0},  {-0.2f, -10000}, {std::nanf(""), -10000}};
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(StreamVolumeToDevice(c.volume), c.device);
        stream->SetVolume(c.volume);
        int32_t device = 1;
        stream->GetBuffer()->GetVolume(&device);
        EXPECT_EQ(device, c.device);
    }
}

TEST_F(SoundStreamTest, GroupAndMasterVolumesReachEveryStream) {
    auto music = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true, kSoundGroupMusic);
    auto other = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true, 7);
    auto volumeOf = [](TSoundStream& stream) {
        int32_t device = 1;
        stream.GetBuffer()->GetVolume(&device);
        return device;
    };
    // A group's level is its own volume times the master volume. With master 0.75 the music group
    // is 0.375, which gives (0.375 − 1) × 5000 = −3125, while group 7 has no entry and follows the
    // master alone to −1250.
    manager_->SetGroupVolume(kSoundGroupMusic, 0.5f);
    EXPECT_FLOAT_EQ(manager_->GetVolume(kSoundGroupMusic), 0.5f);
    EXPECT_FLOAT_EQ(manager_->GetVolume(7), 1.0f) << "no entry: the master volume";
    EXPECT_EQ(volumeOf(*music), -2500);
    EXPECT_EQ(volumeOf(*other), 0);
    manager_->SetVolume(0.0f);
    EXPECT_EQ(volumeOf(*music), -10000);
    EXPECT_EQ(volumeOf(*other), -10000);
    manager_->SetVolume(0.75f);
    EXPECT_FLOAT_EQ(manager_->GetVolume(kSoundGroupMusic), 0.375f);
    EXPECT_EQ(volumeOf(*music), -3125);
    EXPECT_EQ(volumeOf(*other), -1250);
    // A new stream starts at its group's volume.
    auto late = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true, kSoundGroupMusic);
    EXPECT_EQ(volumeOf(*late), -3125);
}

TEST_F(SoundStreamTest, SwitchingSoundOffAndOnLeavesGamePausesAlone) {
    auto playing = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true);
    auto paused = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true);
    paused->Pause(true);
    // Switching sound off suspends only streams that were playing. A stream the game paused itself
    // is not marked suspended, so switching sound back on leaves it paused.
    manager_->EnableSound(false);
    EXPECT_FALSE(manager_->IsSoundEnabled());
    EXPECT_TRUE(playing->IsSuspended());
    EXPECT_FALSE(IsPlaying(*playing));
    EXPECT_FALSE(paused->IsSuspended());
    // Started while sound is off: waits paused and suspended.
    auto late = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true);
    EXPECT_TRUE(late->IsPaused());
    EXPECT_TRUE(late->IsSuspended());
    EXPECT_FALSE(IsPlaying(*late));
    manager_->EnableSound(true);
    EXPECT_TRUE(IsPlaying(*playing));
    EXPECT_TRUE(IsPlaying(*late));
    EXPECT_FALSE(late->IsPaused());
    EXPECT_FALSE(IsPlaying(*paused));
    EXPECT_TRUE(paused->IsPaused());
}

TEST_F(SoundStreamTest, PauseHoldsThePlaceAndResumeContinuesThere) {
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true);
    Step(300);
    uint32_t before = 0, after = 0, write = 0;
    stream->Pause(true);
    stream->GetBuffer()->GetCurrentPosition(&before, &write);
    // After 300 ms at 44100 Hz the cursor sits at 13230 stereo frames of 4 bytes.
    EXPECT_EQ(before, 13230u * 4);
    Step(2000);
    stream->GetBuffer()->GetCurrentPosition(&after, &write);
    EXPECT_EQ(after, before);
    stream->Pause(false);
    // Advancing the clock alone, with no manager pass, moves the resumed cursor 100 ms (4410
    // frames).
    platform::AdvanceTestClock(100);
    stream->GetBuffer()->GetCurrentPosition(&after, &write);
    EXPECT_EQ(after, before + 4410 * 4);
}

TEST_F(SoundStreamTest, StopRemovesOnceAndRetireWaitsForTheMainThread) {
    auto removed = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true);
    auto retired = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 5), true);
    // A second Stop of the same stream must not remove anything more.
    removed->Stop(false);
    removed->Stop(false);
    EXPECT_EQ(manager_->ActiveStreamCount(), 1u);
    EXPECT_TRUE(removed.unique());
    // Stop(true) takes the stream off the active list but keeps it among the finished ones, so
    // release waits for NotifyStreams on the main thread.
    retired->Stop(true);
    EXPECT_EQ(manager_->ActiveStreamCount(), 0u);
    EXPECT_EQ(manager_->FinishedStreamCount(), 1u);
    manager_->NotifyStreams();
    EXPECT_TRUE(retired.unique());
}

// A device whose output could not open: it plays into nothing as the clock moves.
class UnheardDeviceTest : public soundtest::ManagerTest {
protected:
    class Unopened : public platform::MixerOutput {
    public:
        bool Open(platform::Mixer&) override { return false; }
    };

    // Installed as the factory for the real backend: it reports success but wraps an output whose
    // Open fails.
    static std::unique_ptr<platform::AudioDevice> OpenUnheard(uint32_t* result) {
        *result = platform::kAudioOk;
        return std::make_unique<platform::DeferredMixerDevice>(std::make_unique<Unopened>());
    }

    void SetUp() override {
        platform::InstallRealAudioDevice(OpenUnheard);
        StartManager(platform::AudioBackend::Real);
        // The output opens on a thread of its own; a busy machine may take seconds.
        for (int i = 0; i < 30000 && manager_->GetDevice()->Heard(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        soundtest::ManagerTest::TearDown();
        // The factory is reset only after the manager has shut down, so every stream and device is
        // already gone.
        platform::InstallRealAudioDevice(nullptr);
    }
};

// Music no one hears is not decoded, and its stream ends when a heard one would.
TEST_F(UnheardDeviceTest, StreamsReadNothingAndEndOnTime) {
    ASSERT_TRUE(initResult_);
    ASSERT_FALSE(manager_->GetDevice()->Heard());
    auto source = std::make_shared<CountedSource>(44100 * 5, true);
    auto stream = Start(source, false);
    // Nine passes are 5400 ms, still before the end. The tenth pass at 6000 ms ends the stream, as
    // in the ring test on a heard device.
    for (int i = 0; i < 9; ++i)
        Step(600);
    EXPECT_EQ(manager_->ActiveStreamCount(), 1u) << "5.4 s";
    Step(600);
    EXPECT_EQ(manager_->ActiveStreamCount(), 0u);
    EXPECT_EQ(source->reads, 0);
    manager_->NotifyStreams();
}

class NoDeviceTest : public soundtest::ManagerTest {
protected:
    // Each test starts the manager itself, with no backend.
    void SetUp() override {}
};

// Without a device nothing is heard, yet streams run on their own clocks and end by them.
TEST_F(NoDeviceTest, InitFailsAndStreamsRetireByTheirClocks) {
    soundtest::LogCapture log;
    StartManager(platform::AudioBackend::None);
    EXPECT_FALSE(initResult_);
    EXPECT_FALSE(manager_->IsReady());
    EXPECT_TRUE(log.Contains("DX Error:  (0x88780078), File soundmanager, Line "));
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        auto stream = Start(std::make_shared<TRampSource>(44100, 2, 44100 * 3), loop);
        // Without a device a stream has no buffer. Looping or not, it still ends after about its 3
        // s length: active at 3000 ms, gone by 3600 ms.
        EXPECT_EQ(stream->GetBuffer(), nullptr);
        for (int i = 0; i < 5; ++i)
            Step(600);
        EXPECT_EQ(manager_->ActiveStreamCount(), 1u) << "3.0 s have passed, not more";
        Step(600);
        EXPECT_EQ(manager_->ActiveStreamCount(), 0u);
        EXPECT_EQ(manager_->FinishedStreamCount(), 1u);
        manager_->NotifyStreams();
    }
}

TEST_F(NoDeviceTest, ServicePassesWaitMoreThanHalfASecond) {
    StartManager(platform::AudioBackend::None);
    auto stream = Start(std::make_shared<TRampSource>(44100, 2, 100), false);  // ends at once
    // The stream has nothing left to play, yet no pass runs until more than 500 ms have gone by.
    Step(500);
    EXPECT_EQ(manager_->ActiveStreamCount(), 1u) << "500 ms is not enough";
    Step(1);
    EXPECT_EQ(manager_->ActiveStreamCount(), 0u);
}

}  // namespace
