/*
 * Implements an entry field on top of the text window. The field keeps its own text and caret and
 * builds the string the text window shows, masked for passwords, escaped, and with the caret
 * mark-up. The edits of one modal dialog share a tab group that TextSpider finds, in join order.
 * Joining is tried on attach, in Init and on each draw, because the modal parent may not exist
 * earlier. Once joined, a repeating animation rebuilds the display so the caret blinks, and the
 * CanInsert and CheckCharacter hooks decide what may be typed.
 */
#include "engine/ui/text_edit.h"

#include <algorithm>

#include "engine/graphics/font.h"
#include "engine/graphics/text_markup.h"
#include "engine/graphics/textblock.h"
#include "engine/ui/message.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/utf8_text.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_spider.h"
#include "engine/ui/window_style.h"

// Finds, depth first, another edit of the dialog whose tab group the joining edit takes.
class TextSpider : public TWindowSpider {
public:
    explicit TextSpider(TTextEdit* joining) : joining_(joining) {}

    bool Visit(TWindow* window) override {
        // Skips the joining edit itself; edits that have no group yet are looked through rather
        // than taken.
        if (window != joining_ && window->IsKindOf(TTextEdit::ClassId())) {
            auto* edit = static_cast<TTextEdit*>(window);
            if (edit->tabGroup_) {
                group = edit->tabGroup_;
                // Returning false stops this level of the walk; returning !group below stops the
                // levels above it once a group is found deeper.
                return false;
            }
        }
        window->WalkChildren(*this);
        return !group;
    }

    std::shared_ptr<TTextEdit::TabGroup> group;

private:
    TTextEdit* joining_;
};

namespace {

const char* const kFallbackFont = "fonts/default.mvec";
const char* const kCaretMarkup = "<cursor>";

}  // namespace

TTextEdit::TTextEdit() {
    SetClassFlags(kWindowFocusable, true);
    caretClock_.Start();
}

TTextEdit::~TTextEdit() {
    // Leaves the shared group so Tab never focuses a deleted edit; the group lives as long as any
    // member holds it.
    if (tabGroup_) std::erase(*tabGroup_, this);
}

TWindow* TTextEdit::Create() {
    return new TTextEdit();
}

TClassId TTextEdit::ClassId() {
    return reinterpret_cast<TClassId>(&TTextEdit::Create);
}

bool TTextEdit::OnAttach() {
    JoinTabGroup();
    return true;
}

void TTextEdit::OnFocus(TWindow*) {
    // The dialog records this edit as the one to give the focus back to.
    if (TModalWindow* modal = GetModalParent()) modal->SetFocusWindow(this);
}

void TTextEdit::Init(TWindowStyle& style) {
    JoinTabGroup();
    bool password = style.GetBool("password", false);
    int maxLength = style.GetInt("length", kDefaultMaxLength);
    TString ignore = style.GetString("ignore", TString());
    utf8_ = style.GetBool("utf8", false);
    // An edit's label is its first text as written, never a string-table label.
    TWindowManager* manager = TWindowManager::Get();
    // With the mode off, TText::Init finds no string table and keeps the label literal; the mode
    // is restored afterwards, but only when a manager exists.
    bool tableMode = manager && manager->SetStringTableMode(false);
    // Set before TText::Init, because Init calls the overridden SetText with the label, and the
    // label must then show masked.
    if (password) SetPassword(true);
    TText::Init(style);
    if (manager) manager->SetStringTableMode(tableMode);
    // During TText::Init the default length limit still applies.
    maxLength_ = maxLength;
    ignore_ = ignore;
}

void TTextEdit::Draw() {
    JoinTabGroup();
    TText::Draw();
}

bool TTextEdit::OnAnimate() {
    RebuildDisplay();
    return true;
}

void TTextEdit::JoinTabGroup() {
    if (tabGroup_) return;
    TModalWindow* modal = GetModalParent();
    if (!modal) return;
    // Repeats every 200 ms, counting from now, to drive the caret blink.
    StartAnim(kRedrawIntervalMs, true, true);
    TextSpider spider(this);
    modal->WalkChildren(spider);
    // The first edit of a dialog creates the group and later ones append to it, so the join order
    // is the Tab order.
    tabGroup_ = spider.group ? spider.group : std::make_shared<TabGroup>();
    tabGroup_->push_back(this);
    // Typing goes to the dialog's first field until another takes the focus, whatever was clicked.
    if (!modal->GetFocusWindow()) modal->SetFocusWindow(this);
}

