#include "engine/core/prefs/prefs_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/config.h"
#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/core/prefs/install_key.h"

namespace {

constexpr const char kStoreName[] = "user:prefsdb.dat";
// Marks the file as ours ("QVPD"), so a foreign SQLite file is told apart from a new one.
constexpr int kApplicationId = 0x51565044;
// How long a store locked by another process (a second copy of the game) is waited for.
constexpr int kBusyTimeoutMs = 5000;
// Names tried for a damaged store set aside: "prefsdb.dat.unreadable", then "-2" and so on.
constexpr int kSetAsideNames = 100;
// The store's word that a damaged one was set aside in its place (its name), until it is forgotten.
constexpr const char kSetAsideKey[] = "setaside";
// A save that grows the file: the largest the game makes (a player's progress) fits in it many times.
constexpr const char kRoomKey[] = "room";
constexpr int kRoomForASaveBytes = 16384;

constexpr const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS metaglobals(key TEXT PRIMARY KEY, value BLOB);"
    "CREATE TABLE IF NOT EXISTS install(id INTEGER PRIMARY KEY, key TEXT UNIQUE NOT NULL);"
    "CREATE TABLE IF NOT EXISTS install_globals(install_id INTEGER NOT NULL, key TEXT NOT NULL, value BLOB,"
    " PRIMARY KEY(install_id, key));"
    "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY AUTOINCREMENT, install_id INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS user_values(user_id INTEGER NOT NULL, key TEXT NOT NULL, value BLOB,"
    " PRIMARY KEY(user_id, key));";

// Takes group and other rights away (never adds any: a read-only store stays read-only).
void KeepToOwner(int fd) {
    struct stat info;
    if (fstat(fd, &info) == 0 && (info.st_mode & 077)) fchmod(fd, info.st_mode & 0700);
}

// The store is the player's alone: its folder 0700 and the file 0600, made so before SQLite
// creates the file (its journal then gets the same rights). Opened without blocking: a FIFO in its
// place is refused by the caller, not waited on here.
void MakeStorePrivate(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    KeepToOwner(folder);
    int store =
        openat(folder, file.filename().c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (store >= 0) {
        KeepToOwner(store);
        close(store);
    }
    close(folder);
}

// Something other than a regular file at path (followed through links): a FIFO, a device, a folder.
bool IsOtherThanAFile(const TString& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path.CStr(), error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// The rows of sqlite_master as "type name table sql" lines; false when they cannot be read.
bool ReadSchema(sqlite3* db, std::set<std::string>& rows) {
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &read, nullptr) != SQLITE_OK)
        return false;
    int result;
    while ((result = sqlite3_step(read)) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < 4; ++column) {
            const unsigned char* text = sqlite3_column_text(read, column);
            row += std::string(text ? reinterpret_cast<const char*>(text) : "") + "\n";
        }
        rows.insert(row);
    }
    sqlite3_finalize(read);
    return result == SQLITE_DONE;
}

