// Every native function the scripts reach (the window system's, the game's, an animated sprite's) and every
// style key of every window type, handed numbers past the int range and NaN in each argument position, as a
// number and as a table of them. A script error is an answer; a sanitizer stop is the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/animated_sprite.h"
#include "engine/graphics/animated_texture.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite_state.h"
#include "engine/script/lua.h"
#include "engine/scripthost/script.h"
#include "engine/sound/sound_manager.h"
#include "game/data/game_manager.h"
#include "game/data/game_tables.h"
#include "game/session/game_session.h"
#include "platform/audio/audio.h"
#include "tests/engine/graphics/animation_fixture.h"
#include "tests/engine/ui/window_script_fixture.h"
#include "tests/game/data/game_manager_fixture.h"

namespace {

// The sweep, run in the state under test. A filler stands in every other position: the name of a window of the
// probe dialog, a rectangle, a number or a picture's name, so that the number reaches past the look-ups before it.
// Each call is protected: a function that waits (HandleGetMessage, WaitLuaNextFrame) answers at once instead.
constexpr char kSweep[] = R"lua(
gExtremes = { 1e12, -1e12, 0/0, 2147483648 }

function SweepFunction(name, filler)
  local f = _G[name]
  for position = 1, 6 do
    for _, extreme in ipairs(gExtremes) do
      for _, value in ipairs({ extreme, { extreme, extreme, extreme, extreme } }) do
        local args = { filler, filler, filler, filler, filler, filler }
        args[position] = value
        pcall(f, unpack(args))
      end
    end
  end
end

-- The keys a window of the type reads from its style, each answered from base.
function StyleKeys(typename, base)
  local asked = {}
  local style = setmetatable({}, { __index = function(_, key) asked[key] = true return base[key] end })
  PushModal("keys")
  pcall(MakeDialog, { _G[typename](style) })
  local keys = {}
  for key in pairs(asked) do
    if type(key) == "string" and key ~= "typename" then table.insert(keys, key) end
  end
  return keys
end

-- A window of the type for each extreme, as a number and as a table, under key; the rest of its style is base's.
function SweepStyleKey(typename, base, key)
  PushModal("style")
  for _, extreme in ipairs(gExtremes) do
    for _, value in ipairs({ extreme, { extreme, extreme, extreme, extreme } }) do
      local style = {}
      for k, v in pairs(base) do style[k] = v end
      style[key] = value
      pcall(MakeDialog, { _G[typename](style) })
    end
  end
end

gBase = { name = "probe", x = 10, y = 10, w = 120, h = 40, label = "Probe &text", image = "pic.png",
          sliderimage = "pic.png", font = { "__DEFAULT", 16 }, length = 20 }
)lua";

constexpr char kProbeDialog[] =
    "PushModal('numbers') MakeDialog{"
    " Text{ name = 'text', x = 10, y = 10, w = 200, h = 40, label = 'Probe' },"
    " Button{ name = 'button', x = 10, y = 60, w = 120, h = 40, label = 'Press', image = 'pic.png' },"
    " Bitmap{ name = 'bitmap', x = 10, y = 110, image = 'pic.png' },"
    " TextEdit{ name = 'edit', x = 10, y = 160, w = 200, h = 30, length = 20 },"
    " Slider{ name = 'slider', x = 250, y = 10, w = 20, h = 200, sliderimage = 'pic.png' },"
    " Window{ name = 'window', x = 300, y = 10, w = 100, h = 100 },"
    " XSellWindow{ name = 'xsell', x = 420, y = 10, w = 100, h = 100 } }";

const char* const kFillers[] = {"'text'",    "'button'",   "'bitmap'", "'edit'", "'slider'",
                                "'window'", "'pic.png'", "1",        "{ 0, 0, 40, 40 }"};

// The names of the C functions among the state's globals.
std::set<std::string> CFunctionsOf(lua_State* L) {
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return names;
}

// The C functions of the state that a bare script state lacks: the ones its owners registered.
std::vector<std::string> RegisteredFunctions(lua_State* L) {
    TScript bare;
    std::set<std::string> standard = CFunctionsOf(bare.GetState());
    std::vector<std::string> registered;
    for (const std::string& name : CFunctionsOf(L))
        if (!standard.count(name)) registered.push_back(name);
    return registered;
}

// The strings of the global array name.
std::vector<std::string> StringsOf(lua_State* L, const char* name) {
    std::vector<std::string> strings;
    lua_pushstring(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        bool more = lua_isstring(L, -1);
        if (more) strings.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
        if (!more) break;
    }
    lua_pop(L, 1);
    return strings;
}

