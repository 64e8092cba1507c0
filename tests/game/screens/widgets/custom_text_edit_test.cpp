/*
 * Tests TCustomTextEdit, a text field built from a style table, by replaying what a player does to
 * it. The parameterised fixture focuses the field and runs each case's steps through Do. After
 * every step it checks the field's text and whether the window named by enablewindow, a bare
 * window called 'ok', is visible. The cases cover a label that clearinitial removes on the first
 * key, click or backspace, a length limit, and an enablewindow that names nothing. A second
 * fixture checks the field's class chain and how it refuses characters.
 */
#include <string>
#include <vector>

#include "engine/graphics/textblock.h"
#include "game/screens/widgets/custom_text_edit.h"
#include "tests/engine/ui/widget_fixture.h"

namespace {

// The character code of backspace, sent as a Unicode character event like any typed key.
constexpr int kBackspace = 8;

// One thing the player does to the field and what the field and its confirm button show after it.
struct Step {
    const char* action;  // "click", "type <characters>", "backspace", "hide button"
    const char* text;
    bool buttonShown;
};

struct EditCase {
    const char* name;
    const char* fields;  // of the field's style
    bool buttonShownAtStart;
    std::vector<Step> steps;
};

// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class CustomTextEditTest : public WidgetTest, public testing::WithParamInterface<EditCase> {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The confirm button is a plain window named 'ok', which the styles find through
        // enablewindow = 'ok'.
        button = new TWindow();
        button->SetName("ok");
        dialog->AddChild(button, true);
    }

    TCustomTextEdit* MakeField(const std::string& fields) {
        auto* field = Create<TCustomTextEdit>(dialog, "{ name = 'who', x = 100, y = 100, w = 300, h = 30, " + fields + " }");
        // Focus is what makes the typed character events reach this field.
        manager->SetFocus(field);
        return field;
    }

    void Do(const std::string& action) {
        if (action == "click") {
            // A click is a press and a release at the field's centre.
            TPoint centre = Centre(field);
            MouseDown(centre.x, centre.y);
            MouseUp(centre.x, centre.y);
        } else if (action == "backspace") {
            Dispatch(kEventUnicodeChar, 0, 0, kBackspace);
        } else if (action == "hide button") {
            // Clearing every flag hides the button outside the field, so a later step can see
            // whether typing shows it again.
            button->SetFlags(0);
        } else {
            // Skips the five characters of 'type ' and sends each remaining character as its own
            // event.
            for (char c : action.substr(5)) Dispatch(kEventUnicodeChar, 0, 0, c);
        }
        Deliver();
    }

    TWindow* button = nullptr;
    TCustomTextEdit* field = nullptr;
};

TEST_P(CustomTextEditTest, InitialTextGoesAndTheButtonFollowsTheLength) {
    const EditCase& c = GetParam();
    // Each case decides whether the button starts shown.
    button->SetFlags(c.buttonShownAtStart ? uint32_t{kWindowVisible} : 0u);
    field = MakeField(c.fields);
    for (const Step& step : c.steps) {
        Do(step.action);
        EXPECT_EQ(std::string(field->GetText().CStr()), step.text) << "after " << step.action;
        EXPECT_EQ(button->HasFlags(kWindowVisible), step.buttonShown) << "after " << step.action;
    }
}

