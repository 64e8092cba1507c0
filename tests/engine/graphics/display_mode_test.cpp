/*
 * Tests the display layer through a fixture that builds a platform on a simulated video hardware
 * profile and records the host's message boxes, exits, quits and releases. Most tests call Make,
 * then SetDisplay with a size and flags, and check the log lines, config values and device state
 * that follow. Others drive CDisplay, TDXContext or texture creation directly. Looping tests reset
 * the profile, the log or the host records and call TPlatform::Destroy on each pass, so every case
 * starts from its own state.
 */
#include <sys/stat.h>

#include <functional>
#include <thread>

#include "engine/graphics/texture.h"
#include "engine/graphics/texture_data.h"
#include "tests/engine/graphics/display_fixture.h"

namespace {

// One windowed build on the default profile: the device comes up with alpha test, source-alpha
// blending and a mid-grey ambient material (128/255). Exactly one host release is recorded for the
// single build.
TEST_F(DisplayTest, WindowedBuildReadiesTheDeviceWithTheDefaultState) {
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, false, false, false, false);
    TPlatformData* d = platform->Data();
    ASSERT_TRUE(d->displayReady);
    EXPECT_FALSE(platform->IsFullScreen());
    EXPECT_EQ(d->modeRect, TRect(0, 0, 800, 600));
    EXPECT_EQ(GetConfig("dxbroken"), TString("0"));
    EXPECT_EQ(GetConfig("monitorfrequency"), TString("60"));
    EXPECT_EQ(platform->GetOption("16bitmode"), TString("0"));
    EXPECT_EQ(host.window.width, 800);
    platform::video::Device* device = d->device;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderState(platform::video::rs::kAlphaRef), 1u);
    EXPECT_EQ(device->GetRenderState(platform::video::rs::kAlphaFunc), platform::video::cmp::kGreaterEqual);
    EXPECT_EQ(device->GetRenderState(platform::video::rs::kSrcBlend), platform::video::blend::kSrcAlpha);
    EXPECT_EQ(device->GetRenderState(platform::video::rs::kDestBlend), platform::video::blend::kInvSrcAlpha);
    EXPECT_EQ(device->GetTextureStageState(0, platform::video::tss::kAlphaOp), platform::video::top::kModulate);
    // Compared exactly because the test expects the same float expression the code stores.
    EXPECT_EQ(device->GetMaterial().ambient.r, 128 / 255.0f);
    EXPECT_TRUE(Logged("Device identifier:  \n  Driver: 'alembria-soft'"));
    EXPECT_TRUE(Logged("DDCAPS: 7C010000"));
    EXPECT_TRUE(Logged("D3DDESC: "));
    EXPECT_EQ(host.releases, 1);
}

// Each case changes one thing about the desktop (colour count, size or video memory) and expects
// SetDisplay to log its own reason and switch the 800x600 window request to full screen.
TEST_F(DisplayTest, WindowedRequestsBecomeFullScreenWhenAWindowCannotWork) {
    struct Case {
        const char* name;
        int desktopWidth, desktopHeight, colors;
        uint64_t videoMemory;
        const char* line;
    };
    const Case cases[] = {
        {"palettised", 1280, 1024, 256, 256u << 20, "SetDisplay Forcing Fullscreen (PALLETTED)"},
        // Frame, edge and caption are added to the client size.
        {"same size as the desktop", 800, 600, -1, 256u << 20, "SetDisplay Forcing Fullscreen (SMALL)"},
        {"little video memory", 1280, 1024, -1, 8u << 20, "SetDisplay Forcing Fullscreen (MEMORY)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is replaced on each pass so that one case's desktop does not carry into the
        // next.
        platform::video::SetActiveProfile(platform::video::HardwareProfile::Standard(c.desktopWidth, c.desktopHeight));
        Profile().desktopColors = c.colors;
        Profile().adapters[0].videoMemory = c.videoMemory;
        // Restarting the log keeps Logged from matching the line of an earlier case.
        LogInit(folder.c_str());
        TPlatform* platform = Make();
        platform->SetDisplay(800, 600, false, false, false, false);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(platform->IsFullScreen());
        EXPECT_TRUE(platform->Data()->displayReady);
        // A forced full screen cannot go back to a window, so SetFullscreen(false) reports
        // failure.
        EXPECT_FALSE(platform->SetFullscreen(false));
        TPlatform::Destroy();
    }
}

// The settings file is written before Make because it is read when the platform is built. It leads
// to the memory fall-back: full screen at 16 bits per pixel and the 16bitmode option set.
TEST_F(DisplayTest, LowMemoryVideoFromTheSettingsFileForcesSixteenBitFullScreen) {
    std::ofstream(folder / "display.xml") << "<Settings LowMemoryVideo=\"1\"/>";
    TPlatform* platform = Make();
    EXPECT_TRUE(Logged("Low memory video card setting enabled!"));
    platform->SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Logged("SetDisplay Forcing Fullscreen (MEMORY)"));
    EXPECT_TRUE(Logged("Created screen at 16 bpp."));
    EXPECT_EQ(platform->GetOption("16bitmode"), TString("1"));
    EXPECT_FALSE(platform->SetFullscreen(false));
}

