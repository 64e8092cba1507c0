// Credits files from outside: convert their bracket mark-up into font mark-up, then lay the text out the
// way the credits window does (two columns' width, centred). Drawing mark-up is the markup target's part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/graphics/font.h"
#include "engine/graphics/textblock.h"
#include "game/screens/credits/credits_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const float header[4] = {1.0f, 0.8f, 0.2f, 1.0f}, section[4] = {0.5f, 1.0f, 1.0f, 0.75f};
    CreditsSpans spans{CreditsFontTag(header, 28), CreditsFontTag(section, 32)};
    std::string converted = ConvertCreditsText(std::string_view(reinterpret_cast<const char*>(data), size), spans);

    const float white[4] = {1, 1, 1, 1};
    TTextBlock* block = TTextBlock::Create(TString(converted.data(), static_cast<unsigned>(converted.size())), 560, 400,
                                           TTextBlock::kCenter, "__DEFAULT", 24, white);
    TTextBlock::Destroy(block);
    TFontCache::Clear();
    return 0;
}
