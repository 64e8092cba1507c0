/*
 * Supplies the game's fixed settings, the engine services and asset kinds it installs, and the
 * main function that runs the game's steps over the live application. The scripted runner calls
 * the same three, swapping only the steps it drives.
 */
#include "game/app/game_main.h"

#include "engine/core/base/config.h"
#include "engine/graphics/animated_texture.h"
#include "engine/graphics/model.h"
#include "engine/graphics/render_display.h"
#include "engine/graphics/texture.h"
#include "engine/scripthost/script_code.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/window_manager.h"
#include "game/app/application_steps.h"

void GameSetup() {
    SetConfig("gamename", "Alembria");
    SetConfig("utf8mode", "1");
    SetConfig("automergemask", "1");
    SetConfig("verbosedebug", "1");
    SetConfig("hittestchildren", "1");
    SetConfig("encryptionkey", "BrineKelpVQZ");
    SetConfig("qvgamehandle", "Alembria");
}

void InstallServices() {
    InstallDisplay();
    InstallWindowSystem();
    InstallSoundServices();
    RegisterTextureAssetKinds();
    RegisterAnimatedTextureAssetKinds();
    RegisterModelAssetKind();
    RegisterScriptCodeAssetKind();
}

// Returns RunGame's status, 0 or kExitGameRefused.
int GameMain(TApplication* application, const TString& commandLine) {
    ApplicationSteps steps(application, commandLine);
    return RunGame(steps);
}
