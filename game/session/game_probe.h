// GameProbe: a read-only view of the game's state for tests of headless runs and for benchmarks. Each part
// of the game adds the fields it can tell about while it lives; the script function "GetGameProbe()",
// published only in scripted runs (headless, or a scenario on the desktop), answers them as one line
// "key=value key=value ...".
//
//     GameProbe::Get().Add(this, "money", [] { return std::to_string(GetLevelFlow().playerMoney); });
//     ...
//     GameProbe::Get().RemoveOwner(this);   // in the destructor
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

class GameProbe {
public:
    using Field = std::function<std::string()>;

    static GameProbe& Get();

    // Adds a field for owner; a field already under key is replaced where it stands.
    void Add(const void* owner, const std::string& key, Field field);
    // Drops every field the owner added.
    void RemoveOwner(const void* owner);
    // The fields in the order they were first added, each "key=value", separated by single spaces.
    std::string Line() const;
    // The value of the field under key alone; none when no part of the game tells it.
    std::optional<std::string> Value(const std::string& key) const;
    // Publishes "GetGameProbe" to the script state.
    void Bind(lua_State* L);

    // Text as one word of the line: '%', blanks and control bytes as "%XX" (a blank is "%20"),
    // every other byte as it is; "none" for no text.
    static std::string Word(const std::string& text);

private:
    struct Entry {
        const void* owner;
        std::string key;
        Field field;
    };
    std::vector<Entry> entries_;
};
