// alembria_saved_levels NAME COUNT [FIRST_DAY]
//
// Adds the player NAME whose progress holds COUNT saved levels, so that the level select opens days
// 1 to COUNT: the profile a player has after COUNT - 1 won days that earned nothing. COUNT
// "unreadable" stores a progress text the game cannot read instead (a damaged profile), and COUNT
// "=TEXT" stores TEXT as the progress text, as it is (a profile damaged as the test wants). FIRST_DAY, a
// saved level as the profile keeps it (game/data/saved_progress.h), replaces the first day's, and
// the days after it start with its add-ons, stored potions and charms
// ("0^0^0^0^3^3^3^3^3,3,3^0,1,2^7^0": every add-on at its best). It is written by
// the game's own code (its settings, its preferences store and its progress records), and run as the
// game is: in the game folder, with the XDG_DATA_HOME of the game run that is to find the player
// (PREPARE in headless_game.cmake). Exits 1, with the reason on stderr, when the game does not read
// the profile back as asked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/prefs/prefs_db.h"
#include "game/app/game_main.h"
#include "game/data/game_manager.h"
#include "platform/backend/backend.h"

namespace {

struct Request {
    TString name;
    int count = 0;
    TString firstDay;  // empty: a fresh player's
    TString storedText;  // not empty: stored as the progress text, as it is
    bool firstDayRefused = false;
    // What the game reads back: the current player and its saved levels.
    TString readName;
    int readCount = 0;
};

Request request;

int AddPlayer(TApplication*, const TString&) {
    GameManager* manager = GameManager::Create({});
    manager->CreateNewUser(request.name);
    manager->ChangeUserData();
    if (!request.storedText.IsEmpty()) {
        int row = manager->GetCurrentUserIndex();
        request.readName = manager->GetCurrentUserName();
        GameManager::Destroy();
        TPrefsDB(true).SetValue("dtMagicGame", request.storedText, row, true);
        return 0;
    }
    UserRecord* record = manager->GetUserRecord();
    bool firstDayGiven = !request.firstDay.IsEmpty();
    if (firstDayGiven && (record->savedLevels.empty() ||
                          record->savedLevels.front().Parse(request.firstDay, 0) != ReadOutcome::kWhole)) {
        request.firstDayRefused = true;
        GameManager::Destroy();
        return 0;
    }
    for (int day = 1; day < request.count; ++day) record->AdvanceLevel();
    manager->SaveUserProgress();

    // Loaded again from the store, as the game's start loads it.
    manager->ChangeUserData();
    request.readName = manager->GetCurrentUserName();
    request.readCount = manager->IsNewUser() ? 0 : manager->GetNumberOfSavedLevels();
    GameManager::Destroy();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: alembria_saved_levels NAME COUNT|unreadable|=TEXT [FIRST_DAY] (in the game folder)\n",
                   stderr);
        return 2;
    }
    request.name = argv[1];
    const std::string count = argv[2];
    if (count == "unreadable") request.storedText = "1|unreadable";
    if (count[0] == '=') request.storedText = count.substr(1).c_str();
    request.count = std::atoi(argv[2]);
    if (argc == 4) request.firstDay = argv[3];
    GameSetup();
    platform::UseBackends(platform::Backends::Headless);
    if (ApplicationMain(TString(), AddPlayer) != 0) return 1;  // the reason is on stderr
    if (request.firstDayRefused) {
        std::fprintf(stderr, "alembria_saved_levels: the game refuses the saved level \"%s\"\n", request.firstDay.CStr());
        return 1;
    }
    if (request.readName != request.name || (request.storedText.IsEmpty() && request.readCount != request.count)) {
        std::fprintf(stderr, "alembria_saved_levels: the game reads player \"%s\" with %d saved levels, not \"%s\" with %d\n",
                     request.readName.CStr(), request.readCount, request.name.CStr(), request.count);
        return 1;
    }
    return 0;
}
