// The window script end to end: dialogs built from script tables, modal loops waiting inside the
// coroutine while events arrive, the queues, and the window script functions.
#include <gtest/gtest.h>

#include "engine/script/lua.h"
#include "engine/ui/button.h"
#include "engine/ui/message.h"
#include "engine/ui/script_message.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/window_script_fixture.h"

namespace {

// A single closing button centred in its dialog, loaded through AddScript by the DoModal test.
constexpr const char* kOkDialog =
    "MakeDialog{ Button{ name='ok', close=true, x=kCenter, y=kCenter, w=100, h=40 } }";

// Counts its live instances: a message the scripts own must be deleted exactly once.
struct CountedMessage : TMessage {
    // Constructions minus destructions: ScriptOwnedMessagesAreDeletedOnce expects it to go from 1
    // back to exactly 0.
    static inline int live = 0;
    CountedMessage(int type, const char* name) : TMessage(type, name) { ++live; }
    ~CountedMessage() override { --live; }
};

// A window no parent accepts.
struct Refusing : TWindow {
    // OnAttach returning false makes the parent refuse the window; the tests expect live back at
    // 0, so the refused window was deleted.
    static inline int live = 0;
    Refusing() { ++live; }
    ~Refusing() override { --live; }
    bool OnAttach() override { return false; }
    // Factory handed to RegisterWindowType.
    static TWindow* Create() { return new Refusing(); }
};

// DoModal pushes a modal named after the script file; clicking its close button resumes the
// coroutine with the button's name, pops back to the fixture's dialog and leaves gReturnValue nil.
TEST_F(WindowScriptTest, DoModalAnswersTheClosingButtonsNameAndRemovesTheDialog) {
    AddScript("dlg.lua", kOkDialog);
    Run("return function() gResult = DoModal('dlg.lua'); gAfter = gReturnValue end");
    TWindow* dialogWindow = manager->GetTopModal();
    ASSERT_EQ(dialogWindow->GetName(), TString("dlg.lua"));
    TWindow* ok = Find("ok");
    ASSERT_NE(ok, nullptr);
    // Only the x centres are compared, since kCenter on x places the button across the dialog's
    // width.
    EXPECT_EQ(Centre(ok).x, Centre(dialogWindow).x);

    Click(ok);

    EXPECT_EQ(Global("gResult"), "ok");
    EXPECT_EQ(Global("gAfter"), "nil");
    EXPECT_EQ(manager->GetTopModal(), dialog);
    // The button belonged to the popped modal, so the fixture's base dialog must not hold it.
    EXPECT_EQ(dialog->FindChild("ok"), nullptr);
}

TEST_F(WindowScriptTest, AButtonWithoutCloseIsAPressThatWaitForMessageAnswers) {
    // Without close=true the click arrives as a message; the loop waits again whenever
    // WaitForMessage answers nil.
    Run("return function() PushModal('d'); MakeDialog{ Button{ name='go', x=10, y=10, w=80, h=30 } };"
        " local m; repeat m = WaitForMessage() until m; gSeen = m.type .. ':' .. m.name end");
    Click(Find("go"));
    EXPECT_EQ(Global("gSeen"), "3:go");
}

TEST_F(WindowScriptTest, MessagesArrivingWhileNoScriptWaitsAreQueuedInOrder) {
    ASSERT_TRUE(windowScript->QueueMessage(new TMessage(kGeneric, "first"), false));
    ASSERT_TRUE(windowScript->QueueMessage(new TMessage(kGeneric, "second"), false));
    // With no script waiting, QueueMessage appends to gMessageQueue, so index 1 holds the first
    // message queued.
    Run("gQueued = gMessageQueue[1].name .. ',' .. gMessageQueue[2].name");
    EXPECT_EQ(Global("gQueued"), "first,second");
    // The newest queued message comes first.
    Run("return function() gNext = WaitForMessage().name end");
    EXPECT_EQ(Global("gNext"), "second");
}

// While the coroutine is suspended in WaitForMessage, DoModal run from native code opens a nested
// modal, and the outer wait stays suspended until that modal closes.
TEST_F(WindowScriptTest, ANativeCallWhileTheScriptWaitsRunsNestedInsideTheCoroutine) {
    AddScript("p.lua", "MakeDialog{ Button{ name='resume', close=true, x=0, y=0, w=50, h=20 } }");
    Run("return function() gOuter = WaitForMessage(); gOuterDone = true end");
    ASSERT_TRUE(windowScript->IsWaiting());

    Run("gInner = DoModal('p.lua')");
    EXPECT_EQ(manager->GetTopModal()->GetName(), TString("p.lua"));
    // The nested call must not let the outer coroutine run on.
    EXPECT_EQ(Global("gOuterDone"), "nil");

    Click(Find("resume"));
    EXPECT_EQ(Global("gInner"), "resume");
    // Closing the inner modal answers the nested DoModal with 'resume' and also ends the outer
    // wait, which returns nil instead of the close message.
    EXPECT_EQ(Global("gOuterDone"), "true");
    EXPECT_EQ(Global("gOuter"), "nil");
}

TEST_F(WindowScriptTest, CommandsRunWithTheirMessageOrFromTheCommandQueue) {
    // The click runs the SetCommand handler, where GetButtonName answers the clicked button, and
    // the message still reaches the waiting loop.
    Run("return function() PushModal('c'); MakeDialog{ Button{ name='b', x=0, y=0, w=50, h=20 } };"
        " SetCommand('b', function() gRan = GetButtonName() end);"
        " local m; repeat m = WaitForMessage() until m; gWith = m.type end");
    Click(Find("b"));
    EXPECT_EQ(Global("gRan"), "b");
    EXPECT_EQ(Global("gWith"), "8");

    // Queued while no script waits: the next wait that reaches the coroutine's suspension runs it.
    Run("gCommandQueue = {}; gMessageQueue = {}; gRan = nil");
    Run("function Later() gRan = 'later' end");
    lua_State* L = windowScript->GetState();
    // Later is looked up in the globals table and handed from the stack to TLuaFunction;
    // QueueCommand takes it with a null message.
    lua_pushstring(L, "Later");
    lua_gettable(L, LUA_GLOBALSINDEX);
    TLuaFunction later(L);
    ASSERT_TRUE(windowScript->QueueCommand(nullptr, later));
    Run("gQueuedCommands = table.getn(gCommandQueue)");
    EXPECT_EQ(Global("gQueuedCommands"), "1");
    // WaitForMessage(0) times out at once, but the wait runs the queued command first, so one step
    // sets both gRan and gTimedOut.
    Run("return function() WaitForMessage(0); gTimedOut = true end");
    Step();
    EXPECT_EQ(Global("gRan"), "later");
    EXPECT_EQ(Global("gTimedOut"), "true");
}

TEST_F(WindowScriptTest, DisplaySplashShowsItsPictureForItsTime) {
    // The splash window takes its picture's size, so 64 wide.
    AddSolidPicture("splash.png", 64, 32, 0xFF2040C0);
    Run("return function() DisplaySplash('intro.swf', 'splash.png', 500); gDone = true end");
    TWindow* splash = Find("splashimage");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetWidth(), 64);
    // gDone is still nil after 20 steps and set by 40, which brackets the 500 passed to
    // DisplaySplash; two more steps remove the splash modal.
    Steps(20);
    EXPECT_EQ(Global("gDone"), "nil");
    Steps(20);
    EXPECT_EQ(Global("gDone"), "true");
    Steps(2);
    EXPECT_EQ(manager->GetTopModal(), dialog);
}

