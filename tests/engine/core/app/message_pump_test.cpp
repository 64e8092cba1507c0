// The message pump, fed with native records as the SDL backend makes them and as tests script
// them, checked against the exact event sequence.
#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/app/bridge_service.h"
#include "engine/core/base/config.h"
#include "engine/core/app/display_service.h"
#include "engine/core/app/replayed_input.h"
#include "engine/core/app/sound_service.h"
#include "engine/core/app/window_system_service.h"
#include "platform/backend/backend.h"
#include "platform/clock/clock.h"
#include "platform/window/window_sdl_input.h"
#include "tests/game/data/log_capture.h"

namespace {

using platform::NativeEvent;

// The five fields of an event in one value, so whole sequences compare with a single EXPECT_EQ.
struct Expected {
    int32_t type, param, x, y, extra;
    bool operator==(const Expected& o) const {
        return type == o.type && param == o.param && x == o.x && y == o.y && extra == o.extra;
    }
};

// Prints an event for failure messages, e.g. {6, p7, 11,22, e1}.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << "{" << e.type << ", p" << e.param << ", " << e.x << "," << e.y << ", e" << e.extra << "}";
}

// One input: an SDL event (through the SDL backend's translation) or a native record; time may
// pass before it arrives.
struct Input {
    SDL_Event sdl{};
    NativeEvent native;
    bool isSdl = false;
    // Run advances the test clock by this before the input is pushed.
    uint32_t waitMs = 0;
    // Copied into the backend's input state by Run, since SDL mouse events take their modifiers
    // from there and not from the event.
    uint16_t mouseModifiers = 0;
};

Input Sdl(const SDL_Event& event, uint16_t modifiers = 0) {
    Input input;
    input.sdl = event;
    input.isSdl = true;
    input.mouseModifiers = modifiers;
    return input;
}

// A record as the window would queue it, arriving with no delay unless After sets one.
Input Native(uint32_t message, uint32_t code = 0, int x = 0, int y = 0) {
    Input input;
    input.native.message = message;
    input.native.code = code;
    input.native.x = x;
    input.native.y = y;
    return input;
}

// Sets the delay: After(299, ...) in the click-guard case lets 299 ms of test clock pass first.
Input After(uint32_t ms, Input input) {
    input.waitMs = ms;
    return input;
}

