// The game's executable, started as a user would start it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

#include "platform/instance/instance.h"
#include "tests/support/private_mount.h"
#include "tests/support/virtual_display.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// How long a step may take before the game counts as hung: far beyond any start or end on a busy machine.
constexpr int kHangGuardMs = 120000;

// Starts the game with the arguments, XDG_DATA_HOME set and the extra environment entries (which win
// over the test's own); its stdout and stderr go to output when one is named. The child runs
// beforeStart first, and leaves with kNoNamespace when it fails. Answers the game's process id, or 0.
constexpr int kNoNamespace = 77;
pid_t StartGame(const std::vector<std::string>& arguments, const fs::path& dataHome,
                std::vector<std::string> environment = {}, const fs::path& output = {},
                const std::function<bool()>& beforeStart = {}) {
    // Each variable once: the test's own entries, then the defaults, then the test process's.
    auto add = [&](const std::string& entry) {
        for (const std::string& own : environment)
            if (entry.compare(0, entry.find('=') + 1, own, 0, own.find('=') + 1) == 0) return;
        environment.push_back(entry);
    };
    for (const std::string& entry :
         {"XDG_DATA_HOME=" + dataHome.string(), std::string("SDL_VIDEODRIVER=dummy"), std::string("SDL_AUDIODRIVER=dummy")})
        add(entry);
    for (char** entry = environ; *entry; ++entry) add(*entry);
    std::vector<char*> argv = {const_cast<char*>(ALEMBRIA_GAME)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = fork();
    if (child != 0) return child < 0 ? 0 : child;
    if (beforeStart && !beforeStart()) _exit(kNoNamespace);
    int out = output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0 && (dup2(out, 1) < 0 || dup2(out, 2) < 0)) _exit(126);
    execve(ALEMBRIA_GAME, argv.data(), envp.data());
    _exit(127);
}

// Waits up to timeoutMs for the game to end; answers its exit code (-100 on a hang: it is killed).
int WaitForGame(pid_t child, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -102;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -100;
}

// Runs the game to its end; answers its exit code.
int RunGame(const std::vector<std::string>& arguments, const fs::path& dataHome) {
    pid_t child = StartGame(arguments, dataHome);
    return child ? WaitForGame(child, kHangGuardMs) : -101;
}

