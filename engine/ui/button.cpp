/*
 * A push, toggle or radio button window whose picture layer and sound follow its state. Init reads
 * the type, options, sounds, mask, pictures and a Lua command from the style. The mouse handlers
 * move the state among normal, roll-over and pressed, holding mouse capture whenever it is not
 * normal. A release over a pressed button runs Activate, which has PostPress post the press (and a
 * close for close buttons) and run the action, then switches the toggle state. The mask copied in
 * SetMask makes near-black pixels count as outside the button.
 */
#include "engine/ui/button.h"

#include "engine/core/base/log.h"
#include "engine/graphics/texture.h"
#include "engine/scripthost/lua_literal.h"
#include "engine/scripthost/script_refs.h"
#include "engine/sound/sound.h"
#include "engine/ui/image.h"
#include "engine/ui/message.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/radio_group.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_style.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script_link.h"
#include "engine/ui/window_style.h"

namespace {

// A mask pixel whose red, green and blue are all below this counts as outside the button.
constexpr uint8_t kMaskThreshold = 20;

// A state as the 3-bit field holds it.
int StoredState(int state) {
    // Sign-extends the low 3 bits into -4..3: 3 stays 3, 5 becomes -3, -1 stays -1.
    return ((state & 7) ^ 4) - 4;
}

IWindowScript* WindowScript() {
    TWindowManager* manager = TWindowManager::Get();
    // Null when there is no window manager.
    return manager ? manager->GetScript() : nullptr;
}

}  // namespace

TButton::LuaAction::LuaAction(std::unique_ptr<TLuaFunction> function) : function_(std::move(function)) {}

TButton::LuaAction::~LuaAction() = default;

void TButton::LuaAction::Do(TButton* button) {
    // The message is made first and deleted on every path that does not hand it to QueueCommand.
    auto* message = new TMessage(kCommandOnly, TString("LuaAction:") + button->GetName());
    IWindowScript* script = WindowScript();
    if (!script || !function_) {
        delete message;
        return;
    }
    // The name goes in as a literal: no text in it can end the string or run as code.
    script->DoLuaString(TString("function GetButtonName() return ") + LuaStringLiteral(button->GetName()) + "; end;");
    if (!script->QueueCommand(message, *function_)) delete message;
}

TButton::TButton() : TLayeredWindow(kLayerCount) {}

TButton::~TButton() {
    // Releases any mouse capture and returns the state to normal.
    OnMouseLeave();
}

TWindow* TButton::Create() {
    return new TButton();
}

TClassId TButton::ClassId() {
    // The address of Create serves as the class's id, which WindowCastToTButton checks with
    // IsKindOf.
    return reinterpret_cast<TClassId>(&TButton::Create);
}

TButton* WindowCastToTButton(TWindow* window) {
    return window && window->IsKindOf(TButton::ClassId()) ? static_cast<TButton*>(window) : nullptr;
}

bool TButton::OnAttach() {
    SetState(kButtonNormal);
    return true;
}

void TButton::Init(TWindowStyle& style) {
    TWindow::Init(style);
    TString sound = style.GetString("sound", TString());
    TString rolloverSound = style.GetString("rolloversound", TString());
    TString mask = style.GetString("mask", TString());
    int type = style.GetInt("type", kPush);
    // Any other type is logged and falls back to a push button.
    if (type != kPush && type != kToggle && type != kRadio) {
        LogPrintf("Button '%s': unknown type %d; made a push button", GetName().CStr(), type);
        type = kPush;
    }
    SetType(type);
    float scale = ReadScale(style);
    uint8_t options = (style.GetBool("sendToParent", false) ? kOptionSendToParent : 0);
    SetClassFlags(kWindowGroupStart, style.GetBool("beginGroup", false));
    options |= style.GetBool("close", false) ? kOptionClose : 0;
    options |= style.GetBool("default", false) ? kOptionDefault : 0;
    options |= style.GetBool("cancel", false) ? kOptionCancel : 0;
    if (style.GetBool("on", false)) SetToggleState(true);
    // Keeps only the on bit, which SetToggleState may just have set, and takes the other options
    // from the style.
    options_ = static_cast<uint8_t>((options_ & kOptionOn) | options);

    if (!sound.IsEmpty()) SetSound(kButtonPressed, sound);
    if (!rolloverSound.IsEmpty()) SetSound(kButtonRollOver, rolloverSound);
    if (!mask.IsEmpty()) SetMask(TTexture::Get(mask));
    ReadPictures(style, scale);
    if (std::unique_ptr<TLuaFunction> command = style.GetFunction("command"))
        SetAction(new LuaAction(std::move(command)));
    SelectLayer(-1);
}

