// A player's progress: one record per level reached and the trophy tracker's statistics, kept in
// the preferences store as one line of text under "dtMagicGame".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/tstring.h"

// The per-level count texts hold one character per level, so no more levels than this are played.
constexpr int kMaxLevels = 24;
// A count is saved as '!' + count; 90 gives '{', the last byte below the field separator '|'.
constexpr int kMaxSavedCount = 90;
// What a storage place holds besides a potion id: nothing, or the plant's fruit.
constexpr int kStoredNothing = -1;
constexpr int kStoredFruit = -1000;
// The most money a day starts with, earns or aims at: any two amounts add up within an int.
constexpr int kMaxMoney = 999999999;

// How much of a saved text was read: all of it, part of it (values out of their limits repaired, or
// the records from a damaged one on dropped; each logged), or nothing (logged).
enum class ReadOutcome { kWhole, kPartly, kNothing };

// The character that saves count (clamped to 0..kMaxSavedCount), and the count it reads back as.
char SavedCountChar(int count);
int SavedCountValue(char saved);

// The state in which the player starts one level.
struct SavedLevelRecord {
    // The state of a fresh player: '0^0^0^0^0^1^1^0^1,0,0^-1,-1,-1^0^0'.
    SavedLevelRecord() = default;

    // The record of the level after finished: money carried over, upgrades and charms copied.
    static SavedLevelRecord NextLevel(const SavedLevelRecord& finished);

    // Twelve fields joined by '^'.
    TString Format() const;
    // Fills the record from its text form as the record of level `position` of a player's list. A
    // value out of its limits is repaired (money and upgrade levels are brought within their limits,
    // a stored potion the game does not know leaves its place empty, a list of the wrong length is
    // cut or filled up with the fresh values, charm bits out of range become none, a value that is
    // no number reads as far as it is one) and the text is read partly; a text that does not split
    // into the twelve fields, or whose level is not position, is not read at all (the record may
    // then be partly filled). One line logs the first reason.
    ReadOutcome Parse(const TString& text, int position);

    int level = 0;
    int startMoney = 0;
    int earnedMoney = 0;  // the best money reached in the level
    bool collapseDue = false;
    int drawerLevel = 0;  // shelf spots enabled
    int shoesLevel = 1;
    int phoenixLevel = 1;
    int harpLevel = 0;
    bool expert = false;
    std::array<int, 3> cauldronLevels{1, 0, 0};  // per cauldron place; 0 = no cauldron there
    std::array<int, 3> storedPotions{-1, -1, -1};  // a potion id per storage place; -1 = empty
    int charmBits = 0;  // 1 << charm index of the charm won, 0 when none
};

// The current player's progress.
struct UserRecord {
    // The bare record: no saved levels, selected level -1, each count text 24 '!'.
    UserRecord();

    // Appends a fresh level record and selects it.
    void Init();
    // Eleven fields joined by '|'.
    TString Format() const;
    // The record read from its text form, or null (after logging why) when nothing could be read.
    // A damaged level record keeps the ones before it, and so does a text whose fields are cut
    // short or run on after the last (the missing ones read as a bare record's); a selected level
    // out of the list selects the last, and trophy or level bits past the trophies or levels there
    // are read as none. Outcome, when given, says how much was read.
    static std::unique_ptr<UserRecord> Parse(const TString& text, ReadOutcome* outcome = nullptr);
    // After the selected level is won: moves to the next level and makes its record.
    void AdvanceLevel();

    int selectedLevel = -1;
    int version = 1;
    std::vector<SavedLevelRecord> savedLevels;
    uint32_t trophyBits = 0;
    uint32_t cleanLevelBits = 0;
    uint32_t expertLevelBits = 0;
    uint32_t itemsBought = 0;
    // One SavedCountChar per level, at most kMaxLevels characters each.
    TString servedPotions;
    TString feathers;
    TString artifacts;
    TString fruits;
};
