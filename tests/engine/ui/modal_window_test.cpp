#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/dialog_button.h"
#include "engine/ui/hot_key.h"
#include "engine/ui/modal_window.h"
#include "tests/engine/ui/ui_harness.h"

namespace {

using Lines = std::vector<std::string>;

TEST(HotKeyTest, TextsNormaliseToOneForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ctrl-Shift-s", "shift-ctrl-S"}, {"control-x", "ctrl-X"}, {"p", "P"},
        {"alt-SHIFT-control-q", "shift-ctrl-alt-Q"}, {"@a", "@A"}, {"@shift-a", "@A"},
        {"@", "@"}, {"ctrl-", "ctrl--"}, {"", ""},
    };
    for (const auto& [text, normal] : cases) EXPECT_STREQ(NormaliseHotKey(text).CStr(), normal) << text;
}

// A button that records how it was pressed.
class FakeButton : public TWindow, public IDialogButton {
public:
    FakeButton(const char* name, Lines& log, bool isDefault, bool isCancel)
        : log(log), isDefault(isDefault), isCancel(isCancel) {
        SetName(name);
    }
    bool IsDefaultButton() const override { return isDefault; }
    bool IsCancelButton() const override { return isCancel; }
    bool PostPress() override {
        log.push_back(std::string(GetName().CStr()) + ":press");
        return pressSent;
    }
    bool Activate() override {
        log.push_back(std::string(GetName().CStr()) + ":activate");
        return true;
    }

    Lines& log;
    bool isDefault, isCancel;
    bool pressSent = true;
};

class ModalWindowTest : public UiHarness {
protected:
    FakeButton* AddButton(TWindow* parent, const char* name, bool isDefault = false, bool isCancel = false) {
        auto* button = new FakeButton(name, log, isDefault, isCancel);
        parent->AddChild(button, true);
        return button;
    }

    Lines log;
};

TEST_F(ModalWindowTest, HotKeysActivateTheirButtons) {
    TModalWindow* dialog = PushDialog("dialog");
    AddButton(dialog, "print");
    AddButton(dialog, "any");
    dialog->RegisterHotKey("Ctrl-P", "print");
    dialog->RegisterHotKey("@a", "any");
    dialog->RegisterHotKey("x", "gone");
    dialog->RegisterHotKey("X", "");

    struct Case {
        int key, modifiers;
        Lines log;
        bool handled;
    };
    const Case cases[] = {
        {'P', kKeyControl, {"print:activate"}, true},
        {'P', kKeyControl | kKeyShift, {}, false},
        {'P', 0, {}, false},
        {'A', 0, {"any:activate"}, true},
        {'A', kKeyAlt | kKeyShift, {"any:activate"}, true},
        {'X', 0, {}, false},
    };
    for (const Case& c : cases) {
        log.clear();
        script.queued.clear();
        KeyDown(c.key, c.modifiers);
        EXPECT_EQ(log, c.log) << c.key << " " << c.modifiers;
        EXPECT_EQ(script.queued.empty(), c.handled) << "an unbound key ends as an any-key notice";
    }
}

TEST_F(ModalWindowTest, HotKeyForAMissingButtonIsLoggedAndCountsAsHandled) {
    TModalWindow* dialog = PushDialog("dialog");
    dialog->AddChild(new TWindow(), true);
    dialog->GetChildren().front()->SetName("plain");
    dialog->RegisterHotKey("q", "plain");
    KeyDown('Q');
    EXPECT_TRUE(script.queued.empty());
    EXPECT_TRUE(Logged("ERROR: Hot key button not found. Button:'plain'"));
}