// Both the union's common type and the key member's type are set, so either reading sees a key
// event.
SDL_Event Key(uint32_t type, SDL_Keycode key, uint16_t modifiers = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

// A press the keyboard repeats while the key is held.
SDL_Event Repeated(SDL_Event key) {
    // SDL's repeat flag on a key press.
    key.key.repeat = 1;
    return key;
}

SDL_Event Button(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Positive notches with the normal direction turn forward.
SDL_Event Wheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts text longer than the event's buffer and always ends it with a terminator.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

SDL_Event WindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// A bridge whose host window can vanish, and whose host holds the game paused for a number of
// questions.
class FakeBridge : public IGameBridge {
public:
    // Answers the test's flag; the host-window test clears it to make the pump quit.
    bool IsHostWindowAlive(uint32_t window) const override { return alive; }
    // Only the names are kept; FirstCallGreetsTheBridge checks their order.
    void SetState(const TString& name, const TString& value) override { states.push_back(name.CStr()); }
    // Answers true as many times as pausedAnswers says, then false, so a test sets how many pump
    // checks the pause lasts; the counter is mutable because the method is const.
    bool IsHostPaused() const override {
        if (pausedAnswers == 0) return false;
        --pausedAnswers;
        return true;
    }
    // Time the host held the game paused; GetTimer subtracts it.
    uint32_t HostPausedTime() const override { return pausedTime; }
    bool alive = true;
    std::vector<std::string> states;
    mutable int pausedAnswers = 0;
    uint32_t pausedTime = 0;
};

class MessagePumpTest : public testing::Test {
protected:
    // The test clock starts at 50000 so every time is fixed; the bridge is set before Start
    // because the first ProcessMessages greets it.
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        platform::UseBackends(platform::Backends::Headless);  // even from a desktop shell
        platform::SetTestClock(50000);
        platform::UseClockBackend(platform::ClockBackend::Test);
        ClearConfig();
        SetGameBridge(&bridge_);
    }
    void TearDown() override {
        application_.reset();
        platform::UseBackends(platform::Backends::Real);
        SetGameBridge(nullptr);
        std::filesystem::current_path(previousFolder_);
        ClearConfig();
    }

    // utf8mode is set before the application data is built; the command line decides hosting as
    // the tests need it: -pq= marks portal hosting, -wnd= a hosted window with a parent.
    void Start(const char* commandLine = "", bool utf8 = true) {
        SetConfig("utf8mode", utf8 ? "1" : "0");
        auto* data = new TApplicationData(commandLine);
        data->portalHosted = TString(commandLine).Find("-pq=") >= 0;
        if (TString(commandLine).Find("-wnd=") >= 0) {
            data->hosted = true;
            data->externalParent = 0x1234;
        }
        application_ = std::make_unique<TApplication>(data);
        ASSERT_TRUE(application_->CreateMainWindow());
        window_ = dynamic_cast<platform::HeadlessWindow*>(application_->Data()->window.get());
        ASSERT_NE(window_, nullptr);
        // 800 by 600 puts the centre used by relative mouse mode at 400,300.
        window_->width = 800;
        window_->height = 600;
        TAppEvent first;
        application_->ProcessMessages(first);  // the first call's greetings, then idle
    }

    // Feeds the inputs one by one and collects every event up to the idle event after each.
    std::vector<Expected> Run(const std::vector<Input>& inputs) {
        // The events of each input end at the idle event after it, so the result lists every
        // input's events in input order.
        std::vector<Expected> events;
        for (const Input& input : inputs) {
            platform::AdvanceTestClock(input.waitMs);
            if (input.isSdl) {
                platform::SdlInputState state;
                state.modifiers = input.mouseModifiers;
                // SDL wheel events carry no position; the translation takes this one, as the wheel
                // rows show 11,22.
                state.mouseX = 11;
                state.mouseY = 22;
                std::vector<NativeEvent> records;
                platform::TranslateSdlEvent(input.sdl, state, records);
                // One SDL event can give several records, or none.
                for (const NativeEvent& record : records) window_->Push(record);
            } else {
                window_->Push(input.native);
            }
            Drain(events);
        }
        return events;
    }

    // At most 20 events a drain, so a pump that never answers idle fails instead of hanging; the
    // idle event ends the drain and is not kept.
    void Drain(std::vector<Expected>& events) {
        for (int guard = 0; guard < 20; ++guard) {
            TAppEvent event;
            application_->ProcessMessages(event);
            if (event.type == kEventIdle) return;
            events.push_back({event.type, event.param, event.x, event.y, event.extra});
        }
        ADD_FAILURE() << "the pump never went idle";
    }

    FakeBridge bridge_;
    std::unique_ptr<TApplication> application_;
    platform::HeadlessWindow* window_ = nullptr;
    std::filesystem::path previousFolder_;
};

TEST_F(MessagePumpTest, FirstCallGreetsTheBridge) {
    Start();
    // These come from the first ProcessMessages, made in Start.
    EXPECT_EQ(bridge_.states, (std::vector<std::string>{"loadbroadcast", "sessionready"}));
}

TEST_F(MessagePumpTest, InputSequences) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::vector<Expected> events;
    };
    // In the expected rows Shift adds 1, Ctrl 2 and Alt 4 to extra: Ctrl+Alt+Shift+P gives 7, the
    // middle button with Shift and Ctrl gives 3; a repeat adds 16.
    const uint16_t shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT, num = KMOD_NUM;
    // One input can give several events, as Ctrl+C gives a key event and then character 3. In the
    // click-guard case the press 100 ms after activation and its release at 399 ms give no button
    // events; the press at 400 ms is reported.
    Case cases[] = {
        {"wheel forward and backward",
         {Sdl(Wheel(1)), Sdl(Wheel(-2), shift)},
         {{6, 6, 11, 22, 0}, {6, 7, 11, 22, 1}}},
        {"right, middle and extra buttons",
         {Sdl(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), ctrl),
          Sdl(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6)),
          Sdl(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 8), shift | ctrl),
          Sdl(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 7, 8)),
          Sdl(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2)),
          Sdl(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 3, 4)),
          Native(platform::kMsgExtraDown, 3, 0, 0)},
         {{6, 1, 5, 6, 2}, {6, 0, 5, 6, 0}, {6, 3, 7, 8, 3}, {6, 2, 7, 8, 0}, {6, 4, 1, 2, 0}, {6, 5, 3, 4, 0},
          {2, 0, 0, 0, 0}}},
        {"left button and moves",
         {Sdl(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), shift),
          Sdl(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101, 201), shift),
          Native(platform::kMsgMouseMove, 0, 300, 301)},
         {{5, 0, 100, 200, 1}, {7, 0, 101, 201, 0}, {8, 0, 300, 301, 0}}},
        {"click guard after a click that activates the window",
         {Native(platform::kMsgMouseActivate), Native(platform::kMsgActivateApp, 1),
          After(100, Native(platform::kMsgLeftDown, 0, 9, 9)),
          After(299, Native(platform::kMsgLeftUp, 0, 9, 9)),
          After(1, Native(platform::kMsgLeftDown, 0, 9, 9))},
         {{2, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {18, 1, 0, 0, 0}, {18, 1, 0, 0, 0}, {2, 0, 0, 0, 0},
          {2, 0, 0, 0, 0}, {5, 0, 9, 9, 0}}},
        {"navigation keys down and up",
         {Sdl(Key(SDL_KEYDOWN, SDLK_UP)), Sdl(Key(SDL_KEYUP, SDLK_UP)), Sdl(Key(SDL_KEYDOWN, SDLK_DOWN)),
          Sdl(Key(SDL_KEYDOWN, SDLK_LEFT)), Sdl(Key(SDL_KEYDOWN, SDLK_RIGHT)), Sdl(Key(SDL_KEYDOWN, SDLK_PAGEUP)),
          Sdl(Key(SDL_KEYUP, SDLK_PAGEDOWN)), Sdl(Key(SDL_KEYDOWN, SDLK_DELETE)), Sdl(Key(SDL_KEYUP, SDLK_DELETE)),
          Sdl(Key(SDL_KEYDOWN, SDLK_HOME))},
         {{11, -128, 0, 0, 8}, {12, 65408, 0, 0, 0}, {11, -127, 0, 0, 8}, {11, -126, 0, 0, 8},
          {11, -125, 0, 0, 8}, {11, -123, 0, 0, 8}, {12, 65414, 0, 0, 0}, {11, -1, 0, 0, 8},
          {12, 65535, 0, 0, 0}, {11, 36, 0, 0, 8}}},
        {"numeric pad",
         {Sdl(Key(SDL_KEYDOWN, SDLK_KP_5, num)), Sdl(Key(SDL_KEYDOWN, SDLK_KP_MULTIPLY, num)),
          Sdl(Key(SDL_KEYDOWN, SDLK_KP_PLUS)), Sdl(Key(SDL_KEYDOWN, SDLK_KP_MINUS)),
          Sdl(Key(SDL_KEYDOWN, SDLK_KP_PERIOD, num)), Sdl(Key(SDL_KEYDOWN, SDLK_KP_DIVIDE)),
          Sdl(Key(SDL_KEYDOWN, SDLK_KP_8)), Sdl(Key(SDL_KEYUP, SDLK_KP_0, num))},
         {{11, '5', 0, 0, 0}, {11, 42, 0, 0, 0}, {11, 43, 0, 0, 0}, {11, 45, 0, 0, 0}, {11, 46, 0, 0, 0},
          {11, 47, 0, 0, 8}, {11, -128, 0, 0, 0}, {12, '0', 0, 0, 0}}},
        {"punctuation keys",
         {Sdl(Key(SDL_KEYDOWN, SDLK_SEMICOLON)), Sdl(Key(SDL_KEYDOWN, SDLK_COMMA)),
          Sdl(Key(SDL_KEYDOWN, SDLK_BACKQUOTE)), Sdl(Key(SDL_KEYDOWN, SDLK_LEFTBRACKET)),
          Sdl(Key(SDL_KEYDOWN, SDLK_RIGHTBRACKET)), Sdl(Key(SDL_KEYDOWN, SDLK_BACKSLASH)),
          Sdl(Key(SDL_KEYDOWN, SDLK_QUOTE)), Sdl(Key(SDL_KEYDOWN, SDLK_EQUALS)),
          Sdl(Key(SDL_KEYDOWN, SDLK_SLASH)), Sdl(Key(SDL_KEYDOWN, SDLK_F5))},
         {{11, 59, 0, 0, 0}, {11, 44, 0, 0, 0}, {11, 96, 0, 0, 0}, {11, 91, 0, 0, 0}, {11, 93, 0, 0, 0},
          {11, 92, 0, 0, 0}, {11, 39, 0, 0, 0}, {11, 43, 0, 0, 0}, {11, 47, 0, 0, 0}, {11, 0x74, 0, 0, 0}}},
        {"letters with Ctrl and Alt",
         {Sdl(Key(SDL_KEYDOWN, SDLK_p, ctrl | alt)), Sdl(Key(SDL_KEYDOWN, SDLK_p, ctrl | alt | shift)),
          Sdl(Key(SDL_KEYDOWN, SDLK_p, shift)), Sdl(Key(SDL_KEYDOWN, SDLK_c, ctrl))},
         {{11, 'P', 0, 0, 6}, {11, 'P', 0, 0, 7}, {11, 'P', 0, 0, 1}, {11, 'C', 0, 0, 2}, {14, 3, 0, 0, 0}}},
        {"Insert only with Shift alone",
         {Sdl(Key(SDL_KEYDOWN, SDLK_INSERT)), Sdl(Key(SDL_KEYDOWN, SDLK_INSERT, shift)),
          Sdl(Key(SDL_KEYDOWN, SDLK_INSERT, shift | ctrl)), Sdl(Key(SDL_KEYDOWN, SDLK_KP_0, shift))},
         {{2, 0, 0, 0, 0}, {11, -124, 0, 0, 9}, {2, 0, 0, 0, 0}, {11, -124, 0, 0, 1}}},
        {"typed text, a surrogate pair giving one character",
         {Sdl(Text("a\xC3\xA9")), Sdl(Text("\xF0\x9F\x98\x80")), Native(platform::kMsgChar, 0xDC00),
          Sdl(Key(SDL_KEYDOWN, SDLK_BACKSPACE))},
         {{14, 'a', 0, 0, 0}, {14, 0xE9, 0, 0, 0}, {2, 0, 0, 0, 0}, {14, 0x1F600, 0, 0, 0}, {2, 0, 0, 0, 0},
          {11, 8, 0, 0, 0}, {14, 8, 0, 0, 0}}},
        // The press and the character a held key repeats are marked; the first press is not.
        {"a held key repeating",
         {Sdl(Key(SDL_KEYDOWN, SDLK_RETURN)), Sdl(Repeated(Key(SDL_KEYDOWN, SDLK_RETURN))),
          Sdl(Repeated(Key(SDL_KEYDOWN, SDLK_ESCAPE, shift))), Sdl(Repeated(Key(SDL_KEYDOWN, SDLK_LEFT)))},
         {{11, 13, 0, 0, 0}, {14, 13, 0, 0, 0}, {11, 13, 0, 0, 16}, {14, 13, 0, 0, 16}, {11, 27, 0, 0, 17},
          {14, 27, 0, 0, 16}, {11, -126, 0, 0, 24}}},
        {"Alt+F1 gives nothing; other Alt keys are key events",
         {Sdl(Key(SDL_KEYDOWN, SDLK_F1, alt)), Sdl(Key(SDL_KEYDOWN, SDLK_x, alt)),
          Sdl(Key(SDL_KEYUP, SDLK_x, alt))},
         {{2, 0, 0, 0, 0}, {11, 'X', 0, 0, 4}, {2, 0, 0, 0, 0}}},
        // The mouse-left event reports where the backend last saw the pointer.
        {"repaint and the mouse leaving",
         {Sdl(WindowEvent(SDL_WINDOWEVENT_EXPOSED)), Native(platform::kMsgMouseLeave, 0, 4, 5),
          Native(platform::kMsgCaptureChanged, 1), Native(platform::kMsgCaptureChanged, 0, 6, 7)},
         {{15, 0, 0, 0, 0}, {15, 0, 0, 0, 0}, {10, 0, 4, 5, 0}, {9, 0, 0, 0, 0}, {2, 0, 0, 0, 0},
          {9, 0, 6, 7, 0}}},
        // Minimising marks a (forced) activation change even when already inactive.
        {"activation gained and lost, then minimised",
         {Sdl(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)), Sdl(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)),
          Sdl(WindowEvent(SDL_WINDOWEVENT_MINIMIZED))},
         {{2, 0, 0, 0, 0}, {18, 1, 0, 0, 0}, {18, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {18, 0, 0, 0, 0},
          {18, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {18, 0, 0, 0, 0}}},
        {"close request, then quit",
         {Sdl(WindowEvent(SDL_WINDOWEVENT_CLOSE)), Native(platform::kMsgQuit)},
         {{2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}}},
    };
    // Each case gets a new application, so activation, held keys or a click guard from one case
    // cannot change the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        EXPECT_EQ(Run(c.inputs), c.events);
        application_.reset();
    }
}

