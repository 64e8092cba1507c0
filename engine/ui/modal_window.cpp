/*
 * Implements the modal window: a barrier that consumes close messages by popping the modal they
 * name, hands its focus to a chosen child, tracks the descendants that cover it fully, maps hot
 * keys to buttons by name and answers Enter and Escape through default and cancel buttons. OnChar
 * first walks the children with FindSettling; while a window still comes in, the key is kept
 * together with the manager's count of modal changes, and AnswerKeptKey answers it later. Answer
 * then walks the children with FindDefault. The destructor posts kModalClosed to the manager's
 * queue.
 */
#include "engine/ui/modal_window.h"

#include <utility>

#include "engine/core/base/log.h"
#include "engine/ui/dialog_button.h"
#include "engine/ui/hot_key.h"
#include "engine/ui/message.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_spider.h"

namespace {

// OnChar compares these against the character after converting it to int8_t.
constexpr int8_t kEnterKey = 13;
constexpr int8_t kEscapeKey = 27;

// The default and cancel buttons of a dialog that are visible up to it; later finds replace
// earlier ones, and a level's walk ends once both are known.
class FindDefault : public TWindowSpider {
public:
    // Non-button windows, and hidden buttons, are still descended into. A button that is both
    // default and cancel fills both slots.
    bool Visit(TWindow* window) override {
        if (auto* button = dynamic_cast<IDialogButton*>(window); button && window->IsVisibleToModal()) {
            if (button->IsDefaultButton()) defaultButton = button;
            if (button->IsCancelButton()) cancelButton = button;
            if (defaultButton && cancelButton) return false;
        }
        window->WalkChildren(*this);
        return true;
    }

    IDialogButton* defaultButton = nullptr;
    IDialogButton* cancelButton = nullptr;
};

// Whether a window shown in a dialog is still coming in, and whether one takes the dialog away.
class FindSettling : public TWindowSpider {
public:
    // A hidden window's subtree is skipped entirely. Returning false once a leaving window is
    // found stops the walk.
    bool Visit(TWindow* window) override {
        if (!window->IsVisibleToModal()) return true;
        comingIn = comingIn || !window->StandsWhole();
        leaving = leaving || window->IsLeaving();
        window->WalkChildren(*this);
        return !leaving;
    }

    bool comingIn = false;
    bool leaving = false;
};

}  // namespace

TModalWindow::TModalWindow() {
    // kWindowModal is the flag that stops SendMessage's upward walk at this window.
    SetClassFlags(kWindowModal | kWindowFocusable, true);
}

// The kModalClosed message is delivered after this object is gone, so it carries the window's id
// as text rather than a pointer.
TModalWindow::~TModalWindow() {
    if (TWindowManager* manager = TWindowManager::Get())
        manager->PostMessage(new TMessage(kModalClosed, FormatWindowId(this)));
    tasks_.Clear();
}

TClassId TModalWindow::ClassId() {
    // The address of a function-local static is unique to this class; IsKindOf compares against
    // it.
    static char tag;
    return &tag;
}

bool TModalWindow::OnAttach() {
    clock_.Start();
    return true;
}

void TModalWindow::PostCreate(TWindowStyle& style) {
    FitToChildren();
    TWindow::PostCreate(style);
}

// Every kCloseWindow is consumed, even one without a name, which pops nothing; it therefore never
// reaches the focus child or the scripts.
bool TModalWindow::OnMessage(TMessage* message) {
    if (message->GetType() != kCloseWindow) return false;
    TWindowManager* manager = TWindowManager::Get();
    if (!message->GetName().IsEmpty() && manager) manager->DoPopModal(message->GetName());
    return true;
}

void TModalWindow::OnFocus(TWindow* previous) {
    TWindowManager* manager = TWindowManager::Get();
    if (focusChild_ && manager) manager->SetFocus(focusChild_);
}

// The manager's focus moves only while this window holds it; otherwise OnFocus hands it to the
// child later.
void TModalWindow::SetFocusWindow(TWindow* child) {
    focusChild_ = child;
    TWindowManager* manager = TWindowManager::Get();
    if (!manager || manager->GetFocus() != this) return;
    manager->SetFocus(child);
}

