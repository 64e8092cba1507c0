/*
 * Checks the window tree and its animation tasks through the public calls only: ids, child order,
 * attachment refusal, walks, searches by name and depth, size fitting, hit tests, layers, and the
 * tasks a modal window runs. Windows made with Named are heap objects that the parent they join
 * takes over; a test deletes by hand only those it has taken out of the tree again. The animation
 * tests set a stopped test clock before each test and put the real clock back after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/layered_window.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_anim.h"
#include "engine/ui/window_spider.h"
#include "platform/clock/clock.h"
#include "tests/engine/ui/counting_window.h"

namespace {

// The caller keeps the window until AddChild hands it to a parent.
TWindow* Named(const char* name, TRect rect = TRect()) {
    TWindow* window = new TWindow();
    window->SetName(name);
    window->MoveTo(rect.left, rect.top);
    window->SetSize(rect.Width(), rect.Height());
    return window;
}

// Keeps the order of the list, which for GetChildren is front first.
std::vector<std::string> Names(const std::vector<TWindow*>& windows) {
    std::vector<std::string> names;
    for (TWindow* window : windows) names.push_back(window->GetName().CStr());
    return names;
}

class RefusingWindow : public TWindow {
public:
    // Refuses every attachment, so AddChild with attachment asked for fails.
    bool OnAttach() override { return false; }
};

TEST(WindowTreeTest, IdsCountUpByOnePerWindow) {
    TWindow first;
    TWindow second;
    TModalWindow third;
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_EQ(third.GetId(), first.GetId() + 2);
}

TEST(WindowTreeTest, ChildrenGoInFrontAndAttachmentCanBeRefused) {
    TWindow parent;
    parent.AddChild(Named("a"), false);
    parent.AddChild(Named("b"), true);
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"b", "a"}));

    RefusingWindow refused;
    // False as second argument skips OnAttach, so the refusal never comes into play.
    EXPECT_TRUE(parent.AddChild(&refused, false)) << "without attachment nobody asks";
    parent.RemoveChild(&refused);
    // Asked this time, OnAttach refuses: the window gets no parent and the children stay "b", "a".
    EXPECT_FALSE(parent.AddChild(&refused, true));
    EXPECT_EQ(refused.GetParent(), nullptr);
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"b", "a"}));
}

class NameRecorder : public TWindowSpider {
public:
    bool Visit(TWindow* window) override {
        seen.push_back(window->GetName().CStr());
        return true;
    }
    std::vector<std::string> seen;
};

// A walk goes over the children as they were when it started, whatever its visitor takes out or walks meanwhile:
// walks inside it, and the next walk at their depth, leave it as it was.
TEST(WindowTreeTest, AWalkGoesOverTheChildrenItStartedWith) {
    // On its first visit only, takes the root's back child out and walks the visited window's
    // children twice, then adds what that inner walk saw.
    class TakingOut : public NameRecorder {
    public:
        explicit TakingOut(TWindow& root) : root_(root) {}
        bool Visit(TWindow* window) override {
            NameRecorder::Visit(window);
            // Later visits only record, or each would take out one more child.
            if (seen.size() > 1) return true;
            root_.RemoveChild(root_.GetChildren().back());  // one still to come
            NameRecorder inner;
            window->WalkChildren(inner);
            // With true the order turns round: x, y first, then y, x.
            window->WalkChildren(inner, true);
            seen.insert(seen.end(), inner.seen.begin(), inner.seen.end());
            return true;
        }

    private:
        TWindow& root_;
    };
    TWindow root;
    TWindow* taken = Named("taken");
    TWindow* first = Named("first");
    root.AddChild(taken, false);
    root.AddChild(Named("middle"), false);
    root.AddChild(first, false);
    first->AddChild(Named("y"), false);
    first->AddChild(Named("x"), false);
    TakingOut walk(root);
    root.WalkChildren(walk);
    // "taken" is still visited after its removal, because the walk goes over the children as they
    // were when it began.
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"first", "x", "y", "y", "x", "middle", "taken"}));
    EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"first", "middle"}));
    // Out of the tree, "taken" has no parent to delete it.
    delete taken;
}

TEST(WindowTreeTest, FindChildSearchesFrontFirstToTheGivenDepth) {
    TWindow root;
    root.SetName("root");
    TWindow* back = Named("back");
    TWindow* front = Named("front");
    root.AddChild(back, false);
    root.AddChild(front, false);
    TWindow* deep = Named("twin");
    back->AddChild(deep, false);
    TWindow* shallow = Named("twin");
    front->AddChild(shallow, false);
    TWindow* deeper = Named("leaf");
    deep->AddChild(deeper, false);

    struct Case {
        const char* name;
        int depth;
        TWindow* expected;
    };
    // Depth 0 matches only the root itself, 1 its children, and -1 has no limit. "twin" at depth 2
    // gives the front window's child, because the front is searched first.
    const Case cases[] = {
        {"root", 0, &root}, {"front", 0, nullptr}, {"front", 1, front}, {"twin", 1, nullptr},
        {"twin", 2, shallow}, {"leaf", 2, nullptr}, {"leaf", 3, deeper}, {"leaf", -1, deeper},
        {"none", -1, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root.FindChild(c.name, c.depth), c.expected) << c.name << " " << c.depth;
}

TEST(WindowTreeTest, FitToChildrenGrowsButNeverShrinks) {
    TWindow parent;
    parent.SetSize(50, 300);
    parent.AddChild(Named("a", TRect(10, 10, 120, 40)), false);
    parent.AddChild(Named("b", TRect(0, 100, 20, 150)), false);
    // Width 120 comes from the right edge of "a" (10 + 110). The lowest bottom is 150, below 300,
    // so the height stays.
    parent.FitToChildren();
    EXPECT_EQ(parent.GetWidth(), 120);
    EXPECT_EQ(parent.GetHeight(), 300);
}

TEST(WindowTreeTest, HitTestTakesTheFrontmostVisibleChild) {
    TWindow root;
    root.SetSize(100, 100);
    TWindow* back = Named("back", TRect(0, 0, 100, 100));
    TWindow* front = Named("front", TRect(0, 0, 50, 50));
    root.AddChild(back, false);
    root.AddChild(front, false);
    TWindow* inner = Named("inner", TRect(5, 5, 20, 20));
    front->AddChild(inner, false);

    EXPECT_EQ(root.ChildAt({10, 10}), front);
    // "front" spans 0 to 50, so 50 lies just outside it.
    EXPECT_EQ(root.ChildAt({50, 50}), back) << "right and bottom are outside";
    // A point that no child holds gives the root itself.
    EXPECT_EQ(root.ChildAt({200, 10}), &root);
    EXPECT_EQ(root.DeepestChildAt({10, 10}), inner);

    // Clearing kWindowVisible hides "front" and, for hit tests and IsVisibleToModal, all that lies
    // under it.
    front->SetFlags(front->GetFlags() & ~kWindowVisible);
    EXPECT_EQ(root.DeepestChildAt({10, 10}), back) << "a hidden window and its subtree are not hit";
    EXPECT_FALSE(inner->IsVisibleToModal());
}

TEST(WindowTreeTest, LayersShowOneGroupOfChildrenAtATime) {
    TLayeredWindow layered(3);
    TWindow* zero = Named("zero");
    layered.AddChild(zero, false);
    layered.SelectLayer(-1);
    TWindow* shared = Named("shared");
    layered.AddChild(shared, false);
    layered.SelectLayer(2);
    TWindow* two = Named("two");
    layered.AddChild(two, false);

    auto shown = [&] {
        std::string text;
        for (TWindow* child : layered.GetChildren())
            if (child->HasFlags(kWindowVisible)) text += std::string(child->GetName().CStr()) + " ";
        return text;
    };
    // "zero" went into layer 0, "shared" under -1 and "two" into layer 2, so layer 2 shows "two"
    // and "shared".
    EXPECT_EQ(shown(), "two shared ");
    layered.SelectLayer(1);
    EXPECT_EQ(shown(), "shared ");
    layered.SelectLayer(-1);
    EXPECT_EQ(shown(), "shared zero ");

    two->SetFlags(two->GetFlags() | kWindowVisible);
    layered.SelectLayer(-1);
    EXPECT_EQ(shown(), "two shared zero ") << "selecting the current layer changes nothing";

    // Taken out before it is deleted, so the layered window keeps no pointer to it.
    layered.RemoveChild(shared);
    delete shared;
    layered.SelectLayer(2);
    EXPECT_EQ(shown(), "two ");
}

// Animation tests read a stopped clock, so that no time passes between scheduling and running.
class WindowAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetTestClock(10000);
        // The time is set before the test backend is switched on, so that the first read already
        // sees 10000.
        platform::UseClockBackend(platform::ClockBackend::Test);
    }
    void TearDown() override { platform::UseClockBackend(platform::ClockBackend::Real); }
};

TEST_F(WindowAnimTest, AnimationAskedBeforeAttachmentRunsOnceUnderAModalWindow) {
    CountingWindow* window = new CountingWindow();
    // The window has no modal window above it yet, so nothing runs its animation.
    window->StartAnim(0, true, false);  // no modal window yet: nothing to run it on

    TModalWindow modal;
    modal.OnAttach();
    modal.RunTasks(0);
    EXPECT_EQ(window->frames, 0);

    TWindow* holder = new TWindow();
    holder->AddChild(window, false);
    // Attaching "holder" puts the animation of the window below it on the modal's task list.
    modal.AddChild(holder, true);
    EXPECT_TRUE(modal.GetTaskList().Contains(window->GetWindowAnim()));
    modal.RunTasks(0);
    EXPECT_EQ(window->frames, 1);
}

TEST_F(WindowAnimTest, AnAnimationWithoutAPeriodRunsOnEveryPass) {
    TModalWindow modal;
    modal.OnAttach();
    CountingWindow* window = new CountingWindow();
    modal.AddChild(window, false);
    // The window already sits under an attached modal, so asking for its animation is enough for
    // it to run.
    window->GetWindowAnim();
    for (int pass = 0; pass < 3; ++pass) modal.RunTasks(0);  // the modal's clock has not moved
    EXPECT_EQ(window->frames, 3);
}

TEST_F(WindowAnimTest, WindowAndTaskUnlinkWhenEitherDies) {
    TModalWindow modal;
    TWindow* window = new TWindow();
    modal.AddChild(window, false);
    TWindowAnim* anim = window->GetWindowAnim();
    anim->Schedule(0, true, false, false);
    modal.OnAttach();
    modal.RemoveChild(window);
    delete window;
    // Deleting the window clears the task's pointer back to it.
    EXPECT_EQ(anim->GetWindow(), nullptr);
    modal.RunTasks(0);  // the orphaned task ends
    EXPECT_EQ(modal.GetTaskList().Count(), 0u);
}

}  // namespace
