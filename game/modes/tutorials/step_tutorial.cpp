// The two halves of a step played from the tables, and the end of the tutorial.
#include "game/modes/tutorials/step_tutorial.h"

#include <string>

#include "game/session/game_probe.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

// Scans in table order and returns the first row for the step, or nullptr. If two rows share a
// step, the later one is never used.
template <class Row>
const Row* FindRow(std::span<const Row> rows, int step) {
    for (const Row& row : rows)
        if (row.step == step) return &row;
    return nullptr;
}

// Rotation, mirroring and scale are set only when they differ from a plain sprite (0 degrees,
// scale 1). The zero-time update then applies them before the first draw.
void Place(clsAnimatedSprite& sprite, const clsStepTutorial::Pointer& pointer) {
    if (pointer.rotation != 0.0f) sprite.SetRotation(pointer.rotation);
    if (pointer.flip) sprite.SetSpriteFlags(true, false);
    if (pointer.scaleX != 1.0f || pointer.scaleY != 1.0f) sprite.SetScaleXY(pointer.scaleX, pointer.scaleY);
    sprite.Update(0.0f);
}

}  // namespace

clsStepTutorial::clsStepTutorial(const Options& options, std::span<const ShowRow> showRows,
                                 std::span<const AdvanceRow> advanceRows)
    : clsTutorialScreen(options), showRows_(showRows), advanceRows_(advanceRows) {
    // Exposes the gate bits as a decimal number, and the arrow's position as "x,y" or "none".
    GameProbe::Get().Add(this, "gates", [this] { return std::to_string(gates_); });
    GameProbe::Get().Add(this, "arrowAt", [this] {
        clsAnimatedSprite* arrow = GetArrow();
        if (!arrow) return std::string("none");
        return std::string(TString::Format("%g,%g", arrow->GetPosition().x, arrow->GetPosition().y).CStr());
    });
}

// A step with no show row simply waits. In the plant tutorial, step 3 shows its message and
// pointers and then moves to step 4, which has no show row; it stays there until tutorialNextState
// runs advance row 4.
void clsStepTutorial::UpdateStep(float dt) {
    if (WaitPause(dt)) return;
    const ShowRow* row = FindRow(showRows_, GetStep());
    if (!row) return;
    switch (row->action) {
        case kFadeOverlay:
            StartWhenOverlayGone(dt);
            break;
        case kFinish:
            finalizeTutorial();
            break;
        default:
            Show(*row);
            break;
    }
}

void clsStepTutorial::Show(const ShowRow& row) {
    if (row.message > 0) ShowStepMessage(row.message);
    Open(row.opens);
    Close(row.closes);
    if (row.arrow) PlaceArrow(*row.arrow);
    if (row.mark) Place(ShowMark(row.mark->x, row.mark->y), *row.mark);
    // If an own action returns false the step does not move, so the same row shows again on the
    // next frame.
    if (row.action >= kFirstOwnAction && !Act(row.action)) return;
    NextStep();
}

void clsStepTutorial::PlaceArrow(const Pointer& pointer) { Place(ShowArrow(pointer.x, pointer.y), pointer); }

bool clsStepTutorial::tutorialNextState() {
    if (IsOver()) return true;
    const AdvanceRow* row = FindRow(advanceRows_, GetStep());
    return row && Advance(*row);
}

// Pointers go before the action runs, so the action may place new ones. With staysAtStep the step
// holds, so after the pause the same step's show row runs again with the new panel and continue
// settings.
bool clsStepTutorial::Advance(const AdvanceRow& row) {
    if (row.removesPointers) RemovePointers();
    if (row.continueShown) SetContinue(*row.continueShown);
    if (row.pauseSeconds) SetPause(*row.pauseSeconds);
    if (row.panel) SetPanel(row.panel->x, row.panel->y);
    if (row.action >= kFirstOwnAction) Act(row.action);
    if (!row.staysAtStep) NextStep();
    return row.answer;
}

void clsStepTutorial::finalizeTutorial() {
    clsTutorial::finalizeTutorial();
    LeaveShop();
}

void clsStepTutorial::Continue() { RunScript("onWizardContinue()"); }
