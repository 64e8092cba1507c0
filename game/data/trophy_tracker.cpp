/*
 * Counts the player's deeds per level and awards trophies when running totals reach the game
 * tables' thresholds. It also copies this state to and from the player's UserRecord. One instance
 * lives in a function-local static: GetInstance makes it on first use and DestroyInstance frees
 * it. Every counting step sets dirty_, which SaveToRecord and ResetLevelCounters clear.
 * LoadFromProfile refuses while dirty_ is set, so unsaved counts are not overwritten by the
 * record. AwardTrophy tells the listener about each trophy only once.
 */
#include "game/data/trophy_tracker.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

#include "engine/core/base/log.h"
#include "game/data/game_manager.h"
#include "game/data/game_tables.h"
#include "game/data/saved_progress.h"
#include "game/data/trophy_listener.h"

namespace {

// Names in bit order, as the log and the shop's message show them (the typo and the missing colon
// are the texts players and the trophies window know).
constexpr const char* kTrophyNames[] = {
    "GrandWitch:", "PotionMaster:", "PotionMAsterGold:", "GoldenPhoenixFeather:", "MagicCatBelt:", "Artifact:",
    "Plant:",      "PotionPedia:",  "ShopMonth:",        "ShopYear:",             "UpgradeFreak",
};

// Keeping the pointer inside a function constructs it on first use, whatever the order of static
// initialization.
std::unique_ptr<clsTrophyTracker>& Instance() {
    static std::unique_ptr<clsTrophyTracker> instance;
    return instance;
}

int Total(const std::vector<int>& perLevel) {
    return std::accumulate(perLevel.begin(), perLevel.end(), 0);
}

// Callers pass levels below levelCount_, or at most kMaxLevels (24), which keeps the shift inside
// 32 bits.
uint32_t LevelBit(int level) {
    return uint32_t{1} << level;
}

// The number of set bits from bit first upwards, up to bit count - 1.
int RunFrom(uint32_t bits, int first, int count) {
    // Example: bits 0b0110, first 1, count 4. Bits 1 and 2 are set and bit 3 is not, so the run is
    // 2.
    int run = 0;
    while (first + run < count && (bits & LevelBit(first + run)) != 0) ++run;
    return run;
}

// One character per level; characters from '!' up to 127 give counts, others leave the entry.
void ReadCounts(const TString& text, std::vector<int>& perLevel) {
    // Entries past the text keep their values, and characters past the levels are ignored. The
    // first character outside '!'..127 stops the reading: "!#" followed by byte 200 reads counts 0
    // and 2 and leaves the rest.
    unsigned length = std::min<unsigned>(text.Length(), static_cast<unsigned>(perLevel.size()));
    for (unsigned i = 0; i < length; ++i) {
        auto saved = static_cast<unsigned char>(text.CharAt(i));
        if (saved < '!' || saved >= 128) break;
        perLevel[i] = SavedCountValue(static_cast<char>(saved));
    }
}

TString WriteCounts(const std::vector<int>& perLevel) {
    TString text;
    // SavedCountChar clamps each count to 0..kMaxSavedCount, so a count above 90 is saved as 90.
    for (int count : perLevel) text += SavedCountChar(count);
    return text;
}

}  // namespace

clsTrophyTracker* clsTrophyTracker::GetInstance() {
    if (!Instance()) Instance().reset(new clsTrophyTracker());
    return Instance().get();
}

void clsTrophyTracker::DestroyInstance() {
    Instance().reset();
}

// The level count is clamped to 0..kMaxLevels so each per-level vector fits the saved count texts
// and the 32-bit level masks.
clsTrophyTracker::clsTrophyTracker() : levelCount_(std::clamp(GetGameTables().levelCount, 0, kMaxLevels)) {
    for (std::vector<int>* perLevel : PerLevelCounts()) perLevel->assign(static_cast<size_t>(levelCount_), 0);
    Clear();
}

std::array<std::vector<int>*, 4> clsTrophyTracker::PerLevelCounts() {
    return {&servedPotions_, &feathers_, &artifactsDelivered_, &fruits_};
}

void clsTrophyTracker::ZeroLevelCounts(int level) {
    // A level outside the vectors, such as -1 before any level starts, changes nothing.
    if (level < 0 || level >= levelCount_) return;
    for (std::vector<int>* perLevel : PerLevelCounts()) (*perLevel)[static_cast<size_t>(level)] = 0;
}

