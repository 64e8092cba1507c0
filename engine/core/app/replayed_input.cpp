/*
 * Turns an application event back into the native records the message pump translates into that
 * event, using the same codes, modifier bits and button numbers as the pump. Key codes are mapped
 * back to virtual keys by searching the pump's own code functions. Event types with no record,
 * such as idle, yield an empty vector.
 */
#include "engine/core/app/replayed_input.h"

#include "engine/core/app/input_codes.h"

namespace {

using platform::NativeEvent;

// The pump reads a wheelDelta of 1 or more as 6 and anything less as 7, so +120 and -120 land back
// on those numbers.
constexpr int32_t kWheelNotch = 120;
constexpr uint32_t kVirtualKeyCount = 256;

// The first virtual key the pump reports with that code; the code itself when none does.
uint32_t VirtualKeyFor(int32_t code, int32_t (*codeOf)(uint32_t)) {
    // A linear scan of all 256 keys. When several keys give the same code, the lowest one is
    // returned.
    for (uint32_t key = 0; key < kVirtualKeyCount; ++key) {
        if (codeOf(key) == code) return key;
    }
    return static_cast<uint32_t>(code);
}

// Only the message, code and position are set. The other fields keep what NativeEvent's
// construction gives them.
NativeEvent Record(uint32_t message, const TAppEvent& event, uint32_t code = 0) {
    NativeEvent record;
    record.message = message;
    record.code = code;
    record.x = event.x;
    record.y = event.y;
    return record;
}

NativeEvent MouseRecord(uint32_t message, const TAppEvent& event, uint32_t code = 0) {
    NativeEvent record = Record(message, event, code);
    // Bits 1 and 2 of extra are shift and control, the bits the pump's MouseModifiers builds.
    record.shift = (event.extra & 1) != 0;
    record.control = (event.extra & 2) != 0;
    return record;
}

NativeEvent OtherButtonRecord(const TAppEvent& event) {
    switch (event.param) {
    case 1: return MouseRecord(platform::kMsgRightDown, event);
    case 0: return MouseRecord(platform::kMsgRightUp, event);
    case 3: return MouseRecord(platform::kMsgMiddleDown, event);
    case 2: return MouseRecord(platform::kMsgMiddleUp, event);
    // Extra button code 1 becomes 4 and code 2 becomes 5 in the pump.
    case 4: case 5: return MouseRecord(platform::kMsgExtraDown, event, event.param == 4 ? 1 : 2);
    // Covers 6 (+120) and every other value (-120).
    default: {
        NativeEvent wheel = MouseRecord(platform::kMsgWheel, event);
        wheel.wheelDelta = event.param == 6 ? kWheelNotch : -kWheelNotch;
        return wheel;
    }
    }
}

NativeEvent KeyDownRecord(const TAppEvent& event) {
    // The pump adds kKeyAlt only for system keys, so that bit chooses the system message.
    bool alt = (event.extra & kKeyAlt) != 0;
    NativeEvent record = Record(alt ? platform::kMsgSysKeyDown : platform::kMsgKeyDown, event,
                                VirtualKeyFor(event.param, GameKeyCode));
    record.shift = (event.extra & kKeyShift) != 0;
    record.control = (event.extra & kKeyControl) != 0;
    record.extended = (event.extra & kKeyExtended) != 0;
    record.repeat = (event.extra & kKeyRepeat) != 0;
    record.alt = alt;
    return record;
}

NativeEvent CharRecord(const TAppEvent& event, uint32_t unit) {
    NativeEvent record = Record(platform::kMsgChar, event, unit);
    record.repeat = (event.extra & kKeyRepeat) != 0;
    return record;
}

// Characters beyond the first plane arrive as two UTF-16 units.
std::vector<NativeEvent> CharRecords(const TAppEvent& event) {
    // Example: 0x1F600 minus 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D, and the
    // low unit is 0xDC00 + 0x200 = 0xDE00. The pump's surrogates pair them back together.
    uint32_t codepoint = static_cast<uint32_t>(event.param);
    if (codepoint < 0x10000) return {CharRecord(event, codepoint)};
    codepoint -= 0x10000;
    return {CharRecord(event, 0xD800 + (codepoint >> 10)), CharRecord(event, 0xDC00 + (codepoint & 0x3FF))};
}

NativeEvent FullScreenRecord(const TAppEvent& event) {
    // Alt+Return is the system key on which the pump toggles full screen.
    NativeEvent record = Record(platform::kMsgSysKeyDown, event, platform::kVkReturn);
    record.alt = true;
    return record;
}

}  // namespace

std::vector<NativeEvent> NativeRecordsFor(const TAppEvent& event) {
    switch (event.type) {
    case kEventClose: return {Record(platform::kMsgClose, event)};
    case kEventQuit: return {Record(platform::kMsgQuit, event)};
    case kEventLeftDown: return {MouseRecord(platform::kMsgLeftDown, event)};
    case kEventOtherButton: return {OtherButtonRecord(event)};
    case kEventLeftUp: return {MouseRecord(platform::kMsgLeftUp, event)};
    case kEventMouseMove: return {Record(platform::kMsgMouseMove, event)};
    case kEventMouseLost: return {Record(platform::kMsgCaptureChanged, event)};
    case kEventMouseLeave: return {Record(platform::kMsgMouseLeave, event)};
    case kEventKeyDown: return {KeyDownRecord(event)};
    case kEventKeyUp: return {Record(platform::kMsgKeyUp, event, VirtualKeyFor(event.param, KeyUpCode))};
    case kEventChar: case kEventUnicodeChar: return CharRecords(event);
    case kEventRepaint: return {Record(platform::kMsgPaint, event)};
    // Any param other than 1 replays as code 0.
    case kEventActivation: return {Record(platform::kMsgActivateApp, event, event.param == 1 ? 1 : 0)};
    case kEventFullScreen: return {FullScreenRecord(event)};
    default: return {};
    }
}
