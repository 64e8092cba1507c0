// The game started as a player starts it, full screen, on desktops larger than its 800 x 600 picture and
// shaped otherwise, under a window manager, without one and under one that refuses full screen: the picture
// shows whole in the window and clicks given in the screen's own points land on what shows under them. Then
// Alt+Return between full screen and a window: the picture shows at its new place from the first look, and the
// window comes back where it stood. A scenario plays the steps between the clicks and tells on its output when it
// waits for one; the test gives the keys and the clicks as the X server's keyboard and pointer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/day_scenario.h"
#include "tests/support/desktop_window.h"
#include "tests/support/virtual_display.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// How long one step may take before the game counts as hung: far beyond any on a busy machine.
constexpr int kHangGuardMs = 300000;

// Start, a new player, day 1 without its tutorial and a potion chosen; the test clicks Start and the cauldron.
const std::string kScenario = std::string("wait until panel = clsStart:rest\nlua print(\"click Start\")\n") +
                              kMenuIntoDayOne +
                              "lua print(\"click the cauldron\")\nwait until cauldron0 = requesting\n";

struct Desktop {
    friend void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

    const char* name;
    int width, height;
    WindowManager manager;
    // Where the picture's left edge shows halfway down (0, 300 in the game), Start (404, 448) and the first
    // cauldron (462, 470) show on this screen.
    int edgeX, edgeY;
    int startX, startY;
    int cauldronX, cauldronY;
};

