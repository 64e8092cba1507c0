/*
 * Tests the audio layer on a test clock and a headless backend that collects the mixed output, so
 * cursors, looping, locking, volume, resampling and mixing can be checked with exact numbers.
 * ClockAudioTest selects the test clock and the headless backend in SetUp and the real ones again
 * in TearDown. Each test advances the clock, then reads cursors or drains the collected samples
 * with TakeHeadlessAudioOutput. DeferredAudioTest instead builds a device whose output opens only
 * when the test releases a gate, and hands the Mixer to the test. The AudioBackendTest cases cover
 * the none backend, the volume-to-gain curve and the SDL device on the real clock.
 */
#include "platform/audio/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "platform/audio/audio_sdl.h"
#include "platform/audio/deferred_device.h"
#include "platform/clock/clock.h"

// GCC names the address sanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATIONS_COUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOCATIONS_COUNTED 1
#endif
#endif
#ifdef ALLOCATIONS_COUNTED
#include <sanitizer/allocator_interface.h>
#endif

namespace platform {
namespace {

#ifdef ALLOCATIONS_COUNTED
// The allocations the test's own thread makes while it counts.
thread_local bool tCounting = false;
// Only this thread's flag is ever set, so allocations made by other threads are never counted.
thread_local int tAllocations = 0;
void CountAllocation(const volatile void*, size_t) {
    if (tCounting)
        ++tAllocations;
}
// Frees are not counted, only fresh allocations.
void IgnoreFree(const volatile void*) {}
#endif

// Every test starts on the test clock at 1000 with a headless device open.
class ClockAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTestClock(1000);
        UseClockBackend(ClockBackend::Test);
        UseAudioBackend(AudioBackend::Headless);
        uint32_t result = 1;
        device_ = OpenAudioDevice(&result);
        ASSERT_EQ(result, kAudioOk);
        ASSERT_NE(device_, nullptr);
    }
    // The device is released first, while the backend it came from is still selected. Both
    // backends then go back to Real, so later tests see the defaults.
    void TearDown() override {
        device_.reset();
        UseAudioBackend(AudioBackend::Real);
        UseClockBackend(ClockBackend::Real);
    }

    // Buffers are always 16-bit. EXPECT rather than ASSERT is used because a gtest ASSERT cannot
    // stand in a function that returns a value.
    std::unique_ptr<AudioBuffer> MakeBuffer(uint32_t rate, uint32_t channels, uint32_t bytes) {
        AudioFormat format{rate, channels, 16};
        std::unique_ptr<AudioBuffer> buffer;
        EXPECT_EQ(device_->CreateBuffer(format, bytes, &buffer), kAudioOk);
        return buffer;
    }

    // Writes the same sample value into every sample slot of the buffer.
    static void FillConstant(AudioBuffer& buffer, int16_t value) {
        void* region1 = nullptr;
        void* region2 = nullptr;
        uint32_t bytes1 = 0, bytes2 = 0;
        // Locking from offset 0 for the whole size never wraps, so the whole buffer comes back in
        // region1 and only bytes1 / 2 samples need filling.
        ASSERT_EQ(buffer.Lock(0, buffer.GetSize(), &region1, &bytes1, &region2, &bytes2), kAudioOk);
        auto* samples = static_cast<int16_t*>(region1);
        for (uint32_t i = 0; i < bytes1 / 2; ++i)
            samples[i] = value;
        ASSERT_EQ(buffer.Unlock(region1, bytes1, region2, bytes2), kAudioOk);
    }

    std::unique_ptr<AudioDevice> device_;
};

