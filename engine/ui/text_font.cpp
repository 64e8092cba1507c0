/*
 * Builds a font spec from the style's optional "font" table, whose entries 1 to 3 are face, size
 * and colour; each missing entry keeps its default, and a size of 0 becomes 12.
 */
#include "engine/ui/text_font.h"

#include "engine/ui/window_style.h"

namespace {

constexpr int kDefaultSize = 16;
constexpr int kSizeForZero = 12;
const TScriptColor kDefaultColor = {0, 1, 0, 1};

}  // namespace

TFontSpec TFontSpec::FromStyle(const TWindowStyle& style) {
    TFontSpec font;
    font.face = "__DEFAULT";
    TScriptColor color = kDefaultColor;
    if (std::unique_ptr<TLuaTable> table = style.GetTable("font")) {
        font.face = table->GetString(1, font.face);
        font.size = NumberToInteger<int>(table->GetNumber(2, kDefaultSize));
        color = table->GetColor(3, kDefaultColor);
    }
    if (font.size == 0) font.size = kSizeForZero;
    for (int i = 0; i < 4; ++i) font.color[i] = color[i];
    return font;
}
