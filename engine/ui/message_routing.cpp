// Messages travel up the tree from a window to its first modal window, then to that window's focus
// child, then to the scripts; the window manager queues posted ones and delivers them in order.
#include <algorithm>

#include "engine/ui/message.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_host.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script_link.h"

namespace {

// Ownership passes to the script queue; without a manager the message is deleted here, so no path
// leaks it.
void QueueForScripts(TMessage* message) {
    if (TWindowManager* manager = TWindowManager::Get()) {
        manager->QueueForScript(message, false);
    } else {
        delete message;
    }
}

}  // namespace

// Each window from this one up through its parents gets one chance. At the first window flagged
// kWindowModal the walk ends after that window and its focus child. A message that climbs past the
// root without meeting a modal window is deleted and never reaches the scripts.
void TWindow::SendMessage(TMessage* message) {
    for (TWindow* window = this; window; window = window->parent_) {
        if (window->OnMessage(message)) {
            delete message;
            return;
        }
        if (!(window->flags_ & kWindowModal)) continue;
        // A modal window is the barrier: its focus child is the last window to hear it.
        TWindow* focusChild = window->IsKindOf(TModalWindow::ClassId())
                                  ? static_cast<TModalWindow*>(window)->GetFocusWindow()
                                  : nullptr;
        if (focusChild && focusChild->OnMessage(message)) {
            delete message;
        } else {
            QueueForScripts(message);
        }
        return;
    }
    delete message;
}

// Takes ownership; ProcessMessages delivers queued messages in the order they were posted.
void TWindowManager::PostMessage(TMessage* message) {
    pending_.push_back(message);
}

bool TWindowManager::IsClosePending(const TWindow* modal) const {
    return std::any_of(pending_.begin(), pending_.end(), [this, modal](const TMessage* message) {
        return message->GetType() == kCloseWindow && NamesModal(modal, message->GetName());
    });
}

// The front is popped before delivery, and emptiness is checked on every turn, so messages posted
// during delivery are handled in this same call.
void TWindowManager::ProcessMessages() {
    while (!pending_.empty()) {
        TMessage* message = pending_.front();
        pending_.pop_front();
        DeliverMessage(message);
    }
}

// A message without a target goes to the listeners first, then to the focus window, else to the
// top modal window; with none of these it is dropped.
void TWindowManager::DeliverMessage(TMessage* message) {
    if (message->GetType() == kQuitNow) {
        delete message;
        host_->PostQuit(0);
        return;
    }
    TWindow* target = message->GetTarget();
    if (!target) {
        for (const auto& listener : listeners_) {
            if (listener->OnMessage(message)) {
                delete message;
                return;
            }
        }
        target = focus_ ? focus_ : GetTopModal();
        if (!target) {
            delete message;
            return;
        }
    }
    target->SendMessage(message);
}

// Ownership passes only when QueueMessage returns true; otherwise the message is deleted.
void TWindowManager::QueueForScript(TMessage* message, bool command) {
    if (!script_ || !script_->QueueMessage(message, command)) delete message;
}

// A pending message aimed at this window or any of its descendants loses its target, so delivery
// sends it along the untargeted route instead.
void TWindowManager::RetargetMessagesInto(TWindow* window) {
    for (TMessage* message : pending_) {
        for (TWindow* up = message->GetTarget(); up; up = up->GetParent()) {
            if (up == window) {
                message->SetTarget(nullptr);
                break;
            }
        }
    }
}
