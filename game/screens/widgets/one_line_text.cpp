/*
 * Fits a text into one line of a text window by lowering its size first. The name is cut with an
 * ellipsis only when the text still wraps at the smallest size.
 */
#include "game/screens/widgets/one_line_text.h"

#include "engine/graphics/textblock.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8_text.h"

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";  // U+2026

bool KeepsToOneLine(TTextBlock& block) { return block.GetLineCount() <= 1; }

}  // namespace

bool ShrinkToOneLine(TTextBlock& block, const OneLineText& sizes) {
    // Example: sizes 24 down to 18 try 24, 23 and so on, stopping at the first that fits. If
    // smallest exceeds largest, nothing is tried and the result is false.
    for (int size = sizes.largestSize; size >= sizes.smallestSize; --size) {
        block.SetSize(size);
        if (KeepsToOneLine(block)) return true;
    }
    return false;
}

void ShowOnOneLine(TText& window, const OneLineText& sizes, const TString& name,
                   const std::function<TString(const TString&)>& line) {
    TTextBlock* block = window.GetTextBlock();
    if (!block) return;
    window.SetText(line(name));
    if (ShrinkToOneLine(*block, sizes)) return;
    // Still too long at the smallest size: one character less at a time, with an ellipsis behind.
    for (int kept = static_cast<int>(Utf8CharCount(name)) - 1; kept >= 0; --kept) {
        window.SetText(line(Utf8FirstChars(name, kept) + kEllipsis));
        if (KeepsToOneLine(*block)) return;
    }
}
