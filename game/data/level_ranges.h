// The values of config.xml that the game can play: a frame step that moves the shop's clock, and
// levels with a day that ends, a goal it can count up to, potions it knows and plans, customers who
// come and find a place. A value beyond them is damage, as a file cut short is.
#pragma once

#include "engine/core/base/tstring.h"

class dtGame;
struct GameTables;

// The longest shop day, in minutes.
constexpr float kMaxDayMinutes = 60.0f;
// The places at the shop's counter: the most customers a day can seat at once.
constexpr int kCounterPlaces = 4;

// The first value of the store outside what the game can play, said with what is wrong, its place, key and
// text as the file holds it, and what the key takes ("a value out of range: level 1 goal -5 (0 to 999999999)",
// "a value out of range: game maxSecsElapsed -1 (0.001 to 3600)"); empty when there is none. A value that is
// no number ("lots") is out of range; one within the range that the game would read as another number ("2.5",
// "1e2" where it reads 2 and 1) is "a value that is not a whole number". A key left out reads as 0 (and a list
// as empty), as the game reads it. A level whose customers can be served nothing is out of range too: its
// potionsTypes plan none of its potions and it asks for no artifact on the shelf (the first artifactsEnabled)
// nor for fruit where the plant grows (from levelOfPlant on); every customer would ask for what the shop cannot
// hold, or none would come. Reads the game's section and the levels the tables loaded from the store play, with
// their potions.
TString FindUnplayableValue(const dtGame& store, const GameTables& tables);
