// The game started as a player starts it, full screen, on desktops larger than its 800 x 600 picture and
// shaped otherwise, under a window manager, without one and under one that refuses full screen: the picture
// shows whole in the window and clicks given in the screen's own points land on what shows under them. A scenario plays the steps between the clicks and tells on its output when it waits
// for one; the test gives the click as the X server's pointer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/virtual_display.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// How long one step may take before the game counts as hung: far beyond any on a busy machine.
constexpr int kHangGuardMs = 300000;

// Start, a new player, day 1 without its tutorial and a potion chosen; the test clicks Start and the cauldron.
constexpr char kScenario[] = R"(wait until panel = clsStart:rest
lua print("click Start")
wait until screen = TMainMenu
wait until transition = open
click 176 198
wait until panel = clsEnterName:rest
type Tessa
click 320 375
wait until screen = guiLevelSelect
wait until transition = open
lua SetCurrentUserInt("tutorialGameSeen", 1)
click 350 176
wait until scene = clsShopGame
wait until state = 2
click 779 25
wait until order = none
lua print("click the cauldron")
wait until cauldron0 = requesting
)";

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
        std::string path = scenario.string();
        char* argv[] = {const_cast<char*>(ALEMBRIA_GAME), const_cast<char*>("--scenario"), path.data(), nullptr};
        int terminal = -1;
        if (openpty(&output_, &terminal, nullptr, nullptr, nullptr) != 0) return;
        std::string errors = (root / "stderr.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (dup2(terminal, 1) < 0 || err < 0 || dup2(err, 2) < 0) _exit(126);
            chdir(fs::path(ALEMBRIA_GAME).parent_path().c_str());
            execve(ALEMBRIA_GAME, argv, envp.data());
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

class FullScreenTest : public testing::TestWithParam<Desktop> {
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

TEST_P(FullScreenTest, ClicksInTheScreensPointsLandWhereTheyShow) {
    const Desktop& screen = GetParam();
    VirtualDisplay desktop(screen.width, screen.height, screen.manager);
    if (desktop.Name().empty()) GTEST_SKIP() << "Xvfb could not start here; the game's window is not tested";
    if (!desktop.ManagerRunning()) GTEST_SKIP() << "the window manager could not start here (openbox not installed)";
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
    std::ifstream errors(root_ / "stderr.txt");
    EXPECT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(errors), {});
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

}  // namespace
