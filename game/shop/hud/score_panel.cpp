/*
 * Shows the shop's score panel: one background picture, six text labels and an animated clock, all
 * on the layer given to the constructor. The constructor creates every sprite and fills the three
 * captions. After that the owner calls SetPosition, the number setters and UpdateClock every
 * frame, then Draw. UpdateClock turns the elapsed time into a clock frame. When the limit is
 * reached, EnterTimeOver pins the clock, plays the bell and calls the owner's CloseShop, and this
 * happens only once.
 */
#include "game/shop/hud/score_panel.h"

#include "engine/graphics/animated_sprite.h"
#include "engine/graphics/text_sprite.h"
#include "engine/graphics/texture.h"
#include "game/shop/hud/shop_texts.h"
#include "game/shop/objects/game_scene.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

// These three asset names are shared with PreloadGuiScoreGoalTimeAnims, so what is preloaded is
// exactly what the panel uses.
constexpr char kPanelTexture[] = "gui/gui_score_goal_time";
constexpr char kClockTexture[] = "anim/clock";
constexpr char kTimeOverSound[] = "audio/sfx/time_over";
// The RGBA colour given to every label made by MakeLabel.
constexpr float kTextColor[4] = {0.278f, 0.012f, 0.059f, 1.0f};

// Text block alignment bits.
constexpr int kCentreHorizontally = 1, kRightAlign = 2, kCentreVertically = 4;

// Box size, alignment bits, font size and placement of one text label.
struct LabelLayout {
    int width, height;
    int flags;
    int size;
    TVec2 position;  // from the panel's origin for the two numbers, on the screen for the rest
};
const LabelLayout kScoreCaption{60, 40, kRightAlign | kCentreVertically, 14, {122.0f, 26.0f}};
// The value boxes are far larger than the caption boxes; right alignment keeps the number's end
// fixed within the box as the number of digits changes.
const LabelLayout kScoreValue{400, 300, kRightAlign | kCentreVertically, 28, {179.0f, 32.0f}};
const LabelLayout kGoalCaption{60, 40, kCentreVertically, 14, {110.0f, 57.0f}};
const LabelLayout kGoalValue{400, 300, kRightAlign | kCentreVertically, 19, {170.0f, 62.0f}};
const LabelLayout kDayCaption{100, 47, kCentreHorizontally, 14, {45.3f, 135.6f}};
const LabelLayout kDayValue{76, 47, kCentreHorizontally, 30, {46.0f, 99.0f}};
const TVec2 kClockOffset{49.0f, 46.5f};

// Resets the transform to identity first, so any earlier rotation or scale is dropped; only
// entries 6 and 7 are written, and this file uses them as the x and y offset.
void PlaceSprite(TSprite& sprite, const TVec2& position) {
    sprite.GetState().transform = TMat3();
    sprite.GetState().transform.m[6] = position.x;
    sprite.GetState().transform.m[7] = position.y;
}

// Creates the label at layout.position; for the score and goal values this is only an offset until
// SetPosition adds the origin.
std::shared_ptr<TSprite> MakeLabel(const LabelLayout& layout, const TString& font, int layer) {
    std::shared_ptr<TSprite> label = TTextSprite::Create(layout.width, layout.height, layout.flags, font.CStr(),
                                                         layout.size, kTextColor, layer);
    PlaceSprite(*label, layout.position);
    return label;
}

// The cast requires the label to come from TTextSprite::Create; every label here is made by
// MakeLabel.
void SetLabelText(TSprite& label, const TString& text) {
    static_cast<TTextSprite&>(label).SetText(text);
}

void SetNumber(TSprite& label, int value) {
    SetLabelText(label, TString::Format("%d", value));
}

}  // namespace

