// The display inside the running application: the application creates it through the installed factory,
// the game sets the mode, draws frames, and the present thread brings them to the (headless) window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/base/config.h"
#include "engine/core/app/display_service.h"
#include "engine/core/base/log.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/render_display.h"
#include "engine/graphics/renderer.h"
#include "platform/backend/backend.h"

namespace fs = std::filesystem;

namespace {

struct Seen {
    bool ready = false;
    int framesShown = 0;
    uint32_t shownPixel = 0;
    float offset = 0;
} seen;

int DrawingGameMain(TApplication* application, const TString&) {
    // The cast holds only because the test picks the headless backends before the application is
    // started.
    auto* window = static_cast<platform::HeadlessWindow*>(application->Data()->window.get());
    // The desktop has not handed the new window the focus yet: the display is set up all the same.
    window->focused = false;
    // The mode is set while the window lacks focus, and readiness is read straight after, so a
    // display that waited for focus would fail the check on ready.
    application->SetDisplayMode(800, 600, 0);
    seen.ready = application->IsDisplayReady();
    window->focused = true;
    seen.offset = TPlatform::Instance() ? TPlatform::Instance()->Data()->texelOffset : 0;
    TRenderer* renderer = TRenderer::Get();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // BeginDraw may refuse a frame, so the loop retries every 20 ms until the present thread has
    // shown at least one frame, giving up after 30 seconds.
    while (window->framesPresented == 0 && std::chrono::steady_clock::now() < deadline) {
        if (renderer->BeginDraw(1)) {
            // Half intensity on each channel is read back as 0x7F, so the opaque grey becomes
            // 0xFF7F7F7F at the front surface.
            const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
            renderer->FillRect(TRect(0, 0, 800, 600), grey);
            renderer->DrawStats();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seen.framesShown = window->framesPresented;
    // The pixel at the centre of the 800 x 600 fill is read from the front surface, the one the
    // present thread writes.
    seen.shownPixel = TPlatform::Instance()->GetContext()->GetFrontSurface()->Pixel(400, 300);
    return 0;
}

TEST(DisplayApplicationTest, TheGameShowsAClearedFrameThroughThePresentThread) {
    // The process id in the folder name keeps runs apart, and removing it first clears anything a
    // stale run left.
    fs::path root = fs::temp_directory_path() / ("alembria-display-app-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "run");
    platform::UseBackends(platform::Backends::Headless);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    fs::path previous = fs::current_path();
    ClearConfig();
    SetConfig("gamename", "DisplayApplicationTest");
    // Results are reset before the run, since the game writes them and they are checked only after
    // ApplicationMain returns.
    seen = Seen();

    InstallDisplay();
    EXPECT_EQ(ApplicationMain("", DrawingGameMain), 0);
    // Factory, host and backends are reset after the run so that later tests in the process start
    // without this display.
    SetDisplayFactory(nullptr);
    SetDisplayHost(nullptr);
    platform::UseBackends(platform::Backends::Real);

    EXPECT_TRUE(seen.ready);
    EXPECT_FLOAT_EQ(seen.offset, -0.5f);
    EXPECT_GE(seen.framesShown, 1);
    EXPECT_EQ(seen.shownPixel, 0xFF7F7F7Fu);
    fs::current_path(previous);
    LogInit(nullptr);
    fs::remove_all(root);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    ClearConfig();
}

}  // namespace
