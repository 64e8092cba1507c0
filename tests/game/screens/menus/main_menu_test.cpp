#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/files/stringtable.h"
#include "engine/graphics/textblock.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/game_tables.h"
#include "game/screens/menus/main_menu.h"
#include "game/screens/transition/transition.h"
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

// The title card stands over the menu's children, and the transition closing the menu covers it as it
// covers them: once the panels stand side by side, the card's place shows a panel.
TEST_F(MainMenuTest, TheClosingTransitionCoversTheTitleCard) {
    constexpr uint32_t kBackdrop = 0x2040A0, kCard = 0x20C040, kPanels[2] = {0x804020, 0x806030};
    PictureAssetKinds kinds;
    AddSolidPicture("pics/backdrop.png", 800, 600, 0xFF000000 | kBackdrop);
    AddSolidPicture("fx/titlecard/potion_st.png", 200, 200, 0xFF000000 | kCard);
    AddSolidPicture("gui/t1_01.png", 180, 600, 0xFF000000 | kPanels[0]);
    AddSolidPicture("gui/t1_02.png", 180, 600, 0xFF000000 | kPanels[1]);
    Run("function DisableAllButtons() end\nfunction NextScreen() end");
    GameTables& tables = GetGameTables();
    const GameTables kept = tables;
    tables.transitionTimeStep = 150;
    tables.transitionTimeEnd = 300;
    clsTransition::SetPrecededByClosing(false);
    clsTransition* transition = nullptr;
    auto* menu = Create<TMainMenu>(modal, "{ name = 'menu', x = 0, y = 0, w = 800, h = 600 }", [&](TMainMenu* menu) {
        Create<TImage>(menu, "{ name = 'backdrop', image = 'pics/backdrop.png', x = 0, y = 0 }");
        transition = Create<clsTransition>(menu, "{ name = 'transition', x = 0, y = 0, w = 800, h = 600 }");
    });
    const TPoint card{480, 130};
    Steps(2);
    EXPECT_EQ(Pixel(card.x, card.y), kCard) << "the card over the backdrop";
    transition->Start("", "NextScreen");
    for (int frame = 0; frame < 200 && transition->GetPhase() != clsTransition::Phase::kClosed; ++frame) Step();
    ASSERT_EQ(transition->GetPhase(), clsTransition::Phase::kClosed);
    Step();
    uint32_t shown = Pixel(card.x, card.y);
    EXPECT_TRUE(shown == kPanels[0] || shown == kPanels[1]) << std::hex << "the card's place shows " << shown;
    delete menu;
    clsTransition::SetPrecededByClosing(false);
    tables = kept;
}

}  // namespace
