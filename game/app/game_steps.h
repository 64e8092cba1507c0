// GameSteps: what the game's main function does, one operation per step, so that the order of the
// steps reads in one place (RunGame) and tests can record it. ApplicationSteps (application_steps.h)
// does them on the running application; a headless run drives the same steps with scripted input.
#pragma once

#include "engine/core/app/app_event.h"
#include "engine/core/base/tstring.h"
#include "engine/ui/window.h"

class GameSteps {
public:
    virtual ~GameSteps() = default;

    // Start-up.
    virtual void SetUpPlayLog() = 0;
    virtual void SetRendererOption(const char* name, const char* value) = 0;
    // The title from the string "windowtitle" (the game's name without it).
    virtual void SetWindowTitle() = 0;
    // The game manager over the game data and the store of the players.
    virtual void CreateGameManager() = 0;
    // Why the game cannot be played over its data, naming the file; empty when it can.
    virtual TString UnplayableGameData() = 0;
    // The 800 x 600 display and the player's volumes.
    virtual void ApplyDisplaySettings() = 0;
    // The session learns the application and sets the arrow cursor.
    virtual void StartSession() = 0;
    // The current player's progress.
    virtual void LoadUserData() = 0;
    virtual void AddWindowType(const char* name, TWindowFactory factory) = 0;
    // False when the script file is missing or fails.
    virtual bool RunScript(const char* file) = 0;
    // Why the last RunScript failed, with the file and line; empty after one that ran and for a missing file.
    virtual TString ScriptRunError() = 0;
    virtual void DoLuaString(const TString& text) = 0;
    // The game data's 1-based numbers of the first levels with the plant and with the phoenix.
    virtual int LevelOfPlant() = 0;
    virtual int LevelOfPhoenix() = 0;
    virtual void InsideGame(bool inside) = 0;
    virtual bool AreInsideGame() = 0;
    // The error that ended the main script's flow, or empty while it runs.
    virtual TString ScriptFailure() = 0;
    // Says why the game cannot start or go on, on stderr and in the log.
    virtual void Refuse(const TString& why) = 0;

    // The main loop.
    virtual void NextEvent(TAppEvent& event) = 0;
    virtual void StoreFullScreenSetting() = 0;
    virtual void DispatchEvent(const TAppEvent& event) = 0;
    virtual void PostQuit() = 0;

    // Shut-down.
    virtual int LevelsWon() = 0;
    virtual int LevelsLost() = 0;
    virtual void RecordPlayLog(const char* name, int value) = 0;
    virtual void SendPlayLog() = 0;
    virtual void DeleteSession() = 0;
    virtual void DestroyGameManager() = 0;
    virtual void DeleteTrophyTracker() = 0;
    virtual void FinishPlayLog() = 0;
};

// The game's exit status when it cannot start (damaged game data, a main script that cannot run) or
// its scripts' flow ends in an error.
constexpr int kExitGameRefused = 1;

// The game's main function over the steps: start-up, the main loop until the quit event, shut-down.
// Answers 0, or kExitGameRefused.
int RunGame(GameSteps& steps);
