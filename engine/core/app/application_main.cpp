// ApplicationMain: from the command line to the end of the game's main function.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/app/application.h"
#include "engine/core/app/application_bridge.h"
#include "engine/core/app/application_data.h"
#include "engine/core/app/automation_harness.h"
#include "engine/core/base/command_line.h"
#include "engine/core/base/config.h"
#include "engine/core/base/crandom.h"
#include "engine/core/base/log.h"
#include "engine/core/net/simple_http.h"
#include "engine/core/base/string_cipher.h"
#include "platform/clock/clock.h"
#include "platform/folders/folders.h"

namespace {

// Seeds the C generator from the clock; the start-up sequence later draws the Mersenne generator's
// seed words from it, unless "randomseed" reseeds that generator.
TApplicationData* CreateApplicationData(const TString& commandLine) {
    SeedCRandom(platform::TicksMs() * 8627u % 104729u);
    return new TApplicationData(commandLine);
}

// '<base>/<publisher>/<game>', created when missing; empty when the base is unknown.
TString DataFolderUnder(const std::string& base) {
    // An empty folder leaves LockDataFolder nothing to guard.
    if (base.empty()) return TString();
    TString publisher = GetConfig("publisher");
    if (publisher.IsEmpty()) publisher = "Corvanta";
    // Base "/b", publisher "P", gamename "G" give "/b/P/G".
    TString folder = TString(base.c_str()) + "/" + publisher + "/" + GetConfig("gamename");
    platform::MakeFolders(folder.CStr());
    return folder;
}

void SetUpFolders(TApplicationData& data) {
    data.userDataFolder = DataFolderUnder(platform::UserDataBase());
    data.commonDataFolder = DataFolderUnder(platform::CommonDataBase());
    data.desktopFolder = platform::DesktopFolder().c_str();
}

// "-wd=<folder>", else the caller's folder when it names one: the working folder for the rest of the run.
void ApplyWorkingFolder(TApplicationData& data, const TString& workingFolder) {
    // "-wd=" wins over the caller's folder; with neither, the current folder stays the program
    // folder that the TApplicationData constructor made current.
    TString folder = HasOption(data.commandLine, "-wd=") ? PathAfter(data.commandLine, "-wd=") : workingFolder;
    if (!folder.IsEmpty()) {
        LogPrintf("Switching current directory to: %s", folder.CStr());
        if (!platform::ChangeFolder(folder.CStr())) LogPrintf("Cannot change to folder %s", folder.CStr());
    }
    // Read after the change, so it is the folder actually in use even when the change failed.
    data.startupFolder = platform::CurrentFolder().c_str();
    data.assetFolder = data.startupFolder + "/assets";
}

// "-wnd=<hex>": the host's window; false when the text names no window.
bool ReadExternalParent(TApplicationData& data) {
    TString text = WordAfter(data.commandLine, "-wnd=");
    // Read as hex: "-wnd=1A2B" gives 6699; text that is not hex gives 0, which is refused below.
    data.externalParent = static_cast<uint32_t>(std::strtoul(text.CStr(), nullptr, 16));
    if (data.externalParent == 0 || !OpenHostWindow(data, data.externalParent)) return false;
    data.hosted = true;
    SetConfig("activex", "1");
    return true;
}

void ReadCommandLineSettings(const TApplicationData& data) {
    const TString& commandLine = data.commandLine;
    if (HasOption(commandLine, "--cheat")) SetConfig("cheatcode", CheatCode(commandLine));
    for (const auto& [key, value] : OptionPairs(commandLine)) SetConfig(key, value);
}

// "randomseed" (settings file or command line) makes every run draw the same random sequence.
void ApplyRandomSeed(TApplicationData& data) {
    // The settings file is read by the TApplication constructor and the command-line settings just
    // before this call, so a seed from either source is seen here.
    TString text = GetConfig("randomseed", "");
    if (text.IsEmpty()) return;
    char* end = nullptr;
    unsigned long seed = std::strtoul(text.CStr(), &end, 10);
    // Rejects text with no digits or with anything after them: "42x" and "abc" warn, "42" seeds
    // 42.
    if (end == text.CStr() || *end != '\0') {
        LogPrintf("[WARN] randomseed \"%s\" is not a number; the seed stays random", text.CStr());
        return;
    }
    // Where unsigned long is 64 bits, a value above 32 bits is cut: "4294967297" seeds 1.
    data.random.Seed(static_cast<uint32_t>(seed));
    LogPrintf("Random generator seeded with %lu", seed);
}

// Says on stderr why this start cannot run over its data folder; answers the exit code.
int RefuseDataFolder(const TApplicationData& data, TApplicationData::FolderLock lock) {
    const char* product = data.productName.CStr();
    const char* folder = data.userDataFolder.CStr();
    if (lock == TApplicationData::FolderLock::kUnsafe) {
        std::fprintf(stderr, "%s cannot run over the data folder %s: its lock %s/game.lock is %s, so a second game "
                             "could run over the folder too. Remove it and start again.\n",
                     product, folder, folder, data.LockProblem().c_str());
        return kExitDataFolderUnsafe;
    }
    if (lock == TApplicationData::FolderLock::kRaised)
        std::fprintf(stderr, "%s is running already over the data folder %s: that game is brought to the front, "
                             "and this start ends.\n", product, folder);
    else
        std::fprintf(stderr, "%s is running already over the data folder %s: that game does not answer now, and "
                             "this start ends.\n", product, folder);
    return kExitDataFolderInUse;
}

bool LogWanted(const TApplicationData& data) {
    // Logs unless hosted without "-pq="; "--axtest" marks the run hosted, so a test run logs only
    // with "-pq=".
    return !data.hosted || HasOption(data.commandLine, "-pq=");
}

}  // namespace

