/*
 * Implements the base window: a rect relative to its parent, a list of owned children with the
 * newest first, flags, and an optional animation task. Deleting a window deletes its children and
 * unlinks it from its parent. Walks over children go through spiders, each over a copy of the
 * list. An animation waits, owned by its window, until the nearest modal window's task list adopts
 * it. Whether a window covers its modal parent or the screen is reported to that modal parent.
 */
#include "engine/ui/window.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/ui/modal_window.h"
#include "engine/ui/window_anim.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_spider.h"

namespace {

uint32_t NextWindowId() {
    static uint32_t counter = 0;
    return counter++;
}

void InvalidateManager() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
}

}  // namespace

TWindow::TWindow() : id_(NextWindowId()) {}

TWindow::~TWindow() {
    if (anim_) {
        // An animation not yet in a task list is still the window's to delete; an adopted one only
        // loses its window pointer, and the task list keeps it.
        if (animWaiting_) {
            delete anim_;  // no task list took it
        } else {
            anim_->window_ = nullptr;
        }
        anim_ = nullptr;
    }
    InvalidateManager();
    ReportCovering(false);
    // Unlinks from the parent so the parent's later walks cannot reach a deleted window.
    if (parent_) {
        // Deleted while still attached: leave no dangling entry behind.
        auto found = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        if (found != parent_->children_.end()) parent_->children_.erase(found);
    }
    std::vector<TWindow*> children;
    children.swap(children_);
    for (TWindow* child : children) {
        // Children are unparented before deletion so their destructors skip the unlinking step;
        // the swap leaves this window's list empty meanwhile.
        child->parent_ = nullptr;
        delete child;
    }
    if (TWindowManager* manager = TWindowManager::Get()) manager->WindowRemoved(this);
}

TWindow* TWindow::Create() {
    return new TWindow();
}

TClassId TWindow::ClassId() {
    return reinterpret_cast<TClassId>(&TWindow::Create);
}

TWindow* CallWindowCreator(TWindowFactory factory) {
    return factory ? factory() : nullptr;
}

bool TWindow::OnMouseExit(TPoint point) {
    TWindowManager* manager = TWindowManager::Get();
    IMouseExitHook* hook = manager ? manager->GetMouseExitHook() : nullptr;
    return hook && hook->OnMouseExit(this, point);
}

TWindow* TWindow::SetParent(TWindow* parent) {
    TWindow* previous = parent_;
    parent_ = parent;
    return previous;
}

TRect TWindow::GetGlobalRect() const {
    TRect global = rect_;
    if (parent_) {
        TRect parentRect = parent_->GetGlobalRect();
        global.left += parentRect.left;
        global.top += parentRect.top;
        // Offsets add up the chain: a parent at (100,50) puts a child rect (10,20,40,30) at
        // (110,70,140,80).
        global.right = global.left + GetWidth();
        global.bottom = global.top + GetHeight();
    }
    return global;
}

TPoint TWindow::ClientToScreen(TPoint point) const {
    TRect global = GetGlobalRect();
    return {point.x + global.left, point.y + global.top};
}

TPoint TWindow::ScreenToClient(TPoint point) const {
    TRect global = GetGlobalRect();
    return {point.x - global.left, point.y - global.top};
}

void TWindow::MoveTo(int32_t x, int32_t y) {
    x = HoldCoordinate(x);
    y = HoldCoordinate(y);
    rect_ = TRect(x, y, x + GetWidth(), y + GetHeight());
    InvalidateManager();
}

void TWindow::SetSize(int32_t width, int32_t height) {
    width = HoldCoordinate(width);
    height = HoldCoordinate(height);
    rect_.right = rect_.left + width;
    rect_.bottom = rect_.top + height;
    InvalidateManager();
    // Covering is measured against the screen here, against the modal parent in SetFlags.
    TWindowManager* manager = TWindowManager::Get();
    TWindow* screen = manager ? manager->GetScreen() : nullptr;
    ReportCovering(CoversRect() && screen && width == screen->GetWidth() && height == screen->GetHeight());
}

void TWindow::SetFlags(uint32_t flags) {
    uint32_t old = flags_;
    // Only the settable bits change, the others keep their old values, and only a change in
    // visibility redraws.
    flags_ = (flags & kWindowSettableFlags) | (old & ~kWindowSettableFlags);
    if ((old ^ flags_) & kWindowVisible) InvalidateManager();
    TModalWindow* modal = GetModalParent();
    if (!modal) return;
    modal->SetCovered(this, CoversRect() && GetWidth() == modal->GetWidth() && GetHeight() == modal->GetHeight());
}