// What sqlite_master holds for the store's schema, as this SQLite writes it.
const std::set<std::string>& ExpectedSchema() {
    static const std::set<std::string> rows = [] {
        std::set<std::string> made;
        sqlite3* memory = nullptr;
        if (sqlite3_open(":memory:", &memory) == SQLITE_OK &&
            sqlite3_exec(memory, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
            ReadSchema(memory, made);
        sqlite3_close(memory);
        return made;
    }();
    return rows;
}

// Renames without replacing anything at to; false (errno set) when the move is not made.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Moves a damaged store (with its journal, which belongs to it) to the first free name beside it;
// answers the new name, or empty (errno set) when it cannot be moved. A name whose journal is there
// without it is not free: SQLite would take that journal for the store's own.
std::string SetAsideName(const std::string& path, int n) {
    return path + ".unreadable" + (n > 1 ? "-" + std::to_string(n) : std::string());
}

TString SetAside(const TString& store) {
    const std::string path = store.CStr();
    for (int n = 1; n <= kSetAsideNames; ++n) {
        std::string aside = SetAsideName(path, n);
        if (Exists(aside + "-journal")) continue;
        bool journalMoved = MoveWithoutReplacing(path + "-journal", aside + "-journal");
        if (!journalMoved && errno == EEXIST) continue;
        if (!journalMoved && errno != ENOENT) return TString();
        if (MoveWithoutReplacing(path, aside)) return TString(aside.c_str());
        int error = errno;
        if (journalMoved) MoveWithoutReplacing(aside + "-journal", path + "-journal");
        errno = error;
        if (error != EEXIST) return TString();
    }
    return TString();
}

// The last store set aside beside store; empty when there is none.
TString LastSetAside(const TString& store) {
    for (int n = kSetAsideNames; n >= 1; --n) {
        std::string aside = SetAsideName(store.CStr(), n);
        if (Exists(aside)) return TString(aside.c_str());
    }
    return TString();
}

}  // namespace

// One prepared statement, finalised on scope exit. SQLITE_CORRUPT from it marks the store damaged,
// and a store marked damaged prepares no further statement.
class TPrefsDB::Statement {
public:
    Statement(TPrefsDB& store, const char* sql) : store_(store) {
        if (store.db_ && !store.damaged_) store.Note(sqlite3_prepare_v2(store.db_, sql, -1, &statement_, nullptr));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    Statement& Bind(int index, long long value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& Bind(int index, const TString& text) {
        sqlite3_bind_text(statement_, index, text.CStr(), static_cast<int>(text.Length()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const TString& text) {
        // The stored value is the Base64 text with its NUL.
        sqlite3_bind_blob(statement_, index, text.CStr(), static_cast<int>(text.Length() + 1), SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() { return Step() == SQLITE_ROW; }
    int Step() { return statement_ ? store_.Note(sqlite3_step(statement_)) : SQLITE_MISUSE; }
    bool Run() {
        int result = Step();
        return result == SQLITE_DONE || result == SQLITE_ROW;
    }
    long long Int(int column) { return sqlite3_column_int64(statement_, column); }
    TString Text(int column) {
        const void* bytes = sqlite3_column_blob(statement_, column);
        int size = sqlite3_column_bytes(statement_, column);
        if (!bytes || size <= 0) return TString();
        return TString(static_cast<const char*>(bytes), static_cast<unsigned>(size)); // stops at the NUL
    }

private:
    TPrefsDB& store_;
    sqlite3_stmt* statement_ = nullptr;
};

TPrefsDB::TPrefsDB(bool autoCommit) : autoCommit_(autoCommit) {
    TString key = GetConfig("encryptionkey");
    if (key.IsEmpty()) LogPrintf("ERROR: No encryption key set before TPrefsDB construction!");
    SetKey(key);
    // Always the file in the user data folder: the name map could point the store anywhere, even into a package.
    path_ = ResolveDiskPath(kStoreName);
    if (path_.IsEmpty()) {
        LogPrintf("Preferences file %s cannot be used (no user data folder): its values are not read or changed",
                  kStoreName);
        return;
    }
    Open(path_);
}

TPrefsDB::~TPrefsDB() {
    if (!db_) return;
    if (autoCommit_)
        Commit();
    else if (InTransaction())
        Execute("ROLLBACK");
    sqlite3_close(db_);
}

bool TPrefsDB::Open(const TString& path) {
    Verdict verdict = OpenFile(path);
    if (verdict.damaged) {
        TString aside = SetAside(path);
        if (aside.IsEmpty()) {
            LogPrintf("Preferences file %s cannot be used (%s) nor set aside (%s): its values are not read or changed",
                      path.CStr(), verdict.problem.CStr(), std::strerror(errno));
            return false;
        }
        LogPrintf("Preferences file %s cannot be used (%s): it is kept as %s, and a new one is started", path.CStr(),
                  verdict.problem.CStr(), aside.CStr());
        setAsidePath_ = aside;
        verdict = OpenFile(path);
    }
    if (verdict.problem.IsEmpty()) return true;
    LogPrintf("Preferences file %s cannot be used (%s): its values are not read or changed", path.CStr(),
              verdict.problem.CStr());
    return false;
}

TPrefsDB::Verdict TPrefsDB::OpenFile(const TString& path) {
    if (IsOtherThanAFile(path)) return {"not a regular file", false};
    MakeStorePrivate(std::filesystem::path(path.CStr()));
    damaged_ = false;
    Verdict verdict = sqlite3_open_v2(path.CStr(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
                          ? PrepareSchema()
                          : LastError();
    if (verdict.problem.IsEmpty() && !fresh_ && HasAnotherKey()) {
        otherKey_ = true;
        verdict = {"not one of its values deciphers: it was written under another key", false};
    }
    if (verdict.problem.IsEmpty()) ChooseInstallation();
    if (damaged_) verdict = {"damaged", true};
    if (!verdict.problem.IsEmpty()) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    opened_ = verdict.problem.IsEmpty();
    return verdict;
}

int TPrefsDB::Note(int result) {
    if ((result & 0xff) != SQLITE_CORRUPT || damaged_) return result;
    damaged_ = true;
    if (opened_)
        LogPrintf("Preferences file %s is damaged (%s): it is no longer read or changed, and the next start sets it "
                  "aside",
                  path_.CStr(), sqlite3_errstr(result));
    return result;
}

TPrefsDB::Verdict TPrefsDB::LastError() const {
    int code = sqlite3_errcode(db_);
    return {sqlite3_errmsg(db_), code == SQLITE_NOTADB || code == SQLITE_CORRUPT};
}

TPrefsDB::Verdict TPrefsDB::PrepareSchema() {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The full check: SQLite's quick one passes an index that disagrees with its table.
    Statement check(*this, "PRAGMA integrity_check(1)");
    if (!check.Row()) return LastError();
    if (check.Text(0) != "ok") return {"damaged", true};
    Statement id(*this, "PRAGMA application_id");
    if (!id.Row()) return LastError();
    fresh_ = id.Int(0) != kApplicationId;
    if (fresh_) {
        Statement tables(*this, "SELECT count(*) FROM sqlite_master");
        if (!tables.Row()) return LastError();
        if (tables.Int(0) != 0) return {"another program's file", true};
    }
    bool readable = true;
    if (!HasExpectedSchema(readable)) return readable ? Verdict{"its tables are damaged", true} : LastError();
    if (!Execute("PRAGMA synchronous=FULL")) return LastError();
    // A new store is made in one commit with its installation row and the word of a store set aside
    // in its place (see ChooseInstallation): a run killed before it leaves no store without that word.
    if (fresh_ && (!Execute("BEGIN IMMEDIATE") ||
                   !Execute(TString::Format("PRAGMA application_id=%d", kApplicationId).CStr())))
        return LastError();
    if (!Execute(kSchema)) return LastError();
    if (fresh_ && setAsidePath_.IsEmpty()) setAsidePath_ = LastSetAside(path_);
    return {};
}

// Every table, index and trigger the file holds is one of the store's, as the store made it: a
// changed byte in a table's definition passes SQLite's check but loses the players. Tables still
// missing (a new file) are made afterwards.
bool TPrefsDB::HasExpectedSchema(bool& readable) {
    std::set<std::string> rows;
    readable = ReadSchema(db_, rows);
    if (!readable) return false;
    const std::set<std::string>& expected = ExpectedSchema();
    for (const std::string& row : rows)
        if (!expected.count(row)) return false;
    return true;
}

bool TPrefsDB::Execute(const char* sql) {
    return db_ && !damaged_ && Note(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) == SQLITE_OK;
}

// SQLite's own word: a failed COMMIT may leave the transaction open (busy) or roll it back (full).
bool TPrefsDB::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

bool TPrefsDB::BeginWrite() {
    if (!db_ || batchFailed_ || damaged_) return false;
    if (InTransaction() || Execute("BEGIN IMMEDIATE")) return true;
    LogPrintf("Preferences file %s: cannot write (%s); the changes since the last commit are dropped", path_.CStr(),
              sqlite3_errmsg(db_));
    batchFailed_ = true;
    return false;
}

void TPrefsDB::FailBatch(const TString& key) {
    LogPrintf("Preferences file %s: cannot store \"%s\" (%s); the changes since the last commit are dropped",
              path_.CStr(), key.CStr(), sqlite3_errmsg(db_));
    // SQLite may have undone the one statement only: the rest of the batch goes too.
    if (InTransaction()) Execute("ROLLBACK");
    batchFailed_ = true;
}

bool TPrefsDB::Checked(bool done, const TString& key) {
    if (!done) FailBatch(key);
    return done;
}

bool TPrefsDB::Commit() {
    if (damaged_) return false;
    if (batchFailed_) {
        batchFailed_ = false;
        LogPrintf("Preferences file %s: a failed batch is not committed; the store keeps its last commit",
                  path_.CStr());
        return false;
    }
    if (!InTransaction()) return db_ != nullptr;
    if (Execute("COMMIT")) return true;
    // A busy store keeps the transaction open, so the next commit saves these changes too.
    LogPrintf(InTransaction() ? "Preferences file %s: changes not saved yet (%s)"
                              : "Preferences file %s: changes since the last commit are lost (%s)",
              path_.CStr(), sqlite3_errmsg(db_));
    return false;
}

void TPrefsDB::ChooseInstallation() {
    TString key = ReadInstallKey();
    if (key.IsEmpty()) key = ReadStored("SELECT value FROM metaglobals WHERE key=?2", 0, "lastkey").text;
    if (key.IsEmpty()) key = "unknown";
    installKey_ = key;
    bool stored =
        BeginWrite() && WriteStored("INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?2, ?3)", 0, "lastkey", key) &&
        Checked(Statement(*this, "INSERT OR IGNORE INTO install(key) VALUES(?1)").Bind(1, key).Run(), "install") &&
        KeepSetAside();
    Statement find(*this, "SELECT id FROM install WHERE key=?1");
    if (find.Bind(1, key).Row()) installId_ = find.Int(0);
    canSave_ = Commit() && stored && HasRoomForASave();
}

bool TPrefsDB::HasRoomForASave() {
    bool written =
        BeginWrite() &&
        Checked(Statement(*this, "INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?1, zeroblob(?2))")
                    .Bind(1, TString(kRoomKey))
                    .Bind(2, kRoomForASaveBytes)
                    .Run(),
                kRoomKey) &&
        Checked(Statement(*this, "DELETE FROM metaglobals WHERE key=?1").Bind(1, TString(kRoomKey)).Run(), kRoomKey);
    return Commit() && written;
}

bool TPrefsDB::KeepSetAside() {
    if (setAsidePath_.IsEmpty()) {
        setAsidePath_ = ReadStored("SELECT value FROM metaglobals WHERE key=?2", 0, kSetAsideKey).text;
        return true;
    }
    return WriteStored("INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?2, ?3)", 0, kSetAsideKey, setAsidePath_);
}

bool TPrefsDB::ForgetSetAside(bool commit) {
    bool forgotten = BeginWrite() && Checked(Statement(*this, "DELETE FROM metaglobals WHERE key=?1")
                                                 .Bind(1, TString(kSetAsideKey))
                                                 .Run(),
                                             kSetAsideKey);
    return Finish(forgotten, commit);
}

bool TPrefsDB::HasAnotherKey() {
    if (!Statement(*this, "SELECT 1 FROM user_values LIMIT 1").Row()) return false;
    Statement values(*this, "SELECT value FROM metaglobals UNION ALL SELECT value FROM install_globals"
                            " UNION ALL SELECT value FROM user_values");
    while (values.Row())
        if (Decode(values.Text(0)).state == Stored::State::kReadable) return false;
    return true;
}

TPrefsDB::Stored TPrefsDB::ReadStored(const char* sql, long long owner, const TString& key) {
    Statement read(*this, sql);
    if (!read.Bind(1, owner).Bind(2, key).Row()) return {};
    return Decode(read.Text(0));
}

TPrefsDB::Stored TPrefsDB::Decode(const TString& raw) {
    Stored stored;
    stored.state = Stored::State::kUndecipherable;
    stored.raw = raw;
    int needed = Decipher(stored.raw.CStr(), stored.raw.Length(), nullptr, 0, true);
    if (needed <= 0) return stored;
    std::vector<char> plain(static_cast<size_t>(needed));
    if (Decipher(stored.raw.CStr(), stored.raw.Length(), plain.data(), plain.size(), true) != 0) return stored;
    // Every value is stored as its text and one NUL: a NUL elsewhere is a changed block.
    if (plain.back() != '\0' || std::memchr(plain.data(), '\0', plain.size() - 1)) return stored;
    stored.state = Stored::State::kReadable;
    stored.text = TString(plain.data());
    return stored;
}

bool TPrefsDB::WriteStored(const char* sql, long long owner, const TString& key, const TString& value) {
    return Checked(Statement(*this, sql).Bind(1, owner).Bind(2, key).BindBlob(3, EncipherText(value)).Run(), key);
}

TPrefsDB::PlayerId TPrefsDB::AddUser(const TString& key) {
    bool added = Statement(*this, "INSERT INTO users(install_id) VALUES(?1)").Bind(1, installId_).Run();
    return Checked(added, key) ? PlayerId{sqlite3_last_insert_rowid(db_)} : PlayerId{};
}

TPrefsDB::PlayerId TPrefsDB::PlayerAt(int index) {
    if (index < 0) return {};
    Statement find(*this, "SELECT id FROM users WHERE install_id=?1 ORDER BY id LIMIT 1 OFFSET ?2");
    return find.Bind(1, installId_).Bind(2, index).Row() ? PlayerId{find.Int(0)} : PlayerId{};
}

int TPrefsDB::IndexOf(PlayerId player) {
    if (!HasPlayer(player)) return -1;
    Statement count(*this, "SELECT count(*) FROM users WHERE install_id=?1 AND id<?2");
    return count.Bind(1, installId_).Bind(2, player.value).Row() ? static_cast<int>(count.Int(0)) : -1;
}

bool TPrefsDB::HasPlayer(PlayerId player) {
    Statement find(*this, "SELECT 1 FROM users WHERE id=?1 AND install_id=?2");
    return player && find.Bind(1, player.value).Bind(2, installId_).Row();
}

TPrefsDB::Stored TPrefsDB::ReadValue(const TString& key, int user) {
    if (user != kGlobalUser) return ReadValue(key, PlayerAt(user));
    return ReadStored("SELECT value FROM install_globals WHERE install_id=?1 AND key=?2", installId_, key);
}

TPrefsDB::Stored TPrefsDB::ReadValue(const TString& key, PlayerId player) {
    if (!player) return {};
    return ReadStored("SELECT value FROM user_values WHERE user_id=?1 AND key=?2", player.value, key);
}

TString TPrefsDB::GetValue(const TString& key, const TString& fallback, int user) {
    Stored stored = ReadValue(key, user);
    return stored.state == Stored::State::kReadable ? stored.text : fallback;
}

TString TPrefsDB::GetValue(const TString& key, const TString& fallback, PlayerId player) {
    Stored stored = ReadValue(key, player);
    return stored.state == Stored::State::kReadable ? stored.text : fallback;
}

bool TPrefsDB::CopyValue(const TString& key, const TString& copyKey, PlayerId player, bool commit) {
    bool copied = BeginWrite() && HasPlayer(player) &&
                  Checked(Statement(*this, "INSERT OR REPLACE INTO user_values(user_id, key, value)"
                                           " SELECT user_id, ?3, value FROM user_values WHERE user_id=?1 AND key=?2")
                              .Bind(1, player.value)
                              .Bind(2, key)
                              .Bind(3, copyKey)
                              .Run(),
                          copyKey) &&
                  sqlite3_changes(db_) == 1;
    return Finish(copied, commit);
}

bool TPrefsDB::SetValue(const TString& key, const TString& value, int user, bool commit) {
    return Finish(BeginWrite() && StoreValue(key, value, user), commit);
}

bool TPrefsDB::SetValue(const TString& key, const TString& value, PlayerId player, bool commit) {
    return Finish(BeginWrite() && StorePlayerValue(key, value, player), commit);
}

// The commit ends the batch even when this write was dropped.
bool TPrefsDB::Finish(bool stored, bool commit) {
    if (commit && !Commit()) stored = false;
    return stored;
}

bool TPrefsDB::StoreValue(const TString& key, const TString& value, int user) {
    if (user == kGlobalUser)
        return WriteStored("INSERT OR REPLACE INTO install_globals(install_id, key, value) VALUES(?1, ?2, ?3)",
                           installId_, key, value);
    PlayerId player = PlayerAt(user);
    if (!player && user >= 0 && user == GetUserCount() && key == kNameKey) player = AddUser(key);
    return StorePlayerValue(key, value, player);
}

bool TPrefsDB::StorePlayerValue(const TString& key, const TString& value, PlayerId player) {
    return HasPlayer(player) &&
           WriteStored("INSERT OR REPLACE INTO user_values(user_id, key, value) VALUES(?1, ?2, ?3)", player.value,
                       key, value);
}

int TPrefsDB::GetInt(const TString& key, int fallback, int user) {
    TString value = GetValue(key, TString(), user);
    return value.IsEmpty() ? fallback : value.ToInt();
}

bool TPrefsDB::SetInt(const TString& key, int value, int user, bool commit) {
    return SetValue(key, TString::Format("%d", value), user, commit);
}

int TPrefsDB::GetInt(const TString& key, int fallback, PlayerId player) {
    TString value = GetValue(key, TString(), player);
    return value.IsEmpty() ? fallback : value.ToInt();
}

bool TPrefsDB::SetInt(const TString& key, int value, PlayerId player, bool commit) {
    return SetValue(key, TString::Format("%d", value), player, commit);
}

int TPrefsDB::GetUserCount() {
    Statement count(*this, "SELECT count(*) FROM users WHERE install_id=?1");
    return count.Bind(1, installId_).Row() ? static_cast<int>(count.Int(0)) : 0;
}

int TPrefsDB::GetHiddenUserCount() {
    Statement count(*this, "SELECT count(*) FROM users WHERE install_id<>?1");
    return count.Bind(1, installId_).Row() ? static_cast<int>(count.Int(0)) : 0;
}

void TPrefsDB::DeleteUser(int index) {
    PlayerId player = PlayerAt(index);
    if (!player) return;
    if (BeginWrite() &&
        Checked(Statement(*this, "DELETE FROM user_values WHERE user_id=?1").Bind(1, player.value).Run(), "user"))
        Checked(Statement(*this, "DELETE FROM users WHERE id=?1").Bind(1, player.value).Run(), "user");
    if (autoCommit_) Commit();
}
