// The main of every test program: tests run headless unless the environment chooses a driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A program is one CTest test, so a case that skipped would pass unseen. When every case that ran passed,
// the skipped ones are named, each with its reason, under a line CTest takes as the mark of a skipped test
// (SKIP_REGULAR_EXPRESSION in cmake/Alembria.cmake). A program with a failure prints no mark: it fails.
class SkippedCaseReport : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        if (!unit.Passed() || unit.skipped_test_count() == 0) return;
        std::printf("[ SKIPPED CASES ] %d of %d\n", unit.skipped_test_count(), unit.test_to_run_count());
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const testing::TestSuite& suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) PrintIfSkipped(*suite.GetTestInfo(t));
        }
        std::fflush(stdout);
    }

    static void PrintIfSkipped(const testing::TestInfo& info) {
        const testing::TestResult& result = *info.result();
        if (!result.Skipped()) return;
        const char* reason = result.total_part_count() > 0 ? result.GetTestPartResult(0).message() : "";
        std::printf("Skipped: %s.%s: %s\n", info.test_suite_name(), info.name(), reason);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SkippedCaseReport);
    return RUN_ALL_TESTS();
}
