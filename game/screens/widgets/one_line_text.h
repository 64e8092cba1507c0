// Text that must stay on one line of its text window (a name as it is typed, or in a welcome): it
// shows at the largest size, from the window's own down to a smallest one, at which it keeps to one
// line; a name too long even at the smallest size loses its last characters to an ellipsis.
#pragma once

#include <functional>

#include "engine/core/base/tstring.h"

class TText;
class TTextBlock;

struct OneLineText {
    int largestSize = 0;   // the window's own size
    int smallestSize = 0;  // below it the name is cut instead
};

// Sets the block's size to the largest from largest down to smallest at which its text keeps to one
// line; false (at the smallest) when none does.
bool ShrinkToOneLine(TTextBlock& block, const OneLineText& sizes);

// Shows line(name) in the window, fitted as above; the line is the name's setting (the welcome's
// words around it). A window without a text block shows nothing.
void ShowOnOneLine(TText& window, const OneLineText& sizes, const TString& name,
                      const std::function<TString(const TString&)>& line);
