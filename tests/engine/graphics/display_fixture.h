// A display handler on a hardware profile the test controls, with a host that records message boxes, exits
// and quits instead of acting on them, and the log kept in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/files/asset.h"
#include "engine/core/base/config.h"
#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/device_display.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/renderer.h"
#include "platform/window/window.h"

// The headless window, handing each frame it receives to the test's check when one is set, and keeping the part
// each said changed.
class CheckedWindow : public platform::HeadlessWindow {
public:
    // The base class is called first so framesPresented counts the frame, then the changed part is
    // recorded (nullopt when the whole frame is meant), and only then does the optional check see
    // the pixels.
    void PresentFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                      const platform::Box* changed) override {
        HeadlessWindow::PresentFrame(pixels, width, height, pitchBytes, changed);
        changedParts.push_back(changed ? std::optional<platform::Box>(*changed) : std::nullopt);
        if (check) check(pixels, width, height, pitchBytes);
    }

    std::function<void(const uint32_t* pixels, int width, int height, int pitchBytes)> check;
    std::vector<std::optional<platform::Box>> changedParts;  // none: the whole frame to be compared
};

// Answers the display's questions from public fields a test sets, and counts or stores message
// boxes, exits, quits, sleeps and finished frames instead of acting on them.
class RecordingHost : public TDisplayHost {
public:
    bool IsActive() override { return active; }
    bool IsForeground() override { return foreground; }
    bool HasFocus() override { return focus; }
    bool IsHosted() override { return hosted; }
    bool HasParentWindow() override { return parent; }
    platform::Window* Window() override { return &window; }
    bool AssetsAlive() override { return true; }
    // Release and restore are counted and then handed on to the host's own asset manager, which
    // SetUp installs as the global one.
    void ReleaseAssets() override {
        ++releases;
        assets.ReleaseAll();
    }
    void RestoreAssets() override {
        ++restores;
        assets.RestoreAll();
    }
    bool WindowManagerExists() override { return true; }
    float ViewScale() override { return viewScale; }
    void SetViewScale(float scale) override { viewScale = scale; }
    void MessageBox(const char* caption, const char* text) override { boxes.push_back(std::string(caption) + ": " + text); }
    void Exit(int code) override { exits.push_back(code); }
    void PostQuit() override { ++quits; }
    void FrameFinished() override { ++framesFinished; }
    // Nothing sleeps: the milliseconds asked for are added up so a test can check, for example,
    // that a blocked restore waited 50.
    void Sleep(uint32_t ms) override { slept += ms; }
    // The clock moves only when a test adds to now, which starts at 100000, so throttling by time
    // is deterministic.
    uint32_t Now() override { return now; }

    bool active = true, foreground = true, focus = true, hosted = false, parent = false;
    float viewScale = 1.0f;
    CheckedWindow window;
    TAssetManager assets;
    int releases = 0, restores = 0, quits = 0, framesFinished = 0;
    uint32_t slept = 0, now = 100000;
    std::vector<std::string> boxes;
    std::vector<int> exits;
};

class DisplayTest : public testing::Test {
protected:
    // The log and common data folder move into the per-test folder before the config is cleared,
    // and the 1280 x 1024 profile is active before the window is created and the host installed.
    void SetUp() override {
        // A parameterised test's name holds a '/': the folder is one level whatever the name.
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        folder = std::filesystem::temp_directory_path() / ("alembria-display-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        LogInit(folder.c_str());
        SetCommonDataFolder(folder.c_str());
        ClearConfig();
        platform::video::SetActiveProfile(platform::video::HardwareProfile::Standard(1280, 1024));
        host.window.Create(platform::WindowOptions());
        SetDisplayHost(&host);
        SetAssetManager(&host.assets);
    }

    // The graphics state is reset while the asset manager is still installed, and the log is
    // closed before its folder is removed.
    void TearDown() override {
        ResetGraphicsState();
        SetAssetManager(nullptr);
        platform::video::SetActiveProfile(platform::video::HardwareProfile::Standard());
        LogInit(nullptr);
        SetCommonDataFolder("");
        std::filesystem::remove_all(folder);
    }

    // Each call builds through TPlatform::Create; tests that build again call TPlatform::Destroy
    // in between.
    TPlatform* Make() { return TPlatform::Create(); }

    // The whole log file is read again on every call, so checks see lines written up to that
    // moment.
    std::string Log() const {
        std::ifstream in(folder / "logfile.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }
    int CountLogged(const std::string& line) const {
        std::string text = Log();
        int n = 0;
        // The search resumes one character past each hit, so overlapping matches count: "aa" in
        // "aaa" gives 2.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

    platform::video::HardwareProfile& Profile() { return platform::video::ActiveProfile(); }

    std::filesystem::path folder;
    RecordingHost host;
};

// A 64 x 48 windowed display, ready to draw, with the whole screen as the clip rectangle.
class ScreenTest : public DisplayTest {
protected:
    // The ASSERT ends SetUp early if the 64 x 48 windowed display is not ready, and the clip
    // rectangle is the mode rectangle, the whole screen.
    void SetUp() override {
        DisplayTest::SetUp();
        platform = Make();
        platform->SetDisplay(64, 48, false, false, false, false);
        ASSERT_TRUE(platform->Data()->displayReady);
        renderer = TRenderer::Get();
        renderer->PushClipRect(platform->Data()->modeRect);
    }

    TPlatform* platform = nullptr;
    TRenderer* renderer = nullptr;
};
