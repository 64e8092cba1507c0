// The game's main function's steps in a scripted run: the scripted events enter the message pump
// when the clock reaches them, a scenario plays on every idle pass, and the run ends when the game
// quits, when the main script fails, when the scenario ends or fails, or when its frames are spent.
// A headless run's idle pass chooses which frames are drawn in full and moves the test clock on by one
// frame. A run on the desktop keeps the machine's clock and draws every frame, and each idle pass
// follows the process's peak resident memory and notes the decoded pictures held when it grew: the
// probe fields "peakmemory" and "peakpictures" (kB).
#pragma once

#include <string>
#include <vector>

#include "engine/core/app/timed_events.h"
#include "game/app/application_steps.h"
#include "game/app/scenario_player.h"

namespace platform {
class Window;
}

struct HeadlessRun {
    enum Status { kQuit = 0, kRefused = kExitGameRefused, kOutOfFrames = 3, kScenarioFailed = 4 };

    std::vector<TimedEvent> events;
    std::string scenarioPath;  // no scenario when empty
    std::vector<ScenarioStep> scenario;
    long frameLimit = 100000;
    bool testClock = true;  // false on the desktop
    std::string shot;  // the PNG of the last frame, and the scenario's shots beside it; none when empty
    // Filled by the run.
    Status status = kQuit;
    std::string logFile;
    std::string failure;  // why the scenario failed
    std::vector<std::string> messageBoxes;  // the boxes the game asked the headless window for, "caption: text"
};

class HeadlessSteps : public ApplicationSteps, private ScenarioPlayer::Game {
public:
    HeadlessSteps(TApplication* application, const TString& commandLine, HeadlessRun& run);
    ~HeadlessSteps() override;

    void CreateGameManager() override;
    void NextEvent(TAppEvent& event) override;

private:
    void FeedDueEvents();
    void FollowPeakMemory();
    void PlayScenario();
    void ChooseRaster();
    void EndScenario(ScenarioPlayer::Progress progress);
    void TakeShot();
    void WriteShot(const std::string& path);
    void WritePendingShot();

    std::string ProbeLine() override;
    std::optional<std::string> ProbeValue(const std::string& key) override;
    void Input(const TAppEvent& event) override;
    bool RunLua(const std::string& text) override;
    void Shot(const std::string& name) override;

    HeadlessRun& run_;
    platform::Window* window_;
    ScenarioPlayer scenario_;
    size_t nextEvent_ = 0;
    long frames_ = 0;
    bool ending_ = false;
    std::string pendingShot_;  // the scenario's shot, written once the next frame is drawn
    bool framesSkipped_ = false;  // frames not drawn in full since the last one shown
    uint64_t peakMemory_ = 0;
    int64_t picturesAtPeak_ = 0;  // bytes
};
