// Cases for the check of the skipped-case report of the shared test main (tests/CMakeLists.txt): the filter
// chooses which of them run.
#include <gtest/gtest.h>

TEST(SkipReport, Passes) { SUCCEED(); }

TEST(SkipReport, Skips) { GTEST_SKIP() << "nothing to test here"; }

TEST(SkipReport, Fails) { ADD_FAILURE() << "failed on purpose"; }