void TButton::ReadPictures(TWindowStyle& style, float scale) {
    std::unique_ptr<TLuaTable> graphics = style.GetTable("graphics");
    if (!graphics) return;
    uint32_t flip = TImage::ReadFlip(style);
    bool rotate = style.GetBool("rotate", false);
    // A push button has one picture per state; toggles and radio buttons have off and on pictures
    // for normal and roll-over, matching LayerForState's layers 0 to 3.
    int pictures = type_ == kPush ? 3 : 4;
    for (int layer = 0; layer < pictures; ++layer) {
        // Lua tables count from 1, so layer 0 reads entry 1; an empty name leaves that layer
        // without an image.
        TString name = graphics->GetString(layer + 1, TString());
        TImage* image = nullptr;
        if (!name.IsEmpty()) {
            image = new TImage();
            image->SetTexture(TTexture::Get(name), scale);
            image->SetName(TString::Format("image%d", layer).CStr());
            image->SetFlip(flip);
            image->SetRotate(rotate);
            image->FillButton(GetWidth(), GetHeight());
        }
        SelectLayer(layer);
        if (image && !AddChild(image, true)) delete image;
    }
    FitToChildren();
}

void TButton::PostCreate(TWindowStyle& style) {
    TWindow::PostCreate(style);
    SetState(kButtonNormal);
}

void TButton::SetType(int type) {
    // Sign-extends the low 4 bits into -8..7, e.g. 9 becomes -7.
    type_ = ((type & 15) ^ 8) - 8;
}

void TButton::SetState(int state) {
    int old = state_;
    state_ = StoredState(state);
    OnStateChanged(state_, old);
}

void TButton::OnStateChanged(int newState, int oldState) {
    // The sound plays only on a real change of a visible button, never on entering pressed, and
    // never when leaving the activated state.
    if (newState != oldState && newState != kButtonPressed && oldState != kButtonActivated &&
        HasFlags(kWindowVisible))
        PlaySound(newState);
    int layer = LayerForState(newState);
    // The layer is chosen even when the state is unchanged, so a toggle flip shows at once.
    if (layer >= 0) SelectLayer(layer);
}

int TButton::LayerForState(int state) const {
    // States outside normal to roll-over give -1, which leaves the current layer.
    if (state < kButtonNormal || state > kButtonRollOver) return -1;
    if (type_ == kPush) return state;
    bool on = GetToggleState();
    switch (state) {
        case kButtonNormal: return on ? 1 : 0;
        case kButtonPressed: return on ? 0 : 1;  // held down, the button shows what a release makes it
        default: return on ? 3 : 2;
    }
}

void TButton::PlaySound(int state) {
    // Unset sounds and states outside the sounds array do nothing.
    if (state >= 0 && state < kSoundCount && sounds_[state]) sounds_[state]->Play(false);
}

bool TButton::OnMouseDown(TPoint point) {
    // Capture is taken only from normal; from roll-over OnMouseMove already took it.
    if (state_ == kButtonNormal) {
        if (TWindowManager* manager = TWindowManager::Get()) manager->CaptureMouse(this);
    }
    SetState(kButtonPressed);
    // A press outside the shape or mask returns the button to normal at once.
    IsOutside(point);
    return true;
}

bool TButton::OnMouseMove(TPoint point) {
    if (IsOutside(point)) return false;
    // Only a move from normal changes state; capture then lets the button see the pointer leave.
    if (state_ != kButtonNormal) return true;
    SetState(kButtonRollOver);
    if (TWindowManager* manager = TWindowManager::Get()) manager->CaptureMouse(this);
    return true;
}

bool TButton::OnMouseUp(TPoint point) {
    // Outside the button IsOutside has already reset it; from roll-over no press happens, only the
    // state update below.
    if (state_ == kButtonNormal || IsOutside(point)) return true;
    // A false Activate has already left the button in normal.
    if (state_ == kButtonPressed && !Activate()) return true;
    if (!IsShownInModal()) {
        OnMouseLeave();
        return true;
    }
    SetState(kButtonRollOver);
    return true;
}

bool TButton::OnMouseLeave() {
    if (state_ != kButtonNormal) {
        if (TWindowManager* manager = TWindowManager::Get()) manager->ReleaseMouse(this);
    }
    SetState(kButtonNormal);
    return true;
}

bool TButton::IsOutside(TPoint point) {
    bool outside = point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight() || MaskHides(point);
    // Leaving is a side effect, so every caller that finds the point outside also ends capture.
    if (outside) OnMouseLeave();
    return outside;
}

bool TButton::MaskHides(TPoint point) const {
    // Only reached from IsOutside after the bounds test, so width and height are positive here.
    if (mask_.empty() || maskWidth_ <= 0 || maskHeight_ <= 0) return false;
    // Scales to mask pixels in 64 bits: x 150 on a 200-wide button over a 100-wide mask reads
    // column 75.
    int64_t x = int64_t{point.x} * maskWidth_ / GetWidth();
    int64_t y = int64_t{point.y} * maskHeight_ / GetHeight();
    if (x >= maskWidth_ || y >= maskHeight_) return true;
    uint32_t pixel = mask_[static_cast<size_t>(y * maskWidth_ + x)];
    uint8_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return red < kMaskThreshold && green < kMaskThreshold && blue < kMaskThreshold;
}

