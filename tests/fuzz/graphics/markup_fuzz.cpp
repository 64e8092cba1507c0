// Marked-up text from outside (a label of the string table): laid out in a wide box and in a narrow,
// centred, bottom-aligned and turned one, measured, and drawn on a screen-sized display.
#include "tests/fuzz/graphics/markup_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TString text(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    {
        markupfuzz::Frame frame;
        markupfuzz::LayOutAndDraw(text, 1000, 0, 0);
        markupfuzz::LayOutAndDraw(text, 40, TTextBlock::kCenter | TTextBlock::kBottom, 30);
    }
    markupfuzz::ForgetFacesNamedIn(data, size);
    return 0;
}
