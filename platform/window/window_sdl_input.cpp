/*
 * Turns SDL2 events into native input records, appending zero or more to the caller's vector for
 * each event. TranslateSdlEvent switches on the event type and hands keys, text, window changes
 * and mouse buttons to helpers. SdlInputState supplies what an event lacks: modifiers for mouse
 * records, the pointer for the wheel, whether a button or key was held, and the user event type
 * that means quit. Key events go through VirtualKeyOf, and key presses add character records only
 * for the few characters text input does not report.
 */
#include "platform/window/window_sdl_input.h"

namespace platform {
namespace {

// One row of the fixed key table: an SDL keycode, its virtual key and whether it carries the
// extended flag.
struct KeyEntry {
    SDL_Keycode key;
    uint32_t vk;
    bool extended;
};

// Searched in order by VirtualKeyOf, first match wins. Several keycodes share a virtual key (both
// Shifts, EQUALS and PLUS); left and right Ctrl and Alt differ only in the extended flag.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, kVkBack, false}, {SDLK_TAB, kVkTab, false}, {SDLK_RETURN, kVkReturn, false},
    {SDLK_ESCAPE, kVkEscape, false}, {SDLK_SPACE, kVkSpace, false}, {SDLK_PAUSE, kVkPause, false},
    {SDLK_CAPSLOCK, kVkCapital, false}, {SDLK_LSHIFT, kVkShift, false}, {SDLK_RSHIFT, kVkShift, false},
    {SDLK_LCTRL, kVkControl, false}, {SDLK_RCTRL, kVkControl, true}, {SDLK_LALT, kVkMenu, false},
    {SDLK_RALT, kVkMenu, true}, {SDLK_PAGEUP, kVkPrior, true}, {SDLK_PAGEDOWN, kVkNext, true},
    {SDLK_END, kVkEnd, true}, {SDLK_HOME, kVkHome, true}, {SDLK_LEFT, kVkLeft, true}, {SDLK_UP, kVkUp, true},
    {SDLK_RIGHT, kVkRight, true}, {SDLK_DOWN, kVkDown, true}, {SDLK_PRINTSCREEN, kVkSnapshot, true},
    {SDLK_INSERT, kVkInsert, true}, {SDLK_DELETE, kVkDelete, true}, {SDLK_NUMLOCKCLEAR, kVkNumLock, true},
    {SDLK_SCROLLLOCK, kVkScroll, false}, {SDLK_LGUI, 0x5B, true}, {SDLK_RGUI, 0x5C, true},
    {SDLK_KP_MULTIPLY, kVkMultiply, false}, {SDLK_KP_PLUS, kVkAdd, false}, {SDLK_KP_COMMA, kVkSeparator, false},
    {SDLK_KP_MINUS, kVkSubtract, false}, {SDLK_KP_DIVIDE, kVkDivide, true}, {SDLK_KP_ENTER, kVkReturn, true},
    {SDLK_SEMICOLON, kVkOem1, false}, {SDLK_EQUALS, kVkOemPlus, false}, {SDLK_PLUS, kVkOemPlus, false},
    {SDLK_COMMA, kVkOemComma, false}, {SDLK_MINUS, kVkOemMinus, false}, {SDLK_PERIOD, kVkOemPeriod, false},
    {SDLK_SLASH, kVkOem2, false}, {SDLK_BACKQUOTE, kVkOem3, false}, {SDLK_LEFTBRACKET, kVkOem4, false},
    {SDLK_BACKSLASH, kVkOem5, false}, {SDLK_RIGHTBRACKET, kVkOem6, false}, {SDLK_QUOTE, kVkOem7, false},
};

// The numeric pad: its digit with Num Lock on, its navigation key (not extended) with it off.
struct PadEntry {
    SDL_Keycode key;
    uint32_t withNumLock;
    uint32_t withoutNumLock;
};

// Digits are offsets from kVkNumpad0. VirtualKeyOf searches this table before kKeys, so pad keys
// never pick up an extended flag.
constexpr PadEntry kPad[] = {
    {SDLK_KP_0, kVkNumpad0 + 0, kVkInsert}, {SDLK_KP_1, kVkNumpad0 + 1, kVkEnd},
    {SDLK_KP_2, kVkNumpad0 + 2, kVkDown},   {SDLK_KP_3, kVkNumpad0 + 3, kVkNext},
    {SDLK_KP_4, kVkNumpad0 + 4, kVkLeft},   {SDLK_KP_5, kVkNumpad0 + 5, 0x0C},
    {SDLK_KP_6, kVkNumpad0 + 6, kVkRight},  {SDLK_KP_7, kVkNumpad0 + 7, kVkHome},
    {SDLK_KP_8, kVkNumpad0 + 8, kVkUp},     {SDLK_KP_9, kVkNumpad0 + 9, kVkPrior},
    {SDLK_KP_PERIOD, kVkDecimal, kVkDelete},
};

// Fields other than message and code keep NativeEvent's defaults.
NativeEvent Record(uint32_t message, uint32_t code = 0) {
    NativeEvent record;
    record.message = message;
    record.code = code;
    return record;
}

// Each mask covers both the left and the right key, so either Shift sets shift.
void SetModifiers(NativeEvent& record, uint16_t modifiers) {
    record.shift = (modifiers & KMOD_SHIFT) != 0;
    record.control = (modifiers & KMOD_CTRL) != 0;
    record.alt = (modifiers & KMOD_ALT) != 0;
}

// Modifiers come from the state, not from the mouse event itself.
NativeEvent MouseRecord(uint32_t message, int x, int y, const SdlInputState& state, uint32_t code = 0) {
    NativeEvent record = Record(message, code);
    record.x = x;
    record.y = y;
    SetModifiers(record, state.modifiers);
    return record;
}

// The character a key press types on its own (the keys text input does not report).
uint32_t ControlCharacterOf(const SDL_Keysym& key, uint32_t vk) {
    bool control = (key.mod & KMOD_CTRL) != 0;
    if (vk == kVkBack || vk == kVkTab || vk == kVkReturn || vk == kVkEscape) return vk;
    // Ctrl with a letter gives its control code: Ctrl+C, vk 'C', gives 3.
    if (control && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    return 0;
}

void TranslateKey(const SDL_KeyboardEvent& key, const SdlInputState& state, std::vector<NativeEvent>& out) {
    bool extended = false;
    // Keys with no virtual key produce no record at all.
    uint32_t vk = VirtualKeyOf(key.keysym, extended);
    if (vk == 0) return;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool down = key.type == SDL_KEYDOWN;
    // Alt held turns the message into its system variant; for example Alt+F4 pressed gives
    // kMsgSysKeyDown.
    NativeEvent record = Record(down ? (alt ? kMsgSysKeyDown : kMsgKeyDown) : (alt ? kMsgSysKeyUp : kMsgKeyUp), vk);
    SetModifiers(record, key.keysym.mod);
    record.extended = extended;
    // A press counts as a repeat when SDL says so, or when the key was already held as focus came
    // back.
    record.repeat = key.repeat != 0 || (down && state.heldKeyPressed);
    out.push_back(record);
    // Releases and Alt combinations add no character record.
    if (!down || alt) return;
    if (uint32_t character = ControlCharacterOf(key.keysym, vk)) {
        NativeEvent typed = Record(kMsgChar, character);
        typed.repeat = record.repeat;
        out.push_back(typed);
    }
}

// One record per UTF-16 unit, as the classic character messages deliver text.
void TranslateText(const char* utf8, std::vector<NativeEvent>& out) {
    // Decodes UTF-8 by hand: the lead byte gives the length and its payload bits. For example E2
    // 82 AC decodes to 0x20AC, giving one record.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t codepoint;
        int length;
        if (*p < 0x80) { codepoint = *p; length = 1; }
        else if (*p >= 0xF0) { codepoint = *p & 0x07; length = 4; }
        else if (*p >= 0xE0) { codepoint = *p & 0x0F; length = 3; }
        else if (*p >= 0xC0) { codepoint = *p & 0x1F; length = 2; }
        else { ++p; continue; }  // a stray continuation byte
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i) codepoint = (codepoint << 6) | (p[i] & 0x3F);
        p += i;
        // p has already moved past the bytes read, so a truncated sequence is dropped and decoding
        // resumes at the byte that broke it.
        if (i < length) continue;  // cut short
        // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD83D and then 0xDE00.
        if (codepoint >= 0x10000) {
            codepoint -= 0x10000;
            out.push_back(Record(kMsgChar, 0xD800 + (codepoint >> 10)));
            out.push_back(Record(kMsgChar, 0xDC00 + (codepoint & 0x3FF)));
        } else {
            out.push_back(Record(kMsgChar, codepoint));
        }
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& window, const SdlInputState& state,
                          std::vector<NativeEvent>& out) {
    // Window events not listed here produce nothing.
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: out.push_back(Record(kMsgClose)); break;
    case SDL_WINDOWEVENT_EXPOSED: out.push_back(Record(kMsgPaint)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // When focus comes with a button down, kMsgMouseActivate is appended before the activation
        // record.
        if (state.buttonHeld) out.push_back(Record(kMsgMouseActivate));
        out.push_back(Record(kMsgActivateApp, 1));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(Record(kMsgActivateApp, 0)); break;
    // Size code 1 means minimized and 0 means restored.
    case SDL_WINDOWEVENT_MINIMIZED: out.push_back(Record(kMsgSize, 1)); break;
    case SDL_WINDOWEVENT_RESTORED: out.push_back(Record(kMsgSize, 0)); break;
    case SDL_WINDOWEVENT_LEAVE: out.push_back(Record(kMsgMouseLeave)); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: out.push_back(Record(kMsgDisplayChange)); break;
    default: break;
    }
}

void TranslateButton(const SDL_MouseButtonEvent& button, const SdlInputState& state,
                     std::vector<NativeEvent>& out) {
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    switch (button.button) {
    case SDL_BUTTON_LEFT: out.push_back(MouseRecord(down ? kMsgLeftDown : kMsgLeftUp, button.x, button.y, state)); break;
    case SDL_BUTTON_RIGHT: out.push_back(MouseRecord(down ? kMsgRightDown : kMsgRightUp, button.x, button.y, state)); break;
    case SDL_BUTTON_MIDDLE: out.push_back(MouseRecord(down ? kMsgMiddleDown : kMsgMiddleUp, button.x, button.y, state)); break;
    // The extra buttons report presses only, with code 1 for X1 and 2 for X2; their releases are
    // dropped.
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
        if (down) out.push_back(MouseRecord(kMsgExtraDown, button.x, button.y, state, button.button == SDL_BUTTON_X1 ? 1 : 2));
        break;
    default: break;
    }
}

}  // namespace

