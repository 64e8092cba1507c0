// Opening the players' store at start, on a store of 6 players with 12 days of progress each: the whole
// opening (the store's full check, its tables, the installation's row), and beside it SQLite's own checks
// alone, the full one the store makes and the quick one that misses an index at odds with its table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/core/prefs/prefs_db.h"

namespace {

constexpr int kPlayers = 6;
constexpr int kDays = 12;

// A day of progress as the game stores it, and a player's progress of kDays such days.
std::string Progress() {
    std::string days;
    for (int day = 1; day <= kDays; ++day)
        days += (day > 1 ? ";" : "") + std::to_string(day) + "^1200^850^0^1^2^0^1^3,1,2^4,0,2^5^0";
    return "7|12|" + days + "|4095|2047|255|31|12,9,4,0,7,3|2,1|0,1,1|3,3,0";
}

// A user data folder holding the store, made once for the process.
const std::filesystem::path& StoreFolder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/alembria-bench-prefs-XXXXXX";
        std::filesystem::path made = mkdtemp(pattern);
        std::filesystem::create_directories(made / "user");
        SetStartupFolder(made.c_str());
        SetUserDataFolder((made / "user").c_str());
        SetConfig("encryptionkey", "BenchKeyVQZ");
        TPrefsDB store(true);
        for (int player = 0; player < kPlayers; ++player) {
            store.SetValue("name", TString::Format("Player %d", player), player, false);
            for (const char* key : {"soundlevel", "musiclevel", "soundoff", "fullscreen", "tutorial"})
                store.SetInt(key, 500, player, false);
            store.SetValue("progress", Progress().c_str(), player, false);
        }
        store.Commit();
        return made;
    }();
    return folder;
}

void OpenTheStore(benchmark::State& state) {
    StoreFolder();
    for (auto _ : state) {
        TPrefsDB store(true);
        benchmark::DoNotOptimize(store.GetUserCount());
    }
}
BENCHMARK(OpenTheStore)->Unit(benchmark::kMicrosecond);

void SqliteCheck(benchmark::State& state, const char* check) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((StoreFolder() / "user/prefsdb.dat").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        // A fresh connection reads the pages from the file, as the store's opening does.
        sqlite3_db_release_memory(db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, check, -1, &statement, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(statement));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(SqliteCheck, full, "PRAGMA integrity_check(1)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SqliteCheck, quick, "PRAGMA quick_check")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(StoreFolder());
    return 0;
}
