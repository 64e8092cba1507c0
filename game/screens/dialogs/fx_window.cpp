/*
 * Runs the animated panel windows. Init starts a 16 ms animation, and each OnAnimate passes the
 * clock time since the last frame both to the subclass hook and to a time driver that tweens one
 * number. OnMoveStep maps that number onto a target child, as an x or y place for slides or a size
 * factor for zooms. When a leg ends, OnMoveEnd either starts a shorter, smaller leg back across
 * the rest value or calls PlaceAtRest. A file-wide registry lists the open windows and those at
 * rest, and feeds two test-probe fields about the newest one.
 */
#include "game/screens/dialogs/fx_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/base/clock.h"
#include "engine/core/base/mersenne_twister.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/window_anim.h"
#include "engine/ui/window_manager.h"
#include "game/session/game_probe.h"

namespace {

constexpr uint32_t kFramePeriodMs = 16;

// Where a transition starts, where its first leg ends and where the target rests.
struct TransitionLegs {
    float start = 0.0f;
    float firstEnd = 0.0f;
    float rest = 0.0f;
};

// The target's rectangle on the screen, the dialog's own size and the overshoot fraction e.
TransitionLegs LegsFor(int code, const TRect& target, float dialogWidth, float dialogHeight, float e) {
    const float l = static_cast<float>(target.left), t = static_cast<float>(target.top);
    const float r = static_cast<float>(target.right), b = static_cast<float>(target.bottom);
    switch (code) {
        case clsFxWindow::kSlideInLeft: return {l - r, l + (r - l) * e, l};
        case clsFxWindow::kSlideInRight: return {dialogWidth, l - (r - l) * e, l};
        case clsFxWindow::kSlideInTop: return {t - b, t + (b - t) * e, t};
        case clsFxWindow::kSlideInBottom: return {dialogHeight, t - (b - t) * e, t};
        case clsFxWindow::kZoomIn: return {0.0f, 1.0f + e, 1.0f};
        case clsFxWindow::kZoomDown: return {2.0f, 1.0f - e, 1.0f};
        case clsFxWindow::kSlideOutLeft: return {l, l - r, l - r};
        case clsFxWindow::kSlideOutRight: return {l, dialogWidth, dialogWidth};
        case clsFxWindow::kSlideOutTop: return {t, t - b, t - b};
        case clsFxWindow::kSlideOutBottom: return {t, dialogHeight, dialogHeight};
        case clsFxWindow::kZoomOut: return {1.0f, 0.0f, 0.0f};
        case clsFxWindow::kZoomUp: return {1.0f, 2.0f, 2.0f};
        default: return {};
    }
}

bool MovesX(int code) {
    return code == clsFxWindow::kSlideInLeft || code == clsFxWindow::kSlideInRight ||
           code == clsFxWindow::kSlideOutLeft || code == clsFxWindow::kSlideOutRight;
}

bool MovesY(int code) {
    return code == clsFxWindow::kSlideInTop || code == clsFxWindow::kSlideInBottom ||
           code == clsFxWindow::kSlideOutTop || code == clsFxWindow::kSlideOutBottom;
}

bool Zooms(int code) {
    return code == clsFxWindow::kZoomIn || code == clsFxWindow::kZoomDown || code == clsFxWindow::kZoomOut ||
           code == clsFxWindow::kZoomUp;
}

// Only the inward transitions bounce; the outward ones (and unknown codes) run one leg.
bool Bounces(int code) {
    // Relies on the enum order: codes 2 through 7 are the four slide-ins and the two zoom-ins.
    return code >= clsFxWindow::kSlideInLeft && code <= clsFxWindow::kZoomDown;
}

// Truncates toward zero, so -0.7 becomes 0 and 220.9 becomes 220.
int Trunc(float value) {
    return static_cast<int>(value);
}

// The dialogs open now, oldest first, and which of them have come to rest: the probe's field "panel"
// shows the newest as "<class>:rest" or "<class>:moving".
struct FxWindowState {
    std::vector<const clsFxWindow*> open;
    std::vector<const clsFxWindow*> resting;
};

// A function-local static, built on first use and shared by every clsFxWindow.
FxWindowState& GetFxWindowState() {
    static FxWindowState state;
    return state;
}

std::string NewestPanel() {
    const FxWindowState& state = GetFxWindowState();
    if (state.open.empty()) return "none";
    const clsFxWindow* newest = state.open.back();
    bool resting = std::find(state.resting.begin(), state.resting.end(), newest) != state.resting.end();
    // GetClassName is virtual, so the probe shows the subclass's name, such as TChoosePlayer.
    return std::string(newest->GetClassName()) + (resting ? ":rest" : ":moving");
}

// The probe's field "entryms": how long ago the newest dialog's transition started, in ms of its clock.
std::string NewestEntryMs() {
    const FxWindowState& state = GetFxWindowState();
    return state.open.empty() ? "none" : std::to_string(state.open.back()->GetTransitionMs());
}

// Erase-remove drops every copy of window and does nothing when it is absent.
void Forget(std::vector<const clsFxWindow*>& windows, const clsFxWindow* window) {
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

}  // namespace

// Assumes the window has an animation object; only its time source may be missing.
uint32_t WindowAnimTimeMs(TWindow& window) {
    const TClock* clock = window.GetWindowAnim()->GetTimeSource();
    return clock ? clock->GetTime() : ApplicationTimer();
}

clsFxWindow::clsFxWindow() : driver_(this) {
    // The driver was given this window at construction; these flags select its per-step and end
    // events.
    driver_.Hook(clsTimeDriver::kStep | clsTimeDriver::kEnd);
    FxWindowState& state = GetFxWindowState();
    // The probe fields are added when no window is open yet, and they are owned by the shared
    // state rather than by this window.
    if (state.open.empty()) {
        GameProbe::Get().Add(&state, "panel", &NewestPanel);
        GameProbe::Get().Add(&state, "entryms", &NewestEntryMs);
    }
    state.open.push_back(this);
}

// Leaving both lists keeps the probe from reading a destroyed window.
clsFxWindow::~clsFxWindow() {
    FxWindowState& state = GetFxWindowState();
    Forget(state.open, this);
    Forget(state.resting, this);
}

void clsFxWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    StartAnim(kFramePeriodMs, true, true);
    OnFxCreate();
    // Taken after OnFxCreate, so the first frame's elapsed time excludes creation; left at 0, the
    // first step would span the clock's whole time.
    lastTimeMs_ = NowMs();
}