TEST_F(ClockAudioTest, CursorsAdvanceWithTheClockAtEachBuffersOwnRate) {
    struct Case {
        uint32_t rate, channels, advanceMs, expectedPlay;
    } cases[] = {
        {44100, 2, 500, 22050 * 4},
        {22050, 1, 500, 11025 * 2},
        {11025, 2, 1000, 11025 * 4},
        {44100, 1, 250, 11025 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch");
        // Bytes per frame: two for each channel of 16-bit samples.
        uint32_t align = 2 * c.channels;
        // Two seconds of sound, so the longest advance of 1000 ms never wraps the cursor.
        auto buffer = MakeBuffer(c.rate, c.channels, c.rate * align * 2);
        ASSERT_EQ(buffer->Play(true), kAudioOk);
        AdvanceTestClock(c.advanceMs);
        uint32_t play = 0, write = 0;
        ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), kAudioOk);
        EXPECT_EQ(play, c.expectedPlay);
        // For 44100 Hz stereo the write cursor leads by 441 frames × 4 = 1764 bytes.
        EXPECT_EQ(write, play + c.rate / 100 * align);  // ten milliseconds ahead
        buffer->Stop();
        // After Stop, 300 ms more must not move the cursor, and the write cursor falls back onto
        // the play cursor.
        AdvanceTestClock(300);
        buffer->GetCurrentPosition(&play, &write);
        EXPECT_EQ(play, c.expectedPlay) << "a stopped buffer keeps its place";
        EXPECT_EQ(write, play);
    }
}

TEST_F(ClockAudioTest, LoopingWrapsAndPlayingOnceStopsAtTheEndBackAtZero) {
    // After 1250 ms the looping buffer has wrapped once and sits 250 ms in, at 11025 frames × 4
    // bytes. The one-shot buffer ended at 1000 ms, rewound to 0 and cleared its status.
    auto looping = MakeBuffer(44100, 2, 44100 * 4);  // one second
    auto once = MakeBuffer(44100, 2, 44100 * 4);
    looping->Play(true);
    once->Play(false);
    AdvanceTestClock(1250);
    uint32_t play = 0, write = 0, status = 0;
    looping->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 11025u * 4);
    looping->GetStatus(&status);
    EXPECT_EQ(status, kAudioStatusPlaying | kAudioStatusLooping);
    once->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

TEST_F(ClockAudioTest, WriteCursorWrapsPastTheEnd) {
    auto buffer = MakeBuffer(44100, 2, 44100 * 4);
    buffer->Play(true);
    AdvanceTestClock(995);
    uint32_t play = 0, write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 43879u * 4);  // 995 ms = 43,879.5 frames
    // 43879 + 441 = 44320 frames passes the 44100-frame end, so the write cursor wraps to frame
    // 220, which is 880 bytes.
    EXPECT_EQ(write, (43879u + 441u - 44100u) * 4);
}

TEST_F(ClockAudioTest, LockSplitsAtTheEndAndNothingArrivesBeforeUnlock) {
    // 1000 bytes of mono is a 500-frame ring. Locking 400 bytes from byte 800 gives 200 bytes at
    // the end (frames 400-499) and 200 from the start (frames 0-99).
    auto buffer = MakeBuffer(44100, 1, 1000);
    void* region1 = nullptr;
    void* region2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(buffer->Lock(800, 400, &region1, &bytes1, &region2, &bytes2), kAudioOk);
    EXPECT_EQ(bytes1, 200u);
    EXPECT_EQ(bytes2, 200u);
    EXPECT_NE(region2, nullptr);
    // Filling every byte with 0x7f makes each sample 0x7f7f.
    std::memset(region1, 0x7f, bytes1);
    std::memset(region2, 0x7f, bytes2);
    EXPECT_EQ(buffer->Lock(0, 2, &region1, &bytes1, nullptr, nullptr), kAudioErrInvalidParam)
        << "one lock at a time";
    buffer->Play(true);
    AdvanceTestClock(10);
    // The first 10 ms plays frames 0-440, which cover locked frames 0-99 and 400-440, yet every
    // sample is silent. Written bytes do not reach the mix before Unlock.
    std::vector<int16_t> before = TakeHeadlessAudioOutput();
    for (int16_t sample : before)
        ASSERT_EQ(sample, 0);
    ASSERT_EQ(buffer->Unlock(region1, bytes1, region2, bytes2), kAudioOk);
    // 882 more frames of the 500-frame ring, from frame 441: 441-499, 0-499, 0-322. Frames 0-99
    // and 400-499 were written: 59 + 200 + 100 of them play, on both sides.
    AdvanceTestClock(20);
    std::vector<int16_t> after = TakeHeadlessAudioOutput();
    int loud = 0;
    for (int16_t sample : after)
        loud += sample == 0x7f7f;
    // Mono frames come out on both sides, so each counted frame gives two equal samples.
    EXPECT_EQ(loud, 2 * (59 + 200 + 100));
}

