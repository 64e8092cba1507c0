// Routing of framework events: captured windows first, then overlays, then the deepest window under
// the pointer inside the top modal window; keys to the focus window.
#include <algorithm>

#include "engine/core/base/config.h"
#include "engine/ui/message.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_host.h"
#include "engine/ui/window_manager.h"

namespace {

bool IsMouseEvent(int32_t type) {
    return (type >= kEventLeftDown && type <= kEventMouseMove) || type == kEventMouseLeave;
}

// The events a button makes at a point: presses, releases and the wheel.
bool IsButtonEvent(int32_t type) {
    return type == kEventLeftDown || type == kEventOtherButton || type == kEventLeftUp;
}

bool IsKeyEvent(int32_t type) {
    return type >= kEventKeyDown && type <= kEventUnicodeChar;
}

// Two presses of a key this close are one double press, not two answers.
constexpr uint32_t kDoublePressMs = 250;

// Return and Escape, the characters that answer dialogs.
bool IsAnswer(const TAppEvent& event) {
    bool character = event.type == kEventChar || event.type == kEventUnicodeChar;
    return character && (event.param == '\r' || event.param == '\x1b');
}

// Return and Escape typed again by a held key: a repeat presses no dialog button, so that a held key does
// not answer what shows next before it is seen.
bool IsRepeatedAnswer(const TAppEvent& event) {
    return IsAnswer(event) && (event.extra & kKeyRepeat);
}

TAppEvent AtPoint(const TAppEvent& event, TPoint point) {
    TAppEvent copy = event;
    copy.x = point.x;
    copy.y = point.y;
    return copy;
}

}  // namespace

void TWindowManager::DispatchEvent(const TAppEvent& event) {
    if (event.type == kEventNothing) return;
    // A press is judged where it is made: when the pointer jumped there with no move (a touch
    // screen, a remote desktop) or the hover was cleared since, a move there goes first.
    if (IsButtonEvent(event.type) && NeedsHoverTest({event.x, event.y})) {
        TAppEvent move;
        MakeAppEvent(move, kEventMouseMove, event.x, event.y);
        DispatchEvent(move);
    }
    if (event.type == kEventFocus) renderTarget_.reset();
    FlushDeletions();
    if (modalStack_.empty() || event.type == kEventActivation) return;

    if (event.type == kEventIdle || event.type == kEventRepaint) {
        if (event.type == kEventRepaint) {
            Invalidate();
        } else if (TModalWindow* top = dynamic_cast<TModalWindow*>(GetTopModal())) {
            top->RunTasks(0);
        }
        ProcessMessages();
        RenderFrame();
        // What the frame's steps brought to a stand answers the key pressed while it came in.
        if (TModalWindow* top = dynamic_cast<TModalWindow*>(GetTopModal())) top->AnswerKeptKey();
    } else if (event.type == kEventMouseLost) {
        WalkCaptures([](TWindow* window) { window->OnMouseLeave(); });
    } else if (IsKeyEvent(event.type)) {
        if (!IsLeftOverCharacter(event) && !IsRepeatedAnswer(event) && !IsDoublePressedAnswer(event)) {
            keyCode_ = event.param;
            (focus_ ? focus_ : GetTopModal())->HandleEvent(event, false);
        }
    } else if (IsMouseEvent(event.type)) {
        // An event every captured window let go of, the pointer being outside each, goes on to the
        // window under the pointer; relative moves only reach captured windows.
        bool relative = host_->GetMouseMode() == 1;
        if (!relative && (event.type == kEventMouseMove || IsButtonEvent(event.type))) {
            pointer_ = {event.x, event.y};
            pointerSeen_ = true;
        }
        bool taken = !capture_.empty() && DispatchCapturedMouse(event);
        bool relativeMove = event.type == kEventMouseMove && relative;
        if (!taken && !relativeMove) DispatchMouse(event);
    } else {
        ProcessMessages();
        if (TWindow* top = GetTopModal()) top->HandleEvent(event, false);
        return;
    }
    ProcessMessages();
}

