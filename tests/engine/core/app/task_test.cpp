/*
 * Tests TClock, TAnimTask and TTaskList against the test clock, which every test starts at 100000
 * ms. TClock is a pausable clock that can be set to any time. TAnimTask covers due times, repeat
 * catch-up, the 32-bit wrap, switching to another clock, and how long the message pump may sleep.
 * TTaskList covers run order, deleting tasks that finish, ownership going back to the caller on
 * removal, and changes made during a pass that take effect only when the pass ends. CountingTask
 * counts its Animate steps, and ScriptedTask logs its runs and can change the list while it is
 * running.
 */
#include "engine/core/base/clock.h"
#include "engine/core/app/task.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/clock/clock.h"

namespace {

class TestClockFixture : public testing::Test {
protected:
    void SetUp() override {
        platform::SetTestClock(100000);
        platform::UseClockBackend(platform::ClockBackend::Test);
    }
    // Restores the real clock so later test suites do not run on the frozen one.
    void TearDown() override { platform::UseClockBackend(platform::ClockBackend::Real); }
};

using ClockTest = TestClockFixture;
using AnimTaskTest = TestClockFixture;
using TaskListTest = TestClockFixture;

TEST_F(ClockTest, PauseStartAndReset) {
    TClock clock;
    EXPECT_TRUE(clock.IsPaused());
    EXPECT_EQ(clock.GetTime(), 0u);
    platform::AdvanceTestClock(50);
    EXPECT_EQ(clock.GetTime(), 0u);  // a fresh clock does not run

    clock.Start();  // the first start begins at 0
    platform::AdvanceTestClock(300);
    EXPECT_EQ(clock.GetTime(), 300u);

    // Pause reports whether the clock was already paused: false the first time, true the second.
    EXPECT_FALSE(clock.Pause());
    EXPECT_TRUE(clock.Pause());
    platform::AdvanceTestClock(1000);
    EXPECT_EQ(clock.GetTime(), 300u);

    clock.Start();  // continues from the frozen time
    platform::AdvanceTestClock(20);
    EXPECT_EQ(clock.GetTime(), 320u);

    // Setting the time while the clock runs makes it continue counting from the new value.
    clock.SetTime(5000);
    platform::AdvanceTestClock(7);
    EXPECT_EQ(clock.GetTime(), 5007u);

    clock.Reset();
    platform::AdvanceTestClock(7);
    EXPECT_TRUE(clock.IsPaused());
    EXPECT_EQ(clock.GetTime(), 0u);
}

// Counts its steps; stops after a given number when limit is set.
class CountingTask : public TAnimTask {
public:
    // A limit of -1 never stops; with a limit of 3, Animate returns true on steps 1 and 2 and
    // false on step 3.
    explicit CountingTask(const TClock* source = nullptr, int limit = -1) : TAnimTask(source), limit_(limit) {}
    int steps = 0;

protected:
    bool Animate() override {
        ++steps;
        return limit_ < 0 || steps < limit_;
    }

private:
    int limit_;
};

TEST_F(AnimTaskTest, LateRepeatingTasks) {
    struct Case {
        const char* name;
        uint32_t late;
        bool catchUp;
        bool fromNow;
        int expectedSteps;
        int32_t expectedDueFromNow;
    } cases[] = {
        {"300 ms late, catch-up: three steps", 300, true, false, 3, 0},
        {"250 ms late, catch-up", 250, true, false, 3, 50},
        {"300 ms late, no catch-up", 300, false, false, 1, -200},
        {"300 ms late, from now", 300, true, true, 1, 100},
        {"1000 ms late is still caught up", 1000, true, false, 10, 0},
        {"more than 1000 ms late: once, from now", 1001, true, false, 1, 100},
        {"5 s late: once, not 50 times", 5000, true, false, 1, 100},
        {"on time", 0, true, false, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingTask task;  // due now
        task.Schedule(100, true, c.fromNow, c.catchUp);
        EXPECT_FALSE(task.IsReady(0));
        platform::AdvanceTestClock(100 + c.late);
        ASSERT_TRUE(task.IsReady(0));
        EXPECT_TRUE(task.Run());
        EXPECT_EQ(task.steps, c.expectedSteps);
        // GetTimeSinceDue is negative while the due time lies ahead, so its negation is the time
        // still to wait.
        EXPECT_EQ(-task.GetTimeSinceDue(), c.expectedDueFromNow);
    }
}

TEST_F(AnimTaskTest, ScheduleUnscheduleAndDoneFlag) {
    CountingTask task;
    EXPECT_TRUE(task.IsReady(0));  // due at creation
    EXPECT_EQ(task.GetTimeSinceDue(), 0);
    task.Schedule(40, false, false, false);  // not from now: adds to the due time
    task.Schedule(40, false, false, false);
    EXPECT_EQ(task.GetTimeSinceDue(), -80);
    task.Schedule(40, false, true, false);  // from now
    EXPECT_EQ(task.GetTimeSinceDue(), -40);

    // Mode 1 finds a task with the done flag set ready, even though it is not due.
    task.SetDone(true);
    EXPECT_TRUE(task.IsReady(1));
    task.Unschedule();
    EXPECT_FALSE(task.IsReady(1));  // the done flag goes with the schedule
    EXPECT_FALSE(task.IsReady(0));
    // An unscheduled task reports -1 and stays unready however far the clock moves.
    EXPECT_EQ(task.GetTimeSinceDue(), -1);
    platform::AdvanceTestClock(0x7FFFFFFF);
    EXPECT_FALSE(task.IsReady(0));
    task.Schedule(10, false, false, false);  // unscheduled: from now
    EXPECT_EQ(task.GetTimeSinceDue(), -10);
}

TEST_F(AnimTaskTest, DueTimeAcrossClockWrapAndTimeSources) {
    platform::SetTestClock(0xFFFFFF00u);
    CountingTask task;
    // 0xFFFFFF00 plus 0x200 wraps to 0x100; the task must count as ready only once the clock
    // reaches that value after wrapping, not as soon as the clock passes zero.
    task.Schedule(0x200, false, true, false);  // due after the 32-bit wrap
    platform::AdvanceTestClock(0x1FF);
    EXPECT_FALSE(task.IsReady(0));
    platform::AdvanceTestClock(1);
    EXPECT_TRUE(task.IsReady(0));

    TClock windowClock;
    windowClock.Start();
    windowClock.SetTime(7000);
    CountingTask onWindow;
    onWindow.Schedule(30, false, true, false);  // 30 ms on the application timer
    onWindow.SetTimeSource(&windowClock);       // keeps the 30 ms left
    // 7000 on the window clock plus the 30 ms that were left.
    EXPECT_EQ(onWindow.GetDueTime(), 7030u);
    windowClock.Pause();
    platform::AdvanceTestClock(100);
    EXPECT_FALSE(onWindow.IsReady(0));  // the window's clock stands still
    windowClock.Start();
    platform::AdvanceTestClock(30);
    EXPECT_TRUE(onWindow.IsReady(0));
}

// What the message pump may sleep before the task is ready by time alone.
TEST_F(AnimTaskTest, MsUntilDueCountsDownOnItsClock) {
    CountingTask task;
    EXPECT_EQ(task.MsUntilDue(), 0u) << "due at creation";
    task.Schedule(40, false, true, false);
    EXPECT_EQ(task.MsUntilDue(), 40u);
    platform::AdvanceTestClock(25);
    EXPECT_EQ(task.MsUntilDue(), 15u);
    platform::AdvanceTestClock(30);
    EXPECT_EQ(task.MsUntilDue(), 0u) << "late";
    task.Unschedule();
    EXPECT_EQ(task.MsUntilDue(), kNothingDue);

    TClock windowClock;
    windowClock.Start();
    CountingTask onWindow(&windowClock);
    onWindow.Schedule(30, false, true, false);
    platform::AdvanceTestClock(10);
    EXPECT_EQ(onWindow.MsUntilDue(), 20u);
    windowClock.Pause();
    // A paused clock can never reach the due time, so there is no time bound to report.
    EXPECT_EQ(onWindow.MsUntilDue(), kNothingDue) << "its clock stands short of the due time";
    windowClock.Start();
    platform::AdvanceTestClock(20);
    windowClock.Pause();
    EXPECT_EQ(onWindow.MsUntilDue(), 0u) << "due before its clock stopped";
}

// Records its runs in a shared log and can act on the list while it runs.
class ScriptedTask : public TTask {
public:
    ScriptedTask(std::string name, std::vector<std::string>& log, bool* deleted = nullptr)
        : name_(std::move(name)), log_(log), deleted_(deleted) {}
    // Lets a test see whether the list deleted the task or handed it back.
    ~ScriptedTask() override {
        if (deleted_) *deleted_ = true;
    }
    bool IsReady(int mode) override { return ready; }
    bool Run() override {
        log_.push_back(name_);
        if (action) action();
        return keepGoing;
    }

    bool ready = true;
    bool keepGoing = true;
    std::function<void()> action;

private:
    std::string name_;
    // Held by reference, so the log must outlive the task.
    std::vector<std::string>& log_;
    bool* deleted_;
};

TEST_F(TaskListTest, RunsInOrderAndDeletesFinishedTasks) {
    std::vector<std::string> log;
    bool finishedDeleted = false;
    TTaskList list;
    auto* a = new ScriptedTask("a", log);
    auto* b = new ScriptedTask("b", log, &finishedDeleted);
    auto* c = new ScriptedTask("c", log);
    b->keepGoing = false;
    c->ready = false;
    list.AddTask(a);
    list.AddTask(b);
    list.AddTask(c);
    // a runs; b runs, returns false and is deleted; c is not ready and is skipped. The second pass
    // runs a and c.
    list.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(finishedDeleted);
    EXPECT_FALSE(list.Contains(b));
    c->ready = true;
    list.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "c"}));
    // A successful RemoveTask hands ownership back, which is why the test then deletes c; a second
    // removal fails.
    EXPECT_TRUE(list.RemoveTask(c));
    EXPECT_FALSE(list.RemoveTask(c));
    delete c;
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(TaskListTest, ChangesDuringAPassWaitForItsEnd) {
    std::vector<std::string> log;
    bool removedDeleted = false;
    TTaskList list;
    auto* remover = new ScriptedTask("remover", log);
    auto* victim = new ScriptedTask("victim", log, &removedDeleted);
    list.AddTask(remover);
    list.AddTask(victim);
    auto* added = new ScriptedTask("added", log);
    remover->action = [&] {
        EXPECT_TRUE(list.RemoveTask(victim));
        list.AddTask(added);
        // Contains already shows the change while the pass is still going, even though the pass
        // keeps its original order.
        EXPECT_TRUE(list.Contains(added));
        EXPECT_FALSE(list.Contains(victim));
    };
    list.Run();
    // The removed task was neither run nor deleted; the added one waits for the next pass.
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
    EXPECT_FALSE(removedDeleted);
    // The removed task went back to the caller, which must delete it.
    delete victim;

    remover->action = nullptr;
    list.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "remover", "added"}));
}

