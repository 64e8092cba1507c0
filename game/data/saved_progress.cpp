#include "game/data/saved_progress.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/core/base/log.h"
#include "game/data/game_tables.h"
#include "game/data/trophy_tracker.h"
#include "game/data/value_lists.h"

namespace {

constexpr int kLevelFieldCount = 12;
constexpr size_t kUserFieldCount = 11;
constexpr size_t kLevelsField = 2;
constexpr int kUserVersion = 1;
constexpr int kMaxCharmBits = 8;
constexpr char kInvalidLevelValue[] = "[ERROR] Invalid value in level: %s";
constexpr char kInvalidUserValue[] = "[ERROR] Invalid value in user string: %s";

int LevelCount() {
    return GetGameTables().levelCount;
}

const char* FlagText(bool flag) {
    return flag ? "1" : "0";
}

bool IsCountText(const TString& text) {
    for (unsigned i = 0; i < text.Length(); ++i) {
        char saved = text.CharAt(i);
        if (saved < SavedCountChar(0) || saved > SavedCountChar(kMaxSavedCount)) return false;
    }
    return true;
}

// Reads the fields of one saved text. A value that has to be repaired leaves the text read only
// partly; the first is logged (its message with one "%s" for the text), one line for the text
// however many values it repairs.
class FieldReader {
public:
    FieldReader(const TString& text, const char* invalidValue) : text_(text), invalidValue_(invalidValue) {}

    void Repair(const char* message) { Repair(message, text_); }
    void Repair(const char* message, const TString& subject) {
        if (!logged_) LogPrintf(message, subject.CStr());
        logged_ = true;
        outcome_ = ReadOutcome::kPartly;
    }
    // Read partly without a message of its own (a part that logged its reason).
    void MarkPartly() { outcome_ = ReadOutcome::kPartly; }
    ReadOutcome Outcome() const { return outcome_; }

    // A field that is not a whole number reads as far as it is one, within the int range.
    int Number(const TString& field) {
        Check(field);
        return Within(field, INT_MIN, INT_MAX);
    }
    // The number brought within low..high (repaired when it was not).
    int Bounded(const TString& field, int low, int high) {
        Check(field);
        return Within(field, low, high);
    }
    // Bits written with "%u", one for each thing there is (allBits set): a value with a bit past
    // them, or below 0, is none the game wrote, and reads as no bit set rather than every bit.
    uint32_t Bits(const TString& field, uint64_t allBits) {
        Check(field);
        long long value = std::strtoll(field.CStr(), nullptr, 10);
        if (value >= 0 && (static_cast<uint64_t>(value) & ~allBits) == 0) return static_cast<uint32_t>(value);
        return static_cast<uint32_t>(Replaced(0));
    }
    // "1" sets a flag; every other number clears it.
    bool Flag(const TString& field) { return Number(field) == 1; }

    // Exactly three numbers: a list of another length is cut, or filled up from fresh.
    void Triple(const TString& field, std::array<int, 3>& out, const std::array<int, 3>& fresh, const char* message) {
        std::vector<TString> pieces;
        SplitStringStripBlanks(pieces, field, ',');
        if (pieces.size() != out.size()) Repair(message);
        for (size_t i = 0; i < out.size(); ++i) out[i] = i < pieces.size() ? Number(pieces[i]) : fresh[i];
    }
    // Each of the three brought within low..high.
    void BoundTriple(std::array<int, 3>& values, int low, int high) {
        for (int& value : values) value = Bound(value, low, high);
    }
    int Bound(int value, int low, int high) {
        return value >= low && value <= high ? value : Replaced(std::clamp(value, low, high));
    }
    // A value the game cannot take gives way to replacement.
    int Replaced(int replacement) {
        Repair(invalidValue_);
        return replacement;
    }

    // A count text as the record keeps it: at most kMaxLevels characters.
    TString CountText(const TString& field) {
        if (!IsCountText(field)) Repair(invalidValue_);
        return field.Mid(0, kMaxLevels);
    }

private:
    void Check(const TString& field) {
        if (!IsWholeNumber(field)) Repair(invalidValue_);
    }
    int Within(const TString& field, int low, int high) {
        long long value = std::strtoll(field.CStr(), nullptr, 10);
        return Bound(static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)), low, high);
    }

    const TString& text_;
    const char* invalidValue_;
    ReadOutcome outcome_ = ReadOutcome::kWhole;
    bool logged_ = false;
};

