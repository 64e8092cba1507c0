// TPrefsDB: the players' settings and progress in "user:prefsdb.dat", an SQLite file whose
// values are all enciphered (Base64 of Blowfish). Per installation key it keeps a table of
// global pairs (user -1) and a list of user rows, each with pairs of its own. The file is the
// player's alone (0600 in a folder of 0700).
//
// A value that does not decipher (a changed byte) reads as its fallback; ReadValue tells it apart
// from an absent one and gives its stored form, which CopyValue keeps byte for byte.
//
// A file that is not a regular file, or cannot be read, is never used: reads give their defaults and
// writes are dropped. A damaged or foreign file (one that fails SQLite's full check or a statement as
// it opens, is another program's, or whose tables are not the store's) is set aside under a name of
// its own beside it, kept as it is, and a fresh store takes its place; where it cannot be moved it is
// not used either. A store that a statement finds damaged later in the run is no longer used. A
// store that holds players' values and in which not one value deciphers was written under another
// key: it is not damaged, and is neither read nor written while the key differs. One without
// players (a first start closed before any was made) is taken over by this key: its own few values
// read as not stored.
//
// The writes since the last commit form one batch that is stored whole or not at all: once a write
// of the batch fails (a full disk, say), the rest of the batch and its commit are dropped and the
// store stays at the previous commit.
#pragma once

#include "engine/core/base/string_cipher.h"
#include "engine/core/base/tstring.h"

struct sqlite3;

class TPrefsDB : public TStringCipher {
public:
    // A user row by its id in the store: it names the same player whatever rows come and go before
    // it (the row index of a player moves when an earlier row is deleted). 0 names nobody.
    struct PlayerId {
        long long value = 0;
        explicit operator bool() const { return value != 0; }
        bool operator==(const PlayerId& other) const { return value == other.value; }
    };

    // A value as the store holds it.
    struct Stored {
        enum class State { kAbsent, kReadable, kUndecipherable };
        State state = State::kAbsent;
        TString text;  // the deciphered text; empty unless readable
        TString raw;   // the stored (enciphered) form; empty when absent
    };

    // Keys the cipher from the setting "encryptionkey" and opens the store.
    explicit TPrefsDB(bool autoCommit);
    ~TPrefsDB() override;
    TPrefsDB(const TPrefsDB&) = delete;
    TPrefsDB& operator=(const TPrefsDB&) = delete;

    // The user of the global pairs.
    static constexpr int kGlobalUser = -1;
    // A player's name: the key that creates a row (below).
    static constexpr char kNameKey[] = "name";

    TString GetValue(const TString& key, const TString& fallback, int user);
    // Writing "name" to the row equal to the user count creates that row; other rows outside
    // the list are ignored. False when the value is not stored (a row outside the list, a failed
    // write or commit, a batch that failed earlier).
    bool SetValue(const TString& key, const TString& value, int user, bool commit);
    int GetInt(const TString& key, int fallback, int user);
    bool SetInt(const TString& key, int value, int user, bool commit);
    // The same for the player of an id; a player whose row is gone reads its fallbacks and stores
    // nothing.
    TString GetValue(const TString& key, const TString& fallback, PlayerId player);
    bool SetValue(const TString& key, const TString& value, PlayerId player, bool commit);
    int GetInt(const TString& key, int fallback, PlayerId player);
    bool SetInt(const TString& key, int value, PlayerId player, bool commit);
    // The value as the store holds it, told apart: absent, deciphered, or not decipherable.
    Stored ReadValue(const TString& key, int user);
    Stored ReadValue(const TString& key, PlayerId player);
    // Stores the player's value of key, as it is stored (deciphered or not), under another key too;
    // false when there is none or the write fails.
    bool CopyValue(const TString& key, const TString& copyKey, PlayerId player, bool commit);