TEST_F(MessagePumpTest, EightBitModeGivesByteCharacters) {
    Start("", false);
    // 'q' and the byte E9 come out as byte characters; the three-byte euro text has no byte form
    // and gives no character event.
    EXPECT_EQ(Run({Native(platform::kMsgChar, 'q'), Native(platform::kMsgChar, 0xE9), Sdl(Text("\xE2\x82\xAC"))}),
              (std::vector<Expected>{{13, 'q', 0, 0, 0}, {13, 0xE9, 0, 0, 0}, {2, 0, 0, 0, 0}}));
}

// Scripted events of headless runs enter the pump as native records and come out as themselves.
TEST_F(MessagePumpTest, ReplayedEventsComeBackAsThemselves) {
    Start();
    const Expected replayed[] = {
        {kEventLeftDown, 0, 10, 20, 3}, {kEventLeftUp, 0, 10, 20, 0},   {kEventOtherButton, 1, 5, 6, 1},
        {kEventOtherButton, 7, 5, 6, 0}, {kEventOtherButton, 4, 1, 2, 0}, {kEventMouseMove, 0, 300, 301, 0},
        {kEventKeyDown, 'P', 0, 0, 0},   {kEventKeyDown, -128, 0, 0, 8},  {kEventKeyDown, 43, 0, 0, 0},
        {kEventKeyDown, 'Q', 0, 0, 4},   {kEventKeyUp, 65408, 0, 0, 0},   {kEventUnicodeChar, 0x1F600, 0, 0, 0},
        {kEventKeyDown, 13, 0, 0, kKeyRepeat}, {kEventUnicodeChar, 13, 0, 0, kKeyRepeat},
        {kEventClose, 0, 0, 0, 0},       {kEventQuit, 0, 0, 0, 0},
    };
    for (const Expected& expected : replayed) {
        TAppEvent event;
        // MakeAppEvent takes x and y before param, unlike Expected's order.
        MakeAppEvent(event, expected.type, expected.x, expected.y, expected.param, expected.extra);
        // Each event becomes the native records a scripted run would push.
        for (const NativeEvent& record : NativeRecordsFor(event)) window_->Push(record);
        std::vector<Expected> events;
        Drain(events);
        // Records that give no input of their own (a surrogate's first half, the close record) pass as "nothing".
        std::erase_if(events, [](const Expected& e) { return e.type == kEventNothing; });
        // What comes out must be exactly the event put in, every field included.
        EXPECT_EQ(events, std::vector<Expected>{expected});
    }
}

