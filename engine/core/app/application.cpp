/*
 * Runs one process-wide application object that owns a TApplicationData and the services kept in
 * it: window manager, display, sound, tasks, strings and assets. The constructor registers the
 * object as the instance that the free functions and the runtime-setting sink reach. The
 * destructor unregisters it and frees the data. Until the first object is built and after it is
 * gone, ApplicationTimer, IsHostedMode and the sink fall back or do nothing.
 */
#include "engine/core/app/application.h"

#include <cstdio>

#include "engine/core/app/application_data.h"
#include "engine/core/files/asset.h"
#include "engine/core/base/config.h"
#include "engine/core/app/display_service.h"
#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/core/app/sound_service.h"
#include "engine/core/files/stringtable.h"
#include "engine/core/app/system_cursor.h"
#include "engine/core/app/window_system_service.h"
#include "platform/clock/clock.h"
#include "platform/sysinfo/sysinfo.h"

namespace {

// A function-local static, so the slot exists before any application is built. It is null outside
// an application's lifetime.
TApplication*& InstancePointer() {
    static TApplication* instance = nullptr;
    return instance;
}

// Installed as the sink by the constructor. A setting that arrives while no instance exists is
// dropped.
void ForwardRuntimeSetting(const TString& key, const TString& value) {
    if (TApplication* application = TApplication::Instance()) application->ApplyRuntimeSetting(key, value);
}

}  // namespace

// With no instance, platform ticks stand in for the application's timer.
uint32_t ApplicationTimer() {
    TApplication* application = TApplication::Instance();
    return application ? application->GetTimer() : platform::TicksMs();
}

bool IsHostedMode() {
    TApplication* application = TApplication::Instance();
    return application && application->Data()->portalHosted;
}

TApplication* TApplication::Instance() {
    return InstancePointer();
}

// The instance and the sink are set before the settings are read, so any setting applied while
// they are read reaches this object.
TApplication::TApplication(TApplicationData* data) : data_(data) {
    InstancePointer() = this;
    SetRuntimeSettingSink(ForwardRuntimeSetting);
    ReadStartupSettings();
    ReadFileSettings();
    LogPrintf("%s, version %s.", data_->productName.CStr(), data_->version.CStr());
    SetConfig("gamename", data_->productName);
    SetConfig("version", data_->version);
    RegisterOggDataSource();
}

TApplication::~TApplication() {
    SetRuntimeSettingSink(nullptr);
    // The present thread reads the window manager and the display: it stops before either goes.
    data_->presentThread.reset();
    // The instance stays registered until the display is gone. It is cleared before the string
    // table and the asset manager go.
    data_->windowManager.reset();
    data_->taskList.Clear();
    data_->soundManager.reset();
    data_->display.reset();
    InstancePointer() = nullptr;
    data_->stringTable.reset();
    // The global asset manager is unset before the manager it points to is freed.
    SetAssetManager(nullptr);
    data_->assetManager.reset();
    delete data_;
    data_ = nullptr;
    ClearConfig();
}

IWindowSystem* TApplication::GetWindowManager() {
    return data_->windowManager.get();
}

TAssetManager* TApplication::GetAssetManager() {
    return data_->assetManager.get();
}

TStringTable* TApplication::GetStringTable() {
    return data_->stringTable.get();
}

ISoundManager* TApplication::GetSoundManager() {
    return data_->soundManager.get();
}

// The manager is created once. A later call runs Init again on the same manager.
bool TApplication::InitSoundManager() {
    if (!data_->soundManager) data_->soundManager = CreateSoundManager();
    return data_->soundManager->Init();
}

// With no display created yet, callers get a shared default IDisplay, never null.
IDisplay* TApplication::GetDisplay() {
    static IDisplay nullDisplay;
    return data_->display ? data_->display.get() : &nullDisplay;
}

// Calling this again keeps the first display. A running present thread is handed the new display
// together with the window.
void TApplication::CreateDisplay() {
    if (data_->display) return;
    data_->display = ::CreateDisplay();
    if (data_->presentThread) data_->presentThread->SetDisplay(data_->display.get(), data_->window.get());
}

TTaskList& TApplication::GetTaskList() {
    return data_->taskList;
}

void TApplication::AddTask(TTask* task) {
    data_->taskList.AddTask(task);
}

bool TApplication::RemoveTask(TTask* task) {
    return data_->taskList.RemoveTask(task);
}

void TApplication::AddSecondaryTask(TTask* task) {
    secondaryTasks_.AddTask(task);
}

void TApplication::Sleep(uint32_t ms) {
    platform::SleepMs(ms);
}

void TApplication::PostQuit(int code) {
    // The exit code is kept even when there is no window to post the quit to.
    data_->exitCode = code;
    if (data_->window) data_->window->PostQuit();
}

uint32_t TApplication::Random() {
    return data_->random.Next();
}

void TApplication::WriteSystemCursorFile() {
    if (FileExists(kSystemCursorFile)) return;
    TFile file;
    if (file.Open(kSystemCursorFile, kFileWriteBinary))
        file.Write(kSystemCursorData, static_cast<int32_t>(kSystemCursorSize));
}

TString TApplication::NewGuidString() {
    uint8_t bytes[16] = {};
    platform::RandomBytes(bytes, sizeof bytes);
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // The top two bits become 10, the variant. For example, 0xFF turns into 0x4F at byte 6 and
    // into 0xBF here.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens, 2 braces and the terminator make 39.
    char text[39];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return TString(text);
}

void TApplication::ApplyRuntimeSetting(const TString& key, const TString& value) {
    // Any other key is ignored.
    if (key == "vsync") {
        GetDisplay()->SetVSync(value.ToInt() != 0);
    } else if (key == "memorymax") {
        LogInit(TString::Format("__MEMORYMAX__=%d", value.ToInt()).CStr());
    } else if (key == "viewportscale") {
        // A single value scales both axes alike.
        data_->viewportScaleX = data_->viewportScaleY = value.ToFloat();
    }
}