TEST_F(ClockAudioTest, BadCallsAreRefused) {
    std::unique_ptr<AudioBuffer> buffer;
    // Eight bits per sample and a zero rate are both refused as bad formats.
    EXPECT_EQ(device_->CreateBuffer({44100, 2, 8}, 4000, &buffer), kAudioErrBadFormat);
    EXPECT_EQ(device_->CreateBuffer({0, 2, 16}, 4000, &buffer), kAudioErrBadFormat);
    // Two bytes is less than one 4-byte stereo frame. The buffer pointer stays null through all
    // three refusals.
    EXPECT_EQ(device_->CreateBuffer({44100, 2, 16}, 2, &buffer), kAudioErrInvalidParam);
    EXPECT_EQ(buffer, nullptr);
    buffer = MakeBuffer(44100, 2, 4000);
    void* region = nullptr;
    uint32_t bytes = 0;
    // An offset equal to the size, or a length past the end, is refused.
    EXPECT_EQ(buffer->Lock(4000, 4, &region, &bytes, nullptr, nullptr), kAudioErrInvalidParam);
    EXPECT_EQ(buffer->Lock(0, 4004, &region, &bytes, nullptr, nullptr), kAudioErrInvalidParam);
    EXPECT_EQ(buffer->Unlock(region, 4, nullptr, 0), kAudioErrInvalidParam) << "not locked";
    // Volumes above 0 or below -10000 are refused.
    EXPECT_EQ(buffer->SetVolume(1), kAudioErrInvalidParam);
    EXPECT_EQ(buffer->SetVolume(-10001), kAudioErrInvalidParam);
}

