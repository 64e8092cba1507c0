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
    Run("return function()\n  FillRect({0, 0, 10, 10}, nil)\nend");
    std::string error = windowScript->CoroutineError().CStr();
    EXPECT_NE(error.find(":2: bad argument #2 to `FillRect' (table expected, got nil)"), std::string::npos)
        << error;
}

// A table argument that is no table: nil and a number are bad arguments; other values have their items read as
// the scripts index them (a string's are nil), and a style that is no table is read from the globals.
TEST_F(WindowScriptTest, ATableArgumentThatIsNoTable) {
    struct Case {
        const char* call;
        const char* error;  // empty: none
    } cases[] = {
        {"FillRect({0, 0, 10, 10}, 5)", "bad argument #2 to `FillRect' (table expected, got number)"},
        {"FillRect({0, 0, 10, 10}, 'red')", ""},
        {"FillRect('rect', {1, 0, 0, 1})", ""},
        {"PostCreate(nil)", ""},
        {"PostCreate(7)", ""},
    };
    for (const Case& c : cases) {
        Run(std::string("gOk, gError = pcall(function() ") + c.call + " end)");
        EXPECT_EQ(Global("gOk"), *c.error ? "false" : "true") << c.call;
        if (*c.error) EXPECT_NE(Global("gError").find(c.error), std::string::npos) << Global("gError");
    }

    Run("PushModal('p'); GenericCreate{ typename = 'Window', name = 'box', w = 10, h = 10 };"
        " MakeDialog{ Text{ x = 30, y = 30, w = 20, h = 20 } }; fit = true; PostCreate(nil); fit = nil; PopWindow()");
    ASSERT_NE(Find("box"), nullptr);
    EXPECT_EQ(Find("box")->GetWidth(), 50);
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

// The close of a dialog whose file failed reaches the next dialog's wait: the answer that dialog gives as it is
// read, before its first wait, is still its own.
TEST_F(WindowScriptTest, TheCloseOfAFailedDialogTakesNoLaterAnswer) {
    AddScript("broken.lua", "error('broken on purpose')");
    AddScript("answers.lua", "CloseWindow('yes')");
    Run("return function() gCaught = pcall(DoModal, 'broken.lua'); gAnswer = tostring(DoModal('answers.lua')) end");
    Steps(3);
    EXPECT_EQ(Global("gCaught"), "false");
    EXPECT_EQ(Global("gAnswer"), "yes");
    EXPECT_EQ(Global("gReturnValue"), "nil");
    EXPECT_EQ(manager->GetTopModal(), dialog);
}

// An error caught inside a window's items leaves the layer as it was before that window, at any depth: what is
// made next lands in the dialog, with the default style of before.
TEST_F(WindowScriptTest, AnErrorCaughtInsideAWindowLeavesTheLayerAsItWas) {
    const char* failing[] = {
        "Window{ name = 'half', w = 10, h = 10, SetStyle({ font = 'inside' }), function() error('inner') end }",
        "Window{ name = 'half', w = 10, h = 10, SetStyle({ font = 'inside' }),"
        " Window{ name = 'deeper', w = 5, h = 5, function() error('inner') end } }",
    };
    for (const char* window : failing) {
        Run(std::string("PushModal('d'); SetDefaultStyle({ font = 'before' });"
                        " gOk, gError = pcall(MakeDialog, { ") + window + " });"
            " MakeDialog{ Text{ name = 'after', w = 5, h = 5 } }; gStyle = gCurrentDefaultStyle.font");
        EXPECT_EQ(Global("gOk"), "false") << window;
        EXPECT_NE(Global("gError").find(":1: inner"), std::string::npos) << Global("gError");
        ASSERT_NE(Find("after"), nullptr) << window;
        EXPECT_EQ(Find("after")->GetParent(), manager->GetTopModal()) << window;
        EXPECT_EQ(Global("gStyle"), "before") << window;
        manager->PopModal();
        Step();
    }
}

}  // namespace