void TWindow::ReportCovering(bool covers) {
    if (TModalWindow* modal = GetModalParent()) modal->SetCovered(this, covers);
}

TModalWindow* TWindow::GetModalParent() const {
    for (TWindow* up = parent_; up; up = up->parent_) {
        // The nearest ancestor flagged modal decides: when it is not a TModalWindow, the result is
        // null without looking higher.
        if (up->flags_ & kWindowModal)
            return up->IsKindOf(TModalWindow::ClassId()) ? static_cast<TModalWindow*>(up) : nullptr;
    }
    return nullptr;
}

bool TWindow::AddChild(TWindow* child, bool attach) {
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
        // The new child goes to the front; a window already in the list is not added again but
        // still goes through attaching.
        children_.insert(children_.begin(), child);
        child->parent_ = this;
    }
    if (!attach) {
        child->AdoptAnimations(child->GetModalParent());
        return true;
    }
    if (child->OnAttach()) {
        child->AdoptAnimations(child->GetModalParent());
        return true;
    }
    // On a refused OnAttach the child is unparented, the front entry dropped, and false returned.
    child->parent_ = nullptr;
    children_.erase(children_.begin());
    child->SetSize(child->GetWidth(), child->GetHeight());
    return false;
}

void TWindow::RemoveChild(TWindow* child) {
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end()) {
        InvalidateManager();
        children_.erase(found);
    }
    // Covering is withdrawn while the parent link still leads to the modal window.
    child->ReportCovering(false);
    child->parent_ = nullptr;
}

TWindow* TWindow::FindChild(const TString& name, int depth) {
    if (name_ == name) return this;
    // Depth 0 checks only this window and 1 adds its direct children; a negative depth never
    // reaches 0, so the search has no limit.
    if (depth == 0) return nullptr;
    for (TWindow* child : children_) {
        if (TWindow* found = child->FindChild(name, depth - 1)) return found;
    }
    return nullptr;
}

// A visitor may take children out: each walk goes over a copy. The copies are kept, one for each depth of walks
// inside walks, so that the walks over the whole tree each frame allocate nothing.
void TWindow::WalkChildren(TWindowSpider& spider, bool reverse) {
    static thread_local std::deque<std::vector<TWindow*>> copies;  // stays where it is as walks go deeper
    static thread_local size_t depth = 0;
    // The deque keeps the outer walks' vectors in place when a deeper level is added.
    if (copies.size() == depth) copies.emplace_back();
    std::vector<TWindow*>& children = copies[depth];
    children.assign(children_.begin(), children_.end());
    if (reverse) std::reverse(children.begin(), children.end());
    struct Deeper {
        size_t& depth;
        ~Deeper() { --depth; }
    } deeper{++depth};
    for (TWindow* child : children) {
        // A false from Visit ends only this level; outer walks go on unless their own Visit
        // returns false.
        if (!spider.Visit(child)) return;
    }
}

void TWindow::FitToChildren() {
    GetLargest largest(*this);
    WalkChildren(largest);
    SetSize(largest.width, largest.height);
}

void TWindow::DeleteChildren() {
    ChildrenDelete remover(this);
    WalkChildren(remover);
}

TWindowAnim* TWindow::GetWindowAnim() {
    if (anim_) return anim_;
    // Due at once with no period: OnAnimate runs on every pass of the modal's task list until
    // the window asks for a period with StartAnim.
    anim_ = new TWindowAnim(this);
    animWaiting_ = true;
    // A modal window's own animation goes to its own task list.
    TModalWindow* modal = IsKindOf(TModalWindow::ClassId()) ? static_cast<TModalWindow*>(this) : GetModalParent();
    AdoptAnimations(modal);
    return anim_;
}

void TWindow::StartAnim(uint32_t delay, bool repeat, bool fromNow) {
    GetWindowAnim()->Schedule(delay, repeat, fromNow, false);
}

TWindowAnim* TWindow::DetachAnim() {
    TWindowAnim* anim = anim_;
    // The caller takes the animation; clearing its window pointer keeps it from calling back into
    // this window.
    if (anim) anim->window_ = nullptr;
    anim_ = nullptr;
    animWaiting_ = false;
    return anim;
}

void TWindow::AdoptAnimations(TModalWindow* modal) {
    if (!modal) return;
    // Only a waiting animation is added, so no animation enters a task list twice.
    if (anim_ && animWaiting_) {
        anim_->SetTimeSource(&modal->GetClock());
        modal->AddTask(anim_);
        animWaiting_ = false;
    }
    for (TWindow* child : children_) {
        // Stops at nested modal windows, which adopt their own children's animations.
        if (!(child->flags_ & kWindowModal)) child->AdoptAnimations(modal);
    }
}