// A settings file that is not the game's (cut, foreign bytes, empty, a folder or a FIFO in its place)
// is ignored with a log line, and read without waiting; no file at all is the usual case and quiet.
TEST_F(DisplayTest, AnUnreadableSettingsFileIsIgnoredAndLogged) {
    // Every case writes to the same path, so the path is cleared before each one.
    const std::filesystem::path path = folder / "display.xml";
    const std::function<void()> cases[] = {
        [&] { std::ofstream(path) << "<Settings LowMemoryVid"; },
        [&] {
            // Arbitrary bytes with a NUL inside. The length form of the std::string constructor
            // keeps that NUL, and the -1 drops only the array's terminator.
            const char bytes[] = "\x89\x01\xfe random \x00 bytes";
            std::ofstream(path) << std::string(bytes, sizeof bytes - 1);
        },
        [&] { std::ofstream(path).close(); },
        [&] { std::filesystem::create_directory(path); },
        [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // remove_all also clears a folder or FIFO left by the previous case, which would otherwise
        // stop the next ofstream.
        std::filesystem::remove_all(path);
        cases[i]();
        LogInit(folder.c_str());
        TPlatform* platform = Make();
        EXPECT_FALSE(platform->Data()->lowMemoryVideo);
        EXPECT_TRUE(Logged("Display settings common:display.xml cannot be read: ignored")) << Log();
        TPlatform::Destroy();
    }
    // With no file at all, nothing about display settings may be logged.
    std::filesystem::remove_all(path);
    LogInit(folder.c_str());
    Make();
    EXPECT_FALSE(Logged("Display settings")) << Log();
}

// When neither a window nor full screen can be had (a hosted run short of memory, or a host window
// on a palettised or too small desktop), the game shows one box and exits with -1. The text sits
// at index 7, after the "Error: " prefix the boxes carry.
TEST_F(DisplayTest, WithoutAWayToFullScreenTheGameExplainsAndEnds) {
    struct Case {
        const char* name;
        bool hosted, parent, lowMemory;
        int colors, desktopWidth;
        const char* text;
    };
    const Case cases[] = {
        {"hosted, low memory", true, false, true, -1, 1280, "You cannot run this application at your current screen resolution or bit depth (out of memory)."},
        {"host window, palettised", false, true, false, 256, 1280, "You cannot run this application when your video mode is 8 bits or less."},
        {"host window, small desktop", false, true, false, -1, 800, "You cannot run this application at your current screen resolution. Change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::video::SetActiveProfile(platform::video::HardwareProfile::Standard(c.desktopWidth, 600));
        Profile().desktopColors = c.colors;
        host.hosted = c.hosted;
        host.parent = c.parent;
        host.boxes.clear();
        host.exits.clear();
        TPlatform* platform = Make();
        // Set after Make because building the platform sets this flag from the settings file.
        platform->Data()->lowMemoryVideo = c.lowMemory;
        // The fourth argument set to true forces the build, as the forced builds in the later
        // tests do.
        platform->SetDisplay(800, 600, false, true, false, false);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].find(c.text), 7u) << host.boxes[0];
        EXPECT_EQ(host.exits, std::vector<int>{-1});
        EXPECT_FALSE(platform->Data()->displayReady);
        TPlatform::Destroy();
    }
}

