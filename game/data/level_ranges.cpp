#include "game/data/level_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "game/data/game_store.h"
#include "game/data/game_tables.h"
#include "game/data/saved_progress.h"
#include "game/data/value_lists.h"

namespace {

constexpr double kMaxArrivalMs = kMaxDayMinutes * 60.0 * 1000.0;
// A day is counted in whole seconds: a shorter one ends before it opens.
constexpr double kMinDayMinutes = 1.0 / 60.0;
// A frame step moves the shop's clock by at least the clock's own step, and by no more than a day.
constexpr double kMinFrameStepSeconds = 0.001;
constexpr double kMaxFrameStepSeconds = kMaxDayMinutes * 60.0;
// Potions planned a day for one number of ingredients: more than a day's customers ever ask for,
// and few enough for the plan to be made at once.
constexpr double kMaxPlannedPotions = 1000;

// What is wrong with a value, as the file's message says it.
constexpr const char* kOutOfRange = "a value out of range";
constexpr const char* kNotWhole = "a value that is not a whole number";

struct Range {
    double low;
    double high;
    bool whole = true;  // a count or an amount, not a fraction
};

// The number the text reads as in full, however large; NaN for a text that is no number.
double ValueOf(const TString& text) {
    char* end = nullptr;
    double number = std::strtod(text.CStr(), &end);
    return end == text.CStr() || *end != '\0' ? NAN : number;
}

// The number the text reads as; NaN for a text that is not a number in full or that is NaN. A whole
// number is taken as the game reads it: "60.0" and "+5" are 60 and 5, while "2.5", "1e2" or a number
// past the int range, which the game would read as another, are none.
double NumberOf(const TString& text, Range range) {
    double number = ValueOf(text);
    return !range.whole || number == text.ToInt() ? number : NAN;
}

bool IsWithin(double value, Range range) {
    return value >= range.low && value <= range.high;  // false for NaN
}

// The values of one part of the file ("level 2", "game"), each read as its text.
class ValueChecker {
public:
    ValueChecker(TString place, std::function<TString(const char*)> read)
        : place_(std::move(place)), read_(std::move(read)) {}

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
    // The key's list of letters holds at least one.
    bool CheckLetters(const char* key) {
        for (const TString& piece : Pieces(key))
            if (!piece.IsEmpty()) return true;
        return Say(key, "none", "one letter or more");
    }
    // The arrival interval, when the level gives one: two times within a day, the first not after
    // the second.
    bool CheckArrivals() {
        const char* key = "timeCreationClient";
        std::vector<TString> pieces = Pieces(key);
        if (pieces.size() < 2) return true;
        Range range{0, kMaxArrivalMs};
        if (!IsWithin(NumberOf(pieces[0], range), range)) return SayRefused(key, pieces[0], range);
        range.low = NumberOf(pieces[0], range);
        return IsWithin(NumberOf(pieces[1], range), range) || SayRefused(key, pieces[1], range);
    }
    const TString& Problem() const { return problem_; }

private:
    std::vector<TString> Pieces(const char* key) const {
        std::vector<TString> pieces;
        SplitStringStripBlanks(pieces, read_(key), ',');
        return pieces;
    }
    // The first piece outside the range is said.
    bool CheckEach(const char* key, const std::vector<TString>& pieces, Range range) {
        for (const TString& piece : pieces)
            if (!IsWithin(NumberOf(piece, range), range)) return SayRefused(key, piece, range);
        return true;
    }
    // A piece refused although its value lies within the range is one the game reads as another number.
    bool SayRefused(const char* key, const TString& piece, Range range) {
        if (IsWithin(ValueOf(piece), range)) return Say(key, piece, range, kNotWhole);
        return Say(key, piece, range);
    }
    bool Say(const char* key, const TString& value, Range range, const char* kind = kOutOfRange) {
        return Say(key, value, TString::Format("%.10g to %.10g", range.low, range.high), kind);
    }
    bool Say(const char* key, const TString& value, const TString& expected, const char* kind = kOutOfRange) {
        problem_ = TString::Format("%s: %s %s %s (%s)", kind, place_.CStr(), key, value.CStr(), expected.CStr());
        return false;
    }

