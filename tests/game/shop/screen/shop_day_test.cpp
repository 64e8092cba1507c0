/*
 * Drives a whole shop day frame by frame through ShopScreenTest, using a config built inline. The
 * tests cover the order and timing of the states, frame-time capping and clock wrap, the limit on
 * customers at the places, goal messages, closing time, money sparks and trophy display. Level 0
 * brings customers; level 1 has none, so its money comes only from what a test adds.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/shop/customers/customer_kinds.h"
#include "game/shop/hud/score_panel.h"
#include "game/shop/objects/scene_sprite.h"
#include "game/shop/screen/shop_game.h"
#include "tests/game/data/log_capture.h"
#include "tests/game/shop/screen/shop_screen_fixture.h"

namespace {

// Level 0: a day of 15 s with customers who lose patience after 5 s; level 1 the same without
// customers. Goal 20, expert goal 50.
std::string DayConfig(int customersAtTime = 1) {
    // Shared by both levels: 0.25 minutes is the 15 s day, goal 20 and expert goal 50.
    std::string level = "<timeMinutes>0.25</timeMinutes><goal>20</goal><expertGoal>50</expertGoal><potions>0</potions>"
                        "<customersSequence>A,A,A,A,A,A</customersSequence><potionsTypes>1</potionsTypes>"
                        "<timeCreationClient>1000,1000</timeCreationClient>";
    // maxSecsElapsed caps one frame's step at 0.05 s and initDelay gives the 0.5 s opening delay.
    // customersAtTime is spliced into level 0 only; level 1 gets 0.
    return "<config><game><initDelay>0.5</initDelay><maxSecsElapsed>0.05</maxSecsElapsed>"
           "<levelOfPlant>99</levelOfPlant><levelOfPhoenix>99</levelOfPhoenix><playerSpeed>400</playerSpeed></game>"
           "<trophies><potionMaster>1000</potionMaster><potionMasterGold>1000</potionMasterGold><artifact>1000</artifact>"
           "<plant>1000</plant><potionpedia>99</potionpedia><shopMonth>1000</shopMonth><shopYear>1000</shopYear>"
           "<upgradeFreak>1000</upgradeFreak><goldenPhoenixFeather>1000</goldenPhoenixFeather></trophies>"
           "<levels multiple=\"true\"><level id=\"0\"><customersAtTime>" + std::to_string(customersAtTime) +
           "</customersAtTime>" + level + "</level><level id=\"1\"><customersAtTime>0</customersAtTime>" + level +
           "</level></levels><potions multiple=\"true\"><potion id=\"p0\"><ingredients>A</ingredients></potion>"
           "</potions><clients multiple=\"true\"><client id=\"Alchemist\"><tips>1,2,3,4,5</tips>"
           "<barPointSeconds>1</barPointSeconds><startingPoints>5</startingPoints><secsToThink>0.2</secsToThink>"
           "</client></clients></config>";
}

class ShopDayTest : public ShopScreenTest {
protected:
    // Frames of 16 ms until the shop is in state (at most limit frames); the frames it took.
    int RunUntilState(int state, int limit = 5000) {
        // Frames count from 1, so a frame of 0 never marks success and -1 means the limit passed;
        // callers test for a result above 0.
        for (int frame = 1; frame <= limit; ++frame) {
            Run(1);
            if (shop->GetState() == state) return frame;
        }
        return -1;
    }
};

TEST_F(ShopDayTest, TheDayOpensClosesAndEndsInOrder) {
    StartGame(DayConfig());
    Open(0);
    std::vector<int> states{shop->GetState()};
    std::vector<int> frames{0};
    // Records each new state with the frame it appeared on; stops at the result or after 3000
    // frames.
    for (int frame = 1; frame <= 3000 && states.back() != clsShopGame::kResultShown; ++frame) {
        Run(1);
        if (shop->GetState() == states.back()) continue;
        states.push_back(shop->GetState());
        frames.push_back(frame);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(frames.size(), 5u);
    // 500 ms / 16 ms = 31.25, so the change shows on frame 32.
    EXPECT_EQ(frames[1], 32) << "0.5 s of opening delay in 16 ms frames";
    // 15000 ms / 16 ms = 937.5, so the close comes near frame 938.
    EXPECT_NEAR(frames[2], 938, 2) << "the day's 15 s";
    EXPECT_STREQ(shop->GetResultName(), "lose");
    // Nobody is served, so 15 s of 5 s patience loses three customers one after another, and the
    // goal of 20 is missed.
    EXPECT_EQ(shop->GetLostCount(), 3) << "one customer at a time, each out of patience after 5 s";
    EXPECT_EQ(clsGameSession::Instance()->GetLevelsLost(), 1);
}

TEST_F(ShopDayTest, ALongFrameCountsAsTheCapAndAWrappedClockAsItsTrueStep) {
    StartGame(DayConfig());
    // 40 ms before the 32-bit wrap: frames end at 16, 32 and then 48 ms, the last past the wrap,
    // yet it still counts 16 ms, giving 0.048 s.
    modal.GetClock().SetTime(0xFFFFFFFFu - 40);  // the millisecond counter wraps in the third frame
    Open(0);
    Run(3);
    EXPECT_NEAR(shop->GetScorePanel()->GetElapsedSeconds(), 0.048f, 1e-5f);
    // A 200 ms frame is cut to the 0.05 s cap: 0.048 + 0.05 = 0.098.
    Run(1, 200);
    EXPECT_NEAR(shop->GetScorePanel()->GetElapsedSeconds(), 0.098f, 1e-5f) << "a long frame counts 0.05 s";
}

// More customers at a time than there are places (a config.xml the game refuses, read all the same)
// fill the places: nobody is made to come without one (the run's leak check finds one lost).
TEST_F(ShopDayTest, CustomersNeverOutnumberThePlaces) {
    // 99999 far exceeds kPlaceCount; places is the smaller of the two.
    for (int customersAtTime : {1, 2, 4, 5, 99999}) {
        SCOPED_TRACE(customersAtTime);
        StartGame(DayConfig(customersAtTime));
        Open(0);
        const int places = std::min(customersAtTime, clsShopGame::kPlaceCount);
        int most = 0;
        for (int frame = 0; frame < 900; ++frame) {
            Run(1);
            // While open, seated customers plus customers still on their way must never exceed the
            // places.
            int expected = shop->CountBusyPlaces() + shop->GetRoster()->GetPendingArrivalCount();
            if (shop->GetState() == clsShopGame::kOpen) ASSERT_LE(expected, places);
            most = std::max(most, shop->CountBusyPlaces());
        }
        EXPECT_EQ(most, places);
        // Closed before the next StartGame so each round starts with a fresh shop.
        Close();
    }
}

// A customer who comes with every place taken leaves at once: none is lost (the run's leak check).
TEST_F(ShopDayTest, ACustomerWithoutAPlaceLeaves) {
    StartGame(DayConfig(clsShopGame::kPlaceCount));
    Open(0);
    auto mage = [this] { return new clsMage(shop, shop->GetRoster()->CreatePotionRequest(-1), false); };
    // Each place takes one customer; the next AddCustomer must fail with the counter full.
    for (int place = 0; place < clsShopGame::kPlaceCount; ++place) ASSERT_TRUE(shop->AddCustomer(mage()));
    clsClient* oneMore = mage();
    LogCapture log;
    EXPECT_FALSE(shop->AddCustomer(oneMore));
    EXPECT_EQ(shop->CountBusyPlaces(), clsShopGame::kPlaceCount);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"[WARN] A customer came with every place at the counter taken: it leaves"});
}

TEST_F(ShopDayTest, GoalMessagesShowOnceEachAndTheExpertGoalReplacesTheGoal) {
    StartGame(DayConfig());
    Open(0);
    // 19 stays under the goal of 20; the next 1 reaches it and starts the message.
    shop->AddMoney(19);
    EXPECT_EQ(shop->GetGoalMessage(), nullptr);
    shop->AddMoney(1);
    clsAnimatedSprite* goal = shop->GetGoalMessage();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetLastAction(), "startMsg");
    shop->AddMoney(5);
    EXPECT_EQ(shop->GetGoalMessage(), goal) << "shown once";
    EXPECT_EQ(shop->GetExpertMessage(), nullptr);
    // About 2.08 s at 16 ms a frame, long enough for the goal message to reach its end action.
    Run(130);  // a little over 2 s
    EXPECT_EQ(goal->GetLastAction(), "endMsg");
    // 25 + 25 = 50 reaches the expert goal; its message replaces the goal message, which is
    // hidden.
    shop->AddMoney(25);
    clsAnimatedSprite* expert = shop->GetExpertMessage();
    ASSERT_NE(expert, nullptr);
    EXPECT_FALSE(goal->IsVisible());
    EXPECT_TRUE(shop->IsExpertGoalReached());
    shop->AddMoney(100);
    EXPECT_EQ(shop->GetExpertMessage(), expert) << "shown once";
}

TEST_F(ShopDayTest, ReachingTheExpertGoalAtOnceShowsBothMessagesInOrder) {
    StartGame(DayConfig());
    Open(0);
    // 60 crosses both goals at once: both messages are made, but only the expert one stays
    // visible.
    shop->AddMoney(60);
    ASSERT_NE(shop->GetGoalMessage(), nullptr);
    ASSERT_NE(shop->GetExpertMessage(), nullptr);
    EXPECT_FALSE(shop->GetGoalMessage()->IsVisible());
    EXPECT_TRUE(shop->GetExpertMessage()->IsVisible());
}

TEST_F(ShopDayTest, ClosingTimeStopsArrivalsAndChangesTheSign) {
    StartGame(DayConfig(4));
    Open(0);
    ASSERT_GT(RunUntilState(clsShopGame::kOpen), 0);
    Run(1);
    EXPECT_GT(shop->GetRoster()->GetPendingArrivalCount(), 0);
    // Closing drops the arrivals already pending as well as stopping new ones.
    shop->CloseShop();
    EXPECT_EQ(shop->GetState(), clsShopGame::kClosing);
    EXPECT_EQ(shop->GetRoster()->GetPendingArrivalCount(), 0);
    Run(60);
    EXPECT_EQ(shop->GetRoster()->GetPendingArrivalCount(), 0) << "nobody new comes after closing time";
}

// Only three sparks fly at a time: a fourth pick-up lands the oldest spark's money at once, so every
// amount counts and the level's result still comes.
TEST_F(ShopDayTest, FourPickUpsInQuickSuccessionAllLandAndTheLevelEnds) {
    StartGame(DayConfig());
    // Level 1 has no customers, so the only money is the sparks' 10 + 20 + 30 + 40 = 100.
    Open(1);
    ASSERT_GT(RunUntilState(clsShopGame::kOpen), 0);
    shop->LaunchMoneySpark(325, 494, 10);
    Run(10);
    shop->LaunchMoneySpark(240, 446, 20);
    Run(10);
    shop->LaunchMoneySpark(185, 373, 30);
    EXPECT_EQ(shop->GetSparksInFlight(), 3);
    Run(10);
    // With three sparks already in flight, this launch lands the oldest spark's 10 at once and
    // takes its place.
    shop->LaunchMoneySpark(158, 300, 40);
    EXPECT_EQ(shop->GetMoney(), 10) << "the oldest spark's amount lands when its spark is taken over";
    EXPECT_EQ(shop->GetSparksInFlight(), 3);
    shop->CloseShop();
    Run(2);
    // The day cannot finish while sparks still fly; their amounts land first, bringing the money
    // to 100, which wins.
    EXPECT_EQ(shop->GetState(), clsShopGame::kFinishing) << "waits for the sparks";
    EXPECT_GT(RunUntilState(clsShopGame::kResultShown), 0);
    EXPECT_EQ(shop->GetMoney(), 100);
    EXPECT_EQ(shop->GetSparksInFlight(), 0);
    EXPECT_TRUE(shop->GetPendingMoney().empty());
    EXPECT_STREQ(shop->GetResultName(), "win");
    // The won level moves the game on and keeps its money.
    EXPECT_EQ(clsGameSession::Instance()->GetLevelsWon(), 1);
    EXPECT_EQ(GetLevelFlow().playerMoney, 100);
    UserRecord* record = GameManager::Get()->GetUserRecord();
    ASSERT_EQ(record->savedLevels.size(), 2u);
    EXPECT_EQ(record->savedLevels[0].earnedMoney, 100);
}

TEST_F(ShopDayTest, TrophiesWonInTheShopAreShownButTheBazaarsIsNot) {
    StartGame(DayConfig());
    Open(0);
    LogCapture log;
    // The upgrade trophy produces no log lines in the shop; the plant trophy logs its gain and the
    // script call that shows it.
    shop->OnTrophyGained(clsTrophyTracker::GetInstance(), clsTrophyTracker::kUpgradeFreak);
    EXPECT_TRUE(log.Messages().empty());
    shop->OnTrophyGained(clsTrophyTracker::GetInstance(), clsTrophyTracker::kPlant);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Trophy Gain: Plant:", "Lua function: showGainTrophy(64)"}));
}

}  // namespace
