/*
 * Checks that platform::SpawnProgram passes each argument to the new program exactly as given,
 * with no shell in between, and that it reports failure for a program that cannot be run. The
 * first test writes a small shell script that records its arguments into a file. It then waits for
 * that file to appear and compares its contents with the arguments it sent.
 */
#include "platform/process/process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A program that writes its arguments, one a line, to the file named first.
fs::path WriteRecorder(const fs::path& folder) {
    fs::path script = folder / "recorder";
    // Writing to a temporary name and renaming it at the end makes the output file appear only
    // once it is complete, so WaitForFile never reads half a file.
    std::ofstream(script) << "#!/bin/sh\nout=$1; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                             "mv \"$out.tmp\" \"$out\"\n";
    // Owner read, write and execute bits make the script runnable by path.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

std::string WaitForFile(const fs::path& path) {
    // Polls 3000 times at 10 ms, about 30 s in all. If the file never appears, it reads nothing
    // and returns an empty string.
    for (int i = 0; i < 3000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Process, ArgumentsArriveUnchangedWithoutAShell) {
    // Naming the folder with the process id keeps concurrent test runs apart.
    fs::path folder = fs::temp_directory_path() / ("alembria-spawn-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path recorder = WriteRecorder(folder);
    fs::path out = folder / "args.txt";
    const std::string link = "https://example.org/a?b=1&c=$(touch pwned);d `x` | y";
    ASSERT_TRUE(platform::SpawnProgram(recorder.string(), {out.string(), link, "two words", ""}));
    // Each argument ends in a newline, so the empty fourth argument shows up as a final blank
    // line.
    EXPECT_EQ(WaitForFile(out), link + "\ntwo words\n\n");
    // If a shell had expanded $(touch pwned), the file would exist in the current directory.
    EXPECT_FALSE(fs::exists("pwned"));
    fs::remove_all(folder);
}

TEST(Process, MissingProgramFails) {
    EXPECT_FALSE(platform::SpawnProgram("/nonexistent/program", {"x"}));
    EXPECT_FALSE(platform::SpawnProgram("", {}));
}

}  // namespace