TEST_F(ClockAudioTest, VolumeScalesTheMixedOutput) {
    struct Case {
        int32_t volume;
        int16_t expected;
    } cases[] = {{0, 10000}, {-2000, 1000}, {-4000, 100}, {-10000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        auto buffer = MakeBuffer(44100, 2, 44100 * 4);
        FillConstant(*buffer, 10000);
        ASSERT_EQ(buffer->SetVolume(c.volume), kAudioOk);
        int32_t stored = 1;
        buffer->GetVolume(&stored);
        EXPECT_EQ(stored, c.volume);
        // Draining first leaves only this case's 100 ms in the output: 4410 frames of 44100 Hz
        // stereo, 8820 samples.
        TakeHeadlessAudioOutput();
        buffer->Play(true);
        AdvanceTestClock(100);
        std::vector<int16_t> out = TakeHeadlessAudioOutput();
        ASSERT_EQ(out.size(), 4410u * 2);
        EXPECT_EQ(out.front(), c.expected);
        EXPECT_EQ(out.back(), c.expected);
    }
}

TEST_F(ClockAudioTest, MonoIsSpreadToBothSidesAndLowRatesAreInterpolated) {
    auto buffer = MakeBuffer(22050, 1, 8);  // four frames: 0, 400, 800, 1200
    void* region = nullptr;
    uint32_t bytes = 0;
    buffer->Lock(0, 8, &region, &bytes, nullptr, nullptr);
    const int16_t ramp[4] = {0, 400, 800, 1200};
    std::memcpy(region, ramp, 8);
    buffer->Unlock(region, 8, nullptr, 0);
    TakeHeadlessAudioOutput();
    buffer->Play(false);
    AdvanceTestClock(1);  // 44 output frames; the buffer ends after 8
    std::vector<int16_t> out = TakeHeadlessAudioOutput();
    // At 22050 Hz each source frame spans two output frames, and the odd ones fall halfway between
    // neighbours. After the last frame, 1200, the buffer has ended, so the step after it halves
    // toward silence (600) and then reaches 0.
    const int16_t expected[9] = {0, 200, 400, 600, 800, 1000, 1200, 600, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    uint32_t status = 1;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

// A looping buffer shorter than one output step (one frame at four times the output rate) wraps
// in place instead of reading past its end.
TEST_F(ClockAudioTest, LoopingBufferShorterThanAStepStaysInside) {
    // A single frame at four times the output rate: each output frame advances four source frames,
    // four times the whole buffer. 10 ms gives 441 frames, all 1234. The cursor lands back on 0,
    // as 441 × 4 mod 1 is 0.
    auto buffer = MakeBuffer(4 * kAudioOutputRate, 1, 2);
    FillConstant(*buffer, 1234);
    TakeHeadlessAudioOutput();
    buffer->Play(true);
    AdvanceTestClock(10);
    std::vector<int16_t> out = TakeHeadlessAudioOutput();
    ASSERT_EQ(out.size(), 441u * 2);
    for (int16_t sample : out)
        ASSERT_EQ(sample, 1234);
    uint32_t play = 1, write = 1;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
}

TEST_F(ClockAudioTest, VoicesAddUpAndClip) {
    auto first = MakeBuffer(44100, 2, 4000);
    auto second = MakeBuffer(44100, 2, 4000);
    FillConstant(*first, 20000);
    FillConstant(*second, 20000);
    TakeHeadlessAudioOutput();
    first->Play(true);
    second->Play(true);
    AdvanceTestClock(10);
    std::vector<int16_t> out = TakeHeadlessAudioOutput();
    ASSERT_FALSE(out.empty());
    // 20000 + 20000 = 40000 is clipped to 32767.
    EXPECT_EQ(out[0], 32767);
    second->Stop();
    AdvanceTestClock(10);
    out = TakeHeadlessAudioOutput();
    // With the second voice stopped, the latest samples carry the first alone.
    EXPECT_EQ(out.back(), 20000);
}

// The output of a game's whole run is mixed a frame's time at a time: no step may ask for memory of its own (each
// fresh block costs the pages it touches), and the minute kept ends where it did.
TEST_F(ClockAudioTest, MixingStepByStepAsksForNoMemoryPerStep) {
#ifndef ALLOCATIONS_COUNTED
    GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
#else
    // The static local installs the hooks once per process, however often the test runs. A nonzero
    // result means the sanitizer took them.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(hooked);
    auto buffer = MakeBuffer(44100, 2, 44100 * 4);
    FillConstant(*buffer, 1000);
    buffer->Play(true);
    constexpr int kSteps = 1000, kStepMs = 16;
    uint32_t status = 0;
    // Counting covers only the 1000 steps of 16 ms, each advancing the clock and reading the
    // status.
    tAllocations = 0;
    tCounting = true;
    for (int step = 0; step < kSteps; ++step) {
        AdvanceTestClock(kStepMs);
        buffer->GetStatus(&status);
    }
    tCounting = false;
    EXPECT_EQ(tAllocations, 0) << "over " << kSteps << " steps";
    std::vector<int16_t> out = TakeHeadlessAudioOutput();
    // 16000 ms at 44100 Hz is 705600 frames, or 1411200 stereo samples.
    ASSERT_EQ(out.size(), size_t(kSteps) * kStepMs * 44100 / 1000 * 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), int16_t(1000)), std::ptrdiff_t(out.size()));
    // Another 64000 ms brings the total to 80 s, but only 60 s × 44100 × 2 = 5292000 samples are
    // kept.
    for (int step = 0; step < 4000; ++step)
        AdvanceTestClock(kStepMs);
    EXPECT_EQ(TakeHeadlessAudioOutput().size(), size_t(60) * 44100 * 2) << "a minute kept at most";
#endif
}

// An output that opens when the test releases it, and then leaves the mixing to the test.
class GatedOutput : public MixerOutput {
public:
    GatedOutput(std::shared_future<bool> gate, std::promise<Mixer*>* opened) : gate_(gate), opened_(opened) {}
    // Blocks until the test sets the gate, publishes the mixer it was given, and then reports the
    // gate's value as whether it opened.
    bool Open(Mixer& mixer) override {
        bool opens = gate_.get();
        opened_->set_value(&mixer);
        return opens;
    }

private:
    std::shared_future<bool> gate_;
    // Not owned: it points at the fixture's promise, which must outlive the open.
    std::promise<Mixer*>* opened_;
};

class DeferredAudioTest : public ClockAudioTest {
protected:
    // The base SetUp is not called: the device is built here around the gated output instead of
    // being opened through a backend.
    void SetUp() override {
        SetTestClock(1000);
        UseClockBackend(ClockBackend::Test);
        device_ = std::make_unique<DeferredMixerDevice>(
            std::make_unique<GatedOutput>(gate_.get_future().share(), &opened_));
    }
    void TearDown() override {
        // A gate the test never released is released as failing, so Open is not left waiting on a
        // promise that is never set.
        if (!released_)
            Release(false);
        ClockAudioTest::TearDown();
    }
    // A promise can be set only once, so released_ keeps TearDown from setting it again. The call
    // waits until Open has run and returns the Mixer it received.
    Mixer& Release(bool opens) {
        released_ = true;
        gate_.set_value(opens);
        return *opened_.get_future().get();
    }

    std::promise<bool> gate_;
    std::promise<Mixer*> opened_;
    bool released_ = false;
};

// A tenth of a second of sound played before the output is open waits for it, then starts from its beginning.
TEST_F(DeferredAudioTest, BuffersPlayedBeforeTheOutputOpensStartWithIt) {
    auto buffer = MakeBuffer(44100, 2, 4410 * 4);
    FillConstant(*buffer, 12000);
    ASSERT_EQ(buffer->Play(false), kAudioOk);
    // While the output is unopened, 500 ms of clock leave the buffer at 0 and still marked as
    // playing.
    AdvanceTestClock(500);
    uint32_t play = 1, write = 0, status = 0;
    buffer->GetCurrentPosition(&play, &write);
    buffer->GetStatus(&status);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(status, uint32_t(kAudioStatusPlaying));

    Mixer& mixer = Release(true);
    std::vector<int16_t> out(2 * 100);
    // Mixes 100 frames into 200 interleaved samples, which moves the play cursor 100 frames × 4 =
    // 400 bytes.
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(out.front(), 12000);
    EXPECT_EQ(out.back(), 12000);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 100u * 4);
}

