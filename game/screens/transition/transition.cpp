/*
 * Drives the screen-change panels. Start picks closing or opening from whether an end action was
 * given, sets the counters and starts the animation. Each OnAnimate calls Advance, which turns the
 * clock's elapsed time into the moving panel's index state_ and places that panel; a closing
 * transition runs its end action after the pause. A TransitionState shared by every instance lists
 * the live windows for the probe and remembers whether the last start closed, so that a transition
 * window created later opens by itself in PostCreate. PostCreate makes the sprites; before it,
 * PlacePanel has nothing to move.
 */
#include "game/screens/transition/transition.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/base/initial_values.h"
#include "engine/core/base/log.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/ui/window_manager.h"
#include "game/data/game_tables.h"
#include "game/screens/scripting/script_calls.h"
#include "game/session/game_probe.h"

namespace {

// Panels alternate between the two pictures by index: panels 0, 2 and 4 use the first, 1 and 3 the
// second.
constexpr const char* kPanelPictures[] = {"gui/t1_01", "gui/t1_02"};
constexpr float kPanelY = 300.0f;
// Each panel travels this far in its step.
constexpr int kPanelTravel = 130;
// The animation timer's period; panel positions come from the clock, not from counting frames.
constexpr uint32_t kFramePeriodMs = 16;

// Where the panels start: sliding in from the left when closing, standing in place when opening.
float ClosingStartX(int panel) { return static_cast<float>(-125 + 170 * panel); }
// OpeningStartX(p) equals RestingX(p), and a closing panel ends exactly there. For example,
// closing panel 2 starts at -125 + 340 = 215 and travels 130 to 345, and RestingX(2) is 510 - 165
// = 345.
float OpeningStartX(int panel) { return static_cast<float>(5 + 170 * panel); }
// Where a panel rests when the screen is closed.
float RestingX(int panel) { return static_cast<float>(170 * (panel + 1) - 165); }

// Gives the probe text for each phase; a value outside the enum falls through to "idle".
const char* PhaseName(clsTransition::Phase phase) {
    switch (phase) {
        case clsTransition::Phase::kIdle: return "idle";
        case clsTransition::Phase::kClosing: return "closing";
        case clsTransition::Phase::kClosed: return "closed";
        case clsTransition::Phase::kDone: return "done";
        case clsTransition::Phase::kOpening: return "opening";
        case clsTransition::Phase::kOpen: return "open";
    }
    return "idle";
}

// The transition windows alive, oldest first, and the mode of the most recent start; the probe
// field "transition" shows the newest window's phase.
struct TransitionState {
    std::vector<const clsTransition*> windows;
    bool precededByClosing = false;
};

// One state shared by every transition window, made on first use.
TransitionState& GetTransitionState() {
    static TransitionState state;
    return state;
}

std::string NewestPhase() {
    const TransitionState& state = GetTransitionState();
    // With no transition window alive, the probe reads "none".
    return state.windows.empty() ? "none" : PhaseName(state.windows.back()->GetPhase());
}

}  // namespace

TWindow* clsTransition::Create() { return new clsTransition(); }

// The address of Create serves as the class's id, which IsKindOf compares against.
TClassId clsTransition::ClassId() { return reinterpret_cast<TClassId>(&clsTransition::Create); }

bool clsTransition::PrecededByClosing() { return GetTransitionState().precededByClosing; }

void clsTransition::SetPrecededByClosing(bool closing) { GetTransitionState().precededByClosing = closing; }

clsTransition::clsTransition() {
    TransitionState& state = GetTransitionState();
    // The probe field is registered only when the list is empty, that is by the first window
    // alive. It is keyed by the shared state, not by this window.
    if (state.windows.empty()) GameProbe::Get().Add(&state, "transition", &NewestPhase);
    state.windows.push_back(this);
}