// With no picture to show (and no movie, which never plays) the splash takes its dialog away at once: an empty
// one left on top would take every click of the screen under it.
TEST_F(WindowScriptTest, APostedScriptMessageComesBackAsTheSameObject) {
    // The wait hands back the same message table that was posted, so equality holds;
    // CreateNamedMessage sets no text field, so m.text is nil.
    Run("return function() gSent = CreateNamedMessage(kUserMessageBase + 1, 'ping'); PostMessage(gSent);"
        " local m = WaitForMessage(); gSame = (m == gSent); gText = m.text end");
    Steps(2);
    EXPECT_EQ(Global("gSame"), "true");
    EXPECT_EQ(Global("gText"), "nil");
}

TEST_F(WindowScriptTest, ScriptOwnedMessagesAreDeletedOnce) {
    // Queueing one message raises live to 1; clearing gMessageQueue and forcing a full collection
    // with a zero threshold must bring it to exactly 0.
    ASSERT_TRUE(windowScript->QueueMessage(new CountedMessage(kGeneric, "kept"), false));
    EXPECT_EQ(CountedMessage::live, 1);
    Run("gMessageQueue = {}");
    lua_setgcthreshold(windowScript->GetState(), 0);
    EXPECT_EQ(CountedMessage::live, 0);
}

