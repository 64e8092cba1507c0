// The game's main function, step by step. The order of the screens is not here: "scripts/mainloop.lua"
// and the scripts it runs open the windows by their type names.
#include "engine/core/app/app_event.h"
#include "game/app/game_steps.h"
#include "game/app/game_window_types.h"

namespace {

struct RendererOption {
    const char* name;
    const char* value;
};

// "texture_rectangle" is no option of this renderer; it is passed on all the same and ignored there.
constexpr RendererOption kRendererOptions[] = {
    {"new_subtractive", "1"}, {"new_render_blend", "1"}, {"texture_rectangle", "1"}, {"fps", "0"}};

const char kMainScript[] = "scripts/mainloop.lua";

// False when the game cannot start (said): over damaged game data it would open empty days, and without
// its main script it would show no window at all.
bool StartUp(GameSteps& steps) {
    steps.SetUpPlayLog();
    for (const RendererOption& option : kRendererOptions) steps.SetRendererOption(option.name, option.value);
    steps.SetWindowTitle();
    steps.CreateGameManager();
    TString unplayable = steps.UnplayableGameData();
    if (!unplayable.IsEmpty()) {
        steps.Refuse(unplayable + ". The game cannot start.");
        return false;
    }
    steps.ApplyDisplaySettings();
    steps.StartSession();
    steps.LoadUserData();
    for (const GameWindowType& type : kGameWindowTypes) steps.AddWindowType(type.name, type.factory);
    if (!steps.RunScript(kMainScript)) {
        TString error = steps.ScriptRunError();
        TString cause = error.IsEmpty() ? TString() : TString(": ") + error;
        steps.Refuse(TString(kMainScript) + " cannot be loaded or run" + cause + ". The game cannot start.");
        return false;
    }
    // The scripts count levels from 0.
    steps.DoLuaString(TString::Format("setLevelOfPlant(%d)", steps.LevelOfPlant() - 1));
    steps.DoLuaString(TString::Format("setLevelOfPhoenix(%d)", steps.LevelOfPhoenix() - 1));
    steps.InsideGame(false);
    return true;
}

// The close button asks the scripts; without a working "quitverify.lua" the game just quits, so
// that the window can always be closed.
void OnCloseRequested(GameSteps& steps) {
    if (!steps.RunScript("scripts/quitverify.lua")) steps.PostQuit();
}

// Losing the activation during a level pauses it once: the flag is cleared before the dialog opens,
// and the scripts set it again when the level goes on.
void OnActivationLost(GameSteps& steps) {
    if (!steps.AreInsideGame()) return;
    steps.InsideGame(false);
    steps.DoLuaString("DoModal('scripts/pause.lua');");
}

// Every event but the quit event reaches the window manager, also those handled here first. The scripts'
// flow opens every screen: once it has ended in an error nothing would show again, and the game ends
// (false, said).
bool RunMainLoop(GameSteps& steps) {
    TAppEvent event;
    for (steps.NextEvent(event); event.type != kEventQuit; steps.NextEvent(event)) {
        if (event.type == kEventClose) OnCloseRequested(steps);
        if (event.type == kEventFullScreen) steps.StoreFullScreenSetting();  // the pump has switched already
        if (event.type == kEventActivation && event.param != 1) OnActivationLost(steps);
        steps.DispatchEvent(event);
        TString failure = steps.ScriptFailure();
        if (!failure.IsEmpty()) {
            steps.Refuse(TString("The game's scripts stopped: ") + failure + ". The game cannot go on.");
            return false;
        }
    }
    return true;
}

void ShutDown(GameSteps& steps) {
    steps.RecordPlayLog("Alembria: LevelsWon", steps.LevelsWon());
    steps.RecordPlayLog("Alembria: LevelsFailed", steps.LevelsLost());
    steps.SendPlayLog();
    steps.DeleteSession();
    steps.DestroyGameManager();
    steps.DeleteTrophyTracker();
    steps.FinishPlayLog();
}

}  // namespace

int RunGame(GameSteps& steps) {
    bool played = StartUp(steps) && RunMainLoop(steps);
    ShutDown(steps);
    return played ? 0 : kExitGameRefused;
}
