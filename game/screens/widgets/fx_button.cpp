/*
 * Draws two looping particle effects over a button and switches them with the button's state: one
 * traces two arches while the button is rolled over, the other loops round its border while it is
 * pressed. Both effects start hidden and looping. Their paths are rebuilt from the button's
 * current screen rectangle each time one restarts. Init starts the animation timer and a clock;
 * each tick passes both effects the milliseconds since the last tick and invalidates the window
 * manager. PostDraw then draws the effects after the window itself, opening a 2D pass when none is
 * open.
 */
#include "game/screens/widgets/fx_button.h"

#include "engine/graphics/renderer.h"
#include "engine/ui/window_manager.h"

namespace {

// 33 ms per tick, about 30 updates a second.
constexpr uint32_t kFxButtonFrameMs = 33;
constexpr int kPathCapacity = 2;
constexpr int kSegmentMs = 500;
constexpr float kDepth = 0.2f;

std::unique_ptr<clsParticleFx> ButtonEffect(iParticleFx* owner, const char* file) {
    // A path capacity of 2 matches the two segments BuildPaths adds to each path.
    auto effect = std::make_unique<clsParticleFx>(owner, file, kPathCapacity, TRenderer::Get());
    effect->SetVisible(false);
    effect->SetLoop(true);
    effect->SetSegmentDuration(kSegmentMs);
    effect->Mirror();
    return effect;
}

// A segment from p0 to p3 through the middle points p1 and p2.
void AddSegment(clsParticleFx& effect, TVec2 p0, TVec2 p1, TVec2 p2, TVec2 p3) {
    // Four points of three floats each, all at depth kDepth, passed to the effect as one array of
    // 12.
    const float points[12] = {p0.x, p0.y, kDepth, p1.x, p1.y, kDepth, p2.x, p2.y, kDepth, p3.x, p3.y, kDepth};
    effect.AddSegment(points);
}

}  // namespace

TWindow* clsFxButton::Create() { return new clsFxButton(); }

TClassId clsFxButton::ClassId() { return reinterpret_cast<TClassId>(&clsFxButton::Create); }

clsFxButton::clsFxButton() : moveFx_(ButtonEffect(this, kMoveEffect)), downFx_(ButtonEffect(this, kDownEffect)) {
    downFx_->SetHandlers(clsParticleFx::kEnd);
}

clsFxButton::~clsFxButton() = default;

void clsFxButton::Init(TWindowStyle& style) {
    TButton::Init(style);
    StartAnim(kFxButtonFrameMs, true, true);
    clock_.Start();
    // Taking the clock's time here makes the first tick measure its elapsed time from Init.
    lastTimeMs_ = clock_.GetTime();
}

void clsFxButton::BuildPaths() {
    // The particles live on the screen: the paths go where the button stands now.
    TRect place = GetGlobalRect();
    float l = static_cast<float>(place.left), t = static_cast<float>(place.top);
    float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    // Two arches that dip to the bottom edge.
    moveFx_->GetPath().Clear();
    // Example: a button at left 10, top 20, 100 wide and 40 high gives a first arch from (10,20)
    // to (60,20), with both middle points at (35,60) on the bottom edge.
    AddSegment(*moveFx_, {l, t}, {l + 0.25f * w, t + h}, {l + 0.25f * w, t + h}, {l + 0.5f * w, t});
    AddSegment(*moveFx_, {l + 0.5f * w, t}, {l + 0.75f * w, t + h}, {l + 0.75f * w, t + h}, {l + w, t});
    // A loop round the border.
    downFx_->GetPath().Clear();
    AddSegment(*downFx_, {l, t + 0.5f * h}, {l, t}, {l + w, t}, {l + w, t + 0.5f * h});
    AddSegment(*downFx_, {l + w, t + 0.5f * h}, {l + w, t + h}, {l, t + h}, {l, t + 0.5f * h});
}

void clsFxButton::PostCreate(TWindowStyle&) { SetState(kButtonNormal); }

bool clsFxButton::OnAnimate() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
    uint32_t now = clock_.GetTime();
    // The subtraction is done unsigned before the cast, so the difference stays right when the
    // clock value wraps.
    int elapsedMs = static_cast<int>(now - lastTimeMs_);
    moveFx_->Update(elapsedMs);
    downFx_->Update(elapsedMs);
    lastTimeMs_ = now;
    return true;
}

void clsFxButton::PostDraw() {
    TRenderer* renderer = TRenderer::Get();
    // A 2D pass is begun only when none is open and ended only if it was begun here, so a pass the
    // caller opened stays open.
    bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    TWindow::PostDraw();
    moveFx_->Draw();
    downFx_->Draw();
    if (entered) renderer->End2d();
}

void clsFxButton::Restart(clsParticleFx& effect) {
    // The paths are rebuilt on each restart so they follow the button if it has moved since the
    // last one.
    BuildPaths();
    effect.SetVisible(true);
    effect.SetStopped(false);
    effect.Play();
}

void clsFxButton::OnStateChanged(int newState, int oldState) {
    switch (newState) {
        case kButtonRollOver:
            // Only a stopped effect is restarted, so a repeated roll-over does not reset an arch
            // that is already running.
            if (moveFx_->IsStopped()) Restart(*moveFx_);
            break;
        case kButtonPressed:
            moveFx_->SetStopped(true);
            Restart(*downFx_);
            break;
        case kButtonNormal:
            moveFx_->SetStopped(true);
            downFx_->SetStopped(true);
            break;
        case kButtonActivated:
            downFx_->SetStopped(true);
            break;
        default:
            break;
    }
    // The base handler runs only after the effects have been switched.
    TButton::OnStateChanged(newState, oldState);
}