// owner may be null. The panel texture then stays empty and EnterTimeOver skips the sound and
// CloseShop.
clsGuiScoreGoalTime::clsGuiScoreGoalTime(iGameScene* owner, float limitSeconds, int layer)
    : clock_(std::make_unique<clsAnimatedSprite>(owner)), owner_(owner), limitSeconds_(limitSeconds) {
    if (owner) panelTexture_ = owner->GetAssets().GetTexture(kPanelTexture);
    panelImage_ = TSprite::Create(layer, panelTexture_);
    TString font = ScriptTextFont();
    scoreCaption_ = MakeLabel(kScoreCaption, font, layer);
    scoreValue_ = MakeLabel(kScoreValue, font, layer);
    goalCaption_ = MakeLabel(kGoalCaption, font, layer);
    goalValue_ = MakeLabel(kGoalValue, font, layer);
    dayCaption_ = MakeLabel(kDayCaption, font, layer);
    dayValue_ = MakeLabel(kDayValue, font, layer);
    SetLabelText(*scoreCaption_, LabelText("lblGuiScore"));
    // Goes through SetGoalCaption, the same path used later to swap the caption.
    SetGoalCaption(LabelText("lblGuiGoal"));
    SetLabelText(*dayCaption_, LabelText("lblGuiDay"));
    clock_->SetTexture(clock_->GetSceneTexture(kClockTexture));
}

clsGuiScoreGoalTime::~clsGuiScoreGoalTime() = default;

void clsGuiScoreGoalTime::SetPosition(float x, float y) {
    origin_ = TVec2(x, y);
    PlaceSprite(*panelImage_, origin_);
    clock_->SetPositionV(origin_ + kClockOffset);
    clock_->Update(0.0f);
    // For example, origin (10, 20) puts the score value at (189, 52) and the clock at (59, 66.5).
    PlaceSprite(*scoreValue_, origin_ + kScoreValue.position);
    PlaceSprite(*goalValue_, origin_ + kGoalValue.position);
}

void clsGuiScoreGoalTime::SetScore(int score) { SetNumber(*scoreValue_, score); }

void clsGuiScoreGoalTime::SetGoal(int goal) { SetNumber(*goalValue_, goal); }

void clsGuiScoreGoalTime::SetDay(int day) { SetNumber(*dayValue_, day); }

void clsGuiScoreGoalTime::SetGoalCaption(const TString& caption) { SetLabelText(*goalCaption_, caption); }

void clsGuiScoreGoalTime::UpdateClock(float dt) {
    // After time over the clock is frozen, and elapsedSeconds_ stops growing.
    if (timeOver_) return;
    elapsedSeconds_ += dt;
    // With limitSeconds_ of 0 this is true on the first call, even with dt 0, so the division
    // below never sees a zero limit.
    if (elapsedSeconds_ >= limitSeconds_) {
        EnterTimeOver();
        return;
    }
    TAnimatedSprite& clock = clock_->GetAnimation();
    // Truncated fraction of the frames. With 11 frames, a limit of 120 and 30 seconds elapsed, 10
    // × 30 / 120 = 2.5 gives frame 2. The last frame is set only by EnterTimeOver, because elapsed
    // stays below the limit here.
    auto frame = static_cast<int>(static_cast<float>(clock.GetFrameCount() - 1) * elapsedSeconds_ / limitSeconds_);
    clock_->Update(dt);
    // Set after Update so that the time-based frame overrides whatever frame the animation
    // advanced to.
    clock.SetCurrentFrame(frame);
}

void clsGuiScoreGoalTime::EnterTimeOver() {
    TAnimatedSprite& clock = clock_->GetAnimation();
    clock.SetCurrentFrame(clock.GetFrameCount() - 1);
    // Set before calling the owner, so any later UpdateClock returns early and CloseShop is
    // requested only once.
    timeOver_ = true;
    if (!owner_) return;
    owner_->GetAssets().PlaySound(kTimeOverSound, false);
    owner_->CloseShop();
}

// Later draws cover earlier ones: picture, numbers, clock, then the captions and the day.
void clsGuiScoreGoalTime::Draw() {
    TSpriteState identity;
    panelImage_->Draw(identity, -1);
    scoreValue_->Draw(identity, -1);
    goalValue_->Draw(identity, -1);
    clock_->Draw();
    scoreCaption_->Draw(identity, -1);
    goalCaption_->Draw(identity, -1);
    dayValue_->Draw(identity, -1);
    dayCaption_->Draw(identity, -1);
}

void PreloadGuiScoreGoalTimeAnims(iGameAssets& assets) {
    assets.AddPreloadAnim(kPanelTexture);
    assets.AddPreloadAnim(kClockTexture);
    assets.AddPreloadSound(kTimeOverSound);
}