    int GetUserCount();
    // The player of the row; nobody outside the rows.
    PlayerId PlayerAt(int index);
    // The row of the player; -1 for nobody and for a player whose row is gone.
    int IndexOf(PlayerId player);
    // The players of the store that this installation does not show: those of other installation
    // keys, and those whose installation row is gone. Never read or changed here.
    int GetHiddenUserCount();
    // Removes the row; any index outside the rows does nothing.
    void DeleteUser(int index);
    // Ends the batch: false when it was dropped or the commit failed (the previous commit stays).
    bool Commit();

    bool IsOpen() const { return db_ != nullptr; }
    // True when the store took the write it makes as it opens, with room for a save that grows the
    // file (a disk with room only for a change in place cannot take the next day): changes can be saved.
    bool CanSave() const { return canSave_; }
    // Where a damaged store was set aside in this store's place, until that is forgotten: by this
    // opening, or by one that ended before the player was told (the store keeps it, or a new store
    // finds a set-aside file beside it); empty when none was.
    const TString& GetSetAsidePath() const { return setAsidePath_; }
    // The set-aside store is no longer mentioned; false when that is not stored.
    bool ForgetSetAside(bool commit);
    // True when not one value of the store deciphers with the key: it was written under another
    // key. Such a store is neither read nor written, and the right key reads it whole again.
    bool HasOtherKey() const { return otherKey_; }
    const TString& GetInstallKey() const { return installKey_; }

private:
    // Why a file cannot serve as the store, and whether its content is to blame (damaged or foreign).
    class Statement;
    struct Verdict {
        TString problem;  // empty: the store is ready
        bool damaged = false;
    };

    bool Open(const TString& path);
    Verdict OpenFile(const TString& path);
    Verdict PrepareSchema();
    // The verdict on SQLite's last error.
    Verdict LastError() const;
    // Answers result, marking the store damaged on SQLITE_CORRUPT: from then on it is neither read nor
    // written (logged once it has opened; as it opens, it is set aside instead).
    int Note(int result);
    bool HasExpectedSchema(bool& readable);
    // Whether the store holds players' values and not one of its values deciphers.
    bool HasAnotherKey();
    // Chooses the installation row, in one commit with the word of a store set aside.
    void ChooseInstallation();
    // Writes a save's worth in a batch of its own and gives it back: false when the file cannot grow
    // by that much. The file keeps the room for the saves that follow.
    bool HasRoomForASave();
    // Stores the word of the store set aside by this opening, or reads the one stored before.
    bool KeepSetAside();
    bool Execute(const char* sql);
    bool InTransaction() const;
    // Opens the batch's transaction; false (the write dropped) when the batch has failed.
    bool BeginWrite();
    // Drops the whole batch after a failed write: its changes are rolled back, its later writes
    // and its commit refused.
    void FailBatch(const TString& key);
    // The batch's commit when asked for; false when the write was not stored or the commit failed.
    bool Finish(bool stored, bool commit);
    bool HasPlayer(PlayerId player);
    // Reads and deciphers one stored value.
    Stored ReadStored(const char* sql, long long owner, const TString& key);
    Stored Decode(const TString& raw);
    // One change of the batch each; a failure drops the batch (logged with key).
    bool WriteStored(const char* sql, long long owner, const TString& key, const TString& value);
    bool Checked(bool done, const TString& key);
    bool StoreValue(const TString& key, const TString& value, int user);
    bool StorePlayerValue(const TString& key, const TString& value, PlayerId player);
    // Appends a user row for the write of key; nobody (logged) when the store refuses it.
    PlayerId AddUser(const TString& key);

    sqlite3* db_ = nullptr;
    TString path_;
    TString installKey_;
    long long installId_ = 0;
    bool autoCommit_;
    bool batchFailed_ = false;
    bool canSave_ = false;
    bool opened_ = false;
    bool damaged_ = false;
    bool fresh_ = false;  // the file held no store before this opening
    bool otherKey_ = false;
    TString setAsidePath_;
};