TEST_F(WindowScriptTest, UnknownOrRefusedWindowsCreateNothing) {
    // An unknown typename makes no window, and gDialogWidth stays nil.
    Run("PushModal('u'); GenericCreate{ typename='NoSuchType', name='ghost' }; gWidth = gDialogWidth");
    EXPECT_EQ(Find("ghost"), nullptr);
    EXPECT_EQ(Global("gWidth"), "nil");

    // A type whose windows the parent refuses: the window is deleted, nothing made current.
    windowScript->RegisterWindowType("Refusing", &Refusing::Create);
    // After the refused window, 'after' lands directly under the top modal, so the refused window
    // never became the current parent.
    Run("MakeDialog{ Refusing{ w=10, h=10 }, Text{ name='after', w=10, h=10 } }");
    EXPECT_EQ(Refusing::live, 0);
    ASSERT_NE(Find("after"), nullptr);
    EXPECT_EQ(Find("after")->GetParent(), manager->GetTopModal());
}

// Inside a window, a window that is not made changes nothing but the log: the enclosing window keeps its name and
// place, its next child lands in it, and the dialog stays where it was.
TEST_F(WindowScriptTest, AWindowNotMadeInsideAWindowChangesNothing) {
    // Three ways a window goes unmade inside 'box': an unknown type carrying a child and fit, a
    // window refused in OnAttach, and a factory that returns null.
    windowScript->RegisterWindowType("Refusing", &Refusing::Create);
    windowScript->RegisterWindowType("Nothing", [] { return static_cast<TWindow*>(nullptr); });
    const char* notMade[] = {
        "function() DoWindow{ typename = 'NoSuchType', name = 'ghost', x = 300, y = 200, w = 5, h = 5, fit = true,"
        " Text{ name = 'inner', w = 1, h = 1 } } end",
        "Refusing{ name = 'ghost', x = 300, y = 200, w = 5, h = 5 }",
        "Nothing{ name = 'ghost', x = 300, y = 200, w = 5, h = 5 }",
    };
    for (const char* item : notMade) {
        Run(std::string("PushModal('d'); MakeDialog{ Window{ name = 'box', x = 10, y = 20, w = 100, h = 50, ") + item +
            ", Text{ name = 'next', w = 10, h = 10 } } }");
        TWindow* top = manager->GetTopModal();
        TWindow* box = Find("box");
        ASSERT_NE(box, nullptr) << item;
        // 10,20 plus w=100 and h=50 gives 110,70; the ghost's x=300, y=200 and fit leave the box
        // as declared.
        EXPECT_EQ(box->GetRect(), TRect(10, 20, 110, 70)) << item;
        // The top modal stays at the origin.
        EXPECT_EQ(top->GetRect().left, 0) << item;
        EXPECT_EQ(top->GetRect().top, 0) << item;
        ASSERT_NE(Find("next"), nullptr) << item;
        // The child after the unmade window still lands in box, so box is still the current
        // window.
        EXPECT_EQ(Find("next")->GetParent(), box) << item;
        EXPECT_EQ(Find("ghost"), nullptr) << item;
        EXPECT_EQ(Find("inner"), nullptr) << item;
        EXPECT_EQ(Refusing::live, 0);
        manager->PopModal();
        Step();
    }
    // One line per case: all three cases, the refused and null ones included, log the same
    // message.
    EXPECT_EQ(CountLogged("GenericCreate: no window of type"), 3);
}