class ScriptNumbersTest : public WindowScriptTest {
protected:
    void SetUp() override {
        WindowScriptTest::SetUp();
        // Players held for the run, as where the data folder cannot be made: the game's functions run as over a
        // store, without a disk write for each call.
        std::ofstream(folder / "file") << "in the way";
        SetUserDataFolder((folder / "file" / "user").c_str());
        SetConfig("encryptionkey", "BrineKelpVQZ");
        AddFile("config.xml", gamemanagertest::kConfig);
        platform::UseAudioBackend(platform::AudioBackend::Headless);
        sound_ = std::make_unique<TSoundManager>();
        sound_->Init();
        GameManager::Create({windowScript->GetState(), &screens_, &session_});
        Run("CreateNewUser('Ann') CreateNewUser('Bob')");
        gameSession_ = std::make_unique<clsGameSession>(windowScript);
        AddSolidPicture("pic.png", 8, 8, 0xFF102030);
        Run(kSweep);
    }
    void TearDown() override {
        gameSession_.reset();
        GameManager::Destroy();
        sound_.reset();
        platform::UseAudioBackend(platform::AudioBackend::Real);
        GetGameTables() = GameTables();
        GetLevelFlow() = LevelFlow();
        WindowScriptTest::TearDown();
    }

    // Back to the recording dialog alone, then the probe dialog over it, drawn once.
    void ProbeDialog() {
        for (int popped = 0; popped < 64 && manager->GetTopModal() && manager->GetTopModal() != dialog; ++popped)
            manager->PopModal();
        ASSERT_EQ(manager->GetTopModal(), dialog);
        Run(kProbeDialog);
        Step();
    }

    // The sprite as one frame, over the screen's middle.
    void DrawSprite(TSprite& sprite) {
        TRenderer* renderer = TRenderer::Get();
        ASSERT_TRUE(renderer->BeginDraw(1));
        ASSERT_TRUE(renderer->Begin2d());
        sprite.Draw(TSpriteState(TVec2(400, 300)), -1);
        renderer->End2d();
        renderer->EndDraw();
    }

    std::unique_ptr<TSoundManager> sound_;
    gamemanagertest::StandInScreens screens_;
    gamemanagertest::StandInSession session_;
    std::unique_ptr<clsGameSession> gameSession_;
};

TEST_F(ScriptNumbersTest, WindowAndGameFunctionsTakeAnyNumberInAnyPosition) {
    ProbeDialog();  // its cross-sell window binds functions of its own
    std::vector<std::string> functions = RegisteredFunctions(windowScript->GetState());
    for (const char* expected : {"SetPosition", "FillRect", "DeleteUser", "getCurrentLevel", "PostMessage", "SetupXSell"})
        ASSERT_NE(std::find(functions.begin(), functions.end(), expected), functions.end()) << expected;
    for (const std::string& function : functions) {
        SCOPED_TRACE(function);
        for (const char* filler : kFillers) {
            ProbeDialog();
            Run("SweepFunction('" + function + "', " + filler + ")");
            Steps(2);
        }
    }
}

TEST_F(ScriptNumbersTest, EveryStyleKeyOfEveryWindowTypeTakesAnyNumber) {
    for (const TString& type : windowScript->GetWindowTypeNames()) {
        SCOPED_TRACE(type.CStr());
        ProbeDialog();
        Run(std::string("gKeys = StyleKeys('") + type.CStr() + "', gBase)");
        std::vector<std::string> keys = StringsOf(windowScript->GetState(), "gKeys");
        EXPECT_FALSE(keys.empty());
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            ProbeDialog();
            Run(std::string("SweepStyleKey('") + type.CStr() + "', gBase, '" + key + "')");
            EXPECT_EQ(manager->GetTopModal()->GetChildren().size(), 8u);  // each made, whatever its number
            Steps(2);
        }
    }
}

TEST_F(ScriptNumbersTest, AnimatedSpriteFunctionsTakeAnyNumberInAnyPosition) {
    Bytes sheet = Sheet(), description = BlinkAnm("");
    AddFile("anim/blink.png", std::string(sheet.begin(), sheet.end()));
    AddFile("anim/blink.anm", std::string(description.begin(), description.end()));
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
    sprite->SetTexture(TAnimatedTexture::Get("", "", "anim/blink"));
    TScript environment;
    RegisterAnimatedSpriteFunctions(environment, sprite.get());
    environment.DoLuaString(kSweep);
    std::vector<std::string> functions = RegisteredFunctions(environment.GetState());
    for (const char* expected : {"SetCurrentFrame", "Random", "SetAlpha", "WaitLuaNextFrame"})
        ASSERT_NE(std::find(functions.begin(), functions.end(), expected), functions.end()) << expected;
    for (const std::string& function : functions) {
        SCOPED_TRACE(function);
        for (const char* filler : {"1", "'anim/blink'", "{ 0, 0, 40, 40 }"}) {
            sprite->SetCurrentFrame(0);
            sprite->SetAlpha(1);
            environment.DoLuaString(("SweepFunction('" + function + "', " + filler + ")").c_str());
            DrawSprite(*sprite);
        }
    }
}

}  // namespace