void TWindowManager::WalkCaptures(const std::function<void(TWindow*)>& visit) {
    TWindow* top = GetTopModal();
    captureChanged_ = false;
    for (size_t i = 0; i < capture_.size();) {
        TWindow* next = i + 1 < capture_.size() ? capture_[i + 1] : nullptr;
        visit(capture_[i]);
        if (GetTopModal() != top) return;
        if (!captureChanged_) {
            ++i;
            continue;
        }
        captureChanged_ = false;
        auto found = std::find(capture_.begin(), capture_.end(), next);
        if (!next || found == capture_.end()) return;
        i = static_cast<size_t>(found - capture_.begin());
    }
}

// The character a key types arrives after its press: when that press opened or closed a modal
// window, the character is dropped, so that Escape opening a dialog does not also answer it.
bool TWindowManager::IsLeftOverCharacter(const TAppEvent& event) {
    if (event.type == kEventKeyDown) {
        keyDownModalChanges_ = modalChanges_;
        keyDown_ = true;
    }
    bool character = event.type == kEventChar || event.type == kEventUnicodeChar;
    bool leftOver = character && keyDown_ && keyDownModalChanges_ != modalChanges_;
    if (event.type == kEventKeyUp) keyDown_ = false;
    return leftOver;
}

// The second press of Return twice, when the first brought a newer dialog on top or a new question in the same
// one: the player has not yet seen it.
bool TWindowManager::IsDoublePressedAnswer(const TAppEvent& event) {
    if (!IsAnswer(event)) return false;
    TWindow* top = GetTopModal();
    uint32_t topId = top ? top->GetId() : 0;
    uint32_t now = host_->GetTimer();
    bool newQuestion = topId > answerTopId_ || questionsReplaced_ != answerQuestions_;
    bool doubled = answerTopId_ != 0 && newQuestion && now - answerMs_ < kDoublePressMs;
    if (!doubled) NoteAnswer();
    return doubled;
}

void TWindowManager::NoteAnswer() {
    TWindow* top = GetTopModal();
    answerMs_ = host_->GetTimer();
    answerTopId_ = top ? top->GetId() : 0;
    answerQuestions_ = questionsReplaced_;
}

bool TWindowManager::NeedsHoverTest(TPoint point) const {
    if (host_->GetMouseMode() == 1) return false;
    return !pointerSeen_ || pointer_.x != point.x || pointer_.y != point.y;
}

bool TWindowManager::DispatchCapturedMouse(const TAppEvent& event) {
    TWindow* top = GetTopModal();
    bool relative = host_->GetMouseMode() == 1;
    TPoint point{event.x, event.y};
    bool delivered = false;
    WalkCaptures([&](TWindow* window) {
        if (!relative && !window->GetGlobalRect().Contains(point.x, point.y)) {
            window->OnMouseLeave();
            if (!HasCapture(window) || GetTopModal() != top) return;
        }
        bool keepDelta = relative && event.type == kEventMouseMove;
        window->HandleEvent(keepDelta ? event : AtPoint(event, window->ScreenToClient(point)), false);
        delivered = true;
    });
    return delivered || GetTopModal() != top || !capture_.empty();
}

void TWindowManager::DispatchMouse(const TAppEvent& event) {
    bool overlayMouse = IsEnabled("overlaymouse");
    if (overlayMouse && OfferToOverlays(event)) return;
    TWindow* top = GetTopModal();
    TPoint point{event.x, event.y};
    TWindow* target = top->DeepestChildAt(top->ScreenToClient(point));
    SetHover(target);
    bool handled = target->HandleEvent(AtPoint(event, target->ScreenToClient(point)), false);
    if (!handled && overlayMouse && event.type == kEventLeftUp) PostMessage(new TMessage(kPressAnyKey, "mouse:up"));
}

bool TWindowManager::OfferToOverlays(const TAppEvent& event) {
    TPoint point{event.x, event.y};
    for (TWindow* overlay : std::vector<TWindow*>(overlays_)) {
        if (!overlay->GetGlobalRect().Contains(point.x, point.y)) continue;
        TWindow* target = overlay->DeepestChildAt(overlay->ScreenToClient(point));
        if (target->HandleEvent(AtPoint(event, target->ScreenToClient(point)), false)) {
            SetHover(target);
            return true;
        }
    }
    return false;
}
