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

// A table argument that is no table: nil is a bad argument; other values have their items read as the scripts
// index them (a number's, a string's are nil), and a style that is no table is read from the globals.
TEST_F(WindowScriptTest, ATableArgumentThatIsNoTable) {
    struct Case {
        const char* call;
        const char* error;  // empty: none
    } cases[] = {
        {"FillRect({0, 0, 10, 10}, nil)", "bad argument #2 to `FillRect' (table expected, got nil)"},
        {"FillRect({0, 0, 10, 10}, 5)", ""},
        {"FillRect(5, {1, 0, 0, 1})", ""},
        {"FillRect({0, 0, 10, 10}, true)", ""},
        {"FillRect({0, 0, 10, 10}, print)", ""},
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
    AddScript("styled.lua", "MakeDialog{ SetStyle({ font = 'inside' }), function() error('styled') end }");
    struct Case {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"DoModal('broken.lua')", "broken.lua:2: broken on purpose"},
        {"DoModal('unparsable.lua')", "unparsable.lua"},
        {"DoModal('no_such.lua')", "no_such.lua"},
        {"DoModal('failing_inside.lua')", "failing_inside.lua:1: inner"},
        {"DoModal('styled.lua')", "styled.lua:1: styled"},
        {"DisplayDialog{ 'broken.lua' }", "broken on purpose"},
        {"DoMainWindow('no_such.lua')", "no_such.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(std::string("return function() SetDefaultStyle({ font = 'before' }); gOk, gError = pcall(function() ") +
            c.call + " end); gStyle = gCurrentDefaultStyle.font end");
        EXPECT_EQ(Global("gOk"), "false");
        EXPECT_NE(Global("gError").find(c.error), std::string::npos) << Global("gError");
        EXPECT_EQ(manager->GetTopModal(), dialog);
        EXPECT_EQ(Find("half"), nullptr);
        EXPECT_EQ(Global("gStyle"), "before") << "the failed file's style is not left for what follows";
        // The window stack went back with the modal one: a window made now lands in the dialog.
        Run("MakeDialog{ Text{ name='after', w=5, h=5 } }");
        ASSERT_NE(Find("after"), nullptr);
        EXPECT_EQ(Find("after")->GetParent(), dialog);
        Run("DestroyWindow('after')");
        Step();
    }
}

// A wrong argument to a function of the layer (a dialog file that cannot be read too, or a wait where the script
// cannot be suspended) is named at the line that called it (line 2 of the chunk or of the dialog file), never inside
// the layer, and the run stops before anything is made.
TEST_F(WindowScriptTest, AWrongArgumentToTheLayerNamesTheWritersLine) {
    AddScript("bad_item.lua", "MakeDialog{ Text{ name='t', w=5, h=5 },\n  Window{ name='half', w=5, h=5, 'oops' } }");
    AddScript("waits.lua", "MakeDialog{}\nPause(10)");
    struct Case {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"Pause('soon')", ":2: bad argument #1 to `Pause' (number expected, got string)"},
        {"Color({})", ":2: bad argument #1 to `Color' (number expected, got table)"},
        {"Color(1, 2, 3, {})", ":2: bad argument #4 to `Color' (number expected, got table)"},
        {"DoModal(nil)", ":2: bad argument #1 to `DoModal' (file name expected, got nil)"},
        {"DisplayDialog{ {} }", ":2: bad argument #1 to `DisplayDialog' (file name expected, got table)"},
        {"MakeDialog(5)", ":2: bad argument #1 to `MakeDialog' (table expected, got number)"},
        {"MakeDialog{ 5 }", ":2: bad argument #1 to `MakeDialog' (item 1 is a number, not a window or style)"},
        {"MakeDialog{ Window{ name='half', w=5, h=5, {} } }",
         ":2: bad argument #1 to `Window' (item 1 is a table, not a window or style)"},
        {"MakeDialog{ SetStyle('big') }", ":2: bad argument #1 to `SetStyle' (table expected, got string)"},
        {"DistributeX(nil)", ":2: bad argument #1 to `DistributeX' (number expected, got nil)"},
        // Raised inside the layer on behalf of the call (no dialog made yet gives no dialog height): named at the
        // call too.
        {"gDialogWidth = 400; DistributeX(1e12)", ":2: not enough memory"},
        {"DistributeY(2)", ":2: attempt to perform arithmetic on global `gDialogHeight' (a nil value)"},
        {"DoModal('bad_item.lua')", "bad_item.lua:2: bad argument #1 to `Window' (item 1 is a string, not"},
        {"DoModal('no_such.lua')", ":2: cannot read assets/no_such.lua"},
        {"DisplayDialog{ 'no_such.lua' }", ":2: cannot read assets/no_such.lua"},
        {"SwapToModal('no_such.lua')", ":2: cannot read assets/no_such.lua"},
        {"DoModal('waits.lua')", "waits.lua:2: the script cannot wait inside a C call"},
        {"MakeDialog{ function() Pause(10) end }", ":2: the script cannot wait inside a C call"},
        {"local ok, e = pcall(WaitForMessage, 10); error(e, 0)", ":2: the script cannot wait inside a C call"},
        {"WaitForMessage('soon')", ":2: bad argument #1 to `WaitForMessage' (number expected, got string)"},
        {"WaitForMessage({})", ":2: bad argument #1 to `WaitForMessage' (number expected, got table)"},
        {"local ok, e = coroutine.resume(coroutine.create(function() Pause(10) end)); error(e, 0)",
         ":2: the script cannot wait inside a coroutine of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(std::string("return function()\n  ") + c.call + "\nend");
        std::string error = windowScript->CoroutineError().CStr();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find("gScreenInit"), std::string::npos) << error;
        EXPECT_EQ(manager->GetTopModal(), dialog);
        EXPECT_EQ(Find("half"), nullptr);
    }

    // What the layer took before still works: numbers written as text, an item that is a callable table.
    Run("local c = Color('255', '0', '0'); gColour = c[1] .. ',' .. c[4]");
    EXPECT_EQ(Global("gColour"), "1,1");
    Run("gCalled = false; local item = setmetatable({}, { __call = function() gCalled = true end })\n"
        "MakeDialog{ item }");
    EXPECT_EQ(Global("gCalled"), "true");
    Run("return function() Pause('20'); gPaused = true end");
    Steps(3);
    EXPECT_EQ(Global("gPaused"), "true");
    Run("return function() WaitForMessage('20'); gWaited = true end");
    Steps(3);
    EXPECT_EQ(Global("gWaited"), "true");
}