TEST_F(MessagePumpTest, PostedQuitEndsTheLoop) {
    Start();
    // The code passed to PostQuit becomes the application's exit code.
    application_->PostQuit(3);
    std::vector<Expected> events;
    Drain(events);
    EXPECT_EQ(events, (std::vector<Expected>{{4, 0, 0, 0, 0}}));
    EXPECT_EQ(application_->Data()->exitCode, 3);
}

TEST_F(MessagePumpTest, RelativeMouseModeReportsDistancesFromTheCentre) {
    Start();
    // Moves are reported as offsets from the centre 400,300: 410,290 gives 10,-10, and a move onto
    // the centre gives no move event.
    application_->SetMouseMode(1);
    EXPECT_EQ(Run({Native(platform::kMsgMouseMove, 0, 410, 290), Native(platform::kMsgMouseMove, 0, 400, 300)}),
              (std::vector<Expected>{{8, 0, 10, -10, 0}, {2, 0, 0, 0, 0}}));
    int x, y;
    // Afterwards the pointer is at the centre.
    window_->GetMousePosition(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
}

TEST_F(MessagePumpTest, HostWindowGoneQuits) {
    Start("-wnd=1234");
    // With -wnd= the pump checks the host window; once it is gone the next call answers quit
    // without any record.
    bridge_.alive = false;
    std::vector<Expected> events;
    TAppEvent event;
    application_->ProcessMessages(event);
    EXPECT_EQ(event.type, kEventQuit);
}

// While the host holds the game paused, records are only dispatched: a close request is reported
// after the pause, a quit ends it. The host's pause does not count as application time.
TEST_F(MessagePumpTest, HostPauseHoldsTheGameAndItsTime) {
    Start();
    // The timer counts from the application's start, not from the clock's 50000.
    EXPECT_EQ(application_->GetTimer(), 0u);
    window_->Push(Native(platform::kMsgClose).native);
    // Three paused answers hold the close request; this drain reports nothing.
    bridge_.pausedAnswers = 3;
    std::vector<Expected> events;
    Drain(events);
    // The key is dispatched during the pause but not reported; the quit ends the pause, and the
    // close waiting since before comes first.
    window_->Push(Native(platform::kMsgKeyDown, 'A').native);
    window_->Push(Native(platform::kMsgQuit).native);
    bridge_.pausedAnswers = 2;
    Drain(events);
    EXPECT_EQ(events, (std::vector<Expected>{{3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}}));
    // Every record was taken from the window although only two events were reported.
    EXPECT_TRUE(window_->queue.empty());

    platform::AdvanceTestClock(1000);
    bridge_.pausedTime = 250;
    // 1000 ms passed, 250 of them held by the host: 1000 - 250 = 750.
    EXPECT_EQ(application_->GetTimer(), 750u);
}

TEST_F(MessagePumpTest, AltEnterTogglesFullScreenUnlessAPlainHostOwnsTheWindow) {
    Start("-wnd=1234");
    // A plain host (-wnd without -pq) owns the window, so Alt+Return switches nothing; with
    // -pq=portal the two presses switch on, then off.
    EXPECT_EQ(Run({Sdl(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT))}), (std::vector<Expected>{{2, 0, 0, 0, 0}}));
    application_.reset();
    Start("-wnd=1234 -pq=portal");
    EXPECT_EQ(Run({Sdl(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)), Sdl(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT))}),
              (std::vector<Expected>{{19, 1, 0, 0, 0}, {19, 0, 0, 0, 0}}));
}

