// Long marked-up texts (a label of a few hundred kilobytes): each input repeated to kLength bytes, laid out
// in a box of the start panel's width and drawn on a screen-sized display. The layout takes time linear in
// the text's length: a step that costs its square shows here as an input over the time limit.
#include <string>

#include "tests/fuzz/graphics/markup_display.h"

namespace {

constexpr size_t kLength = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string repeated;
    repeated.reserve(kLength + size);
    while (repeated.size() < kLength) repeated.append(reinterpret_cast<const char*>(data), size);
    {
        markupfuzz::Frame frame;
        markupfuzz::LayOutAndDraw(TString(repeated.data(), static_cast<unsigned>(repeated.size())), 600,
                                  TTextBlock::kCenter, 0);
    }
    markupfuzz::ForgetFacesNamedIn(data, size);
    return 0;
}