bool clsFxWindow::OnAnimate() {
    uint32_t now = NowMs();
    bool moved = IsMoving();  // what moved last shows where it came to rest
    int elapsedMs = static_cast<int>(now - lastTimeMs_);  // unsigned difference: a wrapped clock still counts
    OnFxUpdate(elapsedMs);
    driver_.Update(elapsedMs);
    lastTimeMs_ = now;
    // Counts only once a transition has a target, and keeps counting after it rests.
    if (target_) transitionMs_ += static_cast<uint32_t>(elapsedMs);
    TWindowManager* manager = TWindowManager::Get();
    // Checking before and after the step means the frame in which the transition settles is still
    // drawn once more.
    if (manager && (moved || IsMoving())) manager->Invalidate();
    return true;
}

void clsFxWindow::Draw() {
    TRenderer* renderer = TRenderer::Get();
    // Opens a 2-D bracket only if none is open and closes only what it opened, so a draw nested in
    // an outer bracket leaves that bracket intact.
    bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    OnFxDraw();
    TWindow::Draw();
    if (entered) renderer->End2d();
}

void clsFxWindow::PostDraw() {
    TRenderer* renderer = TRenderer::Get();
    bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    OnFxPostDraw();
    TWindow::PostDraw();
    if (entered) renderer->End2d();
}

int clsFxWindow::DrawSlideIn() {
    MersenneTwister random;
    random.Seed(NowMs());
    double high = random.Next() >> 5;
    double low = random.Next() >> 6;
    double uniform = (high * 67108864.0 + low) / 9007199254740992.0;  // 53 bits in [0, 1)
    // Multiplying uniform, which lies in [0, 1), by four and truncating gives 0 to 3. Example:
    // uniform 0.6 gives 2.4, so the result is kSlideInLeft + 2, which is kSlideInTop.
    return kSlideInLeft + static_cast<int>(4.0 * uniform);
}