TString clsTrophyTracker::TrophyName(uint32_t bits) {
    TString name;
    // The names of all set bits are run together in bit order. Bits past the eleven names add
    // nothing.
    for (size_t i = 0; i < std::size(kTrophyNames); ++i)
        if (bits & (uint32_t{1} << i)) name += kTrophyNames[i];
    return name;
}

void clsTrophyTracker::Clear() {
    trophyBits_ = 0;
    for (std::vector<int>* perLevel : PerLevelCounts()) std::fill(perLevel->begin(), perLevel->end(), 0);
    cleanLevelBits_ = 0;
    lostCustomers_ = 0;
    expertLevelBits_ = 0;
    itemsBought_ = 0;
    // -1 means no level is running. Counts made then add to no level but still return the total.
    currentLevel_ = -1;
}

void clsTrophyTracker::StartLevel(int level) {
    currentLevel_ = level;
    lostCustomers_ = 0;
    // Replaying a level starts its per-level counts from zero, so each level's deeds enter the
    // totals only once.
    ZeroLevelCounts(level);
    dirty_ = true;
}

void clsTrophyTracker::ResetLevelCounters() {
    ZeroLevelCounts(currentLevel_);
    lostCustomers_ = 0;
    // itemsBought_ is a single count over all levels, so it restarts too.
    itemsBought_ = 0;
    // Unlike the counting steps, this clears dirty_, so a following LoadFromProfile takes the
    // record again.
    dirty_ = false;
}

int clsTrophyTracker::CountOne(std::vector<int>& perLevel) {
    // A count outside the levels (no level started yet) is not kept.
    if (currentLevel_ >= 0 && currentLevel_ < levelCount_) ++perLevel[static_cast<size_t>(currentLevel_)];
    dirty_ = true;
    // The returned total covers every level, and the trophy thresholds are compared against it.
    return Total(perLevel);
}

void clsTrophyTracker::CountPotion() {
    int total = CountOne(servedPotions_);
    const GameTables& tables = GetGameTables();
    // Both thresholds are checked on every potion. AwardTrophy tells the listener only the first
    // time a trophy is won.
    if (total >= tables.potionMaster) AwardTrophy(kPotionMaster);
    if (total >= tables.potionMasterGold) AwardTrophy(kPotionMasterGold);
    LogPrintf("Potion counter: %d", total);
}

void clsTrophyTracker::CountFeather() {
    int total = CountOne(feathers_);
    if (total >= GetGameTables().goldenPhoenixFeather) AwardTrophy(kGoldenPhoenixFeather);
    LogPrintf("Feather counter: %d", total);
}

void clsTrophyTracker::CountArtifact() {
    int total = CountOne(artifactsDelivered_);
    if (total >= GetGameTables().artifact) AwardTrophy(kArtifact);
    LogPrintf("Actifact counter: %d", total);
}

void clsTrophyTracker::CountFruit() {
    int total = CountOne(fruits_);
    if (total >= GetGameTables().plant) AwardTrophy(kPlant);
    LogPrintf("Fruit counter: %d", total);
}

void clsTrophyTracker::ClearPotionsFromCurrentLevel() {
    // Levels from the current one to the last lose their potion counts. With no level started
    // (-1), that is every level.
    int first = std::max(currentLevel_, 0);
    for (int level = first; level < levelCount_; ++level) servedPotions_[static_cast<size_t>(level)] = 0;
    dirty_ = true;
    LogPrintf("Potion counter: %d", Total(servedPotions_));
}

void clsTrophyTracker::CountLostCustomer() {
    ++lostCustomers_;
    dirty_ = true;
    LogPrintf("Lose client counter: %d", lostCustomers_);
}

void clsTrophyTracker::MarkExpert() {
    if (currentLevel_ >= 0 && currentLevel_ < levelCount_) expertLevelBits_ |= LevelBit(currentLevel_);
    dirty_ = true;
    LogPrintf("Expert status: %d", static_cast<int>(expertLevelBits_));
    int levels = std::clamp(GetGameTables().magicCatBeltLevels, 0, kMaxLevels);
    // Exactly the first magicCatBeltLevels bits must be set: 3 levels gives mask 0b111. An expert
    // bit past them keeps the mask from matching.
    if (expertLevelBits_ == LevelBit(levels) - 1) AwardTrophy(kMagicCatBelt);
}

