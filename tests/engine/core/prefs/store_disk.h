// Makes the disk under the preferences store fail for tests: the SQLite connection the store opens
// is caught while the store is made. Filled, its file cannot grow by a single page (SQLite answers
// SQLITE_FULL, as on a full disk); refusing, every write fails. Free gives both back. A disk watched
// full is filled as the store opens, before the store's first write.
#pragma once

#include <sqlite3.h>

#include <utility>

class StoreDisk {
public:
    // Runs make (which opens a store) and keeps the connection it opened.
    template <typename Make>
    auto Watch(Make&& make) {
        return WatchOpening(std::forward<Make>(make), false);
    }
    // The same, with the disk full from before the store's first write.
    template <typename Make>
    auto WatchFull(Make&& make) {
        return WatchOpening(std::forward<Make>(make), true);
    }

    bool Watching() const { return connection_ != nullptr; }
    bool Fill() { return Limit(kFill); }
    bool Refuse() { return Limit("PRAGMA query_only=1"); }
    bool Free() { return Limit("PRAGMA max_page_count=1073741823; PRAGMA query_only=0"); }

private:
    static constexpr const char* kFill = "PRAGMA max_page_count=1";

    template <typename Make>
    auto WatchOpening(Make&& make, bool full) {
        Opened() = nullptr;
        FullAsItOpens() = full;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Catch));
        auto made = std::forward<Make>(make)();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Catch));
        connection_ = Opened();
        return made;
    }
    // The store's own connection is the first it opens (it may open a passing one in memory after it).
    static int Catch(sqlite3* db, const char**, const sqlite3_api_routines*) {
        if (Opened()) return SQLITE_OK;
        Opened() = db;
        if (FullAsItOpens()) sqlite3_exec(db, kFill, nullptr, nullptr, nullptr);
        return SQLITE_OK;
    }
    static bool& FullAsItOpens() {
        static bool full = false;
        return full;
    }
    static sqlite3*& Opened() {
        static sqlite3* opened = nullptr;
        return opened;
    }
    bool Limit(const char* pragma) {
        return connection_ && sqlite3_exec(connection_, pragma, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3* connection_ = nullptr;
};
