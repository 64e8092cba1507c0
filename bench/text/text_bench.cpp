// Laying marked-up text out in a 600 pixel wide box, as the start panel lays its words out, at lengths from
// 1 KB to 1 MB: the cost per character ("per_char") stays flat when the layout takes time linear in the
// length. Two texts: words with the usual mark-up (bold, sizes, line breaks), and one whose every other
// character is a '<' that opens no tag. And the words in the start panel's own box at font size 200, up to
// 4 MB: a line every few characters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/graphics/textblock.h"

namespace {

// Where a text is laid out: the box, its alignment and the font size.
struct Box {
    int width, height, flags, size;
};
constexpr Box kWideBox = {600, 600, TTextBlock::kCenter, 16};
// The start panel's words: 268 x 100, centred both ways; at size 200 a line holds a few letters.
constexpr Box kStartWordsAtSize200 = {268, 100, TTextBlock::kCenter | TTextBlock::kMiddle, 200};

struct BlockDeleter {
    void operator()(TTextBlock* block) const { TTextBlock::Destroy(block); }
};

std::string Repeated(const std::string& unit, size_t length) {
    std::string text;
    while (text.size() < length) text += unit;
    text.resize(length);
    return text;
}

void LayOut(benchmark::State& state, const std::string& unit, const Box& box = kWideBox) {
    const float black[4] = {0, 0, 0, 1};
    TString text(Repeated(unit, static_cast<size_t>(state.range(0))).c_str());
    std::unique_ptr<TTextBlock, BlockDeleter> block(
        TTextBlock::Create("", box.width, box.height, box.flags, "__DEFAULT", box.size, black));
    for (auto _ : state) {
        block->SetText(text);
        benchmark::DoNotOptimize(block->GetLineCount());
        block->SetText("");
    }
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(text.Length()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

const char kWords[] = "Tessa's potion shop is about to open its doors. <b>Brew</b> the potions "
                      "<font size=\"20\">quickly</font>, serve every customer.<br>";

void LayOutWords(benchmark::State& state) { LayOut(state, kWords); }

void LayOutWordsAtSize200(benchmark::State& state) { LayOut(state, kWords, kStartWordsAtSize200); }

void LayOutOpenBrackets(benchmark::State& state) { LayOut(state, "a<"); }

}  // namespace

BENCHMARK(LayOutWords)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutOpenBrackets)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutWordsAtSize200)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