TEST_F(ModalWindowTest, EnterAndEscapePressTheVisibleDefaultAndCancelButtons) {
    struct Case {
        const char* what;
        bool defaultHidden;
        bool pressSent;
        int key;
        Lines log;
        std::vector<std::string> focusMessages;
    };
    const Case cases[] = {
        {"enter", false, true, 13, {"ok:press"}, {}},
        {"escape", false, true, 27, {"cancel:press"}, {}},
        {"hidden default", true, true, 13, {}, {"2:"}},
        {"press not sent", false, false, 13, {"ok:press"}, {"2:"}},
        {"other key", false, true, 'a', {}, {}},
    };
    for (const Case& c : cases) {
        Advance(1000);  // a press apart from the one before: two at once make a double press
        TModalWindow* dialog = PushDialog("dialog");
        TWindow* panel = new TWindow();
        dialog->AddChild(panel, true);
        FakeButton* ok = AddButton(panel, "ok", true, false);
        AddButton(dialog, "cancel", false, true);
        if (c.defaultHidden) panel->SetFlags(panel->GetFlags() & ~kWindowVisible);
        ok->pressSent = c.pressSent;
        log.clear();
        script.queued.clear();

        Char(c.key);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(script.queued, c.focusMessages) << c.what;
        manager->PopModal();
        Idle();
    }
}

// A window still coming in until the test lets it stand.
class ComingInWindow : public TWindow {
public:
    bool StandsWhole() const override { return standing; }
    bool standing = false;
};

// Only a fresh press answers a dialog, and only once what it shows stands whole: a window shown in it that is still
// coming in holds Enter and Escape back, and a key the keyboard repeats presses no button, by Enter and Escape
// (dropped before any window sees them) nor by a hot key.
TEST_F(ModalWindowTest, OnlyAFreshPressAnswersADialogThatStandsWhole) {
    struct Case {
        const char* what;
        int type, key, extra;
        bool standing, hidden;  // the window coming in
        Lines log;
    };
    const Case cases[] = {
        {"enter while a window comes in", kEventChar, 13, 0, false, false, {}},
        {"escape while a window comes in", kEventUnicodeChar, 27, 0, false, false, {}},
        {"enter once it stands", kEventChar, 13, 0, true, false, {"ok:press"}},
        {"escape once it stands", kEventUnicodeChar, 27, 0, true, false, {"cancel:press"}},
        {"a hidden window coming in", kEventChar, 13, 0, false, true, {"ok:press"}},
        {"enter repeated", kEventChar, 13, kKeyRepeat, true, false, {}},
        {"escape repeated", kEventUnicodeChar, 27, kKeyRepeat, true, false, {}},
        {"hot key repeated", kEventKeyDown, 'P', kKeyRepeat, true, false, {}},
        {"hot key", kEventKeyDown, 'P', 0, true, false, {"print:activate"}},
    };
    for (const Case& c : cases) {
        Advance(1000);  // a press apart from the one before: two at once make a double press
        TModalWindow* dialog = PushDialog("dialog");
        auto* panel = new ComingInWindow();
        dialog->AddChild(panel, true);
        AddButton(dialog, "ok", true, false);
        AddButton(dialog, "cancel", false, true);
        AddButton(dialog, "print");
        dialog->RegisterHotKey("p", "print");
        panel->standing = c.standing;
        if (c.hidden) panel->SetFlags(panel->GetFlags() & ~kWindowVisible);
        log.clear();
        script.queued.clear();

        Dispatch(c.type, 0, 0, c.key, c.extra);
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(script.queued, std::vector<std::string>{}) << c.what;
        manager->PopModal();
        Idle();
    }
}

// A window taking its dialog away (a screen closing) while the test lets it.
class LeavingWindow : public TWindow {
public:
    bool IsLeaving() const override { return leaving; }
    bool leaving = true;
};

