// The application's start-up and teardown, run in-process over temporary folders.
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/app/application_data.h"
#include "engine/core/app/computer_id.h"
#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/core/base/string_cipher.h"
#include "engine/core/files/stringtable.h"
#include "platform/backend/backend.h"
#include "platform/clock/clock.h"
#include "platform/folders/folders.h"
#include "platform/instance/instance.h"
#include "platform/window/window.h"
#include "platform/sysinfo/sysinfo.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are created first, so a test can write a nested path under a temporary root that
// does not exist yet; binary mode keeps the text byte for byte.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Builds a string table in the workbook layout: each pair becomes one Row whose first Data cell is
// the label and whose second is the text. For example {{"greeting", "Hello"}} gives one row with
// "greeting" and "Hello". Labels and texts go in unescaped, so they must not contain markup
// characters.
std::string StringRows(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::string xml = "<Workbook><Worksheet><Table>";
    for (const auto& [label, text] : rows) {
        xml += std::string("<Row><Cell><Data>") + label + "</Data></Cell><Cell><Data>" + text +
               "</Data></Cell></Row>";
    }
    return xml + "</Table></Worksheet></Workbook>";
}

// What the game main saw, read back after the framework is gone.
struct Seen {
    bool called = false;
    // One entry for each key that RecordingGameMain asks for, holding "<unset>" when the key has
    // no value.
    std::map<std::string, std::string> settings;
    std::string greeting, farewell;
    // Read just after the game main sets "viewportscale" to 1.5, so it shows whether a setting
    // change reaches the application data at once.
    float viewportScale = 0;
    int memoryCeiling = 0;
    bool sameInstance = false;
} seen;

// Acts as the game's main function: it copies everything into the global seen so the test can
// check it after ApplicationMain returns, then changes two settings and reads back their effects.
int RecordingGameMain(TApplication* application, const TString& commandLine) {
    seen.called = true;
    seen.sameInstance = application == TApplication::Instance();
    for (const char* key : {"a", "b", "downloadurl", "fromsettingsfile", "computerid", "gamename", "version",
                            "installkey", "startupdir", "memorymax", "texturememorymax", "stringtest",
                            "utf8modeinit", "cheatcode", "utf8mode", "cheatmode", "buildtag"}) {
        // Copied into std::string so the value stays readable after teardown has emptied the
        // settings.
        seen.settings[key] = GetConfig(key, "<unset>").CStr();
    }
    seen.greeting = application->GetStringTable()->GetString("greeting").CStr();
    seen.farewell = application->GetStringTable()->GetString("farewell").CStr();
    SetConfig("viewportscale", "1.5");
    SetConfig("memorymax", "12345");
    seen.viewportScale = application->Data()->viewportScaleX;
    seen.memoryCeiling = LogMemoryCeiling();
    return 0;
}

// Every test starts from an empty Seen, cleared settings and a temporary root named after the
// process id, and ends with the backends, working directory, environment and settings put back.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        seen = Seen();
        previousFolder_ = fs::current_path();
        platform::UseBackends(platform::Backends::Headless);  // even from a desktop shell
        // The process id keeps test processes that run at the same time apart, and remove_all
        // clears anything a crashed earlier run left behind.
        root_ = fs::temp_directory_path() / ("alembria-startup-" + std::to_string(getpid()));
        fs::remove_all(root_);
        work_ = root_ / "work";
        data_ = root_ / "data";
        // Points the user data folder into the temporary root; the tests then find it at data_
        // followed by the game name "StartupTest".
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        ClearConfig();
        SetConfig("gamename", "StartupTest");
        // Set before start-up, which is where "utf8modeinit" picks up its value of 1.
        SetConfig("utf8mode", "1");
    }
    void TearDown() override {
        platform::UseBackends(platform::Backends::Real);
        // Start-up switches the working directory to the "-wd=" folder, so the test's own folder
        // has to be restored.
        fs::current_path(previousFolder_);
        // The log is shut down before remove_all deletes the folder that holds the log file.
        LogInit(nullptr);
        fs::remove_all(root_);
        unsetenv("XDG_DATA_HOME");
        ClearConfig();
    }

    fs::path previousFolder_, root_, work_, data_;
};