void TModalWindow::SetCovered(TWindow* child, bool covers) {
    if (covers) {
        covering_.insert(child);
    } else {
        covering_.erase(child);
    }
    uint32_t flags = GetFlags();
    // The set ignores duplicates, so kWindowCovers stays set until every child that covered has
    // reported false.
    SetFlags(covering_.empty() ? (flags & ~kWindowCovers) : (flags | kWindowCovers));
}

bool TModalWindow::IsCoveredBy(const TWindow* child) const {
    return covering_.count(const_cast<TWindow*>(child)) != 0;
}

void TModalWindow::RegisterHotKey(const TString& keyText, const TString& buttonName) {
    TString key = NormaliseHotKey(keyText);
    if (buttonName.IsEmpty()) {
        hotKeys_.erase(key);
    } else {
        hotKeys_[key] = buttonName;
    }
}

// The press with its modifiers is tried first, then the "@" form of the raw key. A bound key is
// consumed even when it repeats.
bool TModalWindow::OnKeyDown(uint8_t key, int modifiers) {
    auto bound = hotKeys_.find(HotKeyForPress(key, modifiers));
    if (bound == hotKeys_.end()) bound = hotKeys_.find(TString("@") + static_cast<char>(key));
    if (bound == hotKeys_.end()) return false;
    // A key the keyboard repeats while it is held presses no button.
    if (!(modifiers & kKeyRepeat)) ActivateHotKeyButton(TString(bound->second));
    return true;
}

void TModalWindow::ActivateHotKeyButton(const TString& buttonName) {
    TWindow* window = FindChild(buttonName, -1);
    if (auto* button = dynamic_cast<IDialogButton*>(window)) {
        button->Activate();
        return;
    }
    LogPrintf("ERROR: Hot key button not found. Button:'%s'", buttonName.CStr());
}

bool TModalWindow::OnChar(uint8_t character) {
    int8_t key = static_cast<int8_t>(character);
    if (key != kEnterKey && key != kEscapeKey) return false;
    // A new Enter or Escape always discards an earlier kept key, even when the dialog is leaving.
    keptKey_ = 0;
    FindSettling settling;
    WalkChildren(settling);
    if (settling.leaving) return true;
    // A key pressed while the dialog still comes in answers what the player is seeing come, once it stands.
    if (settling.comingIn) {
        TWindowManager* manager = TWindowManager::Get();
        keptKey_ = key;
        keptAtModalChanges_ = manager ? manager->GetModalChanges() : 0;
        return true;
    }
    Answer(key);
    return true;
}

// Example: Enter kept at a change count of 5. If the count is still 5 and a window still comes in,
// the key stays kept. If the count is 5 and everything stands, the key is cleared and answered. If
// the count is now 6, the key is cleared without an answer.
void TModalWindow::AnswerKeptKey() {
    if (!keptKey_) return;
    FindSettling settling;
    WalkChildren(settling);
    TWindowManager* manager = TWindowManager::Get();
    // A window taking the dialog away, or a dialog pushed or popped since, leaves the key no answer to give.
    bool stillMeant = manager && manager->GetModalChanges() == keptAtModalChanges_ && !settling.leaving;
    if (stillMeant && settling.comingIn) return;
    int8_t key = std::exchange(keptKey_, 0);
    if (!stillMeant) return;
    manager->NoteAnswer();
    Answer(key);
}

void TModalWindow::Answer(int8_t key) {
    FindDefault find;
    WalkChildren(find);
    IDialogButton* button = key == kEnterKey ? find.defaultButton : find.cancelButton;
    // When no button is found, or PostPress returns false, the focus window, or this window
    // without one, is asked for its default action.
    if (button && button->PostPress()) return;
    TWindowManager* manager = TWindowManager::Get();
    TWindow* focus = manager && manager->GetFocus() ? manager->GetFocus() : this;
    focus->SendMessage(new TMessage(kDefaultAction, TString()));
}
