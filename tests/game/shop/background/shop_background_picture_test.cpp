// The shop's background drawn by the software rasteriser from the game's own pictures: every
// decoration of a level shows where its shop keeps it, and none lies under the bazaar's Done button
// (the bazaar shows the shop's background). The frames are written as PNG pictures
// ("shop_background_level<N>.png" in the test's folder) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/png_shot.h"
#include "game/shop/background/shop_background.h"
#include "game/shop/objects/game_scene.h"
#include "game/shop/objects/scene_sprite.h"
#include "tests/game/shop/built_picture_fixture.h"

namespace {

// The game's pictures from the built asset folder.
class BuiltAssets : public iGameAssets {
public:
    BuiltAssets() { map.SetAutoLoad(true); }
    std::shared_ptr<TTexture> GetTexture(const TString& name) override { return map.GetTexture(name); }
    void AddPreloadAnim(const TString&) override {}
    void AddPreloadSound(const TString&) override {}
    bool PlaySound(const TString&, bool) override { return false; }
    bool PauseSound(const TString&, bool) override { return false; }
    void StopSound(const TString&) override {}

    TAssetMap map;
};

class ShopBackgroundPictureTest : public BuiltPictureTest {
protected:
    void TearDown() override {
        assets.reset();
        BuiltPictureTest::TearDown();
    }

    // The background window of level drawn as one frame (or only its background picture); true when
    // the frame was drawn.
    bool DrawLevel(int level, bool withDecorations) {
        std::unique_ptr<clsShopBackground> window(static_cast<clsShopBackground*>(clsShopBackground::Create()));
        window->Build(assets.get(), level);
        if (!renderer->BeginDraw(1)) return false;
        const float black[4] = {0, 0, 0, 1};
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), black);
        if (withDecorations) {
            window->Draw();
        } else if (renderer->Begin2d()) {
            window->GetBackground()->Draw();
            renderer->End2d();
        }
        renderer->EndDraw();
        return true;
    }

    // One decoration drawn alone over a plain grey of that lightness; true when the frame was drawn.
    bool DrawAlone(clsSpriteObject& decoration, float lightness) {
        if (!renderer->BeginDraw(1)) return false;
        const float plain[4] = {lightness, lightness, lightness, 1};
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), plain);
        if (renderer->Begin2d()) {
            decoration.Draw();
            renderer->End2d();
        }
        renderer->EndDraw();
        return true;
    }

    std::vector<uint32_t> Frame() const {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y * kWidth + x)] = Pixel(x, y);
        return pixels;
    }


    std::unique_ptr<BuiltAssets> assets = std::make_unique<BuiltAssets>();
};

// The bazaar's Done button as its layout script places it; an empty box when the script lacks it.
TRect BazaarDoneButton() {
    std::ifstream file(std::string(ALEMBRIA_ASSET_DIR) + "/scripts/bazaar.lua");
    std::stringstream text;
    text << file.rdbuf();
    std::string script = text.str();
    std::smatch box;
    std::regex button(R"re(name = "btnBazaarDone"[^}]*x = (\d+), y = (\d+), w = (\d+), h = (\d+))re");
    if (!std::regex_search(script, box, button)) return TRect();
    int x = std::stoi(box[1]), y = std::stoi(box[2]);
    return TRect(x, y, x + std::stoi(box[3]), y + std::stoi(box[4]));
}

TEST_F(ShopBackgroundPictureTest, EveryDecorationIsDrawnAtItsPlaceInTheShop) {
    for (int level : {1, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(DrawLevel(level, false));
        std::vector<uint32_t> bare = Frame();
        ASSERT_TRUE(DrawLevel(level, true));
        std::vector<uint32_t> decorated = Frame();
        std::string shot = "shop_background_level" + std::to_string(level) + ".png";
        EXPECT_TRUE(WritePngShot(*display->Data()->backSurface, shot.c_str()));
        std::unique_ptr<clsShopBackground> window(static_cast<clsShopBackground*>(clsShopBackground::Create()));
        window->Build(assets.get(), level);
        std::vector<const clsShopBackground::Decoration*> shown = clsShopBackground::DecorationsForLevel(level);
        ASSERT_EQ(window->GetDecorations().size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            // Where the decoration's drawing lands: the pixels it covers whatever lies below.
            clsSpriteObject& decoration = *window->GetDecorations()[i];
            ASSERT_TRUE(DrawAlone(decoration, 0.0f));
            std::vector<uint32_t> onBlack = Frame();
            ASSERT_TRUE(DrawAlone(decoration, 1.0f));
            std::vector<uint32_t> onWhite = Frame();
            int drawn = 0, changed = 0;
            for (size_t p = 0; p < bare.size(); ++p) {
                if (onBlack[p] != onWhite[p]) continue;
                ++drawn;
                changed += decorated[p] != bare[p];
            }
            EXPECT_GT(drawn, 100) << shown[i]->name << " draws nothing";
            EXPECT_GT(changed, drawn / 2) << shown[i]->name << " is not drawn at its place";
        }
    }
}

// Every decoration of every level, drawn alone, leaves the bazaar's Done button and a few pixels
// around it clear.
TEST_F(ShopBackgroundPictureTest, NoDecorationLiesUnderTheBazaarsDoneButton) {
    constexpr int kMargin = 4;
    TRect done = BazaarDoneButton();
    ASSERT_LT(done.left, done.right) << "no Done button in the bazaar's layout";
    std::set<std::string> seen;
    for (int level = 0; level < clsShopBackground::kLevelsWithDecorations; ++level) {
        std::unique_ptr<clsShopBackground> window(static_cast<clsShopBackground*>(clsShopBackground::Create()));
        window->Build(assets.get(), level);
        std::vector<const clsShopBackground::Decoration*> shown = clsShopBackground::DecorationsForLevel(level);
        ASSERT_EQ(window->GetDecorations().size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            if (!seen.insert(shown[i]->name).second) continue;
            ASSERT_TRUE(DrawAlone(*window->GetDecorations()[i], 0.0f));
            int covered = 0;
            for (int y = std::max(done.top - kMargin, 0); y < std::min(done.bottom + kMargin, kHeight); ++y)
                for (int x = std::max(done.left - kMargin, 0); x < std::min(done.right + kMargin, kWidth); ++x)
                    covered += Pixel(x, y) != 0;
            EXPECT_EQ(covered, 0) << shown[i]->name << " (from level " << level << ") lies under the Done button";
        }
    }
}

}  // namespace
