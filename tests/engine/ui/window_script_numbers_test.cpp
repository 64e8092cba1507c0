// Numbers a script hands the window system past the range of int: held to it, whatever they reach.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/window_script_fixture.h"

namespace {

// Each script runs over a freshly pushed modal named 'numbers', so the check below can see whether
// an out-of-range value disturbed the modal stack.
TEST_F(WindowScriptTest, NumbersPastTheIntRangeAreHeldToIt) {
    // The picture gives the slider and bitmap entries an image to load, so they get as far as
    // reading their numeric fields.
    AddSolidPicture("pic.png", 8, 8, 0xFF102030);
    const char* hostile[] = {
        "MakeDialog{ Window{ name='probe', x=0, y=0, w=1e12, h=-1e12 } }",
        "MakeDialog{ Window{ name='probe', x=-1e12, y=1e12, w=10, h=10 } }",
        "MakeDialog{ TextEdit{ name='probe', w=100, h=20, length=1e12 } }",
        "MakeDialog{ Slider{ name='probe', w=100, h=20, yoffset=1e12, sliderimage='pic.png' } }",
        "MakeDialog{ Slider{ name='probe', w=20, h=100, yoffset=-1e12, sliderimage='pic.png' } }",
        "MakeDialog{ Button{ name='probe', w=100, h=20, type=1e12 } }",
        "MakeDialog{ Text{ name='probe', w=100, h=20, label='x', padding=1e12 } }",
        "MakeDialog{ Text{ name='probe', w=100, h=20, label='x', font={ '__DEFAULT', -1e12 } } }",
        "MakeDialog{ Bitmap{ name='probe', image='pic.png', scale=1e9 } }",
        "MakeDialog{ Window{ name='probe', w=10, h=10 } }; SetPosition('probe', 1e12, -1e12)",
        "FillRect({ -1e12, -1e12, 1e12, 1e12 }, { 1, 1, 1, 1 })",
        "PostMessage(CreateNamedMessage(1e12, 'probe'))",
    };
    for (const char* script : hostile) {
        SCOPED_TRACE(script);
        Run(std::string("PushModal('numbers'); ") + script);
        Steps(2);
        // Two steps later the pushed modal must still be on top, so no value past the int range
        // closed or replaced it.
        EXPECT_EQ(manager->GetTopModal()->GetName(), TString("numbers"));
        // Popping and stepping lets every script start from the same modal stack.
        manager->PopModal();
        Step();
    }
}

// A wait of 1e12 must keep the coroutine suspended through three steps; a timeout that wrapped
// would count as already over and set gWoke.
TEST_F(WindowScriptTest, AWaitPastTheClocksSpanDoesNotWrapAroundIntoOneAlreadyOver) {
    Run("return function() WaitForMessage(1e12); gWoke = true end");
    Steps(3);
    EXPECT_EQ(Global("gWoke"), "nil");
}

}  // namespace