int ApplicationMain(const TString& commandLine, GameMainFunction gameMain, const TString& workingFolder) {
    SetCheatDecipher(DecipherCheatCode);
    TAutomationHarness harness;
    harness.Load(platform::ProgramFolder().c_str());

    TApplicationData* data = CreateApplicationData(commandLine);
    // A "-wnd=" that names no usable host window ends the start with -1 before any folder is made.
    if (HasOption(commandLine, "-wnd=") && !ReadExternalParent(*data)) {
        delete data;
        return -1;
    }
    if (HasOption(commandLine, "--axtest")) data->testMode = data->hosted = true;
    data->portalHosted = HasOption(commandLine, "-pq=");

    SetUpFolders(*data);
    // Before the log starts: a new log replaces the running game's.
    TApplicationData::FolderLock lock = data->LockDataFolder();
    if (lock != TApplicationData::FolderLock::kHeld) {
        int exitCode = RefuseDataFolder(*data, lock);
        // data is still owned here, since no TApplication has taken it yet.
        delete data;
        return exitCode;
    }
    if (LogWanted(*data)) LogInit(data->userDataFolder.CStr());
    // After the log has started, so that the switch is in it.
    ApplyWorkingFolder(*data, workingFolder);

    TString startDirectory = data->startDirectory;
    TString programFolder = data->programFolder;
    auto application = std::make_unique<TApplication>(data);
    // On failure the unique_ptr destroys the application, and the data it owns, on return.
    if (!application->CreateMainWindow()) return -1;
    application->InitSoundManager();
    application->CreateDisplay();
    SetConfig("installkey", programFolder);
    SetConfig("startupdir", startDirectory);
    SetConfig("buildtag", application->Data()->internalName);
    // Applied after the constructor loaded settings.xml.
    ReadCommandLineSettings(*application->Data());
    ApplyRandomSeed(*application->Data());

    StartBridge(*application->Data());

    // A null gameMain counts as an exit code of 0.
    int gameExitCode = gameMain ? gameMain(application.get(), commandLine) : 0;
    // gameMain returning 2 gives 2 whatever exitCode holds; returning 0 gives the stored exitCode.
    int exitCode = gameExitCode != 0 ? gameExitCode : application->Data()->exitCode;
    harness.PostQuit();
    // The application is destroyed before HTTP requests and the bridge stop.
    application.reset();
    TSimpleHttp::StopAll();
    StopBridge();
    return exitCode;
}