// A file run by dofile or loaded by loadfile from the asset folder is named by its path from the folder holding
// that folder, however it was asked for, as the layer's dialog files are: the name its errors give leads to it.
TEST_F(WindowScriptTest, AFileOfTheAssetFolderIsNamedByItsPath) {
    AddScript("helper.lua", "function Helper()\n  local missing\n  return missing.field\nend");
    AddScript("sub/broken.lua", "x = \n");
    struct Case {
        const char* call;
        const char* error;
    } cases[] = {
        {"dofile('helper.lua'); Helper()", "assets/helper.lua:3: attempt to index local `missing'"},
        {"dofile('assets/helper.lua'); Helper()", "assets/helper.lua:3: attempt to index local `missing'"},
        {"loadfile('helper.lua')(); Helper()", "assets/helper.lua:3: attempt to index local `missing'"},
        {"dofile('sub/broken.lua')", "assets/sub/broken.lua:2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(std::string("gOk, gError = pcall(function() ") + c.call + " end)");
        EXPECT_EQ(Global("gOk"), "false");
        EXPECT_EQ(Global("gError").find(c.error), 0u) << Global("gError");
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
        ("Window{ name = 'half', w = 10, h = 10, SetStyle({ font = 'inside' }),"
         " Window{ name = 'deeper', w = 5, h = 5, function() error('inner') end } }"),
        "SetStyle({ font = 'inside' }), function() error('inner') end",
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

// The same one window down, in a function among an outer window's items: the items after the catch are made in
// the outer window, in its style, and what follows the outer window in the dialog.
TEST_F(WindowScriptTest, AnErrorCaughtAmongAWindowsItemsLeavesTheItemsAfterItAsTheyWere) {
    Run("PushModal('d'); SetDefaultStyle({ font = 'before' }); MakeDialog{ SetStyle({ font = 'outer' }),\n"
        "  Window{ name = 'outer', w = 50, h = 50,\n"
        "    function() gOk, gError = pcall(MakeDialog, { SetStyle({ font = 'inside' }),\n"
        "      Window{ name = 'half', w = 5, h = 5, function() error('inner') end } }) end,\n"
        "    function() gInside = gCurrentDefaultStyle.font end,\n"
        "    Text{ name = 'inner', w = 5, h = 5 } },\n"
        "  Text{ name = 'beside', w = 5, h = 5 } }\n"
        "gOpen = gOpenWindows");
    EXPECT_EQ(Global("gOk"), "false");
    EXPECT_NE(Global("gError").find(":4: inner"), std::string::npos) << Global("gError");
    EXPECT_EQ(Global("gInside"), "outer");
    ASSERT_NE(Find("inner"), nullptr);
    EXPECT_EQ(Find("inner")->GetParent(), Find("outer"));
    ASSERT_NE(Find("beside"), nullptr);
    EXPECT_EQ(Find("beside")->GetParent(), manager->GetTopModal());
    EXPECT_EQ(Global("gOpen"), "0");

    // A later catch at the top leaves the layer as it was too.
    Run("pcall(MakeDialog, { Window{ name = 'top', w = 5, h = 5, function() error('top') end } });"
        " MakeDialog{ Text{ name = 'last', w = 5, h = 5 } }; gOpen = gOpenWindows; gStyle = gCurrentDefaultStyle.font");
    ASSERT_NE(Find("last"), nullptr);
    EXPECT_EQ(Find("last")->GetParent(), manager->GetTopModal());
    EXPECT_EQ(Global("gOpen"), "0");
    EXPECT_EQ(Global("gStyle"), "before");
    manager->PopModal();
    Step();
}

// A dialog the script cannot wait for (opened under pcall, in a metamethod, in a coroutine of the script's own, or
// in a button's command run while the script yields) goes before the wait's error, which names the writer's line:
// none is left on top taking the clicks, and a click on the screen's button reaches the script.
TEST_F(WindowScriptTest, ADialogTheScriptCannotWaitForGoesBeforeTheError) {
    AddScript("cover.lua", "MakeDialog{ Button{ name='cover', close=true, x=0, y=0, w=800, h=600 } }");
    Run("PushModal('screen'); MakeDialog{ Button{ name='go', x=10, y=10, w=80, h=30 },"
        " Button{ name='opener', x=100, y=10, w=80, h=30 } }");
    TWindow* screen = manager->GetTopModal();
    TWindow* go = screen->FindChild("go");
    TWindow* opener = screen->FindChild("opener");
    ASSERT_NE(go, nullptr);
    const char* opens[] = {"DoModal('cover.lua')", "DisplayDialog{ 'cover.lua' }", "DoMainWindow('cover.lua')"};
    // The opening stands on line 3; its error lands in gError, or ends the script's function.
    const char* contexts[] = {
        "local ok; ok, gError = pcall(function()\n  OPEN end)",
        "local x = setmetatable({}, { __index = function()\n  OPEN end }).x",
        "local ok; ok, gError = coroutine.resume(coroutine.create(function()\n  OPEN end))",
    };
    auto screenTakesTheClick = [&](const std::string& trace) {
        EXPECT_EQ(manager->GetTopModal(), screen) << trace;
        Run("gPressed = nil");
        Run("return function() local m\n"
            "  repeat m = WaitForMessage() until m and m.type == kButtonPress and m.name == 'go'\n"
            "  gPressed = m.name end");
        Click(go);
        EXPECT_EQ(Global("gPressed"), "go") << trace;
    };
    for (const char* open : opens) {
        for (std::string context : contexts) {
            context.replace(context.find("OPEN"), 4, open);
            for (int call = 0; call < 3; ++call) {
                Run("gError = nil");
                Run("return function()\n  " + context + "\nend");
                std::string error = Global("gError");
                if (error == "nil") error = windowScript->CoroutineError().CStr();
                EXPECT_NE(error.find(":3: the script cannot wait inside"), std::string::npos) << context << ": "
                                                                                             << error;
            }
            screenTakesTheClick(context);
        }
        Run(std::string("SetCommand('opener', function()\n  ") + open + " end)");
        Run("return function() while not gDone do Yield() end end");
        int logged = CountLogged(":2: the script cannot wait inside");
        for (int call = 0; call < 3; ++call) Click(opener);
        EXPECT_EQ(CountLogged(":2: the script cannot wait inside"), logged + 3) << open;
        Run("gDone = true");
        Step();
        screenTakesTheClick(std::string("a command during Yield: ") + open);
        Run("gDone = nil");
    }
}

// A coroutine of the script's own cannot wait: no message would ever wake it. The wait fails in it, and the
// script itself still waits as before.
TEST_F(WindowScriptTest, AWaitInACoroutineOfTheScriptsOwnFailsAndTheScriptWaitsOn) {
    Run("return function() gResumed = coroutine.resume(coroutine.create(function() WaitForMessage() end));"
        " Pause(20); gPaused = true end");
    EXPECT_EQ(Global("gResumed"), "false");
    EXPECT_TRUE(windowScript->IsWaiting());
    Steps(3);
    EXPECT_EQ(Global("gPaused"), "true");
}

// Yield is a wait like the others: under pcall or in a coroutine of the script's own it fails at the writer's line.
TEST_F(WindowScriptTest, AYieldWhereTheScriptCannotWaitFailsAtTheWritersLine) {
    Run("return function()\n  local ok; ok, gError = pcall(Yield)\n"
        "  ok, gCoError = coroutine.resume(coroutine.create(function()\n  Yield() end))\nend");
    EXPECT_NE(Global("gError").find(":2: the script cannot wait inside a C call"), std::string::npos)
        << Global("gError");
    EXPECT_NE(Global("gCoError").find(":4: the script cannot wait inside a coroutine of its own"), std::string::npos)
        << Global("gCoError");
}

// What a coroutine of the script's own hands the layer (a window's table, a button's command, a message) is the
// layer's from then on: the window reads its own table, and the command and the message outlive the coroutine,
// which is collected before they are used.
TEST_F(WindowScriptTest, WhatACoroutineOfTheScriptsOwnHandsTheLayerOutlivesIt) {
    Run("PushModal('screen'); MakeDialog{ Button{ name='set', x=10, y=10, w=80, h=30 } }");
    Run("return function()\n"
        "  local function InCoroutine(f) assert(coroutine.resume(coroutine.create(f))) end\n"
        "  InCoroutine(function()\n"
        "    MakeDialog{ Button{ name='made', x=100, y=10, w=80, h=30, command=function() gMade = true end },\n"
        "                Text{ name='said', label='made in a coroutine', x=200, y=10, w=200, h=20 } }\n"
        "    SetCommand('set', function() gSet = true end)\n"
        "    PostMessage(CreateNamedMessage(kUserMessageBase, 'posted'))\n"
        "  end)\n"
        "  collectgarbage()\n"
        "  gLabel = GetLabel('said')\n"
        "  while true do local m = WaitForMessage(); if m then gLast = m.name end end\n"
        "end");
    Steps(2);
    EXPECT_EQ(Global("gLabel"), "made in a coroutine");
    EXPECT_EQ(Global("gLast"), "posted");
    for (const char* button : {"made", "set"}) {
        TWindow* target = Find(button);
        ASSERT_NE(target, nullptr) << button;
        Click(target);
        EXPECT_EQ(Global("gLast"), button);
    }
    EXPECT_EQ(Global("gMade"), "true");
    EXPECT_EQ(Global("gSet"), "true");
}

// A name that is not in the top dialog changes nothing; the log names it at the writer's line, also where the
// layer's own function makes the call (SetBitmap).
TEST_F(WindowScriptTest, ANameThatIsNotThereIsLoggedAtTheWritersLine) {
    Run("return function()\n  SetLabel('nosuch', 'x')\n  SetBitmap('nosuch', 'pic.png')\n"
        "  gLabel = GetLabel('nosuch')\nend");
    EXPECT_EQ(Global("gLabel"), "nosuch_is_not_found");
    for (const char* line : {":2: no window named \"nosuch\" in the top dialog",
                             ":3: no window named \"nosuch\" in the top dialog",
                             ":4: no window named \"nosuch\" in the top dialog"}) {
        EXPECT_EQ(CountLogged(line), 1) << line;
    }
    EXPECT_EQ(CountLogged("gScreenInit"), 0);
}

// A dialog opened in the command of a button that closes its own dialog goes with that dialog: the log says so at
// the writer's line. One opened by a button that leaves its dialog open is not logged.
TEST_F(WindowScriptTest, ADialogOpenedOverAClosingOneIsLogged) {
    AddScript("asks.lua", "MakeDialog{ Button{ name='more', x=0, y=0, w=40, h=20, command=function()\n"
                          "  DoModal('inner.lua') end },\n"
                          "  Button{ name='ok', close=true, x=50, y=0, w=40, h=20, command=function()\n"
                          "  DoModal('inner.lua') end } }");
    AddScript("inner.lua", "MakeDialog{ Button{ name='in', close=true, x=100, y=0, w=40, h=20 } }");
    Run("return function() DoModal('asks.lua') end");
    Step();
    Click(Find("more"));
    Click(Find("in"));
    Click(Find("ok"));
    EXPECT_EQ(CountLogged("asks.lua:4: the dialog inner.lua opens over asks.lua, which is closing"), 1);
    EXPECT_EQ(CountLogged("which is closing"), 1);
    EXPECT_EQ(manager->GetTopModal(), dialog);
}

}  // namespace
