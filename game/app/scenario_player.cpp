/*
 * Plays a scenario's steps against a Game, one idle pass at a time. OnIdle walks the steps from
 * next_, passes over each wait the probe already shows, and stops at the first wait not yet met or
 * right after one action, so every action gets a pass of its own. Act runs script and shot steps
 * and hands every step to Press, which turns mouse, key and text steps into app events in the
 * order the desktop sends them. Fail stores a message and moves next_ past the end, so no later
 * step runs and Failure() keeps the reason.
 */
#include "game/app/scenario_player.h"

#include <algorithm>
#include <utility>

#include "engine/core/base/tstring.h"

namespace {

// The param a kEventOtherButton event carries in Press: 1 for the right button's press, 0 for its
// release.
constexpr int32_t kRightDown = 1;
constexpr int32_t kRightUp = 0;
// Key-up events carry the key code's 16-bit form.
constexpr int32_t kKeyUpMask = 0xFFFF;

// The keys that type a character of their own, as the desktop reports them: Backspace, Tab, Return
// and Escape.
bool TypesItsCode(int32_t key) {
    return key == 8 || key == 9 || key == 13 || key == 27;
}

// Builds an event inline; point and param default to zero for events that carry none.
TAppEvent Event(int32_t type, int32_t x = 0, int32_t y = 0, int32_t param = 0) {
    TAppEvent event;
    MakeAppEvent(event, type, x, y, param);
    return event;
}

// A character event for each code point of the UTF-8 text; a malformed sequence types nothing.
void TypeText(const std::string& text, ScenarioPlayer::Game& game) {
    for (size_t at = 0; at < text.size();) {
        uint32_t codepoint = TString::DecodeUtf8(text.c_str() + at);
        if (codepoint != 0) game.Input(Event(kEventUnicodeChar, 0, 0, static_cast<int32_t>(codepoint)));
        // Advances at least one byte even when the lead byte starts no valid sequence, so the loop
        // always ends.
        at += std::max(1, TString::Utf8SequenceLength(static_cast<unsigned char>(text[at])));
    }
}

}  // namespace

ScenarioPlayer::ScenarioPlayer(std::string path, std::vector<ScenarioStep> steps, uint32_t waitLimitMs)
    : path_(std::move(path)), steps_(std::move(steps)), waitLimitMs_(waitLimitMs) {}

ScenarioPlayer::Progress ScenarioPlayer::OnIdle(uint32_t nowMs, Game& game) {
    for (; next_ < steps_.size(); ++next_) {
        const ScenarioStep& step = steps_[next_];
        // An action ends the pass; Act advances next_, so the following pass starts at the step
        // after it.
        if (step.kind != ScenarioStep::kWait) return Act(step, game);
        // The clock starts only on the first pass that reaches this wait, so the limit counts from
        // then and not from each pass.
        if (!waiting_) waitStartMs_ = nowMs;
        waiting_ = true;
        if (!ProbeShows(game.ProbeValue(step.field), step)) {
            // Unsigned subtraction stays right across a wrap of the clock. With a limit of 60000,
            // a wait started at 1000 still plays at 60999 and fails at 61000.
            if (nowMs - waitStartMs_ < waitLimitMs_) return Progress::kPlaying;
            return Fail(step, "not shown within " + std::to_string(waitLimitMs_ / 1000) +
                                  " s of game time; probe: " + game.ProbeLine());
        }
        // Cleared so the next wait starts its own clock.
        waiting_ = false;
    }
    return Progress::kDone;
}

// Waits the game shows as it quits are met; any other step left fails.
ScenarioPlayer::Progress ScenarioPlayer::OnQuit(Game& game) {
    for (; next_ < steps_.size(); ++next_) {
        const ScenarioStep& step = steps_[next_];
        // No pass follows a quit, so a wait not shown now can never be met, and an action can no
        // longer run.
        if (step.kind != ScenarioStep::kWait || !ProbeShows(game.ProbeValue(step.field), step))
            return Fail(step, "the game quit first; probe: " + game.ProbeLine());
    }
    return Progress::kDone;
}

bool ScenarioPlayer::OnlyWaitsLeft() const {
    // Counts from next_, so steps already played do not matter.
    return std::all_of(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(),
                       [](const ScenarioStep& step) { return step.kind == ScenarioStep::kWait; });
}

ScenarioPlayer::Progress ScenarioPlayer::Fail(const ScenarioStep& step, const std::string& why) {
    failure_ = path_ + ":" + std::to_string(step.line) + ": " + step.text + ": " + why;
    // Skips every step left, so a later OnIdle or OnQuit finds none to run.
    next_ = steps_.size();
    return Progress::kFailed;
}

ScenarioPlayer::Progress ScenarioPlayer::Act(const ScenarioStep& step, Game& game) {
    if (step.kind == ScenarioStep::kLua && !game.RunLua(step.argument))
        return Fail(step, "the script failed (the log holds its error)");
    if (step.kind == ScenarioStep::kShot) game.Shot(step.argument);
    // Lua and shot steps reach Press as well, whose default case sends nothing for them.
    Press(step, game);
    ++next_;
    return Progress::kPlaying;
}

void ScenarioPlayer::Press(const ScenarioStep& step, Game& game) {
    switch (step.kind) {
    case ScenarioStep::kMove:
        game.Input(Event(kEventMouseMove, step.x, step.y));
        break;
    case ScenarioStep::kClick:
        game.Input(Event(kEventMouseMove, step.x, step.y));
        [[fallthrough]];
    case ScenarioStep::kTap:
        game.Input(Event(kEventLeftDown, step.x, step.y));
        game.Input(Event(kEventLeftUp, step.x, step.y));
        break;
    case ScenarioStep::kRightClick:
        game.Input(Event(kEventMouseMove, step.x, step.y));
        game.Input(Event(kEventOtherButton, step.x, step.y, kRightDown));
        game.Input(Event(kEventOtherButton, step.x, step.y, kRightUp));
        break;
    case ScenarioStep::kDrag:
        game.Input(Event(kEventMouseMove, step.x, step.y));
        game.Input(Event(kEventLeftDown, step.x, step.y));
        game.Input(Event(kEventMouseMove, step.toX, step.toY));
        game.Input(Event(kEventLeftUp, step.toX, step.toY));
        break;
    case ScenarioStep::kKey:
        game.Input(Event(kEventKeyDown, 0, 0, step.key));
        // Backspace, Tab, Return and Escape also type their character between press and release.
        if (TypesItsCode(step.key)) game.Input(Event(kEventUnicodeChar, 0, 0, step.key));
        // Keeps the low 16 bits: 27 stays 27, while a code above 0xFFFF is released under its
        // lower bits only.
        game.Input(Event(kEventKeyUp, 0, 0, step.key & kKeyUpMask));
        break;
    case ScenarioStep::kType:
        TypeText(step.argument, game);
        break;
    default:
        break;
    }
}
