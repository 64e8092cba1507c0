#include "game/data/level_ranges.h"

#include <cstdlib>
#include <vector>

#include "game/data/game_store.h"
#include "game/data/saved_progress.h"
#include "game/data/value_lists.h"

namespace {

constexpr double kMaxArrivalMs = kMaxDayMinutes * 60.0 * 1000.0;

struct Range {
    double low;
    double high;
};

// The number the text reads as, however large; NaN for a text that is NaN.
double NumberOf(const TString& text) {
    return std::strtod(text.CStr(), nullptr);
}

bool IsWithin(double value, Range range) {
    return value >= range.low && value <= range.high;  // false for NaN
}

class LevelChecker {
public:
    LevelChecker(const dtGame& store, int level) : store_(store), level_(level) {}

    // Each piece of the key's list (one piece for a single value) within range; the first outside
    // it is said.
    bool Check(const char* key, Range range) {
        std::vector<TString> pieces;
        SplitStringStripBlanks(pieces, store_.GetRecordString("levels", level_, key), ',');
        for (const TString& piece : pieces)
            if (!IsWithin(NumberOf(piece), range)) return Say(key, piece, range);
        return true;
    }
    // The arrival interval, when the level gives one: two times within a day, the first not after
    // the second.
    bool CheckArrivals() {
        const char* key = "timeCreationClient";
        std::vector<TString> pieces;
        SplitStringStripBlanks(pieces, store_.GetRecordString("levels", level_, key), ',');
        if (pieces.size() < 2) return true;
        Range range{0, kMaxArrivalMs};
        if (!IsWithin(NumberOf(pieces[0]), range)) return Say(key, pieces[0], range);
        range.low = NumberOf(pieces[0]);
        return IsWithin(NumberOf(pieces[1]), range) || Say(key, pieces[1], range);
    }
    const TString& Problem() const { return problem_; }

private:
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
        bool playable = checker.Check("timeMinutes", {0, kMaxDayMinutes}) && checker.Check("goal", {0, kMaxMoney}) &&
                        checker.Check("expertGoal", {0, kMaxMoney}) && checker.Check("potions", {0, lastPotion}) &&
                        checker.CheckArrivals();
        if (!playable) return checker.Problem();
    }
    return TString();
}
