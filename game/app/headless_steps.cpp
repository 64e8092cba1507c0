#include "game/app/headless_steps.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/app/replayed_input.h"
#include "engine/core/base/config.h"
#include "engine/graphics/device_display.h"
#include "engine/graphics/png_shot.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script.h"
#include "game/session/game_probe.h"
#include "platform/clock/clock.h"
#include "platform/sysinfo/sysinfo.h"
#include "platform/window/window.h"

namespace {

// In a scenario run, the frames between two drawn in full (see ChooseRaster).
constexpr long kRasterEvery = 8;

TWindowScript* WindowScript() { return dynamic_cast<TWindowScript*>(TWindowManager::Get()->GetScript()); }

std::string Kilobytes(int64_t bytes) { return std::to_string(bytes / 1024); }

}  // namespace

HeadlessSteps::HeadlessSteps(TApplication* application, const TString& commandLine, HeadlessRun& run)
    : ApplicationSteps(application, commandLine),
      run_(run),
      window_(application->GetMainWindow()),
      scenario_(run.scenarioPath, run.scenario, run.testClock ? kScenarioWaitMs : kDesktopScenarioWaitMs) {
    run_.logFile = std::string(application->Data()->userDataFolder.CStr()) + "/logfile.txt";
    // The game starts in front, as on a desktop.
    TAppEvent activated;
    MakeAppEvent(activated, kEventActivation, 0, 0, 1);
    Input(activated);
}

HeadlessSteps::~HeadlessSteps() {
    GameProbe::Get().RemoveOwner(this);
    if (auto* headless = dynamic_cast<platform::HeadlessWindow*>(window_)) run_.messageBoxes = headless->messageBoxes;
}

void HeadlessSteps::CreateGameManager() {
    ApplicationSteps::CreateGameManager();
    GameProbe::Get().Bind(WindowScript()->GetState());
    if (run_.testClock) return;  // a headless run's memory differs from run to run, where its probe may not
    GameProbe::Get().Add(this, "peakmemory", [this] { return Kilobytes(static_cast<int64_t>(peakMemory_)); });
    GameProbe::Get().Add(this, "peakpictures", [this] { return Kilobytes(picturesAtPeak_); });
}

void HeadlessSteps::NextEvent(TAppEvent& event) {
    if (!ending_) {
        FeedDueEvents();
        ApplicationSteps::NextEvent(event);
        if (event.type == kEventIdle && ++frames_ > run_.frameLimit) {
            run_.status = HeadlessRun::kOutOfFrames;
            ending_ = true;
        } else if (event.type == kEventIdle) {
            if (!run_.testClock) FollowPeakMemory();
            WritePendingShot();
            PlayScenario();
            if (run_.testClock) {
                ChooseRaster();
                platform::AdvanceTestClock(kHeadlessFrameMs);
            }
        }
        // The game quits of its own accord.
        if (event.type == kEventQuit && !run_.scenarioPath.empty()) EndScenario(scenario_.OnQuit(*this));
    }
    if (ending_) MakeAppEvent(event, kEventQuit);
    if (event.type == kEventQuit) {
        WritePendingShot();
        TakeShot();
    }
}

void HeadlessSteps::FeedDueEvents() {
    for (; nextEvent_ < run_.events.size() && run_.events[nextEvent_].ms <= platform::TicksMs(); ++nextEvent_)
        Input(run_.events[nextEvent_].event);
}

// The display's count of the bytes its pictures take, at the pass where the peak grew.
void HeadlessSteps::FollowPeakMemory() {
    uint64_t peak = platform::PeakResidentBytes();
    if (peak <= peakMemory_) return;
    peakMemory_ = peak;
    picturesAtPeak_ = std::atoll(GetConfig("texture_ram_allocated", "0").CStr());
}

void HeadlessSteps::PlayScenario() {
    if (run_.scenarioPath.empty()) return;
    ScenarioPlayer::Progress progress = scenario_.OnIdle(platform::TicksMs(), *this);
    if (progress != ScenarioPlayer::Progress::kPlaying) EndScenario(progress);
}

// A scenario played to its end ends the run as a quit; a failed one with its own status.
void HeadlessSteps::EndScenario(ScenarioPlayer::Progress progress) {
    if (progress == ScenarioPlayer::Progress::kFailed) {
        run_.status = HeadlessRun::kScenarioFailed;
        run_.failure = scenario_.Failure();
    }
    ending_ = true;
}

// A scenario's checks read the probe, not the pixels: its frames go through every drawing call, but only
// every kRasterEvery-th is drawn in full (each screen is still drawn that way while it shows), besides
// the frame a shot takes and those that may be the last (the scenario's end is seen on the pass after
// its last frame). A frame shown after frames not drawn in full is drawn whole.
void HeadlessSteps::ChooseRaster() {
    TPlatform* display = TPlatform::Instance();
    if (run_.scenarioPath.empty() || !display) return;
    bool shown = !pendingShot_.empty() || scenario_.OnlyWaitsLeft();
    if (shown && framesSkipped_) TWindowManager::Get()->Invalidate();
    bool raster = shown || frames_ % kRasterEvery == 0;
    framesSkipped_ = !shown && (framesSkipped_ || !raster);
    display->Data()->rasterFrames = raster;
}

std::string HeadlessSteps::ProbeLine() { return GameProbe::Get().Line(); }

std::optional<std::string> HeadlessSteps::ProbeValue(const std::string& key) { return GameProbe::Get().Value(key); }

void HeadlessSteps::Input(const TAppEvent& event) {
    for (const platform::NativeEvent& record : NativeRecordsFor(event)) window_->Push(record);
}

bool HeadlessSteps::RunLua(const std::string& text) {
    return WindowScript()->TScript::DoLuaString(TString(text.c_str())) == 0;
}

void HeadlessSteps::TakeShot() {
    if (!run_.shot.empty()) WriteShot(run_.shot);
}

// The shot is written on the next pass, once the frame shows what the steps before it did;
// "out/day.png" and "lost" make "out/day-lost.png".
void HeadlessSteps::Shot(const std::string& name) {
    if (run_.shot.empty()) return;
    std::filesystem::path path(run_.shot);
    pendingShot_ = (path.parent_path() / (path.stem().string() + "-" + name + ".png")).string();
}

void HeadlessSteps::WritePendingShot() {
    if (pendingShot_.empty()) return;
    WriteShot(pendingShot_);
    pendingShot_.clear();
}

void HeadlessSteps::WriteShot(const std::string& path) {
    TPlatform* display = TPlatform::Instance();
    auto* surface = display ? display->Data()->backSurface.get() : nullptr;
    if (!surface || !WritePngShot(*surface, path.c_str())) std::fprintf(stderr, "alembria: cannot write %s\n", path.c_str());
}