// A second call with the same mode and no force leaves the device alone (one "Device identifier:"
// line, one release). It also must not keep the context mutex or the inSetDisplay flag held. Only
// the forced call builds again.
TEST_F(DisplayTest, UnchangedModeWithoutForceDoesNothingAndReleasesTheMutex) {
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, false, false, false, false);
    platform->SetDisplay(800, 600, false, false, false, false);
    EXPECT_EQ(CountLogged("Device identifier:"), 1);
    EXPECT_EQ(host.releases, 1);
    // The display shown is still ready: frames go on being presented.
    EXPECT_TRUE(platform->Data()->displayReady);
    EXPECT_TRUE(platform->IsDeviceReady());
    bool locked = false;
    // The mutex is probed from another thread: try_lock there succeeds only if nothing else holds
    // the lock.
    std::thread([&] {
        auto& mutex = platform->GetContext()->Mutex();
        locked = mutex.try_lock();
        if (locked) mutex.unlock();
    }).join();
    EXPECT_TRUE(locked);
    EXPECT_FALSE(platform->Data()->inSetDisplay);
    platform->SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(CountLogged("Device identifier:"), 2);
}

// A switch between a window and full screen keeps the textures as they are (nothing is read again) on the new display,
// whose device losses reach them; a forced build, the restore after a loss, makes them again.
TEST_F(DisplayTest, ASwitchKeepsTheTexturesAndAForcedBuildMakesThemAgain) {
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, false, false, false, false);
    // A render target texture made on the windowed display. Its surface is kept to check below
    // that switching modes does not replace it.
    std::shared_ptr<TTexture> texture = TTexture::CreateRenderTarget(16, 16, true);
    ASSERT_NE(texture, nullptr);
    // The reference dynamic_cast throws std::bad_cast if the texture data is of another type, so a
    // wrong type fails the test loudly.
    auto surfaceOf = [&] { return dynamic_cast<TDxTextureData&>(texture->GetTextureData()).GetSurface(); };
    std::shared_ptr<platform::video::Surface> made = surfaceOf();
    ASSERT_NE(made, nullptr);
    int releases = host.releases, restores = host.restores;
    // Window to full screen and back: each switch must keep the device ready and the same surface,
    // with no release or restore by the host.
    for (bool fullScreen : {true, false}) {
        ASSERT_TRUE(platform->SetFullscreen(fullScreen));
        EXPECT_EQ(platform->IsFullScreen(), fullScreen);
        EXPECT_TRUE(platform->IsDeviceReady());
        EXPECT_EQ(surfaceOf(), made);
    }
    EXPECT_EQ(host.releases, releases);
    EXPECT_EQ(host.restores, restores);
    // Losing the surfaces stands for a device loss. The forced build that follows must release
    // once and give the texture a fresh, unlost surface.
    platform->Data()->directDraw->LoseSurfaces();
    EXPECT_EQ(made->IsLost(), platform::video::kSurfaceLost);
    platform->SetDisplay(800, 600, false, true, false, false);
    EXPECT_EQ(host.releases, releases + 1);
    ASSERT_NE(surfaceOf(), nullptr);
    EXPECT_NE(surfaceOf(), made);
    EXPECT_EQ(surfaceOf()->IsLost(), platform::video::kOk);
}

// With antialiasing asked for and the device refusing it, the build still succeeds by creating the
// device again without it. Both options are then cleared to "0", and new_render_blend stays unset.
TEST_F(DisplayTest, ADeviceRefusingAntialiasingIsCreatedAgainWithoutIt) {
    Profile().faults.refuseAntialiasDevices = true;
    TPlatform* platform = Make();
    platform->SetOption("hint_antialias", "1");
    platform->SetOption("antialias", "1");
    EXPECT_EQ(platform->GetOption("antialias"), TString("1"));
    platform->SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(platform->Data()->displayReady);
    EXPECT_EQ(platform->GetOption("antialias"), TString("0"));
    EXPECT_EQ(platform->GetOption("hint_antialias"), TString("0"));
    EXPECT_EQ(platform->GetOption("new_render_blend"), TString(""));
}

