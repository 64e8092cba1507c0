#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/files/file.h"
#include "engine/scripthost/script_code.h"
#include "tests/engine/scripthost/script_fixture.h"

namespace {

TEST(Asset, ScriptCodeKeepsBinaryBytes) {
    const char chunk[] = {27, 'L', 'u', 'a', 0, 0x50, 1};
    std::vector<char> dumped;
    WriteChunkBlock(nullptr, chunk, 3, &dumped);
    EXPECT_EQ(WriteChunkBlock(nullptr, chunk + 3, sizeof chunk - 3, &dumped), 0);  // go on
    ASSERT_EQ(dumped.size(), sizeof chunk);
    auto code = std::make_shared<TScriptCode>(dumped.data(), static_cast<uint32_t>(dumped.size()));
    EXPECT_EQ(code->GetSize(), sizeof chunk);
    EXPECT_EQ(std::memcmp(code->GetBytes(), chunk, sizeof chunk), 0);
    EXPECT_STREQ(code->GetClassName(), "TScriptCode");
    EXPECT_NE(AssetCast<TScriptCode>(std::shared_ptr<TAsset>(code)), nullptr);
}

// Asset maps over script files in memory, with the script code kind registered and an asset manager.
class ScriptCodeAssetTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        SetAssetManager(&manager);
        RegisterScriptCodeAssetKind();
        RegisterMemoryFile("scripts/answer.lua", kAnswer, sizeof kAnswer - 1);
        RegisterMemoryFile("scripts/broken.lua", kBroken, sizeof kBroken - 1);
    }
    void TearDown() override {
        for (const char* name : {"scripts/answer.lua", "scripts/broken.lua"}) RegisterMemoryFile(name, nullptr, 0);
        UnregisterAssetKind("lua");
        SetAssetManager(nullptr);
        ScriptTest::TearDown();
    }

    static constexpr char kAnswer[] = "answer = 42";
    static constexpr char kBroken[] = "answer = = 42";
    TAssetManager manager;
};

// A plain name finds the ".lua" file; the map owns the compiled code, which the asset manager hands
// to the script host instead of compiling the file again.
TEST_F(ScriptCodeAssetTest, LuaNamesLoadAsScriptCodeTheScriptHostRuns) {
    auto map = std::make_unique<TAssetMap>();
    map->AddAsset("scripts/answer", nullptr, false);
    std::shared_ptr<TScriptCode> held = AssetCast<TScriptCode>(manager.FindAsset("scripts/answer.lua"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(TScriptCode::Get("scripts/answer.lua"), held);
    EXPECT_EQ(Log().find("TAssetMap::AddAsset"), std::string::npos);

    ASSERT_TRUE(script.RunScript("scripts/answer.lua"));
    EXPECT_EQ(Global("answer"), 42);

    held.reset();
    map.reset();  // the map held the only strong reference
    EXPECT_EQ(manager.FindAsset("scripts/answer.lua"), nullptr);
}

TEST_F(ScriptCodeAssetTest, ScriptThatDoesNotCompileIsLoggedAndNotAdded) {
    TAssetMap map;
    map.AddAsset("scripts/broken.lua", nullptr, false);
    EXPECT_NE(Log().find("TAssetMap::AddAsset: Error loading scripts/broken.lua"), std::string::npos);
    EXPECT_EQ(manager.FindAsset("scripts/broken.lua"), nullptr);
}

}  // namespace