// The game with its standard output on a terminal, so each line it prints comes at once.
class GameOnDesktop {
public:
    GameOnDesktop(const VirtualDisplay& desktop, const fs::path& root, const fs::path& scenario) {
        fs::create_directories(root / "data");
        std::ofstream(root / "leaks.supp") << "leak:libdbus-1.so\n";  // SDL leaves D-Bus's own behind
        std::vector<std::string> environment = {"DISPLAY=" + desktop.Name(), "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (root / "data").string(),
                                                "LSAN_OPTIONS=suppressions=" + (root / "leaks.supp").string()};
        for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);  // the first of a name wins
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        // Without a scenario the game runs as a player starts it, until the test ends it.
        std::string path = scenario.string();
        std::vector<char*> argv = {const_cast<char*>(ALEMBRIA_GAME)};
        if (!path.empty()) argv.insert(argv.end(), {const_cast<char*>("--scenario"), path.data()});
        argv.push_back(nullptr);
        int terminal = -1;
        if (openpty(&output_, &terminal, nullptr, nullptr, nullptr) != 0) return;
        std::string errors = (root / "stderr.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (dup2(terminal, 1) < 0 || err < 0 || dup2(err, 2) < 0) _exit(126);
            chdir(fs::path(ALEMBRIA_GAME).parent_path().c_str());
            execve(ALEMBRIA_GAME, argv.data(), envp.data());
            _exit(127);
        }
        close(terminal);
        if (pid_ < 0) pid_ = 0;
    }
    ~GameOnDesktop() {
        if (pid_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }
    bool Started() const { return pid_ != 0; }

    // Waits for the game to print the line; false when it ends or hangs first.
    bool Says(const std::string& line) {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
            if (said_.find(line) != std::string::npos) return true;
            pollfd ready = {output_, POLLIN, 0};
            char bytes[512];
            ssize_t count = poll(&ready, 1, 1000) == 1 ? read(output_, bytes, sizeof bytes) : 0;
            if (count < 0) return false;  // the game's end closes the terminal
            said_.append(bytes, static_cast<size_t>(count));
        }
        return false;
    }
    // Waits up to waitMs for the game to end; its exit status, or -1 while it runs.
    int End(int waitMs = kHangGuardMs) {
        for (int waited = 0; waited < waitMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    const std::string& Said() const { return said_; }

private:
    pid_t pid_ = 0;
    int output_ = -1;
    std::string said_;
};

// The X server's pointer moved onto the screen point and the left button clicked there.
int ClickOnScreen(const VirtualDisplay& desktop, int x, int y) {
    std::string command = "DISPLAY=" + desktop.Name() + " xdotool mousemove " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1";
    return std::system(command.c_str());
}

// The colour the screen shows at the point, as ImageMagick writes it ("#RRGGBB"), or empty.
std::string ScreenColour(const VirtualDisplay& desktop, int x, int y) {
    std::string command = "DISPLAY=" + desktop.Name() + " import -window root png:- | convert png:- -crop 1x1+" +
                          std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:- 2>/dev/null";
    std::string text;
    if (FILE* shot = popen(command.c_str(), "r")) {
        char bytes[512];
        for (size_t count; (count = fread(bytes, 1, sizeof bytes, shot)) > 0;) text.append(bytes, count);
        pclose(shot);
    }
    size_t hash = text.rfind('#');  // past the header's
    return hash == std::string::npos ? "" : text.substr(hash, 7);
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
            GTEST_SKIP() << "xdotool or ImageMagick is not installed here";
        root_ = fs::temp_directory_path() / ("alembria-full-screen-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

class FullScreenTest : public DesktopTest, public testing::WithParamInterface<Desktop> {};

TEST_P(FullScreenTest, ClicksInTheScreensPointsLandWhereTheyShow) {
    const Desktop& screen = GetParam();
    VirtualDisplay desktop(screen.width, screen.height, screen.manager);
    if (desktop.Name().empty() || !desktop.ManagerRunning())
        GTEST_SKIP() << desktop.Why() << "; the game's window is not tested";
    std::ofstream(root_ / "clicks.scenario") << kScenario;
    GameOnDesktop game(desktop, root_, root_ / "clicks.scenario");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Says("click Start")) << game.Said();
    // The start panel's picture reaches its left edge: no bar there.
    std::string edge = ScreenColour(desktop, screen.edgeX, screen.edgeY);
    EXPECT_NE(edge, "") << "no shot of the screen";
    EXPECT_NE(edge, "#000000");
    ASSERT_EQ(ClickOnScreen(desktop, screen.startX, screen.startY), 0);
    ASSERT_TRUE(game.Says("click the cauldron")) << game.Said();
    // The scenario ends once the heroine is on her way; a click that did not land ends it with its wait failed.
    ASSERT_EQ(ClickOnScreen(desktop, screen.cauldronX, screen.cauldronY), 0);
    int status = game.End();
    EXPECT_EQ(status, 0) << FileText(root_ / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FullScreenTest,
    testing::Values(
        Desktop{"openbox_1920x1080", 1920, 1080, WindowManager::Openbox, 242, 540, 967, 806, 1072, 846},
        Desktop{"openbox_1280x1024", 1280, 1024, WindowManager::Openbox, 2, 512, 646, 749, 740, 784},
        Desktop{"no_window_manager_1920x1080", 1920, 1080, WindowManager::Absent, 242, 540, 967, 806, 1072, 846},
        // The window stays as made, 800 x 600 in the screen's middle.
        Desktop{"refusing_window_manager_1920x1080", 1920, 1080, WindowManager::RefusesFullScreen, 562, 540, 964,
                688, 1022, 710}),
    [](const testing::TestParamInfo<Desktop>& desktop) { return std::string(desktop.param.name); });

int MovePointer(const VirtualDisplay& desktop, int x, int y) {
    return std::system(
        ("DISPLAY=" + desktop.Name() + " xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)).c_str());
}

// The keys, typed as the player types them, to the window that has the keyboard.
int PressKeys(const VirtualDisplay& desktop, const std::string& keys) {
    return std::system(("DISPLAY=" + desktop.Name() + " xdotool key " + keys).c_str());
}

// The desktop as the test sees it through a connection of its own: the game's window, where it stands and
// what the screen shows.
class Screen {
public:
    explicit Screen(const VirtualDisplay& desktop) : display_(XOpenDisplay(desktop.Name().c_str())) {}
    ~Screen() {
        if (display_) XCloseDisplay(display_);
    }
    bool Opened() const { return display_ != nullptr; }

    // The game's window, titled "Alembria", once it shows (in a window manager's frame or not); 0 when it does not.
    Window GameWindow() {
        Window found = 0;
        Await([&] { return (found = FindWindowTitled(display_, "Alembria")) != 0; });
        return found;
    }
    // Waits until a window manager has taken the window in: it marks the window's state (metacity gives a window
    // shown full screen no frame of its own).
    bool Managed(Window window) {
        Atom state = XInternAtom(display_, "WM_STATE", False);
        return Await([&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            bool marked = XGetWindowProperty(display_, window, state, 0, 2, False, state, &type, &format, &count,
                                             &after, &data) == Success &&
                          count > 0;
            if (data) XFree(data);
            return marked;
        });
    }
    ScreenArea AreaOf(Window window) { return AreaOnScreen(display_, window); }
    // The states the window manager gives the window (_NET_WM_STATE), by name.
    std::string StatesOf(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string names;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success && type == XA_ATOM && format == 32) {
            for (unsigned long i = 0; i < count; ++i) {
                char* name = XGetAtomName(display_, reinterpret_cast<Atom*>(data)[i]);
                names += std::string(names.empty() ? "" : " ") + (name ? name : "?");
                if (name) XFree(name);
            }
        }
        if (data) XFree(data);
        return names.empty() ? "none" : names;
    }
    // Waits until the window has the size; false when it does not, or goes away (the game ended).
    bool Sized(Window window, int width, int height) {
        ScreenArea area;
        Await([&] {
            area = AreaOf(window);
            return area.width == 0 || (area.width == width && area.height == height);
        });
        return area.width == width && area.height == height;
    }
    // Waits until the window has the keyboard's focus.
    bool Focused(Window window) {
        return Await([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            return focus == window;
        });
    }
    unsigned long Colour(int x, int y) { return PixelOnScreen(display_, x, y); }
    std::vector<unsigned long> Colours(const ScreenArea& area) { return PixelsOnScreen(display_, area); }
    // Waits until the screen shows something other than black at the point of the window, taken where the window
    // stands at each look: without a window manager the window gets its new size before its new place.
    bool DrawnIn(Window window, int x, int y) {
        return Await([&] {
            ScreenArea area = AreaOf(window);
            return Colour(area.x + x, area.y + y) != 0;
        });
    }

private:
    template <typename Condition>
    bool Await(Condition condition) {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Display* display_;
};

// Start as in the clicks above; the test switches on the start panel, then clicks Start where it shows.
constexpr char kStartScenario[] = R"(wait until panel = clsStart:rest
lua print("switch")
wait until screen = TMainMenu
)";

// A desktop of 1366 x 768, a laptop's: full screen shows the picture 1024 x 768 from x = 171, black bars beside it.
constexpr int kLaptopWidth = 1366, kLaptopHeight = 768, kBarWidth = 171;
constexpr double kLaptopScale = 768.0 / 600;

// The game on a desktop, switched between full screen and a window with Alt+Return.
class GameSwitches : public DesktopTest {
protected:
    // A desktop of the size (a laptop's unless given) under the manager; false when it cannot be had here.
    bool MakeDesktop(WindowManager manager, int width = kLaptopWidth, int height = kLaptopHeight) {
        manager_ = manager;
        desktop_ = std::make_unique<VirtualDisplay>(width, height, manager);
        return !desktop_->Name().empty() && desktop_->ManagerRunning();
    }
    // The game on it (without a scenario where none is given), at the line and the game's window found (and
    // managed); false after a failure.
    bool StartGame(const std::string& scenario, const char* line) {
        fs::path path = scenario.empty() ? fs::path() : root_ / "switch.scenario";
        if (!scenario.empty()) std::ofstream(path) << scenario;
        game_ = std::make_unique<GameOnDesktop>(*desktop_, root_, path);
        screen_ = std::make_unique<Screen>(*desktop_);
        if (!game_->Started() || !screen_->Opened()) ADD_FAILURE() << "the game or the test's look at the screen did not start";
        else if (!game_->Says(line)) ADD_FAILURE() << game_->Said() << ErrorsSaid();
        else if (!(window_ = screen_->GameWindow())) ADD_FAILURE() << "no window titled Alembria";
        else if (manager_ != WindowManager::Absent && !screen_->Managed(window_)) ADD_FAILURE() << "the window is not managed";
        // The player brings the window to the front (its button on a task bar) for the keys to go to it: a window
        // manager started just before the game may not have given it the focus.
        else if (manager_ != WindowManager::Absent && !Activate()) ADD_FAILURE() << "the window cannot be activated";
        else return true;
        return false;
    }
    bool Activate() {
        std::system(("DISPLAY=" + desktop_->Name() + " xdotool windowactivate " + std::to_string(window_)).c_str());
        return screen_->Focused(window_);
    }
    // Alt+Return, then the window's shape awaited: a window of the picture's size, or the whole screen.
    bool SwitchTo(bool fullScreen) {
        if (PressKeys(*desktop_, "alt+Return") != 0) return false;
        bool sized = fullScreen ? screen_->Sized(window_, kLaptopWidth, kLaptopHeight) : screen_->Sized(window_, 800, 600);
        if (!sized)
            ADD_FAILURE() << "the window stays " << screen_->AreaOf(window_) << "\n"
                          << game_->Said() << ErrorsSaid() << SwitchesLogged();
        return sized;
    }
    std::string ErrorsSaid() { return FileText(root_ / "stderr.txt"); }
    // The switches the game took, as its log tells them.
    std::string SwitchesLogged() {
        std::ifstream log(root_ / "data" / "Corvanta" / "Alembria" / "logfile.txt");
        std::string switches;
        for (std::string line; std::getline(log, line);)
            if (line.find(": Alt+Return: ") != std::string::npos) switches += line + "\n";
        return switches;
    }
    void ExpectTheGameToEndWell() {
        int status = game_->End();
        EXPECT_EQ(status, 0) << ErrorsSaid();
    }

    WindowManager manager_ = WindowManager::Absent;
    std::unique_ptr<VirtualDisplay> desktop_;
    std::unique_ptr<GameOnDesktop> game_;
    std::unique_ptr<Screen> screen_;
    Window window_ = 0;
};

class SwitchTest : public GameSwitches, public testing::WithParamInterface<WindowManager> {};

class PlacementTest : public SwitchTest {};

// From the first look after the key, the screen shows the picture where the window's new shape places it, or black
// there until the next frame; never the last frame where the old shape had it. Whenever the window covers the screen,
// the bars beside the picture are black. Start, clicked where it then shows, takes the player on.
TEST_P(PlacementTest, AfterAltReturnThePictureShowsAtItsNewPlace) {
    if (!MakeDesktop(GetParam())) GTEST_SKIP() << desktop_->Why();
    ASSERT_TRUE(StartGame(kStartScenario, "switch"));
    // Without a window manager the keyboard goes to the window under the pointer.
    ASSERT_EQ(MovePointer(*desktop_, kLaptopWidth / 2, kLaptopHeight / 2), 0);
    ASSERT_TRUE(SwitchTo(false));
    ASSERT_TRUE(screen_->DrawnIn(window_, 2, 300)) << "the start panel's edge never shows in " << screen_->AreaOf(window_);
    ASSERT_EQ(PressKeys(*desktop_, "alt+Return"), 0);
    const ScreenArea fullScreen{0, 0, kLaptopWidth, kLaptopHeight};
    int looks = 0;
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
        ScreenArea before = screen_->AreaOf(window_);
        unsigned long leftBar = screen_->Colour(kBarWidth / 2, kLaptopHeight / 2);
        unsigned long rightBar = screen_->Colour(kLaptopWidth - kBarWidth / 2, kLaptopHeight / 2);
        unsigned long edge = screen_->Colour(kBarWidth + 2, kLaptopHeight / 2);
        // Only a look taken while the window covered the screen all along counts.
        if (before != fullScreen || screen_->AreaOf(window_) != fullScreen) continue;
        ++looks;
        EXPECT_EQ(leftBar, 0u) << "look " << looks;
        EXPECT_EQ(rightBar, 0u) << "look " << looks;
        if (leftBar != 0 || rightBar != 0 || edge != 0) break;  // the picture shows (or the fault did)
    }
    ASSERT_EQ(ClickOnScreen(*desktop_, kBarWidth + static_cast<int>(404 * kLaptopScale),
                            static_cast<int>(448 * kLaptopScale)),
              0);
    ExpectTheGameToEndWell();
}

INSTANTIATE_TEST_SUITE_P(Desktops, PlacementTest, testing::Values(WindowManager::Openbox, WindowManager::Absent),
                         [](const testing::TestParamInfo<WindowManager>& manager) {
                             return std::string(manager.param == WindowManager::Openbox ? "openbox" : "no_window_manager");
                         });

// Into a day as in the clicks above, Start clicked by the scenario; the test switches there, then clicks the cauldron
// where it shows.
const std::string kDayScenario = std::string("wait until panel = clsStart:rest\nclick 404 448\n") + kMenuIntoDayOne +
                                 "lua print(\"switch\")\nwait until cauldron0 = requesting\n";

class SwitchBackTest : public SwitchTest {};

// Back in a window after full screen, the window stands where it stood the first time, centred on the screen and
// whole on it, at every switch (window managers that give the window back its place are left to do so), and the day
// goes on: a click on the cauldron sets the heroine going.
TEST_P(SwitchBackTest, TheWindowComesBackWhereItStoodAndTheDayGoesOn) {
    if (!MakeDesktop(GetParam())) GTEST_SKIP() << desktop_->Why();
    ASSERT_TRUE(StartGame(kDayScenario, "switch"));
    ASSERT_TRUE(SwitchTo(false));
    ScreenArea first = screen_->AreaOf(window_);
    EXPECT_LE(std::abs(first.x + 400 - kLaptopWidth / 2), 40) << first;
    EXPECT_GE(first.y, 0) << first;
    EXPECT_LE(first.y + first.height, kLaptopHeight) << first;
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(SwitchTo(true));
        ASSERT_TRUE(SwitchTo(false));
        EXPECT_EQ(screen_->AreaOf(window_), first) << "round " << round;
    }
    ScreenArea window = screen_->AreaOf(window_);
    ASSERT_EQ(ClickOnScreen(*desktop_, window.x + 462, window.y + 470), 0);
    ExpectTheGameToEndWell();
}

// icewm moved the window by its frame's size at the first switch back.
INSTANTIATE_TEST_SUITE_P(Desktops, SwitchBackTest, testing::Values(WindowManager::Icewm),
                         [](const testing::TestParamInfo<WindowManager>&) { return std::string("icewm"); });

// How many switches each way a run makes; ALEMBRIA_SWITCHES asks for another number (a longer watch by hand).
int SwitchesEachWay() {
    constexpr int kSwitchesEachWay = 15;
    const char* asked = std::getenv("ALEMBRIA_SWITCHES");
    int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : kSwitchesEachWay;
}

// What one look at the screen found of the window's picture, where the window's shape held still during the look.
enum class Look { kShapeMoving, kNotYet, kPlaced, kOutOfPlace };

// Reads the screen at a few points of the window's area and tells whether it shows the picture drawn for that shape
// (black where nothing is drawn yet is in place too). A frame drawn for the other shape shows the picture where this
// shape has a bar: full screen, the window's old picture in the screen's top left corner, over the bar there; in a
// window, the full-screen picture from its top left corner, the bar of the wider or taller screen at the window's edge.
class PictureLook {
public:
    PictureLook(Screen& screen, Window window, const ScreenArea& fullScreen)
        : screen_(screen), window_(window), fullScreen_(fullScreen), barsBeside_(PictureIn(fullScreen).x > 0) {}

    Look Take(bool fullScreen) {
        ScreenArea area = screen_.AreaOf(window_);
        lastArea_ = area;
        Look look = fullScreen ? FullScreenLook(area) : WindowLook(area);
        bool held = area == (fullScreen ? fullScreen_ : ScreenArea{area.x, area.y, 800, 600});
        return held && screen_.AreaOf(window_) == area ? look : Look::kShapeMoving;
    }

    // Where the window stood at the last look.
    const ScreenArea& LastArea() const { return lastArea_; }

private:
    bool Lit(int x, int y) { return screen_.Colour(x, y) != 0; }

    // Points of the bar within the top left 800 x 600 of the screen, where the window's old picture would show.
    Look FullScreenLook(const ScreenArea& area) {
        ScreenArea picture = PictureIn(area);
        for (int along : {150, 300, 450}) {
            bool litBar = barsBeside_ ? Lit(area.x + (picture.x - area.x) / 2, area.y + along)
                                      : Lit(area.x + along + 100, area.y + (picture.y - area.y) / 2);
            if (litBar) return Look::kOutOfPlace;
        }
        return Lit(picture.x + 2, picture.y + picture.height / 2) ? Look::kPlaced : Look::kNotYet;
    }

    // The picture's edge where the full-screen picture has its bar, and a point well inside the picture, read at once
    // (one line of the screen from the edge to the point).
    Look WindowLook(const ScreenArea& area) {
        ScreenArea line = barsBeside_ ? ScreenArea{area.x + 2, area.y + 300, 399, 1} : ScreenArea{area.x + 400, area.y + 2, 1, 299};
        std::vector<unsigned long> colours = screen_.Colours(line);
        if (colours.empty()) return Look::kNotYet;
        bool edge = colours.front() != 0, inside = colours.back() != 0;
        if (!edge && inside) return Look::kOutOfPlace;
        return edge ? Look::kPlaced : Look::kNotYet;
    }

    Screen& screen_;
    Window window_;
    ScreenArea fullScreen_;
    bool barsBeside_;  // the full-screen picture has bars beside it, not above and below
    ScreenArea lastArea_;
};

struct WatchedDesktop {
    friend void PrintTo(const WatchedDesktop& desktop, std::ostream* out) { *out << desktop.name; }

    const char* name;
    int width, height;
    WindowManager manager;
};

class FramesInPlaceTest : public GameSwitches, public testing::WithParamInterface<WatchedDesktop> {
protected:
    // Alt+Return, then the screen read as fast as it answers until the picture shows placed in the new shape, and
    // for a while after; false when it never shows there.
    bool WatchSwitch(PictureLook& look, bool toFullScreen) {
        // Metacity takes the window in anew at a switch, and may leave it without the keyboard.
        if (manager_ != WindowManager::Absent && !Activate()) {
            ADD_FAILURE() << "the window never gets the keyboard's focus";
            return false;
        }
        if (PressKeys(*desktop_, "alt+Return") != 0) return false;
        int placedLooks = 0;
        bool cornered = false;
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kHangGuardMs);) {
            Look seen = look.Take(toFullScreen);
            if (seen == Look::kShapeMoving) continue;
            ++looks_;
            // Placed first at the screen's top left corner and moved to its place after: no frame out of place, but
            // a black window in the corner for a moment.
            if (!toFullScreen && look.LastArea().x == 0 && look.LastArea().y == 0 && !std::exchange(cornered, true))
                ++cornered_;
            if (seen == Look::kOutOfPlace) ++outOfPlace_;
            if (seen == Look::kPlaced && ++placedLooks == kLooksAfterPlaced) return true;
        }
        ADD_FAILURE() << "after Alt+Return the window stands at " << screen_->AreaOf(window_) << ", its states "
                      << screen_->StatesOf(window_) << "\n"
                      << ErrorsSaid() << SwitchesLogged();
        return false;
    }

    static constexpr int kLooksAfterPlaced = 20;
    int looks_ = 0;
    int outOfPlace_ = 0;
    int cornered_ = 0;  // switches to a window in which the window stood in the screen's corner
};

