// A handler library for the tests: a host under which the disk fills once the players' store has
// made its first FULL_AFTER_COMMITS commits of the run. Every later commit fails, as on a full disk,
// and the store keeps the last one it made.
#include <sqlite3.h>

#include <cstring>

#include "engine/core/app/game_state.h"

namespace {

int storeCommits = 0;

// An answer other than 0 turns the commit into a rollback.
int CommitUntilFull(void*) { return ++storeCommits > FULL_AFTER_COMMITS ? 1 : 0; }

bool IsTheStore(sqlite3* db) {
    static const char kName[] = "/prefsdb.dat";
    const size_t nameLength = sizeof kName - 1;
    const char* file = sqlite3_db_filename(db, "main");
    size_t length = file ? std::strlen(file) : 0;
    return length >= nameLength && std::strcmp(file + length - nameLength, kName) == 0;
}

int WatchTheStore(sqlite3* db, const char**, const sqlite3_api_routines*) {
    if (IsTheStore(db)) sqlite3_commit_hook(db, &CommitUntilFull, nullptr);
    return SQLITE_OK;
}

}  // namespace

extern "C" TGameStateHandler* CreateHandler() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchTheStore));
    return new TGameStateHandler;
}

extern "C" void DestroyHandler(TGameStateHandler* handler) {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&WatchTheStore));
    delete handler;
}
