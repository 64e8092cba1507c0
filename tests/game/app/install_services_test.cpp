// The services the game installs at its start, as asset maps see them.
#include <gtest/gtest.h>

#include "engine/core/app/display_service.h"
#include "engine/core/app/sound_service.h"
#include "engine/core/app/window_system_service.h"
#include "engine/core/files/asset.h"
#include "engine/core/files/file.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/graphics_state.h"
#include "engine/scripthost/script_code.h"
#include "game/app/game_main.h"

namespace {

// Each test starts with the fixture's manager installed as the asset manager and the game's
// services installed into it.
class InstallServicesTest : public testing::Test {
protected:
    void SetUp() override {
        SetAssetManager(&manager);
        InstallServices();
    }
    void TearDown() override {
        // The asset kinds of these eight extensions and each global hook are reset here; the asset
        // manager is cleared last, because manager is a member and is destroyed with the fixture.
        for (const char* extension : {"png", "jpg", "xml", "anm", "ogg", "spx", "mesh", "lua"})
            UnregisterAssetKind(extension);
        SetSoundServices({});
        SetWindowSystemFactory(nullptr);
        SetDisplayFactory(nullptr);
        SetDisplayHost(nullptr);
        ResetGraphicsState();
        SetAssetManager(nullptr);
    }
    TAssetManager manager;
};

TEST_F(InstallServicesTest, AssetMapsLoadScriptsAsCompiledCode) {
    static constexpr char kScript[] = "answer = 42";
    // sizeof counts the terminating NUL, so the file holds only the 11 characters of the script.
    RegisterMemoryFile("scripts/answer.lua", kScript, sizeof kScript - 1);
    TAssetMap map;
    map.AddAsset("scripts/answer", nullptr, false);
    // The file is emptied before the lookup, so a non-null result comes from the asset made when
    // AddAsset ran with the name that has no extension.
    RegisterMemoryFile("scripts/answer.lua", nullptr, 0);
    EXPECT_NE(AssetCast<TScriptCode>(manager.FindAsset("scripts/answer.lua")), nullptr);
}

}  // namespace