void TTextEdit::FocusNextInGroup() {
    TWindowManager* manager = TWindowManager::Get();
    if (!tabGroup_ || !manager) return;
    auto self = std::find(tabGroup_->begin(), tabGroup_->end(), this);
    if (self == tabGroup_->end()) return;
    // Wraps to the first edit after the last; a group of one refocuses itself.
    auto next = self + 1 == tabGroup_->end() ? tabGroup_->begin() : self + 1;
    manager->SetFocus(*next);
}

void TTextEdit::SetText(const TString& text) {
    // In UTF-8 mode the edit never holds a damaged sequence.
    text_ = utf8_ ? ValidUtf8Only(text) : text;
    caret_ = text_.Length();
    RebuildDisplay();
}

void TTextEdit::SetPassword(bool on) {
    password_ = on;
    RebuildDisplay();
}

void TTextEdit::RebuildDisplay() {
    TWindowManager* manager = TWindowManager::Get();
    TString shown = text_;
    if (password_) {
        shown = TString();
        // One star for each byte, so a multi-byte UTF-8 character shows several.
        for (unsigned i = 0; i < text_.Length(); ++i) shown += '*';
    }
    // The text shows as typed: what reads as mark-up is escaped, the caret's own mark-up is not.
    TString display = MarkupLiteral(shown);
    if (manager && manager->GetFocus() == this) {
        // The caret shows in the later half of each 800 ms period: at 1250 ms the phase is 450, so
        // it shows; at 1000 ms the phase is 200, so it is hidden.
        bool caretPhase = caretClock_.GetTime() % kBlinkPeriodMs > kCaretHiddenMs;
        if (caretPhase != caretShown_) {
            caretShown_ = caretPhase;
            manager->Invalidate();
        }
        if (caretPhase && enabled_) {
            unsigned caret = std::min(caret_, shown.Length());
            // Each side of the caret is escaped separately, so only the caret mark-up stays live.
            display = MarkupLiteral(shown.Mid(0, static_cast<int>(caret))) + kCaretMarkup +
                      MarkupLiteral(shown.Mid(static_cast<int>(caret)));
        }
    }
    ShowDisplay(display);
}

void TTextEdit::PostChanged() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->PostMessage(new TMessage(kTextEditChanged, GetName()));
}

bool TTextEdit::CanInsert(int action, uint8_t character) {
    switch (action) {
        case kEditInsert:
            // Outside UTF-8 mode a limit of 10 allows typing while the text has at most 8 bytes,
            // giving 9 at most; in UTF-8 mode the limit was checked in CheckCharacter.
            if (utf8_ || static_cast<int>(text_.Length()) + 1 < maxLength_) return true;
            // Reports the refusal through the hook itself, so a subclass may react to
            // kEditRefused; by default that call returns false.
            CanInsert(kEditRefused, character);
            return false;
        case kEditMove:
        case kEditPaste:
            return true;
        default:
            return false;
    }
}

bool TTextEdit::CheckCharacter(int action, uint32_t codePoint) {
    // A non-ASCII code point reaches CanInsert as a space.
    uint8_t character = codePoint >= 0x80 ? ' ' : static_cast<uint8_t>(codePoint);
    if (action == kEditInsert) {
        // UTF-8 mode counts characters, so up to maxLength characters fit, not maxLength - 1.
        bool full = utf8_ && static_cast<int>(Utf8CharCount(text_)) >= maxLength_;
        if (full || !HasGlyph(codePoint)) {
            CanInsert(kEditRefused, character);
            return false;
        }
    }
    return CanInsert(action, character);
}

bool TTextEdit::HasGlyph(uint32_t codePoint) const {
    // Without a text block there is no font to ask: the first test passes.
    TTextBlock* block = GetTextBlock();
    if (!block) return true;
    TVecFont* font = TFontCache::GetFont(block->GetFontName());
    // A font that cannot be loaded does not refuse the character; a font lacking the glyph defers
    // to the fallback font.
    if (!font || font->FindGlyph(codePoint) >= 0) return true;
    TVecFont* fallback = TFontCache::GetFont(kFallbackFont);
    return fallback && fallback->FindGlyph(codePoint) >= 0;
}
