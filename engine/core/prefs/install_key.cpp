/*
 * Reads the installation key from "::install.txt", keeping each byte that is neither NUL nor white
 * space, lower-cased; a file that cannot be opened gives an empty key.
 */
#include "engine/core/prefs/install_key.h"

#include <cctype>
#include <string>

#include "engine/core/files/file.h"

namespace {

constexpr const char kInstallFile[] = "::install.txt";
constexpr size_t kInstallKeyLimit = 4096;

}  // namespace

TString ReadInstallKey() {
    TFile file;
    if (!file.Open(kInstallFile, kFileReadBinary)) return TString();
    std::string key;
    char buffer[256];
    int32_t got;
    // The limit is checked after each read, so a key of 4095 bytes still takes a whole buffer and
    // can end at 4351.
    while ((got = file.Read(buffer, sizeof buffer)) > 0 && key.size() < kInstallKeyLimit) {
        for (int32_t i = 0; i < got; ++i) {
            unsigned char c = static_cast<unsigned char>(buffer[i]);
            if (c && !std::isspace(c)) key += static_cast<char>(std::tolower(c));
        }
    }
    return TString(key.c_str());
}