// A call native code makes while the script flushes its messages runs, and its caller hears success; the messages
// that arrive meanwhile are dropped.
TEST_F(WindowScriptTest, ACallMadeDuringAFlushRuns) {
    // The script flushes and then waits; a message queued now is dropped, and the qualified call
    // to TScript::DoLuaString skips virtual dispatch and answers 0 for success.
    Run("return function() FlushMessages(); gFlushed = true; WaitForMessage() end");
    ASSERT_TRUE(windowScript->IsWaiting());
    ASSERT_TRUE(windowScript->QueueMessage(new TMessage(kGeneric, "dropped"), false));
    EXPECT_EQ(windowScript->TScript::DoLuaString("gRan = 'yes'"), 0);
    EXPECT_EQ(Global("gRan"), "yes");
    Steps(3);
    EXPECT_EQ(Global("gFlushed"), "true");
    Run("gQueued = table.getn(gMessageQueue)");
    // After the steps the queue is empty, so the message queued during the flush was discarded
    // rather than kept.
    EXPECT_EQ(Global("gQueued"), "0");
}

// A wait that cannot suspend (inside pcall) fails without touching the script's timer or wait state: the script
// runs on, and a later Yield returns on the next pass.
TEST_F(WindowScriptTest, AWaitThatCannotSuspendLeavesTheScriptRunning) {
    // Inside pcall the wait cannot suspend, so pcall answers false with a 'cannot wait' error,
    // IsWaiting stays false, and the Yield afterwards resumes within two steps.
    Run("return function() gOk, gError = pcall(WaitForMessage); Yield(); gYielded = true end");
    EXPECT_EQ(Global("gOk"), "false");
    EXPECT_NE(Global("gError").find("cannot wait"), std::string::npos) << Global("gError");
    EXPECT_FALSE(windowScript->IsWaiting());
    Steps(2);
    EXPECT_EQ(Global("gYielded"), "true");
}

// A dialog's answer belongs to it. A question read as a file (no DoModal waits for it) answers with its close
// button; a prompt whose Cancel answers nothing, run by DoModal after the question or around it, still answers nil.
TEST_F(WindowScriptTest, NoAnswerOutlivesItsDialog) {
    AddScript("question.lua",
              "PushModal('question'); MakeDialog{ Button{ name='no', close=true, x=0, y=0, w=40, h=20 } }");
    AddScript("prompt.lua", "MakeDialog{ Button{ name='ok', close=true, x=100, y=0, w=40, h=20 },"
                            " Button{ name='cancel', x=200, y=0, w=40, h=20, command=function() CloseWindow() end } }");
    AddScript("menu.lua", "MakeDialog{ Button{ name='back', close=true, x=300, y=0, w=40, h=20 },"
                          " Button{ name='quit', x=400, y=0, w=40, h=20,"
                          " command=function() ReadFile('question.lua') end },"
                          " Button{ name='play', x=500, y=0, w=40, h=20,"
                          " command=function() gAnswer = tostring(DoModal('prompt.lua')) end } }");
    // Runs the prompt through DoModal and stores its answer as text, so a nil answer reads 'nil'.
    const char* prompt = "gAnswer = tostring(DoModal('prompt.lua'))";
    const char* question = "run:ReadFile('question.lua')";  // as the window's close button asks, while a dialog waits
    struct Case {
        const char* name;
        const char* script;              // the script's coroutine
        std::vector<std::string> steps;  // windows to click, or "run:" and script text run from native code
        const char* answer;
    } cases[] = {
        {"question before the prompt", "DoModal('menu.lua')", {"quit", "no", "play", "cancel", "back"}, "nil"},
        {"question over the prompt", prompt, {question, "no", "cancel"}, "nil"},
        {"the prompt's own answer after the question", prompt, {question, "no", "ok"}, "ok"},
    };
    for (const Case& c : cases) {
        // Starting from 'unset' tells a nil answer apart from a DoModal that never returned.
        Run("gAnswer = 'unset'");
        Run(std::string("return function() ") + c.script + " end");
        for (const std::string& step : c.steps) {
            // rfind with position 0 matches the "run:" prefix only at the start; the remaining
            // text after 4 characters is run from native code, followed by two steps.
            if (step.rfind("run:", 0) == 0) {
                Run(step.substr(4));
                Steps(2);
                continue;
            }
            TWindow* target = Find(step.c_str());
            ASSERT_NE(target, nullptr) << c.name << ": " << step;
            Click(target);
        }
        EXPECT_EQ(Global("gAnswer"), c.answer) << c.name;
        // No answer may be left in gReturnValue, and only the base dialog stays open.
        EXPECT_EQ(Global("gReturnValue"), "nil") << c.name;
        EXPECT_EQ(manager->GetTopModal(), dialog) << c.name;
    }
}

