// Window scripts that fail: the error reaches the script with its message and line, and a dialog
// whose file does not run leaves no window behind.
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

TEST_F(WindowScriptTest, ADialogFileThatDoesNotRunTakesItsWindowWithIt) {
    AddScript("broken.lua", "MakeDialog{ Window{ name='half', w=10, h=10, Text{ name='inner', w=5, h=5 } } }\n"
                            "error('broken on purpose')");
    AddScript("unparsable.lua", "MakeDialog{ Button{ name='half' ");
    AddScript("failing_inside.lua", "MakeDialog{ Window{ name='half', w=10, h=10, function() error('inner') end } }");
    struct Case {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"DoModal('broken.lua')", "broken.lua:2: broken on purpose"},
        {"DoModal('unparsable.lua')", "unparsable.lua"},
        {"DoModal('no_such.lua')", "no_such.lua"},
        {"DoModal('failing_inside.lua')", "failing_inside.lua:1: inner"},
        {"DisplayDialog{ 'broken.lua' }", "broken on purpose"},
        {"DoMainWindow('no_such.lua')", "no_such.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(std::string("return function() gOk, gError = pcall(function() ") + c.call + " end) end");
        EXPECT_EQ(Global("gOk"), "false");
        EXPECT_NE(Global("gError").find(c.error), std::string::npos) << Global("gError");
        EXPECT_EQ(manager->GetTopModal(), dialog);
        EXPECT_EQ(Find("half"), nullptr);
        // The window stack went back with the modal one: a window made now lands in the dialog.
        Run("MakeDialog{ Text{ name='after', w=5, h=5 } }");
        ASSERT_NE(Find("after"), nullptr);
        EXPECT_EQ(Find("after")->GetParent(), dialog);
        Run("DestroyWindow('after')");
        Step();
    }
}

// DestroyWindow without a name destroys nothing: the first window without one is a widget's own part.
TEST_F(WindowScriptTest, DestroyWindowWithoutANameLeavesTheWidgetsPartsWhole) {
    AddSolidPicture("pic.png", 8, 8, 0xFF102030);
    Run("PushModal('parts') MakeDialog{ Slider{ name = 'slider', w = 20, h = 100, sliderimage = 'pic.png' } }");
    for (const char* call : {"DestroyWindow()", "DestroyWindow('')", "DestroyWindow({})"}) {
        SCOPED_TRACE(call);
        Run(call);
        Steps(2);
        ASSERT_NE(Find("slider"), nullptr);
        EXPECT_EQ(Find("slider")->GetChildren().size(), 1u);
    }
    manager->PopModal();
    Step();
}

}  // namespace
