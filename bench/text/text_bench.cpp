// Laying marked-up text out in a 600 pixel wide box, as the start panel lays its words out, at lengths from
// 1 KB to 1 MB: the cost per character ("per_char") stays flat when the layout takes time linear in the
// length. Two texts: words with the usual mark-up (bold, sizes, line breaks), and one whose every other
// character is a '<' that opens no tag.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/graphics/textblock.h"

namespace {

constexpr int kBoxWidth = 600;

struct BlockDeleter {
    void operator()(TTextBlock* block) const { TTextBlock::Destroy(block); }
};

std::string Repeated(const std::string& unit, size_t length) {
    std::string text;
    while (text.size() < length) text += unit;
    text.resize(length);
    return text;
}

void LayOut(benchmark::State& state, const std::string& unit) {
    const float black[4] = {0, 0, 0, 1};
    TString text(Repeated(unit, static_cast<size_t>(state.range(0))).c_str());
    std::unique_ptr<TTextBlock, BlockDeleter> block(
        TTextBlock::Create("", kBoxWidth, 600, TTextBlock::kCenter, "__DEFAULT", 16, black));
    for (auto _ : state) {
        block->SetText(text);
        benchmark::DoNotOptimize(block->GetLineCount());
        block->SetText("");
    }
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(text.Length()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void LayOutWords(benchmark::State& state) {
    LayOut(state, "Tessa's potion shop is about to open its doors. <b>Brew</b> the potions "
                  "<font size=\"20\">quickly</font>, serve every customer.<br>");
}

void LayOutOpenBrackets(benchmark::State& state) { LayOut(state, "a<"); }

}  // namespace

BENCHMARK(LayOutWords)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutOpenBrackets)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