TEST_F(WindowScriptTest, LabelFunctionsAnswerTheirTexts) {
    // The button's label comes from its Text child named 'label'.
    Run("PushModal('l'); MakeDialog{ Text{ name='t', label='Hello', w=100, h=20 },"
        " Window{ name='w', w=10, h=10 },"
        " Button{ name='ok', w=40, h=20, Text{ name='label', label='42', w=40, h=20 } } }");
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"GetLabel('t')", "Hello"},
        {"GetLabel('w')", "w_is_not_a_TText_window_or_TButton"},
        {"GetLabel('ok')", "42"},
        {"GetLabel('none')", "none_is_not_found"},
        {"TagHotKey('ctrl-s', 'Save')", "<u>S</u>ave"},
        {"TagHotKey('', 'Save')", "Save"},
        {"TagHotKey('q', 'Save')", "Save"},
        {"_GetString('#literal')", "literal"},
        {"GetString('#x')", "x"},
        {"string.format('%s|%s', StripKeyFromLabel('&Open'))", "Open|@O"},
        {"string.format('%s|%s', StripKeyFromLabel('Op&en'))", "Open|@e"},
        {"string.format('%s|%s', StripKeyFromLabel('Open'))", "Open|"},
        {"string.format('%s|%s', StripKeyFromLabel('Open&'))", "Open|"},
        {"GetWindowDepth()", "3"},
    };
    for (const Case& c : cases) {
        Run(std::string("gOut = ") + c.expression);
        EXPECT_EQ(Global("gOut"), c.expected) << c.expression;
    }
    Run("SetLabel('t', 'Bye')");
    Run("gOut = GetLabel('t')");
    EXPECT_EQ(Global("gOut"), "Bye");
    Run("SetLabel('ok', '43')");
    Run("gOut = GetLabel('ok')");
    EXPECT_EQ(Global("gOut"), "43");
}

TEST_F(WindowScriptTest, PushModalAnswersTheIdTextAndPopWindowKeepsTheLast) {
    Run("gId = PushModal('m')");
    // PushModal answers the id text of the new top modal.
    EXPECT_EQ(Global("gId"), FormatWindowId(manager->GetTopModal()).CStr());
    windowScript->PopWindow();
    windowScript->PopWindow();
    // Two PopWindow calls leave the current window at the top modal, so the last entry is kept.
    EXPECT_EQ(windowScript->GetCurrentWindow(), manager->GetTopModal());
    Run("DoPopModal(gId)");
    EXPECT_EQ(manager->GetTopModal(), dialog);
}

TEST_F(WindowScriptTest, WindowFunctionsActOnNamedWindows) {
    Run("PushModal('f'); MakeDialog{ Button{ name='tog', type=kToggle, x=0, y=0, w=20, h=20 },"
        " Window{ name='box', x=5, y=5, w=30, h=10 } }");
    Run("SetButtonToggleState('tog', true); gOn = GetButtonToggleState('tog')");
    EXPECT_EQ(Global("gOn"), "true");
    // EnableWindow answers whether the name was found; disabling box also clears its visible flag.
    Run("gFound = EnableWindow('box', false); gMissing = EnableWindow('nothing', true)");
    EXPECT_EQ(Global("gFound"), "true");
    EXPECT_EQ(Global("gMissing"), "false");
    EXPECT_FALSE(Find("box")->HasFlags(kWindowVisible));
    Run("SetPosition('box', kCenter, 40)");
    TWindow* box = Find("box");
    // kCenter on a 30-wide box gives left 385, so it is centred in a width of 800; y=40 with h=10
    // gives 40 to 50.
    EXPECT_EQ(box->GetRect(), TRect(385, 40, 415, 50));
    Run("StringToClipboard('copied')");
    EXPECT_EQ(windowHost.clipboard, TString("copied"));
    Run("DestroyWindow('box')");
    EXPECT_EQ(Find("box"), nullptr);
    Run("gTopOnly = SetTopModalOnly(true)");
    EXPECT_EQ(Global("gTopOnly"), "true");
    Run("gMovie = StartMovie('intro.swf', true, true); gPlaying = IsMoviePlaying(); StopMovie()");
    // No movie starts in this host, so both answers are false.
    EXPECT_EQ(Global("gMovie"), "false");
    EXPECT_EQ(Global("gPlaying"), "false");
}

