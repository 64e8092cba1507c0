/*
 * Extends the text edit with a one-time initial text, a window enabled by length, one-line
 * shrinking and a refusal shake. ClearInitialText runs before every click, key or character check,
 * so the base's checks see the text without the initial one. CanInsert then shows or hides the
 * enable window by the length the edit will leave. A refused character raises a counter (the
 * probe's "refused"), plays the sound and restarts shakeClock_. Draw then shifts the window
 * sideways by ShakeOffset on each frame until kShakeMs has passed.
 */
#include "game/screens/widgets/custom_text_edit.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/graphics/textblock.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_style.h"
#include "game/screens/widgets/one_line_text.h"
#include "game/session/game_probe.h"
#include "game/session/game_session.h"

namespace {

constexpr uint8_t kBackspace = 8;

}  // namespace

TCustomTextEdit::TCustomTextEdit()
    : refusalSound_(TSound::Get(kRefusalSound, false, kSoundGroupEffects)) {
    // Started here and reset to 0 by each refusal.
    shakeClock_.Start();
    GameProbe::Get().Add(this, "refused", [this] { return std::to_string(refused_); });
}

TCustomTextEdit::~TCustomTextEdit() { GameProbe::Get().RemoveOwner(this); }

TWindow* TCustomTextEdit::Create() { return new TCustomTextEdit(); }

TClassId TCustomTextEdit::ClassId() { return reinterpret_cast<TClassId>(&TCustomTextEdit::Create); }

void TCustomTextEdit::Init(TWindowStyle& style) {
    // cleared_ is the inverse of "clearinitial": true means there is no initial text to remove.
    cleared_ = !style.GetBool("clearinitial", false);
    enableWindowName_ = style.GetString("enablewindow", TString());
    TTextEdit::Init(style);
    // The style's size, read after the base Init has applied the style. It stays 0 without a text
    // block, which turns the shrinking off.
    if (TTextBlock* block = GetTextBlock()) ownSize_ = block->size;
}

bool TCustomTextEdit::OnMouseUp(TPoint point) {
    if (cleared_) return TTextEdit::OnMouseUp(point);
    // Consumes the click: the base gets no mouse-up on the click that clears the text.
    ClearInitialText();
    return true;
}

bool TCustomTextEdit::CanInsert(int action, uint8_t character) {
    ClearInitialText();
    if (!TTextEdit::CanInsert(action, character)) return false;
    // Typing shows the window from the first character. Backspace (a move action with code 8)
    // hides it when one character remains, since 1 - 1 = 0.
    if (action == kEditInsert) UpdateEnableWindow(+1);
    if (action == kEditMove && character == kBackspace) UpdateEnableWindow(-1);
    return true;
}

bool TCustomTextEdit::CheckCharacter(int action, uint32_t codePoint) {
    // The length limit of the base applies to the text without the initial one.
    ClearInitialText();
    bool allowed = TTextEdit::CheckCharacter(action, codePoint);
    // Only a refused insert counts; a refusal of any other action passes silently.
    if (action == kEditInsert && !allowed) Refuse();
    return allowed;
}

bool TCustomTextEdit::OnTextInput(TString text) {
    int refusedBefore = refused_;
    // For example, input whose only character is refused returns true although the base returned
    // false, because refused_ went up by 1.
    return TTextEdit::OnTextInput(text) || refused_ > refusedBefore;
}

void TCustomTextEdit::ShowDisplay(const TString& display) {
    TTextEdit::ShowDisplay(display);
    if (TTextBlock* block = GetTextBlock(); block && ownSize_ > 0)
        ShrinkToOneLine(*block, {ownSize_, kSmallestSize});
}

void TCustomTextEdit::Refuse() {
    ++refused_;
    if (refusalSound_) refusalSound_->Play(false);
    // A new refusal restarts the shake, even in the middle of one.
    shakeClock_.SetTime(0);
    shaking_ = true;
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
}

int TCustomTextEdit::ShakeOffset() const {
    // For example, at 180 ms of 360, done is 0.5 and cos(2π · 3 · 0.5) = -1, so the offset is
    // lround(8 · 0.5 · -1) = -4.
    float done = static_cast<float>(shakeClock_.GetTime()) / kShakeMs;
    if (!shaking_ || done >= 1.0f) return 0;
    // A jolt to the side at once, then smaller swings back and forth.
    float swing = std::cos(2.0f * std::numbers::pi_v<float> * kShakeTurns * done);
    return static_cast<int>(std::lround(kShakePixels * (1.0f - done) * swing));
}

void TCustomTextEdit::Draw() {
    if (!shaking_) {
        TTextEdit::Draw();
        return;
    }
    // The window moves for this frame only, and each move asks for the next frame; the last frame
    // of the shake is drawn at home.
    shaking_ = shakeClock_.GetTime() < kShakeMs;
    TRect home = GetRect();
    MoveTo(home.left + ShakeOffset(), home.top);
    TTextEdit::Draw();
    // Moved back at once, so that GetRect and hit tests see the home place between frames.
    MoveTo(home.left, home.top);
}

void TCustomTextEdit::ClearInitialText() {
    if (cleared_) return;
    cleared_ = true;
    SetText(TString());
}

void TCustomTextEdit::UpdateEnableWindow(int change) {
    if (enableWindowName_.IsEmpty()) return;
    TModalWindow* modal = GetModalParent();
    // The window is looked up only within the modal parent; without a modal parent, nothing
    // changes.
    TWindow* window = modal ? modal->FindChild(enableWindowName_) : nullptr;
    if (!window) return;
    int length = static_cast<int>(GetText().Length());
    SetWindowVisible(window, length + change >= 1);
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
}