// Counts the idle step's task-list pass.
class IdleCounter : public TTask {
public:
    // Keeps a reference to the test's counter, which must outlive the task.
    explicit IdleCounter(int& runs) : runs_(runs) {}
    // Keeps running while below two: the first run leaves 1 and answers true, the second leaves 2
    // and answers false, which ends the task.
    bool Run() override { return ++runs_ < 2; }

private:
    int& runs_;
};

TEST_F(MessagePumpTest, IdleStepRunsTheTaskList) {
    Start();
    int runs = 0;
    application_->AddTask(new IdleCounter(runs));
    TAppEvent event;
    application_->ProcessMessages(event);
    EXPECT_EQ(event.type, kEventIdle);
    EXPECT_EQ(runs, 1);
    application_->ProcessMessages(event);
    application_->ProcessMessages(event);
    // The third call made no run.
    EXPECT_EQ(runs, 2);  // the task ended after its second run
}

// A timer on the application clock: counts its runs and ends after the first.
class OneShotTimer : public TAnimTask {
public:
    explicit OneShotTimer(int& runs) : runs_(runs) {}

protected:
    // Answers false so the task ends after its first run.
    bool Animate() override {
        ++runs_;
        return false;
    }

private:
    int& runs_;
};

// A window system that has work due in a time the test sets.
uint32_t windowSystemDueMs = kNothingDue;

