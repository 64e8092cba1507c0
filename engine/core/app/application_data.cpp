/*
 * Builds the application's private state and runs the present thread that copies finished frames
 * to the screen. The TApplicationData constructor creates the window system, asset manager and
 * string table, records the program and start folders, makes the program folder current and points
 * every data folder there until start-up sets them. The present thread is created last and reads
 * its display and window through atomics, which SetDisplay fills later. LockDataFolder guards the
 * user data folder for the whole run, and the destructor stops the present thread before the
 * display goes.
 */
#include "engine/core/app/application_data.h"

#include <chrono>

#include "engine/core/files/asset.h"
#include "engine/core/app/build_version.h"
#include "engine/core/base/config.h"
#include "engine/core/base/crandom.h"
#include "engine/core/app/display_service.h"
#include "engine/core/app/sound_service.h"
#include "engine/core/files/stringtable.h"
#include "engine/core/app/window_system_service.h"
#include "platform/clock/clock.h"
#include "platform/folders/folders.h"

namespace {

// After a pass that copied something the thread waits at most this long rather than the idle
// sleep, so a run of frames keeps being copied.
constexpr std::chrono::milliseconds kCopiedSleep{16};

// Screen size before any window exists (the display reads the real one).
constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;

}  // namespace

// thread_ is the class's last member, so it is built (and Loop starts) only after every field it
// reads has been initialised.
TPresentThread::TPresentThread(const IWindowSystem* windowSystem, std::chrono::milliseconds idleSleep)
    : windowSystem_(windowSystem), idleSleep_(idleSleep), thread_([this] { Loop(); }) {}

TPresentThread::~TPresentThread() {
    Stop();
}

// Loop reads each pointer once per pass, so a change takes effect at the next pass; no wake is
// sent.
void TPresentThread::SetDisplay(IDisplay* display, platform::Window* window) {
    display_ = display;
    window_ = window;
}

void TPresentThread::FrameFinished() {
    {
        std::lock_guard guard(lock_);
        frameFinished_ = true;
    }
    // Notified after the lock is released, so the woken thread does not block at once on lock_.
    wake_.notify_all();
}

void TPresentThread::Stop() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    // A second Stop, such as the destructor's after an explicit one, finds the thread no longer
    // joinable and returns.
    if (thread_.joinable()) thread_.join();
}

void TPresentThread::Loop() {
    std::unique_lock guard(lock_);
    while (!stop_) {
        // Cleared before the pass: a FrameFinished that arrives during the copy sets it again, so
        // the wait below returns at once and that frame is copied without sleeping.
        frameFinished_ = false;
        // The copy runs without the lock, so FrameFinished and Stop never wait on PresentPass.
        guard.unlock();
        IDisplay* display = display_;
        // PresentPass runs only when a display exists, is enabled and the window system holds no
        // present.
        bool copied = display && display->IsPresentEnabled() && !windowSystem_->IsPresentHeld() &&
                      display->PresentPass();
        platform::Window* window = window_;
        // The main thread is woken only after a copy, to show what was copied.
        if (copied && window) window->Wake();
        guard.lock();
        // Real time, not the application clock: tests that hold the clock still must not spin here.
        wake_.wait_for(guard, copied ? kCopiedSleep : idleSleep_, [this] { return stop_ || frameFinished_; });
    }
}

TApplicationData::TApplicationData(const TString& commandLine) : commandLine(commandLine) {
    utf8Mode = IsEnabled("utf8mode");
    screenWidth = kDefaultScreenWidth;
    screenHeight = kDefaultScreenHeight;

    windowManager = CreateWindowSystem();
    assetManager = std::make_unique<TAssetManager>();
    SetAssetManager(assetManager.get());
    stringTable = std::make_unique<TStringTable>();

    programPath = platform::ProgramPath().c_str();
    programFolder = platform::ProgramFolder().c_str();
    startDirectory = platform::CurrentFolder().c_str();
    // startDirectory was read above, before this change, so it keeps the caller's folder.
    platform::ChangeFolder(programFolder.CStr());

    assetFolder = programFolder + "/assets";
    startTime = platform::TicksMs();
    userDataFolder = programFolder;
    commonDataFolder = programFolder;
    startupFolder = programFolder;
    ReadVersion();
    presentThread = std::make_unique<TPresentThread>(windowManager.get());
}

// Answers kHeld without a folder or once the lock is taken; kUnsafe when the lock names what
// stands in its place; otherwise it asks the holder to raise its window: kRaised when it answered,
// kNotAnswering when not.
TApplicationData::FolderLock TApplicationData::LockDataFolder() {
    if (userDataFolder.IsEmpty()) return FolderLock::kHeld;
    std::string lockPath = std::string(userDataFolder.CStr()) + "/game.lock";
    if (dataFolderLock_.Acquire(lockPath)) return FolderLock::kHeld;
    if (!dataFolderLock_.Refusal().empty()) return FolderLock::kUnsafe;
    return platform::InstanceLock::RequestRaise(lockPath) ? FolderLock::kRaised : FolderLock::kNotAnswering;
}

TApplicationData::~TApplicationData() {
    // The present thread goes before anything it reads.
    presentThread.reset();
    // The display goes after the present thread, which may be inside PresentPass.
    display.reset();
}

TString ChooseProductName(const char* builtInName) {
    while (*builtInName == ' ') ++builtInName;
    TString name = GetConfig("gamename");
    if (name.IsEmpty()) name = builtInName;
    if (name.IsEmpty()) name = GetConfig("gamename", "Wendmoor Application");
    return name;
}

void TApplicationData::ReadVersion() {
    version = ALEMBRIA_VERSION_TEXT;
    internalName = ALEMBRIA_INTERNAL_NAME;
    productName = ChooseProductName(ALEMBRIA_PRODUCT_NAME);
}