// In full_field_leaves_the_button_alone, with length 3 and no utf8, 'ab' already fills the field.
// The 'c' is refused, and the button hidden by hand stays hidden. Without clearinitial, a click
// keeps 'Tessa', and the button shows only once a key is added.
INSTANTIATE_TEST_SUITE_P(
    Steps, CustomTextEditTest,
    testing::Values(
        EditCase{"first_key_replaces_the_initial_text",
                 "label = 'Your name', clearinitial = true, enablewindow = 'ok'",
                 false,
                 {{"type x", "x", true}, {"type y", "xy", true}}},
        EditCase{"click_clears_without_hiding",
                 "label = 'Your name', clearinitial = true, enablewindow = 'ok'",
                 true,
                 {{"click", "", true}, {"click", "", true}, {"type a", "a", true}}},
        EditCase{"backspace_hides_at_the_last_character",
                 "clearinitial = true, enablewindow = 'ok'",
                 false,
                 {{"type ab", "ab", true}, {"backspace", "a", true}, {"backspace", "", false},
                  {"backspace", "", false}}},
        EditCase{"first_backspace_removes_the_initial_text",
                 "label = 'Tessa', clearinitial = true, enablewindow = 'ok'",
                 true,
                 {{"backspace", "", false}}},
        EditCase{"initial_text_longer_than_the_field",
                 "label = 'Type your name', clearinitial = true, enablewindow = 'ok', length = 5, utf8 = true",
                 false,
                 {{"type abcdef", "abcde", true}}},
        EditCase{"full_field_leaves_the_button_alone",
                 "enablewindow = 'ok', length = 3",
                 false,
                 {{"type ab", "ab", true}, {"hide button", "ab", false}, {"type c", "ab", false}}},
        EditCase{"kept_initial_text_without_clearinitial",
                 "label = 'Tessa', enablewindow = 'ok'",
                 false,
                 {{"click", "Tessa", false}, {"type x", "Tessax", true}}},
        EditCase{"unknown_enable_window_changes_nothing",
                 "clearinitial = true, enablewindow = 'nothing'",
                 false,
                 {{"type a", "a", false}, {"backspace", "", false}}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

class CustomTextEditKindTest : public WidgetTest {};

TEST_F(CustomTextEditKindTest, IsTheFrameworksTextEditToo) {
    auto* field = Create<TCustomTextEdit>(dialog, "{ name = 'who', w = 300, h = 30 }");
    EXPECT_STREQ(field->GetClassName(), "TCustomTextEdit");
    // The field counts as each class up its chain, down to TWindow.
    for (TClassId id : {TCustomTextEdit::ClassId(), TTextEdit::ClassId(), TText::ClassId(), TWindow::ClassId()})
        EXPECT_TRUE(field->IsKindOf(id));
    // With no label, the new field starts cleared.
    EXPECT_TRUE(field->IsCleared());
}

// A name beyond ASCII, its length counted in characters: a letter without a glyph and a character past
// the length are each refused once (the field shakes), and the text keeps to one line, smaller as it
// grows.
TEST_F(CustomTextEditKindTest, RefusesOnceAndKeepsToOneLine) {
    auto* field = Create<TCustomTextEdit>(
        dialog, "{ name = 'who', w = 272, h = 28, length = 20, utf8 = true, font = { '__DEFAULT', 22, { 0, 0, 0, 1 } } }");
    manager->SetFocus(field);
    auto type = [&](uint32_t codePoint, int times) {
        // Each code point travels in the character event as an int32_t.
        for (int i = 0; i < times; ++i) Dispatch(kEventUnicodeChar, 0, 0, static_cast<int32_t>(codePoint));
        Deliver();
    };
    type(0x3A9, 1);  // Greek capital omega: no glyph
    EXPECT_EQ(field->GetRefusedCount(), 1);
    type('W', 10);
    type(0xC4, 10);  // A with diaeresis
    // Twenty characters fill length 20 even though each Ä takes two bytes in UTF-8, because the
    // length is counted in characters.
    EXPECT_EQ(std::string(field->GetText().CStr()), "WWWWWWWWWWÄÄÄÄÄÄÄÄÄÄ");
    EXPECT_EQ(field->GetRefusedCount(), 1);
    type('X', 1);
    EXPECT_EQ(std::string(field->GetText().CStr()), "WWWWWWWWWWÄÄÄÄÄÄÄÄÄÄ");
    // The twenty-first character is refused and counted, and the text is left unchanged.
    EXPECT_EQ(field->GetRefusedCount(), 2);
    EXPECT_EQ(field->GetTextBlock()->GetLineCount(), 1);
    // The text fits on one line because its size has dropped below the style's 22.
    EXPECT_LT(field->GetTextBlock()->size, 22);
}

}  // namespace
