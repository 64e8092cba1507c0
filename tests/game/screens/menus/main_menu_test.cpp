#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/files/stringtable.h"
#include "engine/graphics/textblock.h"
#include "engine/ui/text.h"
#include "game/screens/menus/main_menu.h"
#include "tests/game/screens/dialog_fixture.h"
#include "tests/game/screens/player_store_fixture.h"

namespace {
constexpr char kStrings[] =
    "<Workbook><Table><Row><Cell><Data>welcome</Data></Cell><Cell><Data>Welcome, %1%!</Data></Cell></Row>"
    "</Table></Workbook>";

// The main menu over a game manager with a store of its own and the welcome line in the strings.
class MainMenuTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        strings_.LoadText(kStrings, sizeof kStrings - 1);
        windowHost.strings = &strings_;
        store_ = std::make_unique<PlayerStore>();
        game = store_->game;
    }
    void TearDown() override {
        store_.reset();
        windowHost.strings = nullptr;
        DialogTest::TearDown();
    }

    // The menu with its welcome text and change-player button; both carry a further flag of their own.
    TMainMenu* MakeMenu() {
        return Create<TMainMenu>(modal, "{ name = 'menu', x = 0, y = 0, w = 800, h = 600 }", [&](TMainMenu* menu) {
            Create<TText>(menu, "{ name = 'welcome', label = 'hello', x = 30, y = 24, w = 280, h = 60, "
                                "font = { '__DEFAULT', 24, { 0, 0, 0, 1 } } }");
            AddChildWindow(menu, TMainMenu::kChangePlayerWindow, TRect(10, 60, 200, 100));
            for (const char* name : {TMainMenu::kWelcomeWindow, TMainMenu::kChangePlayerWindow}) {
                TWindow* child = menu->FindChild(name);
                child->SetFlags(child->GetFlags() | kOwnFlag);
            }
        });
    }
    static TText* WelcomeWindow(TMainMenu* menu) {
        return static_cast<TText*>(menu->FindChild(TMainMenu::kWelcomeWindow));
    }
    static std::string Welcome(TMainMenu* menu) { return WelcomeWindow(menu)->GetText().CStr(); }

    static constexpr uint32_t kOwnFlag = 0x1000;
    GameManager* game = nullptr;

private:
    std::unique_ptr<PlayerStore> store_;
    TStringTable strings_;
};

// Without any player the welcome and the change of player are hidden: only their visible flag goes.
TEST_F(MainMenuTest, WithoutPlayersWelcomeAndChangePlayerAreHidden) {
    TMainMenu* menu = MakeMenu();
    for (const char* name : {TMainMenu::kWelcomeWindow, TMainMenu::kChangePlayerWindow}) {
        SCOPED_TRACE(name);
        TWindow* child = menu->FindChild(name);
        EXPECT_FALSE(child->HasFlags(kWindowVisible));
        EXPECT_TRUE(child->HasFlags(kOwnFlag));
    }
    EXPECT_EQ(Welcome(menu), "hello");
    ASSERT_NE(menu->GetTitleCard(), nullptr);
    delete menu;
}

// The welcome names the current player as typed (the backslash escaped, so that it shows);
// "SetWelcomeName" writes it again after a change.
TEST_F(MainMenuTest, WelcomeNamesTheCurrentPlayer) {
    game->CreateNewUser("O'Brien \\ <b>test");
    TMainMenu* menu = MakeMenu();
    EXPECT_EQ(Welcome(menu), "Welcome, O'Brien \\\\ \\<b>test!");
    EXPECT_TRUE(Visible(menu->FindChild(TMainMenu::kChangePlayerWindow)));
    game->CreateNewUser("Tessa");
    Run("SetWelcomeName()");
    EXPECT_EQ(Welcome(menu), "Welcome, Tessa!");
    delete menu;
    Run("SetWelcomeName()");  // no menu any more: nothing happens
}

// The welcome keeps to one line of its box: a long name makes it smaller, and a name too long even at
// the smallest size is cut with an ellipsis. Each welcome starts again from the box's own size.
TEST_F(MainMenuTest, WelcomeKeepsToOneLine) {
    struct Case {
        const char* name;
        bool smaller;
        bool cut;
    };
    const Case cases[] = {
        {"Tessa", false, false},
        {"WWWWWWWWWWÄÄÄÄÄÄÄÄÄÄ", true, false},
        {"ŒŒŒŒŒŒŒŒŒŒŒŒŒŒŒŒŒŒŒŒ", true, true},
        {"Mia", false, false},
    };
    TMainMenu* menu = MakeMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->CreateNewUser(c.name);
        Run("SetWelcomeName()");
        TTextBlock* block = WelcomeWindow(menu)->GetTextBlock();
        EXPECT_EQ(block->GetLineCount(), 1);
        EXPECT_EQ(block->size < 24, c.smaller);
        EXPECT_EQ(Welcome(menu).find(c.name) != std::string::npos, !c.cut);
        EXPECT_EQ(Welcome(menu).find("…!") != std::string::npos, c.cut);
    }
    delete menu;
}

}  // namespace