bool TButton::Activate() {
    // Returns true only when PostPress left the button attached and its dialog is the top modal;
    // otherwise the button goes back to normal and it returns false.
    OnStateChanged(kButtonActivated, kButtonPressed);
    if (IsShownInModal()) PlaySound(kButtonPressed);
    // When the action took the button away, its toggle state is not changed.
    if (!PostPress()) {
        if (type_ == kRadio) {
            SetToggleState(true);
        } else if (type_ == kToggle) {
            FlipToggle();
        }
        TWindowManager* manager = TWindowManager::Get();
        TWindow* modal = GetModalParent();
        if (manager && modal && manager->GetTopModal() == modal) return true;
    }
    OnMouseLeave();
    return false;
}

bool TButton::PostPress() {
    TWindowManager* manager = TWindowManager::Get();
    if (!manager) return false;
    TModalWindow* modal = GetModalParent();
    // The close message goes out before the press, and gReturnValue gets the button's name.
    if (IsClosing() && modal) {
        manager->PostMessage(new TMessage(kCloseWindow, FormatWindowId(modal)));
        if (IWindowScript* script = manager->GetScript())
            script->DoLuaString(TString("gReturnValue = ") + LuaStringLiteral(GetName()) + ";");
    }
    TWindow* top = manager->GetTopModal();
    // Send-to-parent buttons address the parent of the top modal, or nothing without one; others
    // address their own parent.
    TWindow* target = IsSendToParent() ? (top ? top->GetParent() : nullptr) : GetParent();
    auto* press = new TMessage(kButtonPress, GetName(), target);
    if (action_) {
        action_->Do(this);
        // A button no longer under the screen returns true, so Activate leaves its toggle state
        // alone.
        if (!IsAttachedToScreen()) {
            // The action took the button away: only a press meant for the dialog's parent still goes.
            if (IsSendToParent()) {
                manager->PostMessage(press);
            } else {
                delete press;
            }
            return true;
        }
    }
    manager->PostMessage(press);
    return false;
}

bool TButton::IsAttachedToScreen() const {
    TWindowManager* manager = TWindowManager::Get();
    TWindow* screen = manager ? manager->GetScreen() : nullptr;
    // Without a manager the screen is null and no parent matches, so the result is false.
    for (const TWindow* up = GetParent(); up; up = up->GetParent()) {
        if (up == screen) return true;
    }
    return false;
}

bool TButton::IsShownInModal() const {
    // The first hidden window on the way up gives false, the first modal one true; reaching the
    // top gives false.
    for (const TWindow* window = this; window; window = window->GetParent()) {
        if (!window->HasFlags(kWindowVisible)) return false;
        if (window->HasFlags(kWindowModal)) return true;
    }
    return false;
}

void TButton::SetToggleState(bool on) {
    // Switching a radio button on first switches off the others in its parent's group.
    if (type_ == kRadio && on && GetParent()) {
        TRadioButtonSpider group(this);
        group.SwitchOffGroup(GetParent());
    }
    options_ = static_cast<uint8_t>(on ? (options_ | kOptionOn) : (options_ & ~kOptionOn));
    // Re-applying the same state picks the new layer without a sound.
    SetState(state_);
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
}

void TButton::FlipToggle() {
    // Unlike SetToggleState, this neither touches the radio group nor invalidates the screen.
    options_ ^= kOptionOn;
    SetState(state_);
}

void TButton::SetAction(Action* action) {
    action_.reset(action);
}

void TButton::SetSound(int state, const TString& name) {
    if (state < 0 || state >= kSoundCount) return;
    sounds_[state] = TSound::Get(name, false, 0);
}

void TButton::SetMask(const std::shared_ptr<TTexture>& texture) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // A texture that fails to lock keeps the previous mask.
    if (!texture || !texture->Lock(&pixels, &pitch)) return;
    maskWidth_ = texture->GetWidth();
    maskHeight_ = texture->GetHeight();
    mask_.assign(static_cast<size_t>(maskWidth_) * maskHeight_, 0);
    for (int32_t y = 0; y < maskHeight_; ++y) {
        // Rows are copied one by one because the pitch, counted in pixels, may exceed the width.
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        std::copy(row, row + maskWidth_, mask_.begin() + static_cast<ptrdiff_t>(y) * maskWidth_);
    }
    texture->Unlock();
}

void TButton::SetLabel(const TString& text) {
    // Only a child named label that is a TText is changed; otherwise nothing happens, and GetLabel
    // returns empty text.
    TWindow* label = FindChild("label", -1);
    if (label && label->IsKindOf(TText::ClassId())) static_cast<TText*>(label)->SetText(text);
}

TString TButton::GetLabel() {
    TWindow* label = FindChild("label", -1);
    return label && label->IsKindOf(TText::ClassId()) ? static_cast<TText*>(label)->GetText() : TString();
}