// An adapter that refuses every device, asked for full screen while the game is active, fails the
// build and its fall-back to a window. The result is one quit, the fatal flag and a box. The next
// SetDisplay then exits the process with -1.
TEST_F(DisplayTest, TwoFailedBuildsWhileActiveEndWithFallbackFailed) {
    Profile().adapters[0].refuseCreate = true;
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, true, false, false, false);
    EXPECT_TRUE(Logged("Failed to create a DirectDraw device after trying all GUIDs"));
    EXPECT_TRUE(Logged("ERROR FALLBACK FAILED"));
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(platform->Data()->fatal);
    EXPECT_FALSE(platform->Data()->displayReady);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), "Error: Failed to initialize full screen mode. Your video card is not supported. "
                                 "Trying to run in a window.");
    // A later build ends the process.
    platform->SetDisplay(640, 480, true, true, false, false);
    EXPECT_EQ(host.exits, std::vector<int>{-1});
}

// The same refused device while the game is in the background only records the failure: dxbroken
// becomes "1" in the config, and there is no fall-back, no quit and no ready device.
TEST_F(DisplayTest, AFailedBuildInTheBackgroundOnlyMarksDirectXBroken) {
    Profile().adapters[0].refuseCreate = true;
    host.foreground = false;
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Logged("SetDisplay marking DirectX Broken: ACTIVE, BACKGROUND"));
    EXPECT_FALSE(Logged("ERROR FALLBACK FAILED"));
    EXPECT_EQ(GetConfig("dxbroken"), TString("1"));
    EXPECT_FALSE(platform->IsDeviceReady());
    EXPECT_EQ(host.quits, 0);
}

// A window that cannot be made is retried in full screen with one explanatory box. The
// fallbackRunning flag must be cleared once the retry ends.
TEST_F(DisplayTest, AFailedWindowFallsBackToFullScreen) {
    Profile().faults.refuseSurfaces = 1;  // the windowed front buffer
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, false, false, false, false);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Error: Failed to initialize windowed mode. Trying full screen."});
    EXPECT_TRUE(platform->IsFullScreen());
    EXPECT_TRUE(platform->Data()->displayReady);
    EXPECT_FALSE(platform->Data()->fallbackRunning);
}

// The depth chosen from the asked one, traced case by case. 32 is available, so 32 is used. Only 8
// and 24 exist, so 24 is used. With 8 MiB of video memory (8u << 20), 32 drops to 16. An asked 15
// becomes 16.
TEST_F(DisplayTest, FullScreenDepthFollowsTheModesAndTheVideoMemory) {
    struct Case {
        std::vector<int> depths;
        uint64_t videoMemory;
        int asked, chosen;
    };
    const Case cases[] = {
        {{8, 16, 32}, 256u << 20, 32, 32},
        {{8, 24}, 256u << 20, 32, 24},
        {{8, 16, 32}, 8u << 20, 32, 16},
        {{32, 24, 16}, 256u << 20, 15, 16},
    };
    for (const Case& c : cases) {
        platform::video::Adapter& adapter = Profile().adapters[0];
        adapter.modes.clear();
        // Every mode is 800x600 at 60 Hz, so only the depth and the video memory decide.
        for (int bits : c.depths) adapter.modes.push_back({800, 600, bits, 60});
        adapter.videoMemory = c.videoMemory;
        CDisplay display;
        ASSERT_EQ(display.CreateFullScreenDisplay(nullptr, 800, 600, c.asked, 0), platform::video::kOk);
        EXPECT_EQ(display.GetDirectDraw()->GetDisplayMode().bits, c.chosen) << c.asked;
        // Every full-screen case is expected to set the same cooperative level, which differs from
        // the kNormal level of a windowed display.
        EXPECT_EQ(display.GetDirectDraw()->CooperativeLevel(), 0x11u);
        EXPECT_EQ(display.GetBackBuffer()->Width(), 800);
    }
}

