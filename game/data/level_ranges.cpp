#include "game/data/level_ranges.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/data/game_store.h"
#include "game/data/saved_progress.h"
#include "game/data/value_lists.h"

namespace {

constexpr double kMaxArrivalMs = kMaxDayMinutes * 60.0 * 1000.0;
// A day is counted in whole seconds: a shorter one ends before it opens.
constexpr double kMinDayMinutes = 1.0 / 60.0;

struct Range {
    double low;
    double high;
    bool whole = true;  // a count or an amount, not a fraction
};

// The number the text reads as, however large; NaN for a text that is not a number in full (of the
// kind the range takes) or that is NaN.
double NumberOf(const TString& text, Range range) {
    if (range.whole && !IsWholeNumber(text)) return NAN;
    char* end = nullptr;
    double number = std::strtod(text.CStr(), &end);
    return end != text.CStr() && *end == '\0' ? number : NAN;
}

bool IsWithin(double value, Range range) {
    return value >= range.low && value <= range.high;  // false for NaN
}

class LevelChecker {
public:
    LevelChecker(const dtGame& store, int level) : store_(store), level_(level) {}

    // The key's single value within range; a key left out reads as 0.
    bool CheckValue(const char* key, Range range) {
        std::vector<TString> pieces = Pieces(key);
        if (pieces.empty()) return IsWithin(0, range) || Say(key, "missing", range);
        return CheckEach(key, pieces, range);
    }
    // The key's list holds at least one value, each within range.
    bool CheckList(const char* key, Range range) {
        std::vector<TString> pieces = Pieces(key);
        if (pieces.empty()) return Say(key, "none", range);
        return CheckEach(key, pieces, range);
    }
    // The arrival interval, when the level gives one: two times within a day, the first not after
    // the second.
    bool CheckArrivals() {
        const char* key = "timeCreationClient";
        std::vector<TString> pieces = Pieces(key);
        if (pieces.size() < 2) return true;
        Range range{0, kMaxArrivalMs};
        if (!IsWithin(NumberOf(pieces[0], range), range)) return Say(key, pieces[0], range);
        range.low = NumberOf(pieces[0], range);
        return IsWithin(NumberOf(pieces[1], range), range) || Say(key, pieces[1], range);
    }
    const TString& Problem() const { return problem_; }

private:
    std::vector<TString> Pieces(const char* key) const {
        std::vector<TString> pieces;
        SplitStringStripBlanks(pieces, store_.GetRecordString("levels", level_, key), ',');
        return pieces;
    }
    // The first piece outside the range is said.
    bool CheckEach(const char* key, const std::vector<TString>& pieces, Range range) {
        for (const TString& piece : pieces)
            if (!IsWithin(NumberOf(piece, range), range)) return Say(key, piece, range);
        return true;
    }
    bool Say(const char* key, const TString& value, Range range) {
        problem_ = TString::Format("level %d %s %s (%.10g to %.10g)", level_ + 1, key, value.CStr(), range.low, range.high);
        return false;
    }

    const dtGame& store_;
    int level_;
    TString problem_;
};

}  // namespace

TString FindLevelValueOutOfRange(const dtGame& store, int levelCount) {
    const double lastPotion = store.GetRecordCount("potions") - 1;
    for (int level = 0; level < levelCount; ++level) {
        LevelChecker checker(store, level);
        bool playable = checker.CheckValue("timeMinutes", {kMinDayMinutes, kMaxDayMinutes, false}) &&
                        checker.CheckValue("customersAtTime", {1, kCounterPlaces}) &&
                        checker.CheckValue("goal", {0, kMaxMoney}) &&
                        checker.CheckValue("expertGoal", {0, kMaxMoney}) &&
                        checker.CheckList("potions", {0, lastPotion}) && checker.CheckArrivals();
        if (!playable) return checker.Problem();
    }
    return TString();
}
