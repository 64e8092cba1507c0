// ApplicationSteps: the game's main function's steps on the running application, its window
// manager, the game manager and the game session.
#pragma once

#include "engine/core/base/tstring.h"
#include "game/app/game_steps.h"
#include "game/app/window_manager_screens.h"

class TApplication;

// Most steps forward one call to the application or a singleton. The game manager steps go through
// GameManager::Get(), so they belong between CreateGameManager and DestroyGameManager.
class ApplicationSteps : public GameSteps {
public:
    // The application is not owned. The command line is kept only to hand to the play log set-up.
    ApplicationSteps(TApplication* application, const TString& commandLine);

    void SetUpPlayLog() override;
    void SetRendererOption(const char* name, const char* value) override;
    void SetWindowTitle() override;
    void CreateGameManager() override;
    TString UnplayableGameData() override;
    void ApplyDisplaySettings() override;
    void StartSession() override;
    void LoadUserData() override;
    void AddWindowType(const char* name, TWindowFactory factory) override;
    bool RunScript(const char* file) override;
    TString ScriptRunError() override;
    void DoLuaString(const TString& text) override;
    int LevelOfPlant() override;
    int LevelOfPhoenix() override;
    void InsideGame(bool inside) override;
    bool AreInsideGame() override;
    TString ScriptFailure() override;
    // Besides stderr and the log, it shows a message box titled like the window when the
    // application has a main window.
    void Refuse(const TString& why) override;

    // Fills event from the application's messages. It reapplies the display settings when an
    // activation with param 1 arrives before the display is ready.
    void NextEvent(TAppEvent& event) override;
    void StoreFullScreenSetting() override;
    void DispatchEvent(const TAppEvent& event) override;
    void PostQuit() override;

    int LevelsWon() override;
    int LevelsLost() override;
    void RecordPlayLog(const char* name, int value) override;
    void SendPlayLog() override;
    void DeleteSession() override;
    void DestroyGameManager() override;
    void DeleteTrophyTracker() override;
    void FinishPlayLog() override;

protected:
    TApplication* application_;

private:
    TString commandLine_;
    // Its address goes to the game manager in CreateGameManager.
    WindowManagerScreens screens_;
};
