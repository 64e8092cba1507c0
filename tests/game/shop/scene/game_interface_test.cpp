/*
 * Tests clsGameInterface through a RecordingScene, which records the hooks it is sent: earnings
 * and money bookkeeping, deferred deletion of released objects, which scene the session holds as
 * current, mouse and end-level handling, asset access through the scene session, and the seeded
 * random source. The first tests use bare scenes. SceneLifeTest builds scenes from the shop style
 * table as children of a modal window, with the game manager running on a test clock. It checks
 * that the player counts as inside the game while any scene lives.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scripthost/script.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_style.h"
#include "game/data/game_manager.h"
#include "game/session/scene_session.h"
#include "platform/clock/clock.h"
#include "tests/engine/core/files/file_fixture.h"
#include "tests/game/data/log_capture.h"
#include "tests/game/shop/recording_scene.h"
#include "tests/game/shop/seeded_random.h"
#include "tests/game/shop/style_table.h"

namespace {

// An object that notes its deletion in a shared list.
class Noted : public clsBasicObject {
public:
    // The reference must outlive the object, so each test declares the list before the scene that
    // deletes it.
    Noted(iGameScene* owner, int id, std::vector<int>& deleted) : clsBasicObject(owner), id_(id), deleted_(deleted) {}
    ~Noted() override { deleted_.push_back(id_); }
    void Update(float) override {}
    void Draw() override {}

private:
    int id_;
    std::vector<int>& deleted_;
};

// Index 4 and -1 are dropped and leave every total at zero; category 2 sums 5 + 5 = 10, and the
// total adds the tip's 3 for 13.
TEST(GameInterfaceTest, EarningsKeepFourCategoriesAndIgnoreOthers) {
    RecordingScene scene;
    scene.AddEarnings(4, 10);
    scene.AddEarnings(-1, 10);
    EXPECT_EQ(scene.GetTotalEarnings(), 0);
    EXPECT_EQ(scene.GetEarnings(4), 0);
    EXPECT_EQ(scene.GetEarnings(-1), 0);
    scene.AddEarnings(2, 5);
    scene.AddEarnings(2, 5);
    scene.AddEarnings(clsGameInterface::kTipEarnings, 3);
    EXPECT_EQ(scene.GetEarnings(2), 10);
    EXPECT_EQ(scene.GetEarnings(clsGameInterface::kTipEarnings), 3);
    EXPECT_EQ(scene.GetTotalEarnings(), 13);
}

// A change of zero is still announced: 30 + 0 - 12 = 18 with three notifications.
TEST(GameInterfaceTest, EveryMoneyChangeIsAnnouncedAlsoForNothing) {
    RecordingScene scene;
    scene.AddMoney(30);
    scene.AddMoney(0);
    scene.AddMoney(-12);
    EXPECT_EQ(scene.GetMoney(), 18);
    EXPECT_EQ(scene.Count("OnMoneyChanged"), 3);
}

TEST(GameInterfaceTest, ReleasedObjectsAreQueuedOnceAndDeletedLastFirst) {
    std::vector<int> deleted;
    RecordingScene scene;
    scene.DeleteReleasedObjects();  // nothing queued: nothing happens
    auto* first = new Noted(&scene, 1, deleted);
    auto* second = new Noted(&scene, 2, deleted);
    first->Destroy();
    second->Destroy();
    // A repeated Destroy, and QueueRelease on an already released object, must not queue it twice,
    // or it would be deleted twice.
    first->Destroy();
    scene.QueueRelease(second);
    EXPECT_TRUE(first->IsReleased());
    scene.DeleteReleasedObjects();
    // Queued as 1 then 2, they are deleted last first, and the second DeleteReleasedObjects finds
    // the queue empty.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
    scene.DeleteReleasedObjects();
    EXPECT_EQ(deleted.size(), 2u);
}

// Building a scene makes it current; deleting an older scene leaves the current one, and deleting
// the last clears it to null.
TEST(GameInterfaceTest, TheNewestSceneIsTheCurrentOneUntilItGoes) {
    auto first = std::make_unique<RecordingScene>();
    EXPECT_EQ(GetSceneSession().currentScene, first.get());
    auto second = std::make_unique<RecordingScene>();
    EXPECT_EQ(GetSceneSession().currentScene, second.get());
    EXPECT_EQ(clsGameInterface::GetLiveSceneCount(), 2);
    first.reset();
    EXPECT_EQ(GetSceneSession().currentScene, second.get());
    second.reset();
    EXPECT_EQ(GetSceneSession().currentScene, nullptr);
    EXPECT_EQ(clsGameInterface::GetLiveSceneCount(), 0);
}

TEST(GameInterfaceTest, TheMouseMovesTheCursorAndEndingTheLevelIsHeard) {
    RecordingScene scene;
    EXPECT_TRUE(scene.OnMouseMove(TPoint{120, 45}));
    EXPECT_EQ(scene.GetMousePosition().x, 120);
    EXPECT_EQ(scene.GetCursor()->GetPosition(), TVec2(120, 45));
    EXPECT_TRUE(scene.OnAnimate());
    scene.EndLevel(false);  // no music: nothing to stop
    EXPECT_EQ(scene.hooks, std::vector<std::string>{"EndLevel(lost)"});
}

// A bare clsGameInterface with no session assets gets no texture and plays no sound, and stopping
// a sound only logs a warning. Once the session's assets pointer is set, calls reach it. It is
// reset so later tests see no assets.
TEST(GameInterfaceTest, WithoutTheSessionsAssetsNothingLoadsOrSounds) {
    struct PlainScene : clsGameInterface {};
    PlainScene scene;
    EXPECT_EQ(scene.GetAssets().GetTexture("anim/numbers"), nullptr);
    EXPECT_FALSE(scene.GetAssets().PlaySound("audio/sfx/time_over", false));
    LogCapture log;
    scene.GetAssets().StopSound("audio/sfx/time_over");
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"[WARN] No game instance trying to free resource: audio/sfx/time_over"});
    RecordingAssets assets;
    GetSceneSession().assets = &assets;
    EXPECT_TRUE(scene.GetAssets().PlaySound("audio/sfx/time_over", false));
    GetSceneSession().assets = nullptr;
    EXPECT_EQ(assets.sounds, std::vector<std::string>{"play audio/sfx/time_over"});
}

// The scripted values come first and do not use up the sequence: the third draw equals the first
// value of a twister seeded with 7.
TEST(GameInterfaceTest, AScriptedSourceGivesItsValuesThenTheSeededSequence) {
    SeededRandom random(7);
    random.scripted = {3, 99};
    EXPECT_EQ(GameRandom(), 3u);
    EXPECT_EQ(GameRandom(), 99u);
    MersenneTwister same;
    same.Seed(7);
    EXPECT_EQ(GameRandom(), same.Next());
}

// Scenes built from a style under a modal window, with the game manager over a temporary store.
class SceneLifeTest : public FileLayerTest {
protected:
    void SetUp() override {
        FileLayerTest::SetUp();
        StartLog();
        // The test time is set before the test backend is chosen, so the clock starts at 1000.
        platform::SetTestClock(1000);
        platform::UseClockBackend(platform::ClockBackend::Test);
        GameManager::Create({});
        wrapper = MakeShopStyleTable(script);
    }
    void TearDown() override {
        // The manager is destroyed while the test clock is still in use, then the real clock is
        // restored.
        GameManager::Destroy();
        platform::UseClockBackend(platform::ClockBackend::Real);
        FileLayerTest::TearDown();
    }
    // A scene initialised from the style as a child of the modal window.
    RecordingScene* Open() {
        // The scene joins the modal window before Init; the test below expects its clock to be the
        // window's clock.
        auto* scene = new RecordingScene();
        modal.AddChild(scene, false);
        TWindowStyle style(wrapper.get());
        scene->Init(style);
        return scene;
    }
    void Close(RecordingScene* scene) {
        // Removed from the window before deletion so the window keeps no pointer to a freed child.
        modal.RemoveChild(scene);
        delete scene;
    }
    bool InsideGame() { return GameManager::Get()->AreInsideGame(); }

    TScript script;
    std::unique_ptr<TLuaObjectWrapper> wrapper;
    TModalWindow modal;
};

TEST_F(SceneLifeTest, OverlappingScenesKeepThePlayerInsideTheGameUntilTheLastGoes) {
    RecordingScene* first = Open();
    EXPECT_TRUE(InsideGame());
    EXPECT_EQ(first->GetName(), "shop");
    RecordingScene* second = Open();
    EXPECT_EQ(first->clsGameInterface::GetClock(), &modal.GetClock());
    // Each RunTasks pass animates every child scene once, so three passes give three animation
    // passes.
    for (int pass = 0; pass < 3; ++pass) modal.RunTasks(0);
    EXPECT_EQ(first->animationPasses, 3) << "the scene animates on every pass";
    Close(first);
    EXPECT_TRUE(InsideGame());
    EXPECT_EQ(GetSceneSession().currentScene, second);
    Close(second);
    EXPECT_FALSE(InsideGame());
}

}  // namespace
