/*
 * Derives the user's folders from XDG environment variables with HOME-based fallbacks, and the
 * program's paths from /proc/self/exe and the working folder. Each function returns an empty
 * string when no source gives a value, and later functions pass that empty result on rather than
 * building on it.
 */
#include "platform/folders/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/files/regular_file.h"

namespace platform {
namespace {

// user-dirs.dirs holds a few lines; a longer file is no such list.
constexpr std::size_t kUserDirsLimit = 64 * 1024;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, so a set but empty variable counts as unset.
    return value ? value : "";
}

std::string Home() {
    return Environment("HOME");
}

std::string ConfigHome() {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    std::string home = Home();
    // Without HOME the answer is empty, not "/.config".
    return home.empty() ? "" : home + "/.config";
}

// The value of XDG_DESKTOP_DIR="..." in user-dirs.dirs, with "$HOME" expanded; empty when absent.
std::string DesktopFromUserDirs() {
    std::string configHome = ConfigHome();
    if (configHome.empty()) return "";
    // Anything but a regular file (a FIFO) is not waited on.
    std::string text;
    if (!ReadRegularFile((configHome + "/user-dirs.dirs").c_str(), kUserDirsLimit, text)) return "";
    std::istringstream file(text);
    const std::string key = "XDG_DESKTOP_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        // Only a line that begins with the key exactly counts, so indented or commented lines are
        // skipped, and the first match wins.
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        // One pair of surrounding quotes is stripped; for example "$HOME/Desktop" in quotes
        // becomes $HOME/Desktop.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded, so $HOME/Desktop becomes HOME + "/Desktop".
        if (value.compare(0, 5, "$HOME") == 0) value = Home() + value.substr(5);
        return value;
    }
    return "";
}

}  // namespace

std::string UserDataBase() {
    std::string data = Environment("XDG_DATA_HOME");
    if (!data.empty()) return data;
    std::string home = Home();
    return home.empty() ? "" : home + "/.local/share";
}

std::string CommonDataBase() {
    std::string base = UserDataBase();
    return base.empty() ? "" : base + "/common-data";
}

std::string DesktopFolder() {
    std::string desktop = DesktopFromUserDirs();
    if (!desktop.empty()) return desktop;
    std::string home = Home();
    return home.empty() ? "" : home + "/Desktop";
}

std::string ProgramPath() {
    std::error_code error;
    // canonical follows the link to the executable's real path; on failure the answer is empty.
    auto path = std::filesystem::canonical("/proc/self/exe", error);
    return error ? "" : path.string();
}

std::string ProgramFolder() {
    // An empty ProgramPath gives an empty parent, so this is empty too.
    return std::filesystem::path(ProgramPath()).parent_path().string();
}

std::string CurrentFolder() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? "" : path.string();
}

bool ChangeFolder(const std::string& folder) {
    // An empty folder is refused before chdir is called.
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

bool MakeFolders(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Success is judged by whether a folder exists afterwards, so a folder that was already there
    // also counts.
    return std::filesystem::is_directory(folder, error);
}

}  // namespace platform
