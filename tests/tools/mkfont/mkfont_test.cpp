/*
 * Runs the mkfont tool at MKFONT_PATH as a child process and judges it only by its exit status and
 * the files it writes. The first test converts DejaVu Sans with narrowed figures and requires the
 * result to equal the shipped default.mvec byte for byte. It then uses --check to confirm that the
 * output matches the font with that option and fails without it. The second test feeds junk files
 * and malformed command lines, expecting status 1 for unusable content and 2 for usage errors.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The game's figures are narrower than DejaVu's, so that the score panel's captions and four-figure
// numbers share their lines.
const std::string kNarrowFigures = "--figure-width 0.75 ";

// Output is discarded so that only the status counts; a tool ended by a signal rather than a
// normal exit yields -1, which no expectation here accepts.
int RunMkfont(const std::string& arguments) {
    int status = std::system((std::string(MKFONT_PATH) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string, so a missing output fails the comparison instead of
    // throwing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path TempPath(const std::string& name) {
    // The process id keeps test processes running at the same time from sharing a file, e.g.
    // mkfont-4242-fresh.mvec.
    return std::filesystem::temp_directory_path() / ("mkfont-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace

TEST(Mkfont, ShippedFontIsTheConversionOfDejaVuAndMatchesFreeType) {
    auto fresh = TempPath("fresh.mvec");
    ASSERT_EQ(RunMkfont(kNarrowFigures + kDejaVu + " " + fresh.string()), 0);
    EXPECT_EQ(ReadAll(fresh), ReadAll(std::string(ALEMBRIA_SOURCE_DIR) + "/assets/fonts/default.mvec"))
        << "assets/fonts/default.mvec is stale: regenerate it with mkfont " << kNarrowFigures;
    EXPECT_EQ(RunMkfont("--check " + kNarrowFigures + kDejaVu + " " + fresh.string()), 0);
    // Without the narrowing option the same check must fail with status 1, so --check is shown to
    // notice the figure width.
    EXPECT_EQ(RunMkfont("--check " + kDejaVu + " " + fresh.string()), 1) << "the figures are drawn as wide as DejaVu's";
    std::filesystem::remove(fresh);
}

TEST(Mkfont, RefusesBadInput) {
    auto junk = TempPath("junk.ttf");
    std::ofstream(junk) << "not a font";
    auto out = TempPath("out.mvec");
    EXPECT_EQ(RunMkfont(junk.string() + " " + out.string()), 1);
    EXPECT_EQ(RunMkfont("--check " + kDejaVu + " " + junk.string()), 1);  // not an MVC4 block
    // An extra trailing argument is a usage error (2), which is kept apart from a content error
    // (1).
    EXPECT_EQ(RunMkfont("--check " + kDejaVu + " " + junk.string() + " 0"), 2);
    EXPECT_EQ(RunMkfont(""), 2);
    // Widths of 0.4 and 1.5, and a value that is not a number, are all refused as usage errors.
    for (const char* width : {"0.4", "1.5", "none"})
        EXPECT_EQ(RunMkfont(std::string("--figure-width ") + width + " " + kDejaVu + " " + out.string()), 2) << width;
    // Asking for help succeeds rather than counting as a usage error.
    EXPECT_EQ(RunMkfont("--help"), 0);
    std::filesystem::remove(junk);
}