class ScheduledWindowSystem : public IWindowSystem {
public:
    // Offers the test's due time to the idle step, which takes it into its wait.
    void AddDueTimes(TDueTimes& due) const override { due.Add(windowSystemDueMs); }
};

std::unique_ptr<IWindowSystem> MakeScheduledWindowSystem() { return std::make_unique<ScheduledWindowSystem>(); }

// The idle step waits for input until the next task or frame falls due: within a millisecond and a tenth of
// a second.
TEST_F(MessagePumpTest, IdleWaitLastsUntilTheNextTaskOrWindowSystemWorkIsDue) {
    struct Case {
        const char* what;
        uint32_t timerMs;  // kNothingDue: no timer
        uint32_t windowSystemMs;
        bool taskDueEveryPass;
        uint32_t waitMs;
    };
    // A timer at 250 is capped at 100; the window system at 7 before a timer at 40 gives 7; times
    // a millisecond apart wait for the later (6 and 7 give 7, 8 and 7 give 8); a task due on every
    // pass gives the shortest wait, 1.
    const Case cases[] = {
        {"nothing due", kNothingDue, kNothingDue, false, 100},
        {"a timer", 40, kNothingDue, false, 40},
        {"a timer far ahead", 250, kNothingDue, false, 100},
        {"the window system first", 40, 7, false, 7},
        {"the timer first", 5, 7, false, 5},
        {"the window system a millisecond after the timer", 6, 7, false, 7},
        {"the timer a millisecond after the window system", 8, 7, false, 8},
        {"a task due on every pass", 40, 7, true, 1},
    };
    // Set before the loop because each Start builds a window system; the due time and factory are
    // put back after it so later tests see none.
    SetWindowSystemFactory(MakeScheduledWindowSystem);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        int runs = 0;
        if (c.timerMs != kNothingDue) {
            auto* timer = new OneShotTimer(runs);
            timer->Schedule(c.timerMs, false, true, false);
            application_->AddTask(timer);
        }
        if (c.taskDueEveryPass) application_->AddTask(new IdleCounter(runs));
        windowSystemDueMs = c.windowSystemMs;
        TAppEvent event;
        application_->ProcessMessages(event);
        // lastWaitMs is the wait the idle step asked of the headless window.
        EXPECT_EQ(window_->lastWaitMs, c.waitMs);
        application_.reset();
    }
    windowSystemDueMs = kNothingDue;
    SetWindowSystemFactory(nullptr);
}

TEST_F(MessagePumpTest, ATimerFiresOnTheIdleStepAtItsTime) {
    Start();
    int runs = 0;
    auto* timer = new OneShotTimer(runs);
    timer->Schedule(40, false, true, false);
    application_->AddTask(timer);
    TAppEvent event;
    application_->ProcessMessages(event);
    // Stops one millisecond short: the timer must not run, and the next wait asks for just the
    // remaining millisecond.
    platform::AdvanceTestClock(window_->lastWaitMs - 1);
    application_->ProcessMessages(event);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(window_->lastWaitMs, 1u);
    // Reaching the due time runs the timer on the idle step.
    platform::AdvanceTestClock(1);
    application_->ProcessMessages(event);
    EXPECT_EQ(event.type, kEventIdle);
    EXPECT_EQ(runs, 1);
}

// An animation on the application clock, every 16 ms from its run: keeps the times it ran.
class RepeatingTimer : public TAnimTask {
public:
    // Due firstMs after creation; each run keeps Now() and reschedules 16 ms ahead, answering true
    // to stay in the list.
    RepeatingTimer(std::vector<uint32_t>& runs, uint32_t firstMs) : runs_(runs) {
        Schedule(firstMs, false, true, false);
    }

protected:
    bool Animate() override {
        runs_.push_back(Now());
        Schedule(16, true, true, false);
        return true;
    }

private:
    std::vector<uint32_t>& runs_;
};

// Two animations falling due a millisecond apart are run at one wake, the later one's: the loop wakes once a period
// where it woke twice, and neither runs before its time nor later than the millisecond after.
TEST_F(MessagePumpTest, WorkDueAMillisecondApartIsDoneAtOneWake) {
    Start();
    std::vector<uint32_t> first, second;
    uint32_t start = application_->GetTimer();
    // Due at 16 ms and 17 ms, a millisecond apart, so one wake at 17 serves both.
    application_->AddTask(new RepeatingTimer(first, 16));
    application_->AddTask(new RepeatingTimer(second, 17));
    int wakes = 0;
    // Each loop is one pump call followed by the wait it asked for, so wakes counts idle steps
    // over 160 ms.
    while (application_->GetTimer() - start < 16 * 10) {
        TAppEvent event;
        application_->ProcessMessages(event);
        platform::AdvanceTestClock(window_->lastWaitMs);
        ++wakes;
    }
    // Runs fall at 17, 33, ... up to 17 + 16 * 8 = 145; the tenth, at 161, is past the 160 ms the
    // loop covers.
    EXPECT_EQ(wakes, 10);
    ASSERT_EQ(first.size(), 9u);
    ASSERT_EQ(second.size(), 9u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i] - start, 17 + 16 * i) << "run " << i;
        EXPECT_EQ(second[i], first[i]) << "run " << i;
    }
}