uint32_t VirtualKeyOf(const SDL_Keysym& key, bool& extended) {
    // Reset first, so only entries found in kKeys report an extended key.
    extended = false;
    SDL_Keycode code = key.sym;
    // Checked in order: letters, digits, F1 to F12, the pad table, the key table, then letters by
    // scancode. For example SDLK_q gives 'Q'.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<uint32_t>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<uint32_t>('0' + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return kVkF1 + static_cast<uint32_t>(code - SDLK_F1);
    for (const PadEntry& pad : kPad) {
        if (pad.key == code) return (key.mod & KMOD_NUM) ? pad.withNumLock : pad.withoutNumLock;
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.key == code) {
            extended = entry.extended;
            return entry.vk;
        }
    }
    // Letters of other layouts still name their key by position.
    SDL_Scancode scan = key.scancode;
    // The position A to Z by scancode is used only when the keycode matched nothing above.
    if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return static_cast<uint32_t>('A' + (scan - SDL_SCANCODE_A));
    return 0;
}

void TranslateSdlEvent(const SDL_Event& event, const SdlInputState& state, std::vector<NativeEvent>& out) {
    switch (event.type) {
    // SDL's answer to SIGTERM and SIGINT (the window's close button is SDL_WINDOWEVENT_CLOSE): the
    // game ends as its own Quit ends it, without a question nobody may be there to answer.
    case SDL_QUIT: out.push_back(Record(kMsgQuit)); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window, state, out); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key, state, out); break;
    case SDL_TEXTINPUT: TranslateText(event.text.text, out); break;
    case SDL_MOUSEMOTION: out.push_back(MouseRecord(kMsgMouseMove, event.motion.x, event.motion.y, state)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button, state, out); break;
    case SDL_MOUSEWHEEL: {
        // Flipped wheels report reversed y, so it is negated to keep one sign per direction.
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0) break;
        NativeEvent record = MouseRecord(kMsgWheel, state.mouseX, state.mouseY, state);
        // Each notch is 120 units, so 2 notches give 240 and -1 gives -120. The position comes
        // from the state, not the event.
        record.wheelDelta = notches * 120;
        out.push_back(record);
        break;
    }
    default:
        // A zero quitEventType means no quit event type is set, so no user event is taken as quit.
        if (state.quitEventType != 0 && event.type == state.quitEventType) out.push_back(Record(kMsgQuit));
        break;
    }
}

}  // namespace platform