TEST_F(TaskListTest, RemovingAFinishedTaskDuringThePassFails) {
    std::vector<std::string> log;
    TTaskList list;
    auto* quitter = new ScriptedTask("quitter", log);
    quitter->keepGoing = false;
    auto* late = new ScriptedTask("late", log);
    // quitter finished earlier in the same pass, so it is no longer in the list and the removal
    // fails.
    late->action = [&] { EXPECT_FALSE(list.RemoveTask(quitter)); };
    list.AddTask(quitter);
    list.AddTask(late);
    list.Run();
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(TaskListTest, MsUntilDueIsTheSoonestOfItsTasks) {
    std::vector<std::string> log;
    TTaskList list;
    EXPECT_EQ(list.MsUntilDue(), kNothingDue) << "empty";
    auto* later = new CountingTask();
    later->Schedule(70, false, true, false);
    auto* sooner = new CountingTask();
    sooner->Schedule(20, false, true, false);
    auto* idle = new CountingTask();
    idle->Unschedule();
    list.AddTask(later);
    list.AddTask(sooner);
    list.AddTask(idle);
    // The list reports the smallest wait among its tasks: the 20 ms task rather than the 70 ms
    // one, and the unscheduled task adds nothing.
    EXPECT_EQ(list.MsUntilDue(), 20u);
    ASSERT_TRUE(list.RemoveTask(sooner));
    delete sooner;
    EXPECT_EQ(list.MsUntilDue(), 70u);
    list.AddTask(new ScriptedTask("plain", log));
    // A plain TTask has no due time, so it counts as due now.
    EXPECT_EQ(list.MsUntilDue(), 0u) << "a plain task is ready on every pass";
}

TEST_F(TaskListTest, ClearDeletesOwnedAndPendingTasks) {
    std::vector<std::string> log;
    bool keptDeleted = false, ownedDeleted = false, pendingDeleted = false;
    TTaskList list;
    auto* clearer = new ScriptedTask("clearer", log, &ownedDeleted);
    auto* kept = new ScriptedTask("kept", log, &keptDeleted);
    list.AddTask(kept);
    list.AddTask(clearer);
    auto* pending = new ScriptedTask("pending", log, &pendingDeleted);
    kept->action = [&] {
        list.RemoveTask(kept);
        list.AddTask(pending);
    };
    kept->keepGoing = true;
    // clearer never runs, so it is still owned by the list when Clear is called.
    clearer->ready = false;
    list.Run();
    EXPECT_FALSE(keptDeleted);  // handed back to its owner
    delete kept;
    // Clear deletes both the task the list owns and the one added during the pass, which was still
    // waiting for the pass to end.
    list.Clear();
    EXPECT_TRUE(ownedDeleted);
    EXPECT_TRUE(pendingDeleted);
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