// Filled by RecordingSound; reset at the test's start because it persists between tests.
struct SoundLog {
    int notifications = 0;
    std::vector<bool> switches;
} soundLog;

class RecordingSound : public ISoundManager {
public:
    bool Init() override { return true; }
    // Called on each idle step, so the first ProcessMessages brings the count to 1.
    void NotifyStreams() override { ++soundLog.notifications; }
    void EnableSound(bool on) override { soundLog.switches.push_back(on); }
};

std::unique_ptr<ISoundManager> MakeRecordingSound() { return std::make_unique<RecordingSound>(); }

TEST_F(MessagePumpTest, IdleServicesSoundAndActivationSwitchesIt) {
    soundLog = SoundLog();
    // Only the manager factory is set; the services are set before Start so the application uses
    // them, and an empty set is put back after.
    SoundServices services;
    services.createManager = MakeRecordingSound;
    SetSoundServices(services);
    Start();
    ASSERT_TRUE(application_->InitSoundManager());
    TAppEvent event;
    application_->ProcessMessages(event);
    EXPECT_EQ(soundLog.notifications, 1);
    Run({Native(platform::kMsgActivateApp, 1), Native(platform::kMsgActivateApp, 0)});
    // On each change the window and then the application switch the sound.
    EXPECT_EQ(soundLog.switches, (std::vector<bool>{true, true, false, false}));
    application_.reset();
    SetSoundServices(SoundServices());
}

// A display whose state the test sets; it counts restores.
struct DisplayState {
    // Unusable, it makes queued input come ahead of a waiting quit and makes a repaint restore.
    bool usable = true;
    // Lost surfaces of an active window are restored on the next pump call; Restore clears the
    // flag.
    bool lost = false;
    int restores = 0;
    int deactivations = 0;
    bool fullScreen = false;
    int statisticsToggles = 0;
    // Pictures left to decode; each idle step decodes one instead of waiting.
    int waitingPictures = 0;
} displayState;

class ScriptedDisplay : public IDisplay {
public:
    bool IsUsable() const override { return displayState.usable; }
    bool AreSurfacesLost() const override { return displayState.lost; }
    bool Restore() override {
        ++displayState.restores;
        displayState.lost = false;
        return true;
    }
    void OnDeactivated() override { ++displayState.deactivations; }
    bool IsFullScreen() const override { return displayState.fullScreen; }
    bool SetFullScreen(bool on) override {
        displayState.fullScreen = on;
        return true;
    }
    void ToggleStatistics() override { ++displayState.statisticsToggles; }
    bool DecodeDeferredPicture() override {
        if (displayState.waitingPictures == 0) return false;
        --displayState.waitingPictures;
        return true;
    }
    // Halves client coordinates, so a press at 100,60 arrives at 50,30.
    TVec2 ClientToGame(int x, int y) const override { return TVec2(x * 0.5f, y * 0.5f); }
};

std::unique_ptr<IDisplay> MakeScriptedDisplay() { return std::make_unique<ScriptedDisplay>(); }

TEST_F(MessagePumpTest, DisplayStateComesBeforeInput) {
    displayState = DisplayState();
    SetDisplayFactory(MakeScriptedDisplay);
    Start();
    application_->CreateDisplay();

    // Positions are mapped to game coordinates by the display.
    EXPECT_EQ(Run({Native(platform::kMsgLeftDown, 0, 100, 60)}), (std::vector<Expected>{{5, 0, 50, 30, 0}}));

    // Lost surfaces of an active window are restored before anything else is read.
    Run({Native(platform::kMsgActivateApp, 1)});
    // Set after activation, since restoring is for an active window.
    displayState.lost = true;
    window_->Push(Native(platform::kMsgKeyDown, 'A').native);
    std::vector<Expected> events;
    Drain(events);
    // The activation gives its own row first; the key follows the restore.
    EXPECT_EQ(events, (std::vector<Expected>{{2, 0, 0, 0, 0}, {11, 'A', 0, 0, 0}}));
    EXPECT_EQ(displayState.restores, 1);

    // A waiting quit goes first while the display is usable (and stays waiting); otherwise it
    // comes in its turn.
    window_->Push(Native(platform::kMsgKeyDown, 'B').native);
    // With a usable display the quit is answered ahead of the queued key, and stays waiting.
    application_->PostQuit(0);
    TAppEvent event;
    application_->ProcessMessages(event);
    EXPECT_EQ(event.type, kEventQuit);
    // Once unusable, the queued key comes first and the still-waiting quit after it.
    displayState.usable = false;
    events.clear();
    Drain(events);
    EXPECT_EQ(events, (std::vector<Expected>{{11, 'B', 0, 0, 0}, {4, 0, 0, 0, 0}}));

    // The repaint the window recorded restores a display that is not usable.
    Run({Native(platform::kMsgPaint)});
    // The repaint restored the unusable display: the second restore.
    EXPECT_EQ(displayState.restores, 2);
    // Losing activation calls the display's OnDeactivated.
    Run({Native(platform::kMsgActivateApp, 0)});
    EXPECT_EQ(displayState.deactivations, 1);
    application_.reset();
    SetDisplayFactory(nullptr);
}