// The layer's functions that screens lean on, each run as the coroutine; gOut holds the answer.
TEST_F(WindowScriptTest, TheBuiltInLayerFunctions) {
    // Each body runs as the coroutine for two steps, then gets an optional click and further
    // steps; modals left open are popped afterwards.
    AddScript("swap.lua", "MakeDialog{ Window{ name='swapped', w=40, h=30 } }");
    AddScript("dd.lua", "MakeDialog{ Button{ name='yes', close=true, x=0, y=0, w=40, h=20 } };"
                        " gArg = gDialogTable[2]");
    struct Case {
        const char* name;
        const char* body;
        const char* click;  // a window to click after the start, or null
        const char* expected;
    } cases[] = {
        {"colours", "local c = Color(255, 0, 0); local f = FColor(0.5, 1, 0);"
                    " gOut = c[1]..','..c[2]..','..c[4]..' '..f[1]..','..f[4]",
         nullptr, "1,0,1 0.5,1"},
        {"style chain",
         "SetDefaultStyle({ parent = { font = 'base' } }); AppendStyle({ size = 3 })();"
         " gOut = GetTag({}, 'font') .. GetTag({}, 'size') .. tostring(GetTag({}, 'none'))",
         nullptr, "base3nil"},
        {"style restored after a dialog",
         "PushModal('s'); SetDefaultStyle({ mark = 'outer' });"
         " MakeDialog{ SetStyle({ mark = 'inner' }), Window{ name='x', w=1, h=1 } }; gOut = GetTag({}, 'mark')",
         nullptr, "outer"},
        {"distribute",
         "PushModal('s'); MakeDialog{ Window{ name='wide', w=400, h=300, function()"
         " local x = DistributeX(3); local y = DistributeY(2); gOut = x[1]..','..x[3]..' '..y[2] end } }",
         nullptr, "100,300 200"},
        {"swap to modal",
         "PushModal('s'); MakeDialog{ Window{ name='old', w=10, h=10 } }; SwapToModal('swap.lua');"
         " gOut = GetLabel('old') .. ' ' .. GetWindowDepth()",
         nullptr, "old_is_not_found 3"},
        {"display dialog", "gOut = DisplayDialog({ 'dd.lua', 'extra' }) .. ' ' .. gArg", "yes", "yes extra"},
        {"display dialog without script", "gOut = tostring(DisplayDialog({}))", nullptr, "nil"},
        {"close during a nested wait",
         "local id = PushModal('outer'); gClosedWindows[id] = true; PostMessage(CreateNamedMessage(kGeneric, 'wake'));"
         " WaitForCloseMessage(id); gOut = 'returned'",
         nullptr, "returned"},
        {"pause keeps messages",
         "PostMessage(CreateNamedMessage(kGeneric, 'kept')); Pause(100); gOut = gMessageQueue[1].name",
         nullptr, "kept"},
        {"a key ends a pause when asked",
         "local t = GetTimer(); PostMessage(CreateNamedMessage(kPressAnyKey, 'raw:a')); Pause(100000, true);"
         " gOut = tostring(GetTimer() - t < 1000)",
         nullptr, "true"},
    };
    for (const Case& c : cases) {
        Run("gOut = nil; gMessageQueue = {}");
        Run(std::string("return function() ") + c.body + " end");
        Steps(2);
        if (c.click) {
            TWindow* target = Find(c.click);
            ASSERT_NE(target, nullptr) << c.name;
            Click(target);
        }
        Steps(10, 20);
        EXPECT_EQ(Global("gOut"), c.expected) << c.name;
        while (manager->GetTopModal() != dialog) manager->PopModal();
        Step();
    }
}

}  // namespace

namespace {

// A cross-promotion page with every entry's text and button, the site button at (100, 500).
constexpr const char* kXSellPage = R"(
    PushModal('page')
    local items = { name = 'xs', w = 800, h = 600 }
    for i = 1, 8 do
      table.insert(items, Text{ name = 'descrip' .. i, x = 0, y = i * 30, w = 300, h = 20 })
      table.insert(items, Button{ name = 'xsellbutton' .. i, x = 400, y = i * 30, w = 40, h = 20 })
    end
    table.insert(items, Window{ name = 'gamesite', x = 100, y = 500, w = 60, h = 20 })
    MakeDialog{ XSellWindow(items) }
)";

