// The small files read at start, from outside: each input is the exclusion list "final.txt" and the
// installation key "install.txt" of the start-up folder, and the user's "user-dirs.dirs". Whatever they
// hold, the start reads them: the key comes out lower-cased without white space, and there is always a
// desktop folder (the home's Desktop where the list names none).
#include <stdlib.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/files/file.h"
#include "engine/core/prefs/install_key.h"
#include "platform/folders/folders.h"

namespace fs = std::filesystem;

namespace {

// The start-up folder with an empty asset folder, and the home with its config folder; made once and
// removed when the process ends.
const fs::path& Home() {
    static const fs::path* home = new fs::path([] {
        char pattern[] = "/tmp/alembria-startup-fuzz-XXXXXX";
        fs::path made(mkdtemp(pattern));
        fs::create_directories(made / "assets");
        fs::create_directories(made / ".config");
        SetStartupFolder(made.c_str());
        SetAssetFolder((made / "assets").c_str());
        setenv("HOME", made.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        return made;
    }());
    static const int removal = atexit([] { fs::remove_all(Home()); });
    (void)removal;
    return *home;
}

void Write(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CheckInstallKey() {
    TString key = ReadInstallKey();
    for (unsigned i = 0; i < key.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(key.CharAt(i));
        if (std::isspace(c) || std::isupper(c)) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& home = Home();
    for (const char* name : {"final.txt", "install.txt", ".config/user-dirs.dirs"}) Write(home / name, data, size);
    InitFileSystem();
    ShutdownFileSystem();
    CheckInstallKey();
    if (platform::DesktopFolder().empty()) abort();
    return 0;
}