// The quit record of a display server that went away waits in the window, and the game ends at the first quit
// event, reported while the record waits: the log says why at once, and says it once.
TEST_F(MessagePumpTest, TheDisplayServerGoingAwayIsSaidWithTheFirstQuit) {
    displayState = DisplayState();
    SetDisplayFactory(MakeScriptedDisplay);
    LogCapture log;
    Start();
    application_->CreateDisplay();
    // kQuitDisplayLost marks the quit as the display server's loss.
    window_->Push(Native(platform::kMsgQuit, platform::kQuitDisplayLost).native);
    for (int step = 0; step < 2; ++step) {
        TAppEvent event;
        application_->ProcessMessages(event);
        EXPECT_EQ(event.type, kEventQuit) << step;
        std::vector<std::string> messages = log.Messages();
        // One log line after each step: said at the first quit and not repeated at the second.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "The display server went away: the game ends"), 1)
            << step;
    }
    application_.reset();
    SetDisplayFactory(nullptr);
}

// Alt+Return held down (or its release late, on a busy desktop) switches once: the keyboard's repeats of the press
// neither switch back nor give an event, and the next press switches again. The log tells each switch taken.
TEST_F(MessagePumpTest, AHeldAltReturnSwitchesOnce) {
    displayState = DisplayState();
    SetDisplayFactory(MakeScriptedDisplay);
    LogCapture log;
    Start();
    application_->CreateDisplay();
    const SDL_Event press = Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    // The first press switches on; the three repeats give neither a switch nor its event.
    EXPECT_EQ(Run({Sdl(press), Sdl(Repeated(press)), Sdl(Repeated(press)), Sdl(Repeated(press))}),
              (std::vector<Expected>{{19, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}));
    EXPECT_TRUE(displayState.fullScreen);
    // The release gives nothing; the next press switches off, and its repeat again nothing.
    EXPECT_EQ(Run({Sdl(Key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)), Sdl(press), Sdl(Repeated(press))}),
              (std::vector<Expected>{{2, 0, 0, 0, 0}, {19, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}));
    EXPECT_FALSE(displayState.fullScreen);
    std::vector<std::string> messages = log.Messages();
    // rfind with position 0 matches only at the start, so just the lines beginning "Alt+Return"
    // remain.
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [](const std::string& message) { return message.rfind("Alt+Return", 0) != 0; }),
                   messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"Alt+Return: full screen on", "Alt+Return: full screen off"}));
    application_.reset();
    SetDisplayFactory(nullptr);
}

// Idle time decodes the pictures put off at the start, one a step, in place of the wait for input.
TEST_F(MessagePumpTest, IdleStepsDecodeWaitingPicturesInPlaceOfTheWait) {
    displayState = DisplayState();
    // Two pictures: the first two idle steps decode one each without waiting; the third, with none
    // left, waits.
    displayState.waitingPictures = 2;
    SetDisplayFactory(MakeScriptedDisplay);
    Start();
    application_->CreateDisplay();
    const struct {
        int left;
        bool waited;
    } kPasses[] = {{1, false}, {0, false}, {0, true}};
    for (const auto& pass : kPasses) {
        TAppEvent event;
        application_->ProcessMessages(event);
        EXPECT_EQ(event.type, kEventIdle);
        EXPECT_EQ(displayState.waitingPictures, pass.left);
        // A nonzero lastWaitMs means the step waited for input.
        EXPECT_EQ(window_->lastWaitMs > 0, pass.waited);
    }
    application_.reset();
    SetDisplayFactory(nullptr);
}

// Alt+Enter switches the display's full screen and reports the new state; Alt+F1 switches the
// statistics overlay and reports nothing.
TEST_F(MessagePumpTest, AltKeysSwitchTheDisplay) {
    displayState = DisplayState();
    SetDisplayFactory(MakeScriptedDisplay);
    Start();
    application_->CreateDisplay();
    const uint16_t alt = KMOD_LALT;
    // F1 with Alt gives no event but toggles the statistics once; the second Return switches back.
    EXPECT_EQ(Run({Sdl(Key(SDL_KEYDOWN, SDLK_RETURN, alt)), Sdl(Key(SDL_KEYDOWN, SDLK_F1, alt)),
                   Sdl(Key(SDL_KEYDOWN, SDLK_RETURN, alt))}),
              (std::vector<Expected>{{19, 1, 0, 0, 0}, {2, 0, 0, 0, 0}, {19, 0, 0, 0, 0}}));
    EXPECT_FALSE(displayState.fullScreen);
    EXPECT_EQ(displayState.statisticsToggles, 1);
    application_.reset();
    SetDisplayFactory(nullptr);
}

}  // namespace