void clsFxWindow::StartSlideTransition(TWindow* target, int code, float elasticity, int factor) {
    if (!target) return;
    elasticity_ = elasticity;
    target_ = target;
    // Drawing the slide here means code_ and the legs use the concrete code, never kRandomSlideIn.
    code_ = code == kRandomSlideIn ? DrawSlideIn() : code;
    // Example: 0.3 and 400 give a first leg of 120 ms.
    legMs_ = Trunc(elasticity * static_cast<float>(factor));
    // The starting size is the 1.0 of the zoom factors and is restored at rest.
    targetWidth_ = target->GetWidth();
    targetHeight_ = target->GetHeight();
    const TRect& own = GetRect();
    TransitionLegs legs = LegsFor(code_, target->GetGlobalRect(), static_cast<float>(static_cast<uint32_t>(own.Width())),
                                  static_cast<float>(static_cast<uint32_t>(own.Height())), elasticity);
    restValue_ = legs.rest;
    transitionMs_ = 0;
    // Puts the target at its start before the driver's first step, so no frame shows it at its old
    // place.
    OnMoveStep(&driver_, legs.start, 0);
    driver_.Set(legs.start, legs.firstEnd, legMs_);
    driver_.Start();
}

void clsFxWindow::StartPanelEntry() {
    StartSlideTransition(FindChild("BackGround"), kRandomSlideIn, kPanelElasticity, kPanelFactor);
}

// Slides keep the other coordinate from the target's current rect. Zooms, outward ones included,
// scale the starting size: factor 1.3 on a 200 by 100 target gives 260 by 130.
void clsFxWindow::OnMoveStep(clsTimeDriver*, float value, int) {
    if (!target_) return;
    const TRect& place = target_->GetRect();
    if (MovesX(code_)) target_->MoveTo(Trunc(value), place.top);
    if (MovesY(code_)) target_->MoveTo(place.left, Trunc(value));
    if (Zooms(code_))
        target_->SetSize(Trunc(value * static_cast<float>(targetWidth_)), Trunc(value * static_cast<float>(targetHeight_)));
}

float clsFxWindow::CurrentValue() const {
    // Called only for bouncing codes, and each of them is handled here; a zoom target that started
    // with zero width gives 0.
    if (code_ == kSlideInLeft || code_ == kSlideInRight) return static_cast<float>(target_->GetGlobalRect().left);
    if (code_ == kSlideInTop || code_ == kSlideInBottom) return static_cast<float>(target_->GetGlobalRect().top);
    // The size factor as a float, so that the zoom bounces around the rest size from either side.
    if ((code_ == kZoomIn || code_ == kZoomDown) && targetWidth_ != 0)
        return static_cast<float>(target_->GetWidth()) / static_cast<float>(targetWidth_);
    return 0.0f;
}

void clsFxWindow::OnMoveEnd(clsTimeDriver* driver) {
    if (!target_) return;
    // With the panel's 0.3, the factor after each leg is 0.24, 0.192, 0.154 and so on, and it
    // falls below 0.05 only after the ninth leg, so the panel entry runs nine legs before resting.
    // Outward codes rest after their single leg.
    elasticity_ *= kElasticityDecay;
    if (elasticity_ < kRestElasticity || !Bounces(code_)) {
        PlaceAtRest();
        return;
    }
    float current = CurrentValue();
    // Each leg is shortened by the new factor: 120 ms minus trunc(120 × 0.24), which is 28, gives
    // 92 ms, and 92 minus 17 then gives 75.
    legMs_ -= Trunc(static_cast<float>(legMs_) * elasticity_);
    // The next leg runs from where the target is now to the far side of the rest value: rest 100,
    // current 220 and factor 0.24 give 71.2.
    driver->Set(current, restValue_ + (restValue_ - current) * elasticity_, legMs_);
    driver->Start();
}

void clsFxWindow::PlaceAtRest() {
    // Forgetting first keeps a single entry if PlaceAtRest runs twice; the window counts as at
    // rest even without a target.
    Forget(GetFxWindowState().resting, this);
    GetFxWindowState().resting.push_back(this);
    if (!target_) return;
    const TRect& place = target_->GetRect();
    // Outward codes match none of these branches and leave the target where their leg ended.
    if (code_ == kSlideInLeft || code_ == kSlideInRight) target_->MoveTo(Trunc(restValue_), place.top);
    if (code_ == kSlideInTop || code_ == kSlideInBottom) target_->MoveTo(place.left, Trunc(restValue_));
    if (code_ == kZoomIn || code_ == kZoomDown) target_->SetSize(targetWidth_, targetHeight_);
}