// Without an output the clock carries the sound on into nothing, so a sound played once still ends.
TEST_F(DeferredAudioTest, WithoutAnOutputSoundsStillEnd) {
    auto buffer = MakeBuffer(44100, 2, 4410 * 4);
    ASSERT_EQ(buffer->Play(false), kAudioOk);
    // The failed open leaves the clock to carry the 100 ms buffer to its end. The loop has no cap,
    // so it relies on that.
    Release(false);
    uint32_t status = kAudioStatusPlaying;
    while (status & kAudioStatusPlaying) {
        AdvanceTestClock(200);
        std::this_thread::yield();
        buffer->GetStatus(&status);
    }
    uint32_t play = 1, write = 1;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
}

// The none backend, and the real one in a program that links no real device, open nothing.
TEST(AudioBackendTest, NullBackendHasNoDevice) {
    // Both the none backend and a real backend with no device installed give null and
    // kAudioErrNoDevice, and nothing lands in the headless output.
    UseAudioBackend(AudioBackend::None);
    uint32_t result = 0;
    EXPECT_EQ(OpenAudioDevice(&result), nullptr);
    EXPECT_EQ(result, kAudioErrNoDevice);
    UseAudioBackend(AudioBackend::Real);
    InstallRealAudioDevice(nullptr);
    result = 0;
    EXPECT_EQ(OpenAudioDevice(&result), nullptr);
    EXPECT_EQ(result, kAudioErrNoDevice);
    EXPECT_TRUE(TakeHeadlessAudioOutput().empty());
}