// A bit for each level the tables play.
uint64_t EveryLevelBits() {
    return (uint64_t{1} << std::clamp(LevelCount(), 0, 32)) - 1;
}

// What a storage place can hold: nothing, the fruit, or a potion the game knows.
bool IsStorable(int id) {
    return id == kStoredNothing || id == kStoredFruit || (id >= 0 && id < GetGameTables().potionCount);
}

TString JoinTriple(const std::array<int, 3>& values) {
    return JoinIntList(std::vector<int>(values.begin(), values.end()), ',');
}

// A count text as it is saved: at most kMaxLevels characters, each a count that reads back.
TString SavedCountText(const TString& text) {
    TString saved;
    unsigned length = std::min<unsigned>(text.Length(), kMaxLevels);
    for (unsigned i = 0; i < length; ++i) saved += SavedCountChar(SavedCountValue(text.CharAt(i)));
    return saved;
}

TString BareCountText() {
    return TString(std::string(kMaxLevels, '!').c_str());
}

// Sums held in a damaged profile may be as large as an int goes; the sum stops there.
int AddMoney(int a, int b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

char SavedCountChar(int count) {
    return static_cast<char>('!' + std::clamp(count, 0, kMaxSavedCount));
}

int SavedCountValue(char saved) {
    return static_cast<unsigned char>(saved) - '!';
}

SavedLevelRecord SavedLevelRecord::NextLevel(const SavedLevelRecord& finished) {
    SavedLevelRecord next = finished;
    next.level = finished.level + 1;
    next.startMoney = AddMoney(finished.startMoney, finished.earnedMoney);
    next.earnedMoney = 0;
    next.collapseDue = false;
    next.expert = false;
    return next;
}

TString SavedLevelRecord::Format() const {
    return TString::Format("%d^%d^%d^%s^%d^%d^%d^%d^%s^%s^%d^%s", level, startMoney, earnedMoney, FlagText(collapseDue),
                           drawerLevel, shoesLevel, phoenixLevel, harpLevel, JoinTriple(cauldronLevels).CStr(),
                           JoinTriple(storedPotions).CStr(), charmBits, FlagText(expert));
}

ReadOutcome SavedLevelRecord::Parse(const TString& text, int position) {
    std::vector<TString> fields;
    SplitStringStripBlanks(fields, text, '^');
    if (fields.size() != kLevelFieldCount) {
        LogPrintf("[ERROR] Invalid level: %s", text.CStr());
        return ReadOutcome::kNothing;
    }
    const SavedLevelRecord fresh;
    FieldReader reader(text, kInvalidLevelValue);
    level = reader.Number(fields[0]);
    // The record of another level than its place (a list written twice, say) is none of this one.
    if (level != position) {
        reader.Repair("[ERROR] Invalid level number: %s");
        return ReadOutcome::kNothing;
    }
    startMoney = reader.Bounded(fields[1], 0, kMaxMoney);
    earnedMoney = reader.Bounded(fields[2], 0, kMaxMoney);
    collapseDue = reader.Flag(fields[3]);
    drawerLevel = reader.Bounded(fields[4], 0, kMaxUpgradeLevel);
    shoesLevel = reader.Bounded(fields[5], 0, kMaxUpgradeLevel);
    phoenixLevel = reader.Bounded(fields[6], 0, kMaxUpgradeLevel);
    harpLevel = reader.Bounded(fields[7], 0, kMaxUpgradeLevel);
    reader.Triple(fields[8], cauldronLevels, fresh.cauldronLevels, "[ERROR] Invalid cauldrons per level: %s");
    reader.BoundTriple(cauldronLevels, 0, kMaxUpgradeLevel);
    reader.Triple(fields[9], storedPotions, fresh.storedPotions, "[ERROR] Invalid stored potions per level: %s");
    for (int& stored : storedPotions)
        if (!IsStorable(stored)) stored = reader.Replaced(kStoredNothing);
    charmBits = reader.Number(fields[10]);
    if (charmBits < 0 || charmBits > kMaxCharmBits) {
        reader.Repair("[ERROR] Invalid charms per level: %s");
        charmBits = fresh.charmBits;
    }
    expert = reader.Flag(fields[11]);
    return reader.Outcome();
}

UserRecord::UserRecord()
    : servedPotions(BareCountText()), feathers(BareCountText()), artifacts(BareCountText()), fruits(BareCountText()) {}

void UserRecord::Init() {
    savedLevels.emplace_back();
    selectedLevel = 0;
}

TString UserRecord::Format() const {
    TString levels;
    for (size_t i = 0; i < savedLevels.size(); ++i) {
        if (i > 0) levels += ';';
        levels += savedLevels[i].Format();
    }
    return TString::Format("%d|%d|%s|%u|%u|%u|%u|%s|%s|%s|%s", version, selectedLevel, levels.CStr(), trophyBits,
                           cleanLevelBits, expertLevelBits, itemsBought, SavedCountText(servedPotions).CStr(),
                           SavedCountText(feathers).CStr(), SavedCountText(artifacts).CStr(),
                           SavedCountText(fruits).CStr());
}

std::unique_ptr<UserRecord> UserRecord::Parse(const TString& text, ReadOutcome* outcome) {
    ReadOutcome unused;
    ReadOutcome& result = outcome ? *outcome : unused;
    result = ReadOutcome::kNothing;
    std::vector<TString> fields;
    SplitStringStripBlanks(fields, text, '|');
    // Without its list of days, nothing of a text can be read.
    if (fields.size() <= kLevelsField) {
        LogPrintf("[WARN] Empty or invalid user string: %s", text.CStr());
        return nullptr;
    }
    auto record = std::make_unique<UserRecord>();
    record->version = fields[0].ToInt();
    if (record->version != kUserVersion) {
        LogPrintf("[ERROR] Invalid version in string: %s", text.CStr());
        return nullptr;
    }

    FieldReader reader(text, kInvalidUserValue);
    if (fields.size() != kUserFieldCount) {
        reader.Repair("[ERROR] Invalid number of fields in user string: %s");
        std::vector<TString> bare;
        SplitString(bare, UserRecord().Format(), '|');
        for (size_t i = fields.size(); i < kUserFieldCount; ++i) fields.push_back(bare[i]);
        fields.resize(kUserFieldCount);
    }
    std::vector<TString> pieces;
    SplitStringStripBlanks(pieces, fields[kLevelsField], ';');
    if (static_cast<int>(pieces.size()) > LevelCount()) {
        reader.Repair("[ERROR] Invalid number of levels: %s", fields[kLevelsField]);
        pieces.resize(static_cast<size_t>(std::max(LevelCount(), 0)));
    }
    // Entry i is the record of level i: a record that cannot be read ends the list.
    for (const TString& piece : pieces) {
        SavedLevelRecord level;
        ReadOutcome read = level.Parse(piece, static_cast<int>(record->savedLevels.size()));
        if (read != ReadOutcome::kWhole) reader.MarkPartly();
        if (read == ReadOutcome::kNothing) break;
        record->savedLevels.push_back(level);
    }
    if (record->savedLevels.empty()) {
        LogPrintf("[ERROR] Missing valid level: %s", fields[kLevelsField].CStr());
        return nullptr;
    }

    int savedCount = static_cast<int>(record->savedLevels.size());
    record->selectedLevel = reader.Number(fields[1]);
    if (record->selectedLevel < 0 || record->selectedLevel >= savedCount) {
        reader.Repair("[ERROR] Invalid level selected: %s");
        record->selectedLevel = savedCount - 1;
    }
    record->trophyBits = reader.Bits(fields[3], clsTrophyTracker::kEveryTrophy);
    record->cleanLevelBits = reader.Bits(fields[4], EveryLevelBits());
    record->expertLevelBits = reader.Bits(fields[5], EveryLevelBits());
    record->itemsBought = static_cast<uint32_t>(reader.Bounded(fields[6], 0, INT_MAX));
    record->servedPotions = reader.CountText(fields[7]);
    record->feathers = reader.CountText(fields[8]);
    record->artifacts = reader.CountText(fields[9]);
    record->fruits = reader.CountText(fields[10]);
    result = reader.Outcome();
    return record;
}

void UserRecord::AdvanceLevel() {
    int savedCount = static_cast<int>(savedLevels.size());
    if (selectedLevel < 0 || selectedLevel >= savedCount) return;  // no level in play
    SavedLevelRecord next = SavedLevelRecord::NextLevel(savedLevels[static_cast<size_t>(selectedLevel)]);
    int lastLevel = LevelCount() - 1;
    if (selectedLevel < lastLevel) ++selectedLevel;
    if (selectedLevel >= savedCount)
        savedLevels.push_back(next);
    else if (selectedLevel < lastLevel)
        savedLevels[static_cast<size_t>(selectedLevel)] = next;
}
