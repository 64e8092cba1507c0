// Frames: paced on the application clock, drawn from the highest full-screen covering modal window
// up to the top, with an optional render-target pass first.
#include <algorithm>

#include "engine/core/app/task.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_host.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_spider.h"

// The interval is the foreground one while the host has focus or is hosted, else the background
// one. Unsigned subtraction of the timer stays correct across a wrap. Example with an interval of
// 16: last frame at 1000, now 1010, so since is 10 and 6 ms remain; at 1020 or later the answer is
// 0.
uint32_t TWindowManager::MsUntilFrameDue() const {
    bool foreground = host_->HasFocus() || host_->IsHosted();
    uint32_t interval = foreground ? kFrameIntervalMs : kBackgroundFrameIntervalMs;
    uint32_t since = host_->GetTimer() - lastFrameTime_;
    return since < interval ? interval - since : 0;
}

// Stamps lastFrameTime_ only when a frame is due, so the next interval counts from the start of
// this frame.
bool TWindowManager::IsFrameDue() {
    if (MsUntilFrameDue() > 0) return false;
    lastFrameTime_ = host_->GetTimer();
    return true;
}

// Pending messages ask for an immediate wake, the top modal window's tasks add their own times,
// and a wanted redraw adds the wait left until the next frame. A playing movie adds no redraw
// time.
void TWindowManager::AddDueTimes(TDueTimes& due) const {
    if (!pending_.empty()) due.Add(0);
    if (const auto* top = dynamic_cast<const TModalWindow*>(GetTopModal())) top->GetTaskList().AddDueTimes(due);
    if ((redrawNeeded_ || redrawAlone_.Asked()) && !movie_) due.Add(MsUntilFrameDue());
}

void TWindowManager::RenderFrame() {
    // Cleared on every call, so an abort raised during an earlier frame does not stop this one.
    abortDraw_ = false;
    // IsFrameDue comes last because it stamps the frame clock; it is reached only when every other
    // condition lets the frame go ahead.
    if (movie_ || !(redrawNeeded_ || redrawAlone_.Asked()) || !host_->IsFrameDone() || !IsFrameDue()) return;
    // The walk reaches every window of the tree; it has something to clear only after a render-target pass.
    if (drawnInTarget_ && !modalStack_.empty()) {
        // The mask is every bit except kWindowDrawnInTarget, so the walk keeps all other flags.
        TWindowClearFlags clear(~static_cast<uint32_t>(kWindowDrawnInTarget), true);
        clear.Visit(modalStack_.back());
        drawnInTarget_ = false;
    }
    if (!GetTopModal()) return;
    // One step of the host's tasks and one of the top modal's tasks run before each drawn frame.
    if (host_->IsFrameDone()) {
        if (TTaskList* tasks = host_->GetTaskList()) tasks->Run(1);
        if (TModalWindow* top = dynamic_cast<TModalWindow*>(GetTopModal())) top->RunTasks(1);
    }
    DrawFrame();
}

// With a render target, the target pass draws the stack without the top into the target; the
// screen tree and then the top modal are drawn after it. Without a target, a frame that needs only
// a lone redraw is drawn alone, if that succeeds. If BeginDraw fails, redrawNeeded_ stays set and
// the next due frame tries again.
void TWindowManager::DrawFrame() {
    TRenderer* renderer = TRenderer::Get();
    if (renderTarget_) {
        redrawAlone_.Drop();
        if (renderer->BeginRenderTarget(renderTarget_, 1)) {
            Draw(kDrawTargetPass);
            renderer->EndDraw();
        }
        if (!renderer->BeginDraw(1)) return;
        redrawNeeded_ = false;
        if (screen_) screen_->DrawTree(kDrawNormal);
        Draw(kDrawAfterTargetPass);
    } else {
        if (!renderer->BeginDraw(1)) return;
        if (!redrawNeeded_ && redrawAlone_.CanDrawAlone() && redrawAlone_.DrawAlone()) {
            renderer->DrawStats();
            return;
        }
        redrawNeeded_ = false;
        redrawAlone_.BeginWhole();
        Draw(kDrawNormal);
    }
    // Overlays are drawn after the modal stack, so they land on top of it, followed by the hover
    // frame.
    for (TWindow* overlay : overlays_) overlay->DrawTree(kDrawNormal);
    DrawHoverFrame();
    redrawAlone_.EndWhole();
    renderer->DrawStats();
}

void TWindowManager::DrawHoverFrame() {
    if (!debugHoverFrame_ || !hover_) return;
    const float colour[4] = {1, 0, 0, 1};
    TRect r = hover_->GetGlobalRect();
    TRenderer* renderer = TRenderer::Get();
    renderer->FillRect(TRect(r.left, r.top, r.right, r.top + 1), colour);
    renderer->FillRect(TRect(r.left, r.bottom - 1, r.right, r.bottom), colour);
    renderer->FillRect(TRect(r.left, r.top, r.left + 1, r.bottom), colour);
    // Four one-pixel strips along the inside of the rectangle; right and bottom are exclusive
    // edges.
    renderer->FillRect(TRect(r.right - 1, r.top, r.right, r.bottom), colour);
}

// Needs an exact size match with the screen; with no screen_ the answer is false.
bool TWindowManager::CoversScreen(const TWindow* window) const {
    return window->CoversRect() && screen_ && window->GetWidth() == screen_->GetWidth() &&
           window->GetHeight() == screen_->GetHeight();
}

void TWindowManager::Draw(int mode) {
    if (abortDraw_ || modalStack_.empty() || !host_->IsDisplayReady()) return;
    // The pass after the target pass, and topModalOnly_ mode, draw only the top modal window.
    if (mode == kDrawAfterTargetPass || topModalOnly_) {
        GetTopModal()->DrawTree(mode);
        return;
    }
    // Windows under a full-screen covering modal window are hidden by it.
    size_t first = modalStack_.size() - 1;
    for (size_t i = 0; i < modalStack_.size(); ++i) {
        if (CoversScreen(modalStack_[i])) {
            first = i;
            break;
        }
    }
    size_t last = mode == kDrawTargetPass ? 1 : 0;  // the render-target pass leaves out the top
    // Index 0 is the top, since the target pass stops before it. Counting down avoids unsigned
    // underflow. Example: size 3 with index 1 covering the screen gives first = 1, so a normal
    // pass draws 1 then 0 and the target pass draws 1 alone. With no covering window, first = 2
    // and 2, 1, 0 are drawn.
    for (size_t i = first + 1; i-- > last;) {
        // The display can stop being ready partway through the walk, and a window's draw can set
        // abortDraw_.
        if (!host_->IsDisplayReady()) return;
        modalStack_[i]->DrawTree(mode);
        if (abortDraw_) return;
    }
}