clsTransition::~clsTransition() {
    std::vector<const clsTransition*>& windows = GetTransitionState().windows;
    // Every entry for this window is removed, so the probe never reads the phase of a destroyed
    // window.
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void clsTransition::PostCreate(TWindowStyle& style) {
    TWindow::PostCreate(style);
    SetName(kTransitionWindowName);
    for (const char* picture : kPanelPictures) assets_.AddAsset(picture, nullptr, false);
    for (int panel = 0; panel < kPanelCount; ++panel) {
        panels_[panel] = TSprite::Create(0, assets_.GetTexture(kPanelPictures[panel % 2]));
        // baseX_ is all zeros before any Start, so the panels first stand at x 0.
        PlacePanel(panel, baseX_[panel]);
    }
    // Both strings are empty, so Start picks the opening mode.
    if (PrecededByClosing()) Start(TString(), TString());
}

void clsTransition::ReadTimes() {
    const GameTables& tables = GetGameTables();
    stepMs_ = tables.transitionTimeStep;
    endMs_ = tables.transitionTimeEnd;
    // endMs_ is kept as given. stepMs_ must be positive because Advance and MoveCurrentPanel
    // divide by it.
    if (stepMs_ > 0) return;
    LogPrintf("[WARN] transitionTimeStep %d is not positive: the transition takes 1 ms a panel", stepMs_);
    stepMs_ = 1;
}

void clsTransition::Start(const TString& code, const TString& functionName) {
    ReadTimes();
    closing_ = !code.IsEmpty() || !functionName.IsEmpty();
    for (int panel = 0; panel < kPanelCount; ++panel) baseX_[panel] = closing_ ? ClosingStartX(panel) : OpeningStartX(panel);
    if (closing_) {
        state_ = 0;
        elapsedMs_ = 0;
        phase_ = Phase::kClosing;
        RunScriptLine("DisableAllButtons()");
    } else {
        // Opening starts on the last panel, with elapsedMs_ at five whole steps counting down.
        // With a 200 ms step it starts at 1000, and min(1000 / 200, 4) gives panel 4.
        state_ = kPanelCount - 1;
        elapsedMs_ = kPanelCount * stepMs_;
        phase_ = Phase::kOpening;
    }
    for (int panel = 0; panel < kPanelCount; ++panel) PlacePanel(panel, baseX_[panel]);
    // Recorded so that the next transition window's PostCreate knows to open.
    SetPrecededByClosing(closing_);
    // A lastState_ of -1 makes the first Advance treat its state as new.
    lastState_ = -1;
    finished_ = false;
    visible_ = true;
    clock_.Start();
    // The baseline for the first frame's time difference.
    lastTimeMs_ = clock_.GetTime();
    code_ = code;
    functionName_ = functionName;
    StartAnim(kFramePeriodMs, true, true);
}

float clsTransition::GetPanelX(int panel) const {
    const std::shared_ptr<TSprite>& sprite = panels_.at(panel);
    // Reads back the x that PlacePanel stored in the sprite's transform. Without a sprite, it
    // returns the base x.
    return sprite ? sprite->GetState().transform.m[6] : baseX_.at(panel);
}

void clsTransition::PlacePanel(int panel, float x) {
    // Replaces the whole sprite state with one built from the position alone. Panels without a
    // sprite are skipped.
    if (panels_[panel]) panels_[panel]->GetState() = TSpriteState(TVec2(x, kPanelY));
}

bool clsTransition::StandsWhole() const {
    return phase_ != Phase::kClosing && phase_ != Phase::kClosed && phase_ != Phase::kOpening;
}

bool clsTransition::IsLeaving() const {
    return closing_ && phase_ != Phase::kIdle;
}

// Once the panels have gone (and until they come again) the transition draws nothing: no redraw.
bool clsTransition::OnAnimate() {
    // Checked both before and after Advance, so the frame on which the panels vanish still
    // invalidates the screen and they get erased.
    bool shown = ShowsPanels();
    bool goOn = Advance();
    if (TWindowManager* manager = TWindowManager::Get(); manager && (shown || ShowsPanels())) manager->Invalidate();
    return goOn;
}

bool clsTransition::Advance() {
    uint32_t now = clock_.GetTime();
    int deltaMs = static_cast<int>(now - lastTimeMs_);  // unsigned difference: a wrapped clock still counts
    lastTimeMs_ = now;
    elapsedMs_ += closing_ ? deltaMs : -deltaMs;
    // An opening transition starts at the end of its last panel's step: a frame that took no time
    // still shows that panel.
    if (!closing_) state_ = std::min(elapsedMs_ / stepMs_, kPanelCount - 1);
    // Once the closing has finished, state_ stays at the 4 that ReachClosingState set, while
    // elapsedMs_ counts the pause up from 0.
    if (closing_ && !finished_) state_ = elapsedMs_ / stepMs_;
    // ReachClosingState runs only on a change of state, not on every frame.
    if (state_ != lastState_) {
        if (closing_) ReachClosingState(state_);
        lastState_ = state_;
    }
    // Covers a closing that has not finished, or an opening, with a state from 0 to 4. Anything
    // else goes on to the end checks.
    if (!finished_ && state_ >= 0 && state_ < kPanelCount) {
        MoveCurrentPanel();
        return true;
    }
    if (!closing_) phase_ = Phase::kOpen;
    // For a closing transition elapsedMs_ restarted at 0 when the panels came to rest, so the end
    // action runs endMs_ after that.
    if (elapsedMs_ < endMs_) return true;
    RunEndAction();
    return false;
}

void clsTransition::ReachClosingState(int state) {
    // A slow frame may skip states: every panel below the new one rests, not only the last.
    for (int panel = 0; panel < std::min(state, kPanelCount); ++panel) PlacePanel(panel, RestingX(panel));
    // With a 200 ms step, a frame at elapsed 650 gives state 3 and rests panels 0 to 2. State 5,
    // at elapsed 1000, rests all five and starts the pause.
    if (state < kPanelCount) return;
    finished_ = true;
    elapsedMs_ = 0;
    // state_ stays at 4, so ShowsPanels keeps all five drawn during the pause.
    state_ = kPanelCount - 1;
    phase_ = Phase::kClosed;
}

void clsTransition::MoveCurrentPanel() {
    // With a 200 ms step, closing at elapsed 450 gives panel 2, 50 ms into its step: x = 215 + 50
    // * 130 / 200 = 247.5. Opening at elapsed 450 gives x = 345 + (50 / 200 - 1) * 130 = 247.5,
    // moving left as elapsed falls.
    int intoStepMs = elapsedMs_ - state_ * stepMs_;
    float step = static_cast<float>(stepMs_);
    float x = closing_ ? baseX_[state_] + static_cast<float>(intoStepMs * kPanelTravel) / step
                       : baseX_[state_] + (static_cast<float>(intoStepMs) / step - 1.0f) * kPanelTravel;
    PlacePanel(state_, x);
}

void clsTransition::RunEndAction() {
    // The code line wins when both are given. Either one hides the panels afterwards; with
    // neither, visible_ stays as it was.
    if (!code_.IsEmpty()) {
        RunScriptLine(code_);
        visible_ = false;
    } else if (!functionName_.IsEmpty()) {
        CallScriptFunction(functionName_);
        visible_ = false;
    }
    phase_ = Phase::kDone;
    // The buttons come back whatever the end action did.
    RunScriptLine("EnableAllButtons()");
}

bool clsTransition::ShowsPanels() const {
    return visible_ && state_ >= 0 && state_ < kPanelCount;
}

void clsTransition::Draw() {
    if (!ShowsPanels()) return;
    TRenderer* renderer = TRenderer::Get();
    bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    // Drawn from the moving panel down to panel 0, so lower panels are drawn over higher ones.
    // Panels above state_ are not drawn.
    for (int panel = state_; panel >= 0; --panel) {
        if (panels_[panel]) panels_[panel]->Draw(TSpriteState(), -1);
    }
    if (entered) renderer->End2d();
}
