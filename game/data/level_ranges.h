// The values of config.xml's levels that the game can play: a day that ends, a goal it can count up
// to, potions it knows, customers who come and find a place. A level beyond them is damage, as a file
// cut short is.
#pragma once

#include "engine/core/base/tstring.h"

class dtGame;

// The longest shop day, in minutes.
constexpr float kMaxDayMinutes = 60.0f;
// The places at the shop's counter: the most customers a day can seat at once.
constexpr int kCounterPlaces = 4;

// The first value of the store's levels outside what the game can play, said with its level, key
// and text as the file holds it ("level 1 goal -5 (0 to 999999999)"); empty when there is none. A
// value that is no number ("lots") is outside; a key left out reads as 0 (and a list as empty), as
// the game reads it. Reads the levels the tables play (at most levelCount) and the potion count of
// the store.
TString FindLevelValueOutOfRange(const dtGame& store, int levelCount);
