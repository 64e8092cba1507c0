/*
 * Deferred work with due times. TAnimTask keeps a due time on a clock or on the application timer,
 * and advances it by its period before each Animate. TTaskList owns its tasks and runs the ready
 * ones each pass. It deletes a task whose Run returns false. Adds and removes made during a pass
 * are kept in separate vectors and applied when the pass ends. TDueTimes gathers the tasks' times
 * until due, so the pump can decide how long to wait.
 */
#include "engine/core/app/task.h"

#include <algorithm>

#include "engine/core/app/application.h"
#include "engine/core/base/clock.h"

namespace {

constexpr int32_t kLateLimitMs = 1000;

template <typename T>
bool ListHolds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
bool EraseFrom(std::vector<T*>& list, const T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

// Example: Add(10) then Add(11) gives WaitMs 11. A later Add(9) makes 9 the soonest and keeps
// nextToo, since 10 is 9 + 1, so WaitMs becomes 10.
void TDueTimes::Add(uint32_t ms) {
    if (ms < soonest_) {
        nextToo_ = soonest_ == ms + 1;
        soonest_ = ms;
    } else if (soonest_ != kNothingDue && ms == soonest_ + 1) {
        nextToo_ = true;
    }
}

TAnimTask::TAnimTask(const TClock* timeSource) : timeSource_(timeSource) {
    // A new task is due at once until it is scheduled.
    due_ = Now();
}

uint32_t TAnimTask::Now() const {
    return timeSource_ ? timeSource_->GetTime() : ApplicationTimer();
}

void TAnimTask::Schedule(uint32_t delay, bool repeat, bool fromNow, bool catchUp) {
    fromNow_ = fromNow;
    catchUp_ = catchUp;
    // Counting from the old due time keeps a steady cadence: due 1000 with a delay of 50 gives
    // 1050, whatever the time now. An unscheduled task always counts from now.
    if (!fromNow && due_ != kUnscheduled) {
        due_ += delay;
    } else {
        due_ = Now() + delay;
    }
    period_ = repeat ? delay : 0;
}

int32_t TAnimTask::GetTimeSinceDue() const {
    if (due_ == kUnscheduled) return -1;
    return static_cast<int32_t>(Now() - due_);
}

void TAnimTask::Unschedule() {
    due_ = kUnscheduled;
    done_ = false;
}

void TAnimTask::SetTimeSource(const TClock* timeSource) {
    if (due_ == kUnscheduled) {
        timeSource_ = timeSource;
        return;
    }
    // The unsigned difference also keeps an overdue amount: a task due at 500 on a clock at 450
    // becomes due 50 ms after the new clock's present time.
    uint32_t left = due_ - Now();
    timeSource_ = timeSource;
    due_ = Now() + left;
}

bool TAnimTask::IsReady(int mode) {
    // Mode 1 ignores the schedule and reports only the flag set by SetDone, which Unschedule
    // clears.
    if (mode == 1) return done_;
    if (due_ == kUnscheduled) return false;
    return static_cast<int32_t>(Now() - due_) >= 0;
}

uint32_t TAnimTask::MsUntilDue() const {
    if (due_ == kUnscheduled) return kNothingDue;
    int32_t left = static_cast<int32_t>(due_ - Now());
    // An overdue task reports 0 even while its clock is paused. With time left, a paused clock
    // means waiting never brings it due.
    if (left <= 0) return 0;
    return timeSource_ && timeSource_->IsPaused() ? kNothingDue : static_cast<uint32_t>(left);
}

bool TAnimTask::Run() {
    uint32_t now = Now();
    // Far behind (the game was stalled): run once from now instead of replaying the backlog.
    if (static_cast<int32_t>(now - due_) > kLateLimitMs) due_ = now;
    bool goOn;
    do {
        // The due time moves before Animate, so a Schedule or Unschedule inside Animate prevails.
        // With period 0 it stays at or before now, so the task is ready again next pass.
        due_ = fromNow_ ? Now() + period_ : due_ + period_;
        goOn = Animate();
    } while (goOn && catchUp_ && static_cast<int32_t>(due_ - Now()) < 0);
    return goOn;
}

TTaskList::~TTaskList() {
    Clear();
}

void TTaskList::AddTask(TTask* task) {
    (running_ ? added_ : tasks_).push_back(task);
}

bool TTaskList::RemoveTask(TTask* task) {
    // A task still waiting to be added is dropped at once.
    if (EraseFrom(added_, task)) return true;
    if (!ListHolds(tasks_, task)) return false;
    if (!running_) {
        EraseFrom(tasks_, task);
    } else if (!IsBeingRemoved(task)) {
        // During a pass it is only marked: Run skips it, and ApplyDeferredChanges erases it
        // afterwards.
        removed_.push_back(task);
    }
    return true;
}

bool TTaskList::Contains(const TTask* task) const {
    return (ListHolds(tasks_, task) && !IsBeingRemoved(task)) || ListHolds(added_, task);
}

bool TTaskList::IsBeingRemoved(const TTask* task) const {
    return ListHolds(removed_, task);
}

void TTaskList::Run(int mode) {
    if (running_) return;  // a task running the list again would see it half-changed
    running_ = true;
    for (size_t i = 0; i < tasks_.size();) {
        TTask* task = tasks_[i];
        // Tasks removed earlier in the pass are skipped before their readiness is asked.
        if (IsBeingRemoved(task) || !task->IsReady(mode) || task->Run()) {
            ++i;
            continue;
        }
        // The task has ended. It leaves the list at once, so that nobody can remove it later.
        // Its Run may have changed the list, so look it up again.
        EraseFrom(tasks_, task);
        // Also dropped from removed_, in case it was marked during its own Run, so the deferred
        // pass does not look for it.
        EraseFrom(removed_, task);
        delete task;
        if (i > tasks_.size()) i = tasks_.size();
    }
    running_ = false;
    ApplyDeferredChanges();
}

uint32_t TTaskList::MsUntilDue() const {
    TDueTimes due;
    AddDueTimes(due);
    return due.Soonest();
}

void TTaskList::AddDueTimes(TDueTimes& due) const {
    // Tasks added during a pass count too, since they run from the next pass on.
    for (const std::vector<TTask*>* list : {&tasks_, &added_}) {
        for (const TTask* task : *list) {
            if (!IsBeingRemoved(task)) due.Add(task->MsUntilDue());
        }
    }
}

void TTaskList::ApplyDeferredChanges() {
    // Removals come first. RemoveTask never marks a task that is still in added_.
    for (TTask* task : removed_) EraseFrom(tasks_, task);
    removed_.clear();
    tasks_.insert(tasks_.end(), added_.begin(), added_.end());
    added_.clear();
}

void TTaskList::Clear() {
    // The lists are emptied before any delete, so a destructor that reaches this list finds it
    // empty. Tasks being removed belong to their caller and are not deleted.
    std::vector<TTask*> owned;
    owned.swap(tasks_);
    owned.insert(owned.end(), added_.begin(), added_.end());
    added_.clear();
    std::vector<TTask*> handedBack;
    handedBack.swap(removed_);
    for (TTask* task : owned) {
        if (!ListHolds(handedBack, task)) delete task;
    }
}
