// TCustomTextEdit: the game's text entry field, made by the scripts' "TextEdit" in place of the
// framework's own. It can hold an initial text that goes away at the first click or key
// ("clearinitial"), and it shows the window named by "enablewindow" (typically the button that
// confirms the name) only while the field holds at least one character. Its text keeps to one line,
// smaller as it grows longer. A character it refuses (past the length, or one no font can show)
// plays the refusal sound and shakes the text.
#pragma once

#include <memory>

#include "engine/core/base/clock.h"
#include "engine/ui/text_edit.h"

class TSound;

class TCustomTextEdit : public TTextEdit {
public:
    static constexpr const char* kRefusalSound = "audio/sfx/messages-refuse";
    static constexpr uint32_t kShakeMs = 360;
    static constexpr float kShakePixels = 8.0f;
    static constexpr float kShakeTurns = 3.0f;  // side-to-side swings while it shakes
    // The text shrinks from the style's size down to this one to stay on one line.
    static constexpr int kSmallestSize = 12;

    TCustomTextEdit();
    ~TCustomTextEdit() override;

    static TWindow* Create();
    static TClassId ClassId();
    const char* GetClassName() const override { return "TCustomTextEdit"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TTextEdit::IsKindOf(id); }

    // "clearinitial" (false), "enablewindow" (""), then the text edit's own attributes.
    void Init(TWindowStyle& style) override;
    // The first click only removes the initial text.
    bool OnMouseUp(TPoint point) override;
    // Every edit first removes the initial text; typing and backspace then show or hide the enable
    // window by the length the text will have.
    bool CanInsert(int action, uint8_t character) override;
    bool CheckCharacter(int action, uint32_t codePoint) override;
    // A refused character counts as taken: its refusal has shown, and it is not offered again.
    bool OnTextInput(TString text) override;
    // Drawn shifted sideways while it shakes.
    void Draw() override;

    bool IsCleared() const { return cleared_; }
    int GetRefusedCount() const { return refused_; }

protected:
    void ShowDisplay(const TString& display) override;

private:
    void ClearInitialText();
    void Refuse();
    // The sideways shift of the shake now; 0 once it is over.
    int ShakeOffset() const;
    // Shown when the text's length plus change is at least 1, else hidden.
    void UpdateEnableWindow(int change);

    bool cleared_ = true;
    TString enableWindowName_;
    int ownSize_ = 0;  // the style's text size
    std::shared_ptr<TSound> refusalSound_;
    TClock shakeClock_;
    bool shaking_ = false;
    int refused_ = 0;
};
