// The main window's services: runtime settings, links, clipboard, cursor, display forwarding and
// the present thread.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/files/file.h"
#include "engine/core/base/config.h"
#include "engine/core/app/display_service.h"
#include "engine/core/base/log.h"
#include "engine/core/app/window_system_service.h"
#include "platform/backend/backend.h"

namespace fs = std::filesystem;

namespace {

// What the application asked of the recording display, kept at namespace scope because the
// application owns the display itself; SetUp resets it for each test.
struct DisplayLog {
    bool vsync = false;
    // Set when PresentPass runs while displayAlive is false, that is when the present thread still
    // calls a display already destroyed; the present-thread test expects it to stay false.
    bool presentedAfterDestruction = false;
    int modeWidth = 0;
    bool fullScreen = false;
    std::string cursorPicture;  // the file the cursor picture was last loaded from
    int mouseImages = 0;
} displayLog;

// Atomic because the present thread counts while the test thread reads; tests wait on it to see
// that passes happen, or that they stop.
std::atomic<int> presentPasses{0};
std::atomic<bool> presentCopies{true};  // what each present pass answers: copied or not
// True from the recording display's construction to its destruction, so PresentPass can tell it
// was called too late.
std::atomic<bool> displayAlive{false};

// A display that draws nothing: each override writes what it was asked into displayLog or the
// present counters, for the tests to compare.
class RecordingDisplay : public IDisplay {
public:
    RecordingDisplay() { displayAlive = true; }
    ~RecordingDisplay() override { displayAlive = false; }
    void SetVSync(bool on) override { displayLog.vsync = on; }
    bool IsPresentEnabled() const override { return true; }
    // Counts the pass and answers presentCopies; a true answer reports a copied frame, which is
    // what must wake the main thread.
    bool PresentPass() override {
        if (!displayAlive) displayLog.presentedAfterDestruction = true;
        ++presentPasses;
        return presentCopies;
    }
    bool SetDisplayMode(int width, int height, int flags) override {
        displayLog.modeWidth = width;
        return true;
    }
    void SetMouseImage(const std::shared_ptr<TTexture>&, int, int, bool) override { ++displayLog.mouseImages; }
    // Keeps the path and returns no texture, so the cursor test checks the file name alone.
    std::shared_ptr<TTexture> LoadCursorPicture(const TString& file) override {
        displayLog.cursorPicture = file.CStr();
        return nullptr;
    }
    bool IsFullScreen() const override { return displayLog.fullScreen; }
    bool SetFullScreen(bool on) override {
        displayLog.fullScreen = on;
        return true;
    }
};

// Given to SetDisplayFactory so every display the application creates is a RecordingDisplay.
std::unique_ptr<IDisplay> MakeRecordingDisplay() { return std::make_unique<RecordingDisplay>(); }

// Read by the present thread through IsPresentHeld; while it is true the thread must make no
// passes.
std::atomic<bool> presentHeld{false};
// Counts root screens made; HasRootScreen answers from it, so a second display mode finds one and
// must not make another.
int rootScreens = 0;

class HoldingWindowSystem : public IWindowSystem {
public:
    bool IsPresentHeld() const override { return presentHeld; }
    bool HasRootScreen() const override { return rootScreens > 0; }
    void CreateRootScreen(int width, int height) override { ++rootScreens; }
};

std::unique_ptr<IWindowSystem> MakeHoldingWindowSystem() { return std::make_unique<HoldingWindowSystem>(); }

// Polls every 10 ms up to 3000 times, about thirty seconds, and answers the condition's last
// value, false when time ran out, for the caller's EXPECT to report.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

class MainWindowTest : public testing::Test {
protected:
    // The globals outlive each test, so they are reset here before the factories are set; the
    // folder is named by process id so separate test processes do not share it.
    void SetUp() override {
        previousFolder_ = fs::current_path();
        platform::UseBackends(platform::Backends::Headless);  // even from a desktop shell
        folder_ = fs::temp_directory_path() / ("alembria-window-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        displayLog = DisplayLog();
        presentPasses = 0;
        presentCopies = true;
        presentHeld = false;
        rootScreens = 0;
        SetDisplayFactory(MakeRecordingDisplay);
        SetWindowSystemFactory(MakeHoldingWindowSystem);
        ClearConfig();
    }
    // The application goes first so its present thread and display end while the recording
    // factories and the folder still exist.
    void TearDown() override {
        application_.reset();
        platform::UseBackends(platform::Backends::Real);
        SetDisplayFactory(nullptr);
        SetWindowSystemFactory(nullptr);
        fs::current_path(previousFolder_);
        fs::remove_all(folder_);
        ClearConfig();
    }

    // The window must be the headless one, since SetUp chose the headless backends; any other
    // window makes the cast give null and the check fail.
    void Start(const std::string& commandLine = "") {
        application_ = std::make_unique<TApplication>(new TApplicationData(commandLine.c_str()));
        ASSERT_TRUE(application_->CreateMainWindow());
        application_->CreateDisplay();
        window_ = dynamic_cast<platform::HeadlessWindow*>(application_->Data()->window.get());
        ASSERT_NE(window_, nullptr);
    }

    // A program that writes its arguments, one a line, to args.txt in the test folder.
    fs::path WriteRecorder(const char* name) {
        // The script writes to args.tmp and renames it, so args.txt appears only once complete and
        // RecordedArguments never reads half a file.
        fs::path script = folder_ / name;
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                     (folder_ / "args.tmp").string() + "\"\nmv \"" + (folder_ / "args.tmp").string() +
                                     "\" \"" + (folder_ / "args.txt").string() + "\"\n";
        // owner_all includes the execute permission the shell needs to run the script.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    // Waits for args.txt, up to about thirty seconds, then reads it whole; each argument the
    // recorder got is one line.
    std::string RecordedArguments() {
        fs::path out = folder_ / "args.txt";
        WaitFor([&] { return fs::exists(out); });
        std::ifstream file(out);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<TApplication> application_;
    platform::HeadlessWindow* window_ = nullptr;
    fs::path previousFolder_, folder_;
};

// The rows run on one application in order and each checks the state so far, so settings carry
// over: after "viewportscale" the scale stays 1.5, and "memorymax=lots" sets the ceiling to 0,
// which the unrelated key leaves as it is.
TEST_F(MainWindowTest, RuntimeSettings) {
    Start();
    struct Case {
        const char* key;
        const char* value;
        bool vsync;
        float scale;
        int ceiling;
    } cases[] = {
        {"vsync", "1", true, 1.0f, 100000000},
        {"vsync", "0", false, 1.0f, 100000000},
        {"viewportscale", "1.5", false, 1.5f, 100000000},
        {"memorymax", "2048", false, 1.5f, 2048},
        {"memorymax", "lots", false, 1.5f, 0},
        {"unrelated", "1", false, 1.5f, 0},
    };
    for (const Case& c : cases) {
        SetConfig(c.key, c.value);
        EXPECT_EQ(displayLog.vsync, c.vsync) << c.key << "=" << c.value;
        EXPECT_EQ(application_->Data()->viewportScaleX, c.scale) << c.key << "=" << c.value;
        EXPECT_EQ(LogMemoryCeiling(), c.ceiling) << c.key << "=" << c.value;
    }
    // Setting a mode puts the scale set above back to 1 and makes the first root screen.
    application_->SetDisplayMode(800, 600, 0);
    EXPECT_EQ(application_->Data()->viewportScaleX, 1.0f);  // a new mode starts unscaled
    EXPECT_EQ(displayLog.modeWidth, 800);
    EXPECT_EQ(rootScreens, 1);
    // HoldingWindowSystem now reports a root screen, so the count stays 1.
    application_->SetDisplayMode(1024, 768, 0);
    EXPECT_EQ(rootScreens, 1);
}

TEST_F(MainWindowTest, WindowSettingsAndTitle) {
    SetConfig("utf8mode", "1");
    Start();
    EXPECT_STREQ(GetConfig("hwnd").CStr(), "1");
    application_->SetWindowTitle("Grüße €");
    EXPECT_EQ(window_->title, "Grüße €");
    application_.reset();

    SetConfig("utf8mode", "0");
    Start();
    // The literal is split because "\xDFe" would read the e as one more hex digit of the escape;
    // in 8-bit mode the bytes FC and DF come back as the UTF-8 text shown.
    application_->SetWindowTitle("Gr\xFC\xDF" "e");  // 8-bit text
    EXPECT_EQ(window_->title, "Grüße");
}

TEST_F(MainWindowTest, ClipboardCarriesUtf8Unchanged) {
    Start();
    EXPECT_TRUE(application_->StringToClipboard("Grüße € 😀"));
    EXPECT_STREQ(application_->GetClipboardText().CStr(), "Grüße € 😀");
    // Written straight into the headless window, as another program's copy would be.
    window_->clipboard = "from elsewhere ñ";
    EXPECT_STREQ(application_->GetClipboardText().CStr(), "from elsewhere ñ");
}

TEST_F(MainWindowTest, LinksOpenWithTheSystemHandlerOrTheHostProgram) {
    // Spaces, $(x), & and ; must reach the handler as one unchanged argument: RecordedArguments
    // must show exactly the URL and one newline.
    const std::string url = "https://example.org/a b?c=1&d=$(x);e";
    WriteRecorder("xdg-open");
    std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test folder goes first on PATH, so the recorder named xdg-open is the one found.
    setenv("PATH", (folder_.string() + ":" + previousPath).c_str(), 1);
    Start();
    application_->ExecuteLink(url.c_str());
    EXPECT_EQ(RecordedArguments(), url + "\n");
    setenv("PATH", previousPath.c_str(), 1);
    application_.reset();

    // Removed so the next RecordedArguments waits for the host program's own file.
    fs::remove(folder_ / "args.txt");
    fs::path host = WriteRecorder("host browser");
    // The host path has a space, so it is quoted in the command line; with hosted set, the link
    // must go to that program.
    Start("-wnd=12 \"-host=" + host.string() + "\"");
    application_->Data()->hosted = true;
    application_->ExecuteLink(url.c_str());
    EXPECT_EQ(RecordedArguments(), url + "\n");
}

TEST_F(MainWindowTest, FullScreenGoesToTheDisplayOrTheHost) {
    Start();
    EXPECT_TRUE(application_->SetFullScreen(true));
    EXPECT_TRUE(displayLog.fullScreen);
    EXPECT_TRUE(application_->IsFullScreen());
    application_.reset();

    displayLog.fullScreen = false;
    // With -pq=portal and portalHosted set, full screen is granted and reported while the display
    // itself is not switched.
    Start("-pq=portal");
    application_->Data()->portalHosted = true;
    EXPECT_TRUE(application_->SetFullScreen(true));
    EXPECT_TRUE(application_->IsFullScreen());
    EXPECT_FALSE(displayLog.fullScreen);  // the display stays windowed
}

TEST_F(MainWindowTest, GuidsAreFreshAndWellFormed) {
    Start();
    TString first = application_->NewGuidString();
    TString second = application_->NewGuidString();
    // 38 characters: 32 hex digits, four dashes and two braces.
    ASSERT_EQ(first.Length(), 38u);
    EXPECT_EQ(first.CharAt(0), '{');
    EXPECT_EQ(first.CharAt(37), '}');
    for (int dash : {9, 14, 19, 24}) EXPECT_EQ(first.CharAt(dash), '-');
    // Position 15 is the first digit of the third group, the version digit.
    EXPECT_EQ(first.CharAt(15), '4');  // a random GUID
    EXPECT_NE(first, second);
}

TEST_F(MainWindowTest, TheSystemCursorPictureIsWrittenOnFirstNeedAndNeverOverwritten) {
    Start();
    SetUserDataFolder(folder_.c_str());
    application_->SetCursor(nullptr, 0, 0, false);  // the drawn cursor: nothing to show yet
    EXPECT_EQ(displayLog.mouseImages, 0);
    application_->UseSystemCursor(true);
    // With the system cursor chosen, this SetCursor writes the picture file and loads it as one
    // mouse image.
    application_->SetCursor(nullptr, 0, 0, false);
    EXPECT_EQ(displayLog.mouseImages, 1);
    EXPECT_EQ(displayLog.cursorPicture, "user:__systemcursor__.png");
    fs::path written = ResolvePath("user:__systemcursor__.png", true).CStr();
    ASSERT_FALSE(written.empty());
    std::ifstream file(written, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // The eight-byte PNG signature.
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");

    // Overwritten as a player would; WriteSystemCursorFile must then leave the file as it is.
    std::ofstream(written, std::ios::binary) << "the player's own cursor";
    application_->WriteSystemCursorFile();
    std::ifstream again(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "the player's own cursor");
    SetUserDataFolder("");
}

TEST_F(MainWindowTest, PresentThreadRunsUntilTheDisplayGoes) {
    Start();
    EXPECT_TRUE(WaitFor([] { return presentPasses > 0; }));
    presentHeld = true;
    // The wait lets a pass already running finish before the count is sampled; the next 60 ms must
    // add none.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    int held = presentPasses;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(presentPasses, held);  // nothing is presented while the window system holds it
    presentHeld = false;
    EXPECT_TRUE(WaitFor([&] { return presentPasses > held; }));
    // Destroying the application must stop the thread before the display goes, so no pass sees
    // displayAlive false.
    application_.reset();
    EXPECT_FALSE(displayAlive);
    EXPECT_FALSE(displayLog.presentedAfterDestruction);
}

// The main thread shows what the present thread copied: it is woken for that, and only for that.
TEST_F(MainWindowTest, PresentThreadWakesTheMainThreadAfterACopy) {
    // Set before Start so no pass ever copies; two passes show the thread ran without waking
    // anyone.
    presentCopies = false;
    Start();
    EXPECT_TRUE(WaitFor([] { return presentPasses > 1; }));
    EXPECT_EQ(window_->wakes, 0);
    presentCopies = true;
    EXPECT_TRUE(WaitFor([&] { return window_->wakes > 0; }));
}

// With nothing to copy the present thread sleeps; each finished frame wakes it to copy at once, however long
// its sleep (after a display rebuild the game's next frames would otherwise wait for the sleep's end).
TEST_F(MainWindowTest, AFinishedFrameWakesTheIdlePresentThread) {
    presentCopies = false;
    HoldingWindowSystem windows;
    RecordingDisplay display;
    // With an hour's idle sleep only FrameFinished can bring a pass within WaitFor's thirty
    // seconds; windows and display are declared first so they are destroyed after the thread.
    TPresentThread thread(&windows, std::chrono::hours(1));
    thread.SetDisplay(&display, nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
        thread.FrameFinished();
        // The passes counted so far must reach the frame number: one pass for each finished frame.
        EXPECT_TRUE(WaitFor([&] { return presentPasses >= frame; })) << "frame " << frame;
    }
}

}  // namespace