void clsTrophyTracker::LevelEnded(int level, bool won) {
    if (level >= 0 && level < levelCount_) {
        // A level with any lost customer loses its clean bit, and replaying it without losses sets
        // the bit again.
        if (lostCustomers_ != 0)
            cleanLevelBits_ &= ~LevelBit(level);
        else
            cleanLevelBits_ |= LevelBit(level);
    }
    if (won) {
        AwardRuns();
        const GameTables& tables = GetGameTables();
        // A finishing trophy comes when the won level is the last one its table entry counts:
        // potionpedia 5 awards it on level 4.
        if (level == tables.potionpedia - 1) AwardTrophy(kPotionPedia);
        if (level == tables.grandWitchLevels - 1) AwardTrophy(kGrandWitch);
    }
    dirty_ = true;
}

void clsTrophyTracker::AwardRuns() {
    const GameTables& tables = GetGameTables();
    // Tries each starting level for a run of consecutive clean levels. For example, with bits
    // 0b11101 and shopMonth 3, the run from level 2 is 3, which awards the month trophy. The loop
    // stops at the first run long enough for the year trophy.
    for (int first = 0; first < levelCount_; ++first) {
        int run = RunFrom(cleanLevelBits_, first, levelCount_);
        if (run >= tables.shopMonth) AwardTrophy(kShopMonth);
        if (run >= tables.shopYear) {
            AwardTrophy(kShopYear);
            return;
        }
    }
}

uint32_t clsTrophyTracker::CountItemBought() {
    ++itemsBought_;
    dirty_ = true;
    LogPrintf("Buy Items: %d", itemsBought_);
    // The test is equality, so the trophy comes only when the count reaches the threshold exactly.
    // Its bit is returned only when that award was new, and 0 otherwise.
    if (itemsBought_ == GetGameTables().upgradeFreak && AwardTrophy(kUpgradeFreak)) return kUpgradeFreak;
    return 0;
}

bool clsTrophyTracker::AwardTrophy(uint32_t bit) {
    // Awarding a trophy already owned changes nothing and tells nobody.
    bool isNew = (trophyBits_ & bit) == 0;
    trophyBits_ |= bit;
    if (isNew) {
        LogPrintf("New Trophy: %s", TrophyName(bit).CStr());
        if (listener_) listener_->OnTrophyGained(this, bit);
    }
    return isNew;
}

bool clsTrophyTracker::LoadFromProfile() {
    GameManager* manager = GameManager::Get();
    UserRecord* record = manager ? manager->GetUserRecord() : nullptr;
    // Refused when no progress is loaded, and while dirty_ is set, so counts not yet saved to the
    // record survive.
    if (!record || dirty_) return false;
    LoadFromRecord(*record);
    return true;
}

void clsTrophyTracker::SaveToProfile() {
    GameManager* manager = GameManager::Get();
    if (UserRecord* record = manager ? manager->GetUserRecord() : nullptr) SaveToRecord(*record);
}

void clsTrophyTracker::LoadFromRecord(const UserRecord& record) {
    // Count texts overwrite only the levels they cover. lostCustomers_ and currentLevel_ keep
    // their values.
    trophyBits_ = record.trophyBits;
    ReadCounts(record.servedPotions, servedPotions_);
    ReadCounts(record.feathers, feathers_);
    ReadCounts(record.artifacts, artifactsDelivered_);
    ReadCounts(record.fruits, fruits_);
    cleanLevelBits_ = record.cleanLevelBits;
    expertLevelBits_ = record.expertLevelBits;
    itemsBought_ = static_cast<int>(record.itemsBought);
}

void clsTrophyTracker::SaveToRecord(UserRecord& record) {
    record.trophyBits = trophyBits_;
    record.servedPotions = WriteCounts(servedPotions_);
    record.feathers = WriteCounts(feathers_);
    record.artifacts = WriteCounts(artifactsDelivered_);
    record.fruits = WriteCounts(fruits_);
    record.cleanLevelBits = cleanLevelBits_;
    record.expertLevelBits = expertLevelBits_;
    record.itemsBought = static_cast<uint32_t>(itemsBought_);
    // Clearing dirty_ lets the next LoadFromProfile take the record again.
    dirty_ = false;
}