TEST(AudioBackendTest, VolumeToGainFollowsDecibels) {
    // Gain is ten to the power of volume / 2000. So -2500 gives 10^-1.25 ≈ 0.0562, and -10000 is
    // exactly 0 rather than 10^-5.
    EXPECT_FLOAT_EQ(VolumeToGain(0), 1.0f);
    EXPECT_FLOAT_EQ(VolumeToGain(-2000), 0.1f);
    EXPECT_NEAR(VolumeToGain(-2500), 0.0562f, 1e-4);
    EXPECT_EQ(VolumeToGain(-10000), 0.0f);
}

// The SDL device on the real clock, under the SDL driver the environment names.
std::unique_ptr<AudioDevice> OpenSdlDevice() {
    // Leaves the real clock and backend selected, with the SDL opener installed as the real
    // device.
    UseClockBackend(ClockBackend::Real);
    UseAudioBackend(AudioBackend::Real);
    InstallRealAudioDevice(OpenSdlAudioDevice);
    uint32_t result = 1;
    auto device = OpenAudioDevice(&result);
    EXPECT_EQ(result, kAudioOk);
    return device;
}

// The SDL device under SDL's dummy driver consumes sound in real time.
TEST(AudioBackendTest, SdlDeviceAdvancesInRealTime) {
    // The last argument 0 keeps a driver the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto device = OpenSdlDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<AudioBuffer> buffer;
    ASSERT_EQ(device->CreateBuffer({22050, 1, 16}, 22050 * 2, &buffer), kAudioOk);
    buffer->Play(true);
    uint32_t play = 0, write = 0;
    // Waits up to 3000 × 10 ms = 30 s for the play cursor to leave 0.
    for (int i = 0; i < 3000 && play == 0; ++i) {  // a busy machine may take seconds
        SleepMs(10);
        buffer->GetCurrentPosition(&play, &write);
    }
    EXPECT_GT(play, 0u);
    buffer.reset();
}

// An output that cannot open (SDL's file driver, its file in no folder) leaves SDL's audio closed, and the device
// plays into nothing: a sound played once still ends.
TEST(AudioBackendTest, SdlDeviceThatCannotOpenClosesSdlAudio) {
    // The disk driver writes to a file, and this file's folder does not exist, so the output
    // cannot open.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
    auto device = OpenSdlDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<AudioBuffer> buffer;
    // 2205 mono frames at 22050 Hz is 100 ms, played once.
    ASSERT_EQ(device->CreateBuffer({22050, 1, 16}, 2205 * 2, &buffer), kAudioOk);
    buffer->Play(false);
    uint32_t status = kAudioStatusPlaying;
    for (int i = 0; i < 3000 && (status & kAudioStatusPlaying); ++i) {  // a busy machine may take seconds
        SleepMs(10);
        buffer->GetStatus(&status);
    }
    EXPECT_EQ(status & kAudioStatusPlaying, 0u);
    // Zero means SDL's audio subsystem was shut down after the failed open.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    buffer.reset();
    device.reset();
    // Cleared so later tests do not inherit the drivers.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace platform