    TString place_;
    std::function<TString(const char*)> read_;
    TString problem_;
};

TString FindUnplayableGameValue(const dtGame& store) {
    ValueChecker checker("game", [&](const char* key) { return store.GetValue("game", key); });
    bool playable = checker.CheckValue("maxSecsElapsed", {kMinFrameStepSeconds, kMaxFrameStepSeconds, false});
    return playable ? TString() : checker.Problem();
}

// The customers of a day ask for what its plan holds (and for the plant's fruit): a potion of the level planned
// for its number of ingredients, or an artifact. Only an artifact on the shelf (the first artifactsEnabled)
// can be handed over, and only a plant that grows (from levelOfPlant on) bears fruit.
struct Requests {
    bool potion = false;          // a potion planned
    bool artifact = false;        // an artifact planned
    bool shelfArtifact = false;   // an artifact planned that the shelf holds
    bool fruit = false;           // fruit asked for
    bool plantGrows = false;      // the level has the plant
};

Requests RequestsOf(const LevelRecord& level, int levelIndex, const GameTables& tables) {
    auto planned = [&](int potion) {
        size_t type = static_cast<size_t>(tables.potions[static_cast<size_t>(potion)].ingredientCount) - 1;
        return type < level.potionsTypes.size() && level.potionsTypes[type] > 0;
    };
    Requests requests;
    requests.potion = std::any_of(level.potions.begin(), level.potions.end(), planned);
    for (size_t artifact = 0; artifact < level.artifacts.size(); ++artifact) {
        if (level.artifacts[artifact] <= 0) continue;
        requests.artifact = true;
        requests.shelfArtifact = requests.shelfArtifact || static_cast<int>(artifact) < level.artifactsEnabled;
    }
    requests.fruit = level.plantPetitions > 0;
    requests.plantGrows = levelIndex + 1 >= tables.levelOfPlant;
    return requests;
}

// Why no customer of the level can be served: "" when one can. Every customer asking for an artifact the shelf
// does not hold, a day that cannot be won, names the artifacts; fruit asked for where no plant grows, and no
// potion planned, name what the level asks for.
TString FindUnservedLevel(const dtGame& store, const GameTables& tables, int level) {
    Requests requests = RequestsOf(tables.levels.At(level), level, tables);
    if (requests.potion || requests.shelfArtifact || (requests.fruit && requests.plantGrows)) return TString();
    auto value = [&](const char* key) { return store.GetRecordString("levels", level, key); };
    if (requests.artifact)
        return TString::Format("%s: level %d artifacts %s (counts above 0 only for the artifacts on the shelf, "
                               "the first %d (artifactsEnabled), as no potion is planned)",
                               kOutOfRange, level + 1, value("artifacts").CStr(),
                               tables.levels.At(level).artifactsEnabled);
    if (requests.fruit)
        return TString::Format("%s: level %d plantPetitions %s (0 before level %d, where the plant grows "
                               "(levelOfPlant), as nothing else is planned)",
                               kOutOfRange, level + 1, value("plantPetitions").CStr(), tables.levelOfPlant);
    return TString::Format("%s: level %d potionsTypes %s (a count above 0 for the ingredients of one of its potions, "
                           "or an artifact)",
                           kOutOfRange, level + 1, value("potionsTypes").CStr());
}

TString FindUnplayableLevelValue(const dtGame& store, const GameTables& tables, int level) {
    const double lastPotion = store.GetRecordCount("potions") - 1;
    ValueChecker checker(TString::Format("level %d", level + 1),
                         [&](const char* key) { return store.GetRecordString("levels", level, key); });
    bool playable = checker.CheckValue("timeMinutes", {kMinDayMinutes, kMaxDayMinutes, false}) &&
                    checker.CheckValue("customersAtTime", {1, kCounterPlaces}) &&
                    checker.CheckValue("goal", {0, kMaxMoney}) && checker.CheckValue("expertGoal", {0, kMaxMoney}) &&
                    checker.CheckList("potions", {0, lastPotion}) &&
                    checker.CheckList("potionsTypes", {0, kMaxPlannedPotions}) &&
                    checker.CheckLetters("customersSequence") && checker.CheckArrivals();
    return playable ? FindUnservedLevel(store, tables, level) : checker.Problem();
}

}  // namespace

TString FindUnplayableValue(const dtGame& store, const GameTables& tables) {
    TString problem = FindUnplayableGameValue(store);
    for (int level = 0; level < tables.levelCount && problem.IsEmpty(); ++level)
        problem = FindUnplayableLevelValue(store, tables, level);
    return problem;
}