// Alt+Return as the player gives it, over and over, with the X server's picture read as fast as it answers after each
// switch: no frame drawn for one shape shows in the other (the window's old picture in the screen's corner, say),
// however the window manager's answer and SDL's reading of it fall.
TEST_P(FramesInPlaceTest, NoFrameShowsInTheOtherShape) {
    const WatchedDesktop& screen = GetParam();
    if (!MakeDesktop(screen.manager, screen.width, screen.height))
        GTEST_SKIP() << screen.name << ": " << desktop_->Why();
    ASSERT_TRUE(StartGame("", "first frame shown"));
    ASSERT_EQ(MovePointer(*desktop_, screen.width / 2, screen.height / 2), 0);
    const ScreenArea fullScreen{0, 0, screen.width, screen.height};
    PictureLook look(*screen_, window_, fullScreen);
    ASSERT_TRUE(screen_->DrawnIn(window_, PictureIn(fullScreen).x + 2, screen.height / 2));
    int switches = SwitchesEachWay();
    for (int round = 0; round < switches; ++round) {
        ASSERT_TRUE(WatchSwitch(look, false)) << "round " << round << ": the picture never shows in the window; "
                                              << outOfPlace_ << " of " << looks_ << " looks out of place";
        ASSERT_TRUE(WatchSwitch(look, true)) << "round " << round << ": the picture never shows full screen; "
                                             << outOfPlace_ << " of " << looks_ << " looks out of place";
    }
    std::printf("%s: %d switches each way, %d looks, %d out of place, %d switches to a window seen in the corner\n",
                screen.name, switches, looks_, outOfPlace_, cornered_);
    EXPECT_EQ(outOfPlace_, 0) << "of " << looks_ << " looks";
}

std::string DesktopName(const testing::TestParamInfo<WatchedDesktop>& desktop) {
    return desktop.param.name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, FramesInPlaceTest,
                         testing::Values(WatchedDesktop{"openbox_1920x1080", 1920, 1080, WindowManager::Openbox},
                                         WatchedDesktop{"openbox_1280x1024", 1280, 1024, WindowManager::Openbox},
                                         WatchedDesktop{"metacity_1920x1080", 1920, 1080, WindowManager::Metacity},
                                         WatchedDesktop{"metacity_1280x1024", 1280, 1024, WindowManager::Metacity}),
                         DesktopName);

}  // namespace