// The size of the top-level window with the title, once it shows within timeoutMs; 0 x 0 otherwise.
// The window itself goes to found when asked for.
std::pair<int, int> WaitForWindow(Display* display, const char* title, int timeoutMs, Window* found = nullptr) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::pair<int, int> size{0, 0};
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                char* name = nullptr;
                XWindowAttributes attributes;
                if (XFetchName(display, children[i], &name) && name && std::string(name) == title &&
                    XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
                    size = {attributes.width, attributes.height};
                    if (found) *found = children[i];
                }
                if (name) XFree(name);
            }
            if (children) XFree(children);
        }
        if (size.first != 0) return size;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {0, 0};
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// What a window manager sends a window when its close button is pressed.
void PressCloseButton(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

class GameEntryTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("alembria-entry-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "work");
        userFolder_ = root_ / "data/Corvanta/Alembria";
        log_ = userFolder_ / "logfile.txt";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the game to its end with what it says on stdout and stderr in said; answers its exit code
    // (kNoNamespace when beforeStart failed).
    int RunGameSaying(const std::vector<std::string>& arguments, std::string& said,
                      std::vector<std::string> environment = {}, const std::function<bool()>& beforeStart = {}) {
        fs::path output = root_ / "said.txt";
        pid_t child = StartGame(arguments, root_ / "data", std::move(environment), output, beforeStart);
        int code = child ? WaitForGame(child, kHangGuardMs) : -101;
        said = ReadFile(output);
        return code;
    }

    // A game folder whose main script quits at once.
    fs::path QuittingGame() {
        fs::path assets = root_ / "work/assets";
        fs::create_directories(assets / "scripts");
        fs::copy_file(fs::path(ALEMBRIA_GAME).parent_path() / "assets/config.xml", assets / "config.xml",
                      fs::copy_options::overwrite_existing);
        std::ofstream(assets / "scripts/mainloop.lua") << "function setLevelOfPlant(level) end\n"
                                                          "function setLevelOfPhoenix(level) end\n"
                                                          "return function()\n"
                                                          "  PostMessage(CreateNamedMessage(kQuitNow, 'quit'))\n"
                                                          "  while true do WaitForMessage() end\n"
                                                          "end\n";
        return root_ / "work";
    }

    // The environment of a game on the desktop.
    std::vector<std::string> DesktopEnvironment(const VirtualDisplay& desktop) {
        // SDL leaves what the D-Bus library allocates behind on purpose.
        std::ofstream(root_ / "leaks.supp") << "leak:libdbus-1.so\n";
        return {"DISPLAY=" + desktop.Name(), "SDL_VIDEODRIVER=x11",
                "LSAN_OPTIONS=suppressions=" + (root_ / "leaks.supp").string()};
    }

    // Starts the game on the desktop, with what it says on stdout and stderr going to output when one is named;
    // answers its process id, or 0.
    pid_t StartOnDesktop(const VirtualDisplay& desktop, const std::vector<std::string>& arguments = {},
                         const fs::path& output = {}) {
        return StartGame(arguments, root_ / "data", DesktopEnvironment(desktop), output);
    }

    fs::path root_, userFolder_, log_;
};

TEST_F(GameEntryTest, WritesItsLogInTheUserDataFolder) {
    std::string work = (root_ / "work").string();
    ASSERT_EQ(RunGame({"--multiple", "-wd=" + work}, root_ / "data"), 1);  // without a display it ends
    std::string log = ReadFile(log_);
    // "<local time>: Alembria, version 1.0.0.0." with the time as ctime writes it.
    std::size_t entry = log.find(": Alembria, version 1.0.0.0.\n");
    ASSERT_NE(entry, std::string::npos) << log;
    std::size_t lineStart = log.rfind('\n', entry);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    EXPECT_EQ(entry - lineStart, 24u) << log;  // "Thu Dec 10 13:15:00 2026"
    EXPECT_NE(log.find(": Switching current directory to: " + work + "\n"), std::string::npos) << log;
}

// How to start the game is told on asking; anything else it cannot do ends with a status that says so.
TEST_F(GameEntryTest, HelpBadOptionsAndAMissingDisplayEndWithTheirStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        const char* said;
    } const cases[] = {
        {{"--help"}, 0, "usage: alembria [OPTIONS]"},
        {{"-wd=/tmp", "--help"}, 0, "usage: alembria --headless"},
        {{"--frobnicate"}, 2, "alembria: unknown option --frobnicate\nusage: alembria"},
        {{"--cheat", "-x", "-wd=/nowhere", "--verbose"}, 2, "alembria: unknown option --verbose\n"},
        // No web portal hosts the game here: none of the portals' options starts it.
        {{"-msn"}, 2, "alembria: unknown option -msn\n"},
        {{"-pq=portal"}, 2, "alembria: unknown option -pq=portal\n"},
        {{}, 1, "alembria: no display found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::string said;
        EXPECT_EQ(RunGameSaying(c.arguments, said), c.code);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// One game over a data folder at a time, whatever the program's path or the kind of run: a second
// start over it asks the first to come to the front and leaves before it touches the folder (the
// first's log stays); over another data folder a game runs beside it.
TEST_F(GameEntryTest, ASecondGameOverTheSameDataFolderRaisesTheFirstAndLeaves) {
    fs::create_directories(userFolder_);
    std::ofstream(log_) << "the first game's log";
    platform::InstanceLock first;
    ASSERT_TRUE(first.Acquire((userFolder_ / "game.lock").string()));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--multiple"}, {"--headless", "--frames", "1"}}) {
        std::string said;
        EXPECT_EQ(RunGameSaying(arguments, said), 5);
        EXPECT_NE(said.find("Alembria is running already over the data folder " + userFolder_.string()),
                  std::string::npos)
            << said;
        EXPECT_TRUE(first.TakeRaiseRequest());
    }
    EXPECT_EQ(ReadFile(log_), "the first game's log");
    EXPECT_EQ(RunGame({"--headless", "--frames", "1"}, root_ / "other"), 3);
}

// A first game that takes no raise requests (busy, stopped) does not hold up a later start: it says
// so and leaves at once, however many starts came before it.
TEST_F(GameEntryTest, ALaterStartLeavesAtOnceWhenTheFirstGameDoesNotAnswer) {
    fs::create_directories(userFolder_);
    platform::InstanceLock first;
    ASSERT_TRUE(first.Acquire((userFolder_ / "game.lock").string()));
    while (platform::InstanceLock::RequestRaise((userFolder_ / "game.lock").string())) {
    }
    std::string said;
    EXPECT_EQ(RunGameSaying({"--headless", "--frames", "1"}, said), 5);
    EXPECT_NE(said.find("Alembria is running already over the data folder " + userFolder_.string() +
                        ": that game does not answer now, and this start ends."),
              std::string::npos)
        << said;
}

// Something in the lock's place that no game can hold (here a FIFO) keeps every start out of the
// folder, the first included, with a message that says what to do; nothing is written there.
TEST_F(GameEntryTest, AFolderWhoseLockCannotBeHeldIsNotUsed) {
    fs::create_directories(userFolder_);
    ASSERT_EQ(mkfifo((userFolder_ / "game.lock").c_str(), 0600), 0);
    std::string said;
    EXPECT_EQ(RunGameSaying({"--headless", "--frames", "1"}, said), 6);
    EXPECT_NE(said.find("Alembria cannot run over the data folder " + userFolder_.string() + ": its lock " +
                        (userFolder_ / "game.lock").string() + " is a FIFO, so a second game could run over the "
                        "folder too. Remove it and start again."),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(log_));
}

// A FIFO in place of the store, the display settings or an asset: each is refused with a log line,
// and the game runs on to its end instead of waiting for a writer that never comes.
TEST_F(GameEntryTest, FifosInPlaceOfItsFilesNeitherHangTheGameNorGoUnsaid) {
    fs::path game = QuittingGame();
    fs::path common = root_ / "data/common-data/Corvanta/Alembria";
    fs::create_directories(userFolder_);
    fs::create_directories(common);
    for (const fs::path& path : {userFolder_ / "prefsdb.dat", common / "display.xml", game / "assets/strings.xml"})
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    std::string said;
    ASSERT_EQ(RunGameSaying({"--headless", "--assets", game.string(), "--log"}, said), 0);
    for (const std::string& line :
         {"Preferences file " + (userFolder_ / "prefsdb.dat").string() + " cannot be used (not a regular file)",
          std::string("Display settings common:display.xml cannot be read: ignored"),
          "File " + (game / "assets/strings.xml").string() + " is not a regular file"})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
}

// Without a data folder the game can write (no HOME, a read-only one), the game still runs: its log
// goes to stderr, and the player is told once on screen that progress cannot be saved.
TEST_F(GameEntryTest, WithoutAWritableDataFolderThePlayerIsToldAndTheLogGoesToStderr) {
    fs::path scenario = root_ / "notice.scenario";
    std::ofstream(scenario) << "wait until panel = clsStart:rest\n"
                               "click 404 448\n"
                               "wait until panel = clsYesNo:rest\n"
                               "lua print('notice', gNotice)\n"
                               "shot notice\n"
                               "click 400 390\n"
                               "wait until screen = TMainMenu\n"
                               "lua print('told', NextStoreNotice() == '')\n";
    std::string dataHome = (root_ / "data").string();
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::function<bool()> beforeStart;
    } const cases[] = {
        {"no HOME", {"HOME=", "XDG_DATA_HOME="}, {}},
        {"read-only data folder", {},
         [&] {
             return privatemount::EnterMountNamespace() && privatemount::MountTmpfs(dataHome, "size=64k", true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        int code = RunGameSaying({"--headless", "--seed", "1", "--scenario", scenario.string(), "--shot",
                                  (root_ / "notice.png").string(), "--log"},
                                 said, c.environment, c.beforeStart);
        if (code == kNoNamespace) {
            std::cout << "[  SKIPPED ] " << c.name << ": no mount namespace for a read-only folder here\n";
            continue;
        }
        EXPECT_EQ(code, 0) << said;
        EXPECT_NE(said.find("notice\tlblProgressNotSaved\ntold\ttrue\n"), std::string::npos) << said;
        EXPECT_NE(said.find(": The log file cannot be made ("), std::string::npos) << said;
        EXPECT_NE(said.find(": Alembria, version 1.0.0.0.\n"), std::string::npos) << said;
        EXPECT_TRUE(fs::exists(root_ / "notice-notice.png"));
        fs::remove(root_ / "notice-notice.png");
    }
}

// The game started on an X server of its own, its 800 x 600 window awaited.
class DesktopGameTest : public GameEntryTest {
protected:
    void SetUp() override {
        GameEntryTest::SetUp();
        if (desktop_.Name().empty()) GTEST_SKIP() << "Xvfb could not start here; the game's window is not tested";
        display_ = XOpenDisplay(desktop_.Name().c_str());
        ASSERT_NE(display_, nullptr);
        game_ = StartOnDesktop(desktop_, Arguments(), root_ / "said.txt");
        ASSERT_NE(game_, 0);
        ASSERT_EQ(WaitForWindow(display_, "Alembria", kHangGuardMs, &window_), std::make_pair(800, 600));
    }
    void TearDown() override {
        if (game_) WaitForGame(game_, 0);  // a game a failed step left running is killed
        if (display_) XCloseDisplay(display_);
        GameEntryTest::TearDown();
    }
    // The game's own folder unless a test names another.
    virtual std::vector<std::string> Arguments() { return {}; }
    // Waits for the game to end; answers its exit code.
    int GameEnd() { return WaitForGame(std::exchange(game_, 0), kHangGuardMs); }
    // Waits for the game at its first screens, its first frame shown; false if it never comes.
    bool FirstFrameShown() {
        for (auto start = std::chrono::steady_clock::now();
             ReadFile(root_ / "said.txt").find("first frame shown") == std::string::npos;) {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kHangGuardMs)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    VirtualDisplay desktop_{800, 600};
    Display* display_ = nullptr;
    pid_t game_ = 0;
    Window window_ = 0;
};

// The close button asks the game's scripts first; the question is tested headless. The fixture's
// tear-down ends the game.
TEST_F(DesktopGameTest, TheWindowIsTitledFromTheStringTable) {
    // The title the fixture waited for is the string "windowtitle" of the game's strings.xml.
    std::string strings = ReadFile(fs::path(ALEMBRIA_GAME).parent_path() / "assets/strings.xml");
    EXPECT_NE(strings.find("<Data>windowtitle</Data></Cell><Cell><Data>Alembria</Data>"), std::string::npos);
}

// A desktop's logout or a Ctrl+C in the terminal: the game ends as its own Quit ends it, without the
// question its close button asks, and keeps what Quit keeps (the play log's last records among it).
class SignalledGameTest : public DesktopGameTest, public testing::WithParamInterface<int> {};

TEST_P(SignalledGameTest, ASignalEndsTheGameAsItsQuitDoes) {
    kill(game_, GetParam());
    EXPECT_EQ(GameEnd(), 0);
    std::string log = ReadFile(log_);
    EXPECT_NE(log.find("[PLAYLOG] Alembria: LevelsFailed: 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

// The X server goes away under the game (a desktop session ends, a remote display drops): the game ends as its
// Quit ends it, says why in its log, and leaves neither a message of the X library nor its raise socket behind.
TEST_F(DesktopGameTest, TheDisplayServerGoingAwayEndsTheGameAsItsQuitDoes) {
    ASSERT_TRUE(FirstFrameShown());
    XCloseDisplay(std::exchange(display_, nullptr));
    desktop_.StopServer();
    EXPECT_EQ(GameEnd(), 0);
    std::string log = ReadFile(log_);
    EXPECT_NE(log.find("The display server went away: the game ends"), std::string::npos) << log;
    EXPECT_NE(log.find("[PLAYLOG] Alembria: LevelsFailed: 0"), std::string::npos) << log;
    std::string said = ReadFile(root_ / "said.txt");
    EXPECT_EQ(said.find("X server"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(userFolder_ / "game.lock.sock"));
}

// A desktop session that ends signals its programs and stops its X server at once. Once the game shows its first
// screens it ends on the signal as its Quit ends it; while it opens its window it may also end as the X library ends
// a program whose server went away. Either way no wait on the server gone holds it up.
class SessionEndTest : public DesktopGameTest, public testing::WithParamInterface<bool> {};

TEST_P(SessionEndTest, ASignalAsTheDisplayServerGoesEndsTheGame) {
    bool started = GetParam();
    if (started) ASSERT_TRUE(FirstFrameShown());
    XCloseDisplay(std::exchange(display_, nullptr));
    kill(game_, SIGTERM);
    desktop_.StopServer();
    int end = GameEnd();
    if (!started) {
        EXPECT_TRUE(end == 0 || end == 1) << end;
        return;
    }
    EXPECT_EQ(end, 0);
    std::string log = ReadFile(log_);
    EXPECT_NE(log.find("[PLAYLOG] Alembria: LevelsFailed: 0"), std::string::npos) << log;
    std::string said = ReadFile(root_ / "said.txt");
    EXPECT_EQ(said.find("X server"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledGameTest, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(signal.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

INSTANTIATE_TEST_SUITE_P(Moments, SessionEndTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& shown) {
                             return std::string(shown.param ? "FirstFrameShown" : "Starting");
                         });

// A scenario played on the desktop: its clicks reach the game through the real window, its waits follow the game
// on the machine's clock, and the probe tells the memory the game has held at most.
TEST_F(GameEntryTest, AScenarioPlaysOnTheDesktop) {
    VirtualDisplay desktop(800, 600);
    if (desktop.Name().empty()) GTEST_SKIP() << "Xvfb could not start here; the game's window is not tested";
    fs::path scenario = root_ / "menu.scenario";
    std::ofstream(scenario) << "wait until panel = clsStart:rest\n"
                               "click 404 448\n"
                               "wait until screen = TMainMenu\n"
                               "lua print(\"menu\", GetGameProbe())\n";
    std::string said;
    EXPECT_EQ(RunGameSaying({"--scenario", scenario.string()}, said, DesktopEnvironment(desktop)), 0) << said;
    size_t menu = said.find("menu\t");
    ASSERT_NE(menu, std::string::npos) << said;
    size_t peak = said.find(" peakmemory=", menu);
    ASSERT_NE(peak, std::string::npos) << said;
    EXPECT_GT(std::stol(said.substr(peak + 12)), 0) << said;
}

// A game folder whose scripts do not ask before quitting.
class GameWithoutQuitVerifyTest : public DesktopGameTest {
protected:
    std::vector<std::string> Arguments() override {
        fs::path scripts = root_ / "work/assets/scripts";
        fs::create_directories(scripts);
        fs::copy_file(fs::path(ALEMBRIA_GAME).parent_path() / "assets/config.xml", root_ / "work/assets/config.xml");
        fs::copy_file(fs::path(ALEMBRIA_GAME).parent_path() / "assets/strings.xml", root_ / "work/assets/strings.xml");
        std::ofstream(scripts / "mainloop.lua") << "function setLevelOfPlant(level) end\n"
                                                   "function setLevelOfPhoenix(level) end\n"
                                                   "return function() while true do WaitForMessage() end end\n";
        return {"-wd=" + (root_ / "work").string()};
    }
};

TEST_F(GameWithoutQuitVerifyTest, TheCloseButtonEndsTheGame) {
    PressCloseButton(display_, window_);
    EXPECT_EQ(GameEnd(), 0);
}

}  // namespace
