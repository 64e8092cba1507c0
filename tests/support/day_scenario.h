// Scenario steps the desktop tests and benchmarks share: from the main menu, a new player "Tessa" into day 1
// without its tutorial, a potion chosen (the steps before it bring the player to the main menu).
#pragma once

constexpr char kMenuIntoDayOne[] = R"(wait until screen = TMainMenu
wait until transition = open
click 176 198
wait until panel = clsEnterName:rest
type Tessa
click 320 375
wait until screen = guiLevelSelect
wait until transition = open
lua SetCurrentUserInt("tutorialGameSeen", 1)
click 350 176
wait until scene = clsShopGame
wait until state = 2
click 779 25
wait until order = none
)";
