// Device loss: the broken state, the restore protocol and the switch to low-memory video.
#include "engine/core/base/config.h"
#include "engine/core/files/file_replacement.h"
#include "engine/core/base/log.h"
#include "engine/core/files/xml.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/device_display.h"

namespace {
constexpr char kSource[] = ".\\dxdisplayhandler";
}

// brokenTime feeds the 250 ms throttle below and SetDisplay's 1000 ms wait with a parent window.
// The config flag records the broken state.
void TPlatform::MarkDirectXBroken() {
    data_->brokenTime = GetDisplayHost().Now();
    data_->directXBroken = true;
    SetConfig("dxbroken", "1");
}

void TPlatform::MarkDirectXBrokenThrottled() {
    // Marks the device broken at most once per 250 ms.
    if (GetDisplayHost().Now() - data_->brokenTime > 250) MarkDirectXBroken();
}

bool TPlatform::IsDeviceReady() {
    if (data_->directXBroken) return false;
    // Missing handles count as broken, and the state is marked as a side effect.
    if (data_->directDraw && data_->backSurface && data_->device) return true;
    MarkDirectXBroken();
    return false;
}

void TPlatform::RestoreAssets() {
    if (!IsDeviceReady()) {
        LogPrintf("RestoreAssets: DX broken");
        return;
    }
    TDisplayHost& host = GetDisplayHost();
    // Host assets first, then pending tasks, then every window is redrawn.
    host.RestoreAssets();
    host.RunTasks();
    host.InvalidateWindows();
}

void TPlatform::OnOutOfVideoMemory() {
    TPlatformData& d = *data_;
    // A one-time switch: ignored once low-memory video is set, or while there is no back surface.
    if (d.lowMemoryVideo || !d.backSurface) return;
    LogPrintf("OutOfVideoMemory triggered!");
    d.lowMemoryVideo = true;
    MarkDirectXBroken();
    // The next SetDisplay shows the reconfigure message and builds at 16 bits. Restore goes
    // straight to a rebuild while this is pending.
    d.reconfigurePending = true;
    TXmlNode settings("Settings");
    settings.SetAttribute("LowMemoryVideo", "1");
    TString text = settings.ToString();
    // Written aside and renamed over the old file: a crash or a full disk never leaves half of it.
    TFileReplacement file;
    if (!file.Open("common:display.xml") || !file.Write(text.CStr(), static_cast<int32_t>(text.Length())) ||
        !file.Commit())
        LogPrintf("OutOfVideoMemory: cannot save the low-memory setting to common:display.xml");
}

void TPlatformData::Restore() {
    TPlatform* platform = TPlatform::Instance();
    TDisplayHost& host = GetDisplayHost();
    // A Restore reached from inside a Restore only marks the device broken and waits 50 ms.
    if (inRestore) {
        platform->MarkDirectXBroken();
        host.Sleep(50);
        return;
    }
    inRestore = true;
    // Clears inRestore on every return below.
    struct Clear {
        bool* flag;
        ~Clear() { *flag = false; }
    } clear{&inRestore};

    if (host.IsSuspended()) {
        host.Sleep(100);
        return;
    }
    int width = modeRect.Width(), height = modeRect.Height();
    if (width <= 0 || height <= 0) return;  // no display mode was ever set: nothing to rebuild
    // Assets are released before every path below. Only a rebuild or a successful
    // RestoreAllSurfaces reloads them.
    host.ReleaseAssets();
    // Always forced, at the same size and mode, so SetDisplay neither returns early for an
    // unchanged mode nor keeps textures.
    auto rebuild = [&](bool quiet) { platform->SetDisplay(width, height, fullScreen, true, quiet, false); };
    if (!directDraw || reconfigurePending) {
        LogPrintf("TPlatformData::Restore: mDirectDraw NULL. Calling SetDisplay()");
        rebuild(true);
        return;
    }
    platform::video::Result r = directDraw->TestCooperativeLevel();
    if (r != platform::video::kOk) {
        // Up to four tries. A wrong mode rebuilds at once. An inactive host gives up. A mode
        // already exclusive gives up after 100 ms. A lost exclusive mode asks for exclusive full
        // screen again; anything else is tested again.
        for (int attempt = 0; attempt < 4 && platform::video::Failed(r); ++attempt) {
            if (r == platform::video::kWrongMode) {
                rebuild(false);
                return;
            }
            if (!host.IsActive()) return;
            host.Sleep(100);
            if (r == platform::video::kExclusiveModeAlreadySet) return;
            if (r == platform::video::kNoExclusiveMode)
                r = directDraw->SetCooperativeLevel(platform::video::cooperative::kExclusive |
                                                    platform::video::cooperative::kFullScreen);
            else
                r = directDraw->TestCooperativeLevel();
        }
        // Still failing after the tries: nothing is done. A success code other than kOk is logged
        // and followed by a rebuild.
        if (platform::video::Failed(r)) return;
        if (r != platform::video::kOk) LogDxError(r, kSource, __LINE__);
        LogPrintf("Restore: Test Cooperative level failed. Calling SetDisplay");
        rebuild(false);
        return;
    }
    // Fewer than three scenes since the last build suggests the surfaces do not hold, so the
    // display is rebuilt instead. An inactive host is only marked broken.
    if (workingCount < 3) {
        if (!host.IsActive()) {
            platform->MarkDirectXBroken();
            return;
        }
        LogPrintf("TPlatformData::Restore: Working count too small (%d). Calling SetDisplay()", workingCount);
        rebuild(false);
        return;
    }
    // The counters and the broken flag are reset before the surfaces are restored.
    workingCount = 0;
    directXBroken = false;
    SetConfig("dxbroken", "0");
    // The restored back buffer is blank until a frame is drawn into it again.
    context->ClaimBackBuffer();
    r = directDraw->RestoreAllSurfaces();
    if (platform::video::Succeeded(r)) {
        context->SetDeviceLost(false);
        context->InvalidateAll();
        platform->RestoreAssets();
        host.InvalidateWindows();
    } else if (r == platform::video::kWrongMode) {
        LogPrintf("Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay.");
        rebuild(false);
    } else {
        LogPrintf("RestoreAllSurfaces failed!\n");
        LogDxError(r, kSource, __LINE__);
        rebuild(false);
    }
}