// A desktop that reports only its own size (a virtual X server, a single-mode monitor) still shows the game
// full screen at its own size, at the first try and without a message.
TEST_F(DisplayTest, FullScreenOnADesktopReportingOnlyItsOwnSizeOpensAtTheFirstTry) {
    // The adapter lists only its own 1024x768 mode. An 800x600 full-screen request must still
    // succeed at the first try, at 32 bits per pixel, with one release and no box.
    Profile().adapters[0].modes = platform::video::DesktopModes(1024, 768, 60, {{1024, 768, 32, 60}});
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, true, false, false, false);
    EXPECT_TRUE(platform->IsFullScreen());
    EXPECT_TRUE(platform->Data()->displayReady);
    EXPECT_TRUE(Logged("Created screen at 32 bpp."));
    EXPECT_FALSE(Logged("Failed to create screen"));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.releases, 1);
}

TEST_F(DisplayTest, FullScreenTriesTheNextAdapterBeforeGivingUp) {
    // A copy of the first adapter becomes the second, so only refuseModes tells the two apart. The
    // first fails the mode, the second opens it, and no box is shown.
    platform::video::Adapter second = Profile().adapters[0];
    Profile().adapters[0].refuseModes = true;
    Profile().adapters.push_back(second);
    CDisplay display;
    EXPECT_EQ(display.CreateFullScreenDisplay(nullptr, 800, 600, 32, 0), platform::video::kOk);
    EXPECT_TRUE(Logged("Failed to create screen at 32 bpp."));
    EXPECT_TRUE(Logged("Created screen at 32 bpp."));
    EXPECT_TRUE(host.boxes.empty());

    // With both adapters unusable, creation fails with kFail and one box. rfind at position 0
    // checks that the message starts the text.
    Profile().adapters[1].refuseCreate = true;
    CDisplay none;
    EXPECT_EQ(none.CreateFullScreenDisplay(nullptr, 800, 600, 32, 0), platform::video::kFail);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].rfind("Error: Sorry, but this product isn't compatible with your display.", 0), 0u);
}

TEST_F(DisplayTest, AnAlphaFrontBufferIsAskedAgainWithoutAlpha) {
    // The first front buffer asked with an alpha channel is refused. Creation must still succeed
    // by asking again without alpha, and it logs the refusal.
    Profile().faults.refuseAlphaFrontBuffers = 1;
    CDisplay display;
    EXPECT_EQ(display.CreateFullScreenDisplay(nullptr, 800, 600, 32, kDisplayFrontAlpha), platform::video::kOk);
    EXPECT_TRUE(Logged("FAILED to create front buffer with DDSCAPS2_ENABLEALPHACHANNEL"));
}

// Each adapter description sets whether brokenindexedverts is written as "1". A maximum texture
// height below 1024 makes Create fail with its log line and leaves no device.
TEST_F(DisplayTest, ContextChecksTheDeviceAndMarksKnownChips) {
    struct Case {
        const char* description;
        int maxTextureHeight;
        bool created;
        const char* brokenIndexedVerts;
    };
    const Case cases[] = {
        {"Intel(R) 82845G Graphics", 2048, true, "1"},
        {"Intel 82810E", 2048, true, "1"},
        {"Intel(R) G 965 Express", 2048, true, "1"},
        {"Intel(R) HD Graphics", 2048, true, ""},
        {"Alembria software display", 512, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Config and log are cleared on each pass so that a flag or line from an earlier chip
        // cannot satisfy the next case.
        ClearConfig();
        LogInit(folder.c_str());
        platform::video::Adapter& adapter = Profile().adapters[0];
        adapter.identifier.description = c.description;
        adapter.devices[0].maxTextureHeight = c.maxTextureHeight;
        TDXContext context;
        EXPECT_EQ(context.Create(nullptr, false, 640, 480, 32, kContextDefault), c.created);
        EXPECT_EQ(GetConfig("brokenindexedverts"), TString(c.brokenIndexedVerts));
        EXPECT_EQ(Logged("TDXContext::Create - context does not support 1024x1024 textures! Failing!"), !c.created);
        EXPECT_EQ(context.GetDevice() != nullptr, c.created);
    }
}

TEST_F(DisplayTest, ContextRefusesSoftwareOnlyDevices) {
    // Device caps of zero leave no hardware renderer, so Create fails.
    Profile().adapters[0].devices[0].deviceCaps = 0;
    TDXContext context;
    EXPECT_FALSE(context.Create(nullptr, false, 640, 480, 32, kContextDefault));
    EXPECT_TRUE(Logged("TDXContext::Create failed! Could not find a hardware renderer."));
}

// Each byte becomes two upper-case hex digits in order, for example 0x0A → "0A" and 0x7c → "7C". A
// length of zero gives the empty string.
TEST(HexDumpTest, TwoUpperCaseDigitsPerByte) {
    const uint8_t bytes[] = {0x0A, 0xFF, 0x00, 0x7c};
    EXPECT_EQ(HexDump(bytes, 0), "");
    EXPECT_EQ(HexDump(bytes, 1), "0A");
    EXPECT_EQ(HexDump(bytes, 4), "0AFF007C");
}

}  // namespace