TEST_F(StartupTest, ReadsCommandLineSettingsFilesAndStrings) {
    WriteFile(work_ / "assets/settings.xml", "<settings><fromsettingsfile>yes</fromsettingsfile></settings>");
    WriteFile(work_ / "assets/strings.xml", StringRows({{"greeting", "Hello"}, {"farewell", "Bye"}}));
    fs::path userFolder = data_ / "Corvanta/StartupTest";
    // The file name starts with "strings", and its farewell row is expected to replace the one
    // from the assets.
    WriteFile(userFolder / "strings_override.xml", StringRows({{"farewell", "Farewell"}}));
    WriteFile(userFolder / "notstrings.xml", StringRows({{"greeting", "Wrong"}}));

    // The expected values show how each argument is read: "options=a=1&b=2" sets a=1 and b=2,
    // "--cheat xyz" sets cheatcode, "--stringtest" sets stringtest to 1, and the quoted "-url=abc
    // def" puts only "abc" into downloadurl.
    TString commandLine = TString::Format("\"-wd=%s\" options=a=1&b=2 \"-url=abc def\" --cheat xyz --stringtest",
                                          work_.c_str());
    EXPECT_EQ(ApplicationMain(commandLine, RecordingGameMain), 0);

    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.sameInstance);
    std::map<std::string, std::string> expected = {
        {"a", "1"}, {"b", "2"}, {"downloadurl", "abc"}, {"fromsettingsfile", "yes"},
        {"gamename", "StartupTest"}, {"version", "1.0.0.0"}, {"startupdir", previousFolder_.string()},
        {"installkey", platform::ProgramFolder()}, {"memorymax", "100000000"},
        {"texturememorymax", "100000000"}, {"stringtest", "1"}, {"utf8modeinit", "1"}, {"cheatcode", "xyz"},
        {"utf8mode", "1"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(seen.settings[key], value) << key;
    // Only the length is checked, because the identifier depends on the machine.
    EXPECT_EQ(seen.settings["computerid"].size(), 16u);
    // "--stringtest" turns every visible character into 'x'.
    EXPECT_EQ(seen.greeting, "xxxxx");
    EXPECT_EQ(seen.farewell, "xxxxxxxx");  // the user folder's row replaced the asset one
    // Both values come from the SetConfig calls that RecordingGameMain makes after start-up.
    EXPECT_EQ(seen.viewportScale, 1.5f);
    EXPECT_EQ(seen.memoryCeiling, 12345);

    std::string log = ReadFile(userFolder / "logfile.txt");
    // The log lives in the user data folder and records the switch to the "-wd=" folder.
    EXPECT_NE(log.find(": Switching current directory to: " + work_.string() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": StartupTest, version 1.0.0.0.\n"), std::string::npos) << log;
    // Teardown empties the settings.
    EXPECT_STREQ(GetConfig("a", "<unset>").CStr(), "<unset>");
}

// Each start-up step may override what an earlier one set: the settings file comes after the
// built-in defaults, the command line's "-url=", the start value of "utf8mode" and the computer
// identifier, and before the product's own name and version and the command line's "options=";
// string files of "common:" come after those of "user:".
TEST_F(StartupTest, LaterStepsWinOverEarlierOnes) {
    // The file tries to set every key that the expected map checks; the map shows which earlier
    // values it replaces and which later steps replace it.
    WriteFile(work_ / "assets/settings.xml",
              "<settings><memorymax>5</memorymax><downloadurl>fromfile</downloadurl><utf8mode>0</utf8mode>"
              "<computerid>FILEID</computerid><version>9.9</version><gamename>FileName</gamename>"
              "<b>file</b></settings>");
    WriteFile(data_ / "Corvanta/StartupTest/strings1.xml", StringRows({{"farewell", "FromUser"}}));
    // The same file name sits in the user folder and in the common folder; the common one loads
    // later and wins.
    WriteFile(data_ / "common-data/Corvanta/StartupTest/strings1.xml", StringRows({{"farewell", "FromCommon"}}));

    TString commandLine = TString::Format("-wd=%s -url=fromline options=b=line", work_.c_str());
    EXPECT_EQ(ApplicationMain(commandLine, RecordingGameMain), 0);

    ASSERT_TRUE(seen.called);
    // memorymax 5 replaces the default of 100000000; "fromfile" beats "-url=fromline"; utf8mode
    // becomes 0 while utf8modeinit keeps its start value of 1; the file's version and gamename
    // lose; options=b=line beats the file's b.
    std::map<std::string, std::string> expected = {
        {"memorymax", "5"}, {"downloadurl", "fromfile"}, {"utf8modeinit", "1"}, {"utf8mode", "0"},
        {"computerid", "FILEID"}, {"version", "1.0.0.0"}, {"gamename", "StartupTest"}, {"b", "line"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(seen.settings[key], value) << key;
    EXPECT_EQ(seen.farewell, "FromCommon");
}

TEST_F(StartupTest, CheatCodeForThisComputerTurnsCheatModeOn) {
    fs::create_directories(work_);
    const uint8_t address[8] = {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02, 0, 0};
    platform::SetTestAddress(address);
    // With the test backend, the computer identifier is built from the address set above, so it
    // matches ComputerIdFromAddress(address).
    platform::UseSysinfoBackend(platform::SysinfoBackend::Test);
    TString computerId = ComputerIdFromAddress(address);
    TStringCipher cipher;
    cipher.SetKey("BrineKelpVQZ");
    // The valid cheat code is this computer's identifier enciphered with the key that start-up
    // receives through "encryptionkey".
    TString code = cipher.EncipherText(computerId);
    struct Case {
        TString cheat;
        const char* cheatmode;
    } cases[] = {{code, "1"}, {cipher.EncipherText("SOMEOTHERCOMPUTE"), "0"}, {"notacode", "0"}};
    for (const Case& c : cases) {
        // Teardown empties the settings after each ApplicationMain, so they must be set again on
        // every pass.
        SetConfig("gamename", "StartupTest");
        SetConfig("encryptionkey", "BrineKelpVQZ");
        TString commandLine = TString::Format("-wd=%s --cheat %s", work_.c_str(), c.cheat.CStr());
        EXPECT_EQ(ApplicationMain(commandLine, RecordingGameMain), 0);
        EXPECT_EQ(seen.settings["computerid"], computerId.CStr());
        EXPECT_EQ(seen.settings["cheatmode"], c.cheatmode) << c.cheat.CStr();
        EXPECT_EQ(seen.settings["buildtag"], "alembria");
    }
    // The test backend stays in place until every case has run.
    platform::UseSysinfoBackend(platform::SysinfoBackend::Real);
}

TEST_F(StartupTest, MissingFilesLeaveDefaults) {
    fs::create_directories(work_);
    TString commandLine = TString::Format("-wd=%s", work_.c_str());
    EXPECT_EQ(ApplicationMain(commandLine, RecordingGameMain), 0);
    ASSERT_TRUE(seen.called);
    EXPECT_EQ(seen.settings["fromsettingsfile"], "<unset>");
    EXPECT_EQ(seen.settings["downloadurl"], "<unset>");
    // A label missing from every string table comes back beginning with five '#'.
    EXPECT_EQ(seen.greeting.substr(0, 5), "#####");
}

// One game per user data folder: a later start over it asks the running game to raise its window
// and leaves before it touches the folder (its log included); over another folder it runs.
TEST_F(StartupTest, ALaterStartOverTheSameDataFolderRaisesTheRunningGameAndLeaves) {
    fs::create_directories(work_);
    fs::path userFolder = data_ / "Corvanta/StartupTest";
    // The running game's log has to survive unchanged, which shows that the refused start never
    // opens it.
    WriteFile(userFolder / "logfile.txt", "the running game's log");
    platform::InstanceLock running;
    // This process holds the game's lock file, standing in for a game that is already running over
    // the user folder.
    ASSERT_TRUE(running.Acquire((userFolder / "game.lock").string()));
    // The start is refused even though the command line carries "--multiple".
    TString commandLine = TString::Format("-wd=%s --multiple", work_.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(ApplicationMain(commandLine, RecordingGameMain), kExitDataFolderInUse);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(seen.called);
    EXPECT_TRUE(running.TakeRaiseRequest());
    EXPECT_EQ(ReadFile(userFolder / "logfile.txt"), "the running game's log");
    EXPECT_NE(said.find("StartupTest is running already over the data folder " + userFolder.string()),
              std::string::npos)
        << said;

    // A different data home gives a different user folder and a different lock file, so this start
    // runs and sends no raise request.
    setenv("XDG_DATA_HOME", (root_ / "other").c_str(), 1);
    EXPECT_EQ(ApplicationMain(commandLine, RecordingGameMain), 0);
    EXPECT_TRUE(seen.called);
    EXPECT_FALSE(running.TakeRaiseRequest());
}

// -1 means no game main has recorded a count yet.
int raisesSeen = -1;

// Uses the same lock path the application derives from its user data folder, acting as a later
// start.
void AskToRaise(TApplication* application) {
    platform::InstanceLock::RequestRaise(std::string(application->Data()->userDataFolder.CStr()) + "/game.lock");
}

// Keeps pumping messages until an idle event comes back, so at least one idle step has run.
void RunToIdleStep(TApplication* application) {
    TAppEvent event;
    do {
        application->ProcessMessages(event);
    } while (event.type != kEventIdle);
}

int RaiseCount(TApplication* application) {
    // The reference dynamic_cast throws std::bad_cast unless the main window is the headless one
    // chosen in SetUp.
    return dynamic_cast<platform::HeadlessWindow&>(*application->GetMainWindow()).raiseCount;
}

// A later start asks this one to raise its window; the idle step does.
int RaisingGameMain(TApplication* application, const TString& commandLine) {
    AskToRaise(application);
    RunToIdleStep(application);
    raisesSeen = RaiseCount(application);
    return 0;
}

// The idle step looks for raise requests at least once in the longest idle wait: a request that comes after a look is
// taken within a tenth of a second on the clock, passes at the frame rate meanwhile.
int LateRaisedGameMain(TApplication* application, const TString& commandLine) {
    // The clock is switched to the test backend after start-up, so from here on time moves only
    // through AdvanceTestClock.
    platform::UseClockBackend(platform::ClockBackend::Test);
    RunToIdleStep(application);
    AskToRaise(application);
    // Advances 16 ms per idle step and stops at the first raise; sinceLook runs 16, 32, ... 112,
    // so there are at most seven steps, just past the 100 ms bound.
    for (uint32_t sinceLook = 16; sinceLook <= 100 + 16 && RaiseCount(application) == 0; sinceLook += 16) {
        platform::AdvanceTestClock(16);
        RunToIdleStep(application);
    }
    raisesSeen = RaiseCount(application);
    return 0;
}

TEST_F(StartupTest, RaiseRequestsOfLaterStartsRaiseTheWindow) {
    fs::create_directories(work_);
    TString commandLine = TString::Format("-wd=%s", work_.c_str());
    // Each kind of game main must see exactly one raise.
    for (auto gameMain : {RaisingGameMain, LateRaisedGameMain}) {
        raisesSeen = -1;
        EXPECT_EQ(ApplicationMain(commandLine, gameMain), 0);
        EXPECT_EQ(raisesSeen, 1);
    }
}

TEST_F(StartupTest, HostWindowThatIsNoWindowEndsWithMinusOne) {
    // The "-wnd=" value does not name a window, so ApplicationMain returns -1 without calling the
    // game main.
    EXPECT_EQ(ApplicationMain("-wnd=zz", RecordingGameMain), -1);
    EXPECT_FALSE(seen.called);
}

}  // namespace