std::string GameInfos(int count) {
    std::string entries;
    for (int i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        entries += "<gameinfo description=\"Game " + n + "\" linktext=\"Get " + n + "\" link=\"http://game" + n + "\"/>";
    }
    return entries;
}

TEST_F(WindowScriptTest, SetupXSellFillsTheEntriesAndHidesTheRest) {
    AddFile("xsell/xsell.xml", "<xsell>" + GameInfos(1) +
                                   R"(<gameinfo description="Plain" link="http://plain"/></xsell>)");
    Run(kXSellPage);
    Run("SetupXSell()");
    Run("gOut = GetLabel('descrip1') .. '|' .. GetLabel('descrip2')");
    // An entry with link text gets an underlined anchor whose id is its button's name; 'Plain' has
    // none and shows only its description.
    EXPECT_EQ(Global("gOut"),
              "Game 1 <u><font color=\"003cff\"><a id='xsellbutton1'>Get 1</a></font></u>|Plain");
    for (int m = 3; m <= 8; ++m) {
        EXPECT_FALSE(Find(("descrip" + std::to_string(m)).c_str())->HasFlags(kWindowVisible)) << m;
        EXPECT_FALSE(Find(("xsellbutton" + std::to_string(m)).c_str())->HasFlags(kWindowVisible)) << m;
    }
    // The second entry's button stays visible and entries 3 to 8 are hidden; gamesite is hidden
    // because there is no sitelink.
    EXPECT_TRUE(Find("xsellbutton2")->HasFlags(kWindowVisible));
    EXPECT_FALSE(Find("gamesite")->HasFlags(kWindowVisible));
    // Both rects are centred on their declared x,y: gamesite at 100,500 sized 60x20 spans 70–130
    // and 490–510.
    EXPECT_EQ(Find("gamesite")->GetRect(), TRect(70, 490, 130, 510));
    EXPECT_EQ(Find("xsellbutton1")->GetRect(), TRect(380, 20, 420, 40));

    // Only index 2 opens: 9 and -1 lie outside the entries, and 0, the site link, is absent.
    Run("LaunchGameLink(2); LaunchGameLink(9); LaunchGameLink(-1); LaunchGameLink(0)");
    EXPECT_EQ(windowHost.links, std::vector<std::string>{"http://plain"});
}

TEST_F(WindowScriptTest, OnlyWebLinksOfTheCrossPromotionAreOpened) {
    AddFile("xsell/xsell.xml", R"xml(<xsell>
        <gameinfo description="a" link="file:///etc/passwd"/>
        <gameinfo description="b" link="HTTPS://games.example/b"/>
        <gameinfo description="c" link="--help"/>
        <gameinfo description="d" link=" http://space.example"/>
        <gameinfo description="e" link="javascript:alert(1)"/>
        <gameinfo description="f" link="http://games.example/f"/>
        <sitelink link="smb://share/x"/></xsell>)xml");
    Run(kXSellPage);
    // Indices 0 to 6 cover the site link and all six entries, and only the http and https links,
    // in any case, are opened.
    Run("SetupXSell() for n = 0, 6 do LaunchGameLink(n) end");
    EXPECT_EQ(windowHost.links, (std::vector<std::string>{"HTTPS://games.example/b", "http://games.example/f"}));
}

TEST_F(WindowScriptTest, AnEighthCrossPromotionEntryKeepsTheSiteLink) {
    // Nine entries are offered for eight slots; the eighth entry and the site link still open, and
    // gamesite is shown.
    AddFile("xsell/xsell.xml", "<xsell>" + GameInfos(9) + R"(<sitelink link="http://site"/></xsell>)");
    Run(kXSellPage);
    Run("SetupXSell(); LaunchGameLink(8); LaunchGameLink(0)");
    EXPECT_EQ(windowHost.links, (std::vector<std::string>{"http://game8", "http://site"}));
    EXPECT_TRUE(Find("gamesite")->HasFlags(kWindowVisible));
}

}  // namespace
