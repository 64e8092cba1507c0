// Window scripts that fail: the error reaches the script with its message and line.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/window_script_fixture.h"

namespace {

TEST_F(WindowScriptTest, AWindowFunctionGivenNoTableSaysWhichArgumentAndWhere) {
    Run("gOk, gError = pcall(FillRect, nil, nil)");
    EXPECT_EQ(Global("gOk"), "false");
    EXPECT_NE(Global("gError").find("bad argument #1 to"), std::string::npos) << Global("gError");

    // Unprotected inside the window script's coroutine: the line of the call is named.
    Run("return function()\n  FillRect({0, 0, 10, 10}, 'red')\nend");
    std::string error = windowScript->CoroutineError().CStr();
    EXPECT_NE(error.find(":2: bad argument #2 to `FillRect' (table expected, got string)"), std::string::npos)
        << error;
}

}  // namespace