namespace {

// Windowed, the offset is where the client area stands on the screen now, even after the window moved; full
// screen covers the screen from its origin.
TEST_F(DisplayTest, TheDisplayOffsetFollowsTheWindowAndIsTheOriginInFullScreen) {
    // Set before the build, then moved after it: the second check proves the offset is read from
    // the window each time and not kept from the build.
    host.window.left = 120;
    host.window.top = 45;
    TPlatform* platform = Make();
    platform->SetDisplay(800, 600, false, false, false, false);
    ASSERT_TRUE(platform->Data()->displayReady);
    EXPECT_EQ(platform->GetDisplayOffset(), (TPoint{120, 45}));
    host.window.left = 300;
    host.window.top = 7;
    EXPECT_EQ(platform->GetDisplayOffset(), (TPoint{300, 7}));

    platform->SetDisplay(800, 600, true, false, false, false);
    ASSERT_TRUE(platform->IsFullScreen());
    EXPECT_EQ(platform->GetDisplayOffset(), (TPoint{0, 0}));
}

TEST_F(DisplayTest, AnEmbeddedWindowKeepsItsSize) {
    // The embedded display leaves the host's 320-pixel client alone. A display that owns the
    // window resizes it to the requested 640 and uses the normal cooperative level.
    host.window.SetClientSize(320, 200);
    CDisplay embedded;
    ASSERT_EQ(embedded.CreateWindowedDisplay(&host.window, 640, 480, kDisplayEmbedded), platform::video::kOk);
    EXPECT_EQ(host.window.width, 320);
    CDisplay own;
    ASSERT_EQ(own.CreateWindowedDisplay(&host.window, 640, 480, 0), platform::video::kOk);
    EXPECT_EQ(host.window.width, 640);
    EXPECT_EQ(own.GetBackBuffer()->Width(), 640);
    EXPECT_EQ(own.GetDirectDraw()->CooperativeLevel(), platform::video::cooperative::kNormal);
}

// Switching to a 32x16 target makes modeRect follow the target's size. Switching back restores
// 64x48 and a viewport 64 wide.
TEST_F(DisplayTest, SwitchingTheRenderTargetFollowsItsSize) {
    TPlatform* platform = Make();
    platform->SetDisplay(64, 48, false, false, false, false);
    TPlatformData* d = platform->Data();
    auto target = std::make_shared<platform::video::Surface>(
        32, 16, platform::video::kA8R8G8B8, platform::video::caps::kTexture | platform::video::caps::k3DDevice);
    EXPECT_TRUE(d->SwitchRenderTarget(d->screenTarget, target));
    EXPECT_EQ(d->modeRect, TRect(0, 0, 32, 16));
    EXPECT_EQ(d->device->GetRenderTarget(), target);
    EXPECT_TRUE(d->SwitchRenderTarget(target, d->screenTarget));
    EXPECT_EQ(d->modeRect, TRect(0, 0, 64, 48));
    EXPECT_EQ(d->device->GetViewport().width, 64);
}

}  // namespace