// Enter or Escape pressed while a window of the dialog comes in is kept, and answers the dialog once it stands
// whole (at the next idle pass), the latest press of several; it answers nothing when the dialog is covered, or
// closed and opened anew, before that, nor when a window of the dialog takes it away (pressed then, or before it
// stands).
TEST_F(ModalWindowTest, AKeyPressedWhileTheDialogComesInAnswersItOnceItStands) {
    enum Between { kNothing, kCovered, kLeaves, kPressedAgain };
    struct Case {
        const char* what;
        int key;
        bool leavingAtPress;
        Between between;
        Lines log;
    };
    const Case cases[] = {
        {"enter", 13, false, kNothing, {"ok:press"}},
        {"escape", 27, false, kNothing, {"cancel:press"}},
        {"enter, then escape", 13, false, kPressedAgain, {"cancel:press"}},
        {"a newer dialog opened and closed meanwhile", 13, false, kCovered, {}},
        {"the dialog taken away meanwhile", 27, false, kLeaves, {}},
        {"pressed as the dialog is taken away", 13, true, kNothing, {}},
    };
    for (const Case& c : cases) {
        Advance(1000);  // a press apart from the one before: two at once make a double press
        TModalWindow* dialog = PushDialog("dialog");
        auto* panel = new ComingInWindow();
        dialog->AddChild(panel, true);
        auto* screenClose = new LeavingWindow();
        screenClose->leaving = c.leavingAtPress;
        dialog->AddChild(screenClose, true);
        AddButton(dialog, "ok", true, false);
        AddButton(dialog, "cancel", false, true);
        log.clear();

        Char(c.key);
        Idle();
        EXPECT_EQ(log, Lines{}) << c.what << ": nothing while the window comes in";
        if (c.between == kPressedAgain) Char(27);
        if (c.between == kCovered) {
            PushDialog("newer");
            manager->PopModal();
        }
        screenClose->leaving = c.leavingAtPress || c.between == kLeaves;
        panel->standing = true;
        Idle();
        Idle();
        EXPECT_EQ(log, c.log) << c.what;
        manager->PopModal();
        Idle();
    }
}

// A held key kept while the dialog comes in answers once, and a second quick press after that answer does not
// answer the newer dialog it brought.
TEST_F(ModalWindowTest, AKeptKeyAnswersOnceAndCountsAsTheFirstOfADoublePress) {
    TModalWindow* dialog = PushDialog("first");
    auto* panel = new ComingInWindow();
    dialog->AddChild(panel, true);
    AddButton(dialog, "first", true, false);
    KeyDown(13);
    Char(13);
    for (int repeat = 0; repeat < 3; ++repeat) {
        Advance(300);
        Dispatch(kEventKeyDown, 0, 0, 13, kKeyRepeat);
        Dispatch(kEventChar, 0, 0, 13, kKeyRepeat);
    }
    panel->standing = true;
    Idle();
    EXPECT_EQ(log, Lines{"first:press"}) << "the kept press, once";
    Dispatch(kEventKeyDown, 0, 0, 13, kKeyRepeat);
    Dispatch(kEventChar, 0, 0, 13, kKeyRepeat);
    Dispatch(kEventKeyUp, 0, 0, 13);
    AddButton(PushDialog("second"), "second", true, false);  // as the answer's command opens it
    Advance(100);
    KeyDown(13);
    Char(13);
    EXPECT_EQ(log, Lines{"first:press"}) << "a second press soon after the kept one answered";
    Advance(300);
    Char(13);
    EXPECT_EQ(log, (Lines{"first:press", "second:press"})) << "a press a moment later";
}

// Return pressed twice: when a newer dialog came on top after the first press, a second one soon after answers
// nothing, as the player has not seen that dialog; a moment later it answers, and so does a quick press on the
// dialog the first one went back to.
TEST_F(ModalWindowTest, ASecondQuickReturnDoesNotAnswerTheDialogTheFirstBrought) {
    AddButton(PushDialog("first"), "first", true, false);
    Char(13);
    AddButton(PushDialog("second"), "second", true, false);  // as the first answer's command opens it
    Advance(100);
    Char(13);
    EXPECT_EQ(log, Lines{"first:press"}) << "the second press of a double press";
    Advance(200);
    Char(13);
    EXPECT_EQ(log, (Lines{"first:press", "second:press"})) << "a press a moment later";
    manager->PopModal();
    Advance(10);
    Char(13);
    EXPECT_EQ(log, (Lines{"first:press", "second:press", "first:press"})) << "back on a dialog already seen";
}

