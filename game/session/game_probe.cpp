/*
 * Keeps one process-wide list of named fields, each a callback with its owner, and renders them on
 * demand as a line of key=value words for a script function. Values are computed only when Line or
 * Value is called, so each field reads live state. An owner must remove its fields before the
 * state its callbacks capture goes away.
 */
#include "game/session/game_probe.h"

#include <algorithm>

#include "engine/scripthost/script_binding.h"

namespace {

// Converted to TString for the script binding.
TString ProbeLine() { return TString(GameProbe::Get().Line().c_str()); }

template <typename Entries>
auto FindKey(Entries& entries, const std::string& key) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.key == key; });
}

}  // namespace

GameProbe& GameProbe::Get() {
    static GameProbe probe;
    return probe;
}

void GameProbe::Add(const void* owner, const std::string& key, Field field) {
    auto same = FindKey(entries_, key);
    if (same != entries_.end()) {
        *same = Entry{owner, key, std::move(field)};
    } else {
        entries_.push_back(Entry{owner, key, std::move(field)});
    }
}

void GameProbe::RemoveOwner(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& entry) { return entry.owner == owner; });
}

std::string GameProbe::Line() const {
    std::string line;
    for (const Entry& entry : entries_) {
        if (!line.empty()) line += ' ';
        line += entry.key + "=" + entry.field();
    }
    return line;
}

std::optional<std::string> GameProbe::Value(const std::string& key) const {
    auto entry = FindKey(entries_, key);
    if (entry == entries_.end()) return std::nullopt;
    return entry->field();
}

std::string GameProbe::Word(const std::string& text) {
    if (text.empty()) return "none";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string word;
    for (unsigned char byte : text) {
        // Bytes 0x80 and above pass through unchanged; for example, "a b%" becomes "a%20b%25".
        if (byte > ' ' && byte != '%' && byte != 0x7F) {
            word += static_cast<char>(byte);
        } else {
            word += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return word;
}

void GameProbe::Bind(lua_State* L) { BindFunction(L, "GetGameProbe", &ProbeLine); }