namespace {

// The caller must pass a texture whose data is a TDxTextureData with a surface. Otherwise the cast
// throws or the surface is null.
platform::video::PixelFormat SurfaceFormat(const std::shared_ptr<TTexture>& texture) {
    return dynamic_cast<TDxTextureData&>(texture->GetTextureData()).GetSurface()->Format();
}

// The low-memory flag gives a 16-bit screen. The viewport of 10,10,100,100 does not fit the 16x16
// target, so the bad viewport line is expected when the device switches to it.
TEST_F(DisplayTest, ANewAlphaRenderTargetIsTriedOnTheDevice) {
    TPlatform* platform = Make();
    platform->Data()->lowMemoryVideo = true;
    platform->SetDisplay(640, 480, true, false, false, false);
    TPlatformData* d = platform->Data();
    ASSERT_EQ(d->screenTarget->Format().bits, 16);
    platform->SetViewport(10, 10, 100, 100);

    // A device that cannot draw into 16-bit targets with alpha: found when the first one is made.
    d->device->RefuseAlphaTargetsOfDepth(16);
    std::shared_ptr<TTexture> first = TTexture::CreateRenderTarget(16, 16, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SurfaceFormat(first), platform::video::kA4R4G4B4);
    EXPECT_TRUE(Logged("Bad viewport in switching render target!"));
    EXPECT_TRUE(Logged("Failed to SetRenderTarget with bit depth 16"));
    EXPECT_TRUE(d->directXBroken);
    // The device is back on the screen with the caller's viewport.
    EXPECT_EQ(d->device->GetRenderTarget(), d->screenTarget);
    EXPECT_EQ(d->modeRect, TRect(0, 0, 640, 480));
    EXPECT_EQ(d->viewport, TRect(10, 10, 100, 100));
    EXPECT_EQ(SurfaceFormat(TTexture::CreateRenderTarget(16, 16, true)), platform::video::kA8R8G8B8);
    EXPECT_EQ(SurfaceFormat(TTexture::CreateRenderTarget(16, 16, false)), platform::video::kR5G6B5);
}

// A refused 32-bit alpha target is logged once over two creations. It does not mark DirectX broken
// and leaves the 64-wide viewport in place.
TEST_F(DisplayTest, ARefusedThirtyTwoBitRenderTargetIsReportedOnce) {
    TPlatform* platform = Make();
    platform->SetDisplay(64, 48, false, false, false, false);
    platform->Data()->device->RefuseAlphaTargetsOfDepth(32);
    ASSERT_NE(TTexture::CreateRenderTarget(8, 8, true), nullptr);
    ASSERT_NE(TTexture::CreateRenderTarget(8, 8, true), nullptr);
    EXPECT_EQ(CountLogged("Failed to SetRenderTarget with alpha bit depth 32"), 1);
    EXPECT_FALSE(platform->Data()->directXBroken);
    EXPECT_EQ(platform->Data()->device->GetViewport().width, 64);
}

}  // namespace

namespace {

// The last SetDisplay argument asks for embedding in the host window. When that cannot be done, a
// top-level window opens instead and the choice is logged.
TEST_F(DisplayTest, AnEmbeddedDisplayOpensAsATopLevelWindow) {
    host.parent = true;
    TPlatform* platform = Make();
    platform->SetDisplay(64, 48, false, false, false, true);
    EXPECT_TRUE(platform->Data()->displayReady);
    EXPECT_TRUE(Logged("SetDisplay: embedding in the host window is not available; using a top-level window"));
}

TEST_F(DisplayTest, AMipmappedTextureThatComesOutAt16BitsSwitchesTexturesTo16Bits) {
    // The device offers only 16-bit texture formats, while the screen is 32 bits.
    Profile().adapters[0].devices[0].textureFormats = {platform::video::kA4R4G4B4, platform::video::kR5G6B5};
    TPlatform* platform = Make();
    platform->SetDisplay(64, 48, false, false, false, false);
    ASSERT_EQ(platform->Data()->screenTarget->Format().bits, 32);
    TDxTextureData mipmapped;
    mipmapped.flags = kTextureMipmap;
    // The mipmapped texture comes out 16-bit, which logs the switch. The plain texture made
    // afterwards is 16-bit too, which shows the switch holds for later textures.
    ASSERT_TRUE(mipmapped.Create(16, 16, true));
    EXPECT_EQ(mipmapped.GetSurface()->Format(), platform::video::kR5G6B5);
    EXPECT_TRUE(Logged("Created a 16 bit texture when requesting 32 bits. Switching to 16 bit mode"));
    TDxTextureData plain;
    ASSERT_TRUE(plain.Create(16, 16, true));
    EXPECT_EQ(plain.GetSurface()->Format(), platform::video::kR5G6B5);
}

}  // namespace