// A dialog that asks something new in place (a tutorial's next text over the same Continue) is as new to a
// second quick Return as a newer dialog; a press a moment later answers it.
TEST_F(ModalWindowTest, ASecondQuickReturnDoesNotAnswerTheQuestionTheFirstReplaced) {
    AddButton(PushDialog("texts"), "continue", true, false);
    Char(13);
    manager->NoteQuestionReplaced();  // as the first answer's command shows the next text
    Advance(100);
    Char(13);
    EXPECT_EQ(log, Lines{"continue:press"}) << "the second press of a double press";
    Advance(200);
    Char(13);
    EXPECT_EQ(log, (Lines{"continue:press", "continue:press"})) << "a press a moment later";
    Advance(100);
    Char(13);
    EXPECT_EQ(log, (Lines{"continue:press", "continue:press", "continue:press"}))
        << "a quick press where nothing new is asked";
}

// A window whose key press runs the test's action (a dialog opened by a key).
class KeyActionWindow : public TWindow {
public:
    explicit KeyActionWindow(std::function<void()> action) : action(std::move(action)) {}
    bool OnKeyDown(uint8_t, int) override {
        action();
        return true;
    }
    std::function<void()> action;
};

TEST_F(ModalWindowTest, TheKeyThatOpensADialogDoesNotAnswerIt) {
    auto* opener = new KeyActionWindow([&] { AddButton(PushDialog("dialog"), "cancel", false, true); });
    screen->AddChild(opener, true);
    manager->SetFocus(opener);

    for (int character : {kEventChar, kEventUnicodeChar}) {
        Advance(1000);  // apart from the answer before: two at once make a double press
        KeyDown(27);
        Dispatch(character, 0, 0, 27);
        Dispatch(kEventKeyUp, 0, 0, 27);
        EXPECT_EQ(manager->GetModalStack().size(), 2u);
        EXPECT_EQ(log, Lines{}) << "the Escape that opened the dialog is not its Cancel";

        KeyDown(27);
        Dispatch(character, 0, 0, 27);
        Dispatch(kEventKeyUp, 0, 0, 27);
        EXPECT_EQ(log, Lines{"cancel:press"}) << "a press made while it stands is";
        manager->PopModal();
        manager->SetFocus(opener);
        log.clear();
    }
}

TEST_F(ModalWindowTest, CloseWindowMessagePopsTheNamedDialog) {
    TModalWindow* first = PushDialog("first");
    PushDialog("second");
    manager->PostMessage(new TMessage(kCloseWindow, ""));
    manager->ProcessMessages();
    EXPECT_EQ(manager->GetModalStack().size(), 3u) << "no name: handled, nothing popped";
    manager->PostMessage(new TMessage(kCloseWindow, FormatWindowId(first)));
    manager->ProcessMessages();
    EXPECT_EQ(manager->GetTopModal(), screen);
    EXPECT_TRUE(script.queued.empty());
}

TEST_F(ModalWindowTest, FocusPassesToTheFocusChild) {
    TModalWindow* dialog = PushDialog("dialog");
    auto* field = new ProbeWindow("field", log, TRect(0, 0, 10, 10));
    dialog->AddChild(field, true);
    dialog->SetFocusWindow(field);
    EXPECT_EQ(manager->GetFocus(), field);
    PushDialog("over");
    manager->PopModal();
    EXPECT_EQ(manager->GetFocus(), field) << "the dialog on top again hands the focus on";
    EXPECT_EQ(log, (Lines{"field:focus", "field:focus"}));
    dialog->RemoveChild(field);
    delete field;
    EXPECT_EQ(dialog->GetFocusWindow(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

}  // namespace
