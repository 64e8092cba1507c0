/*
 * Drives a text edit through focus, key and Unicode-character events and checks its stored text,
 * caret, displayed text and the change messages the dialog logs. The fixture installs a one-glyph
 * fall-back font in memory so that one code point has a glyph and another has none. `MakeEdit`
 * names every edit `who`, so its change messages can be counted. `Text` reads the stored text,
 * while `Shown` reads the displayed text with its mark-up. `NoticingEdit` records refusals and
 * decides on Enter, so a subclass's hook can be observed.
 */
#include "engine/core/files/file.h"
#include "engine/graphics/font.h"
#include "engine/ui/text_edit.h"
#include "tests/engine/ui/widget_fixture.h"

namespace {

constexpr uint32_t kGrinning = 0x1F600;  // only the fall-back font has it
constexpr uint32_t kNoGlyph = 0x1F601;   // no font has it
constexpr int kKeyV = 86, kKeyInsert = 0x84, kKeyLeft = 0x82, kKeyRight = 0x83, kKeyDelete = 0xFF;

// An "MVC4" block with one empty glyph.
std::vector<uint8_t> OneGlyphFont(uint32_t codePoint) {
    std::vector<uint8_t> block = {'M', 'V', 'C', '4', 1, 0, 0, 0, 0, 0, 0, 0};
    // Writes the value little-endian, low byte first.
    auto put16 = [&](int v) { block.insert(block.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    // Writes the low 16 bits, then the high 16 bits.
    auto put32 = [&](uint32_t v) { put16(int(v & 0xFFFF)), put16(int(v >> 16)); };
    put32(codePoint);
    for (int v : {0, 1000, -1000, 0, 1280}) put16(v);
    // Evaluated before the field is written, so the value is the offset just past this 4-byte
    // field, where the four zero bytes below begin.
    put32(static_cast<uint32_t>(block.size() + 4));
    block.insert(block.end(), 4, 0);
    return block;
}

// Notes the refusal notices and may take Enter.
class NoticingEdit : public TTextEdit {
public:
    // Appends each refused character as a byte to `refusals`, lets `takeEnter` alone decide Enter,
    // and passes every other action to the base class.
    bool CanInsert(int action, uint8_t character) override {
        if (action == kEditRefused) refusals += static_cast<char>(character);
        if (action == kEditEnter) return takeEnter;
        return TTextEdit::CanInsert(action, character);
    }

    std::string refusals;
    bool takeEnter = false;
};

class TextEditTest : public WidgetTest {
protected:
    // The fall-back font is served from memory, and the cache is cleared so the font is read
    // afresh rather than taken from an earlier test.
    void SetUp() override {
        WidgetTest::SetUp();
        fallbackFont = OneGlyphFont(kGrinning);
        RegisterMemoryFile("fonts/default.mvec", fallbackFont.data(), fallbackFont.size());
        TFontCache::Clear();
    }
    // Unregistering the file and clearing the cache again keeps later tests from seeing this font.
    void TearDown() override {
        RegisterMemoryFile("fonts/default.mvec", nullptr, 0);
        TFontCache::Clear();
        WidgetTest::TearDown();
    }

    template <class T = TTextEdit>
    T* MakeEdit(const std::string& fields) {
        // The name `who` is what makes each change message of this edit log as `7:who`.
        T* edit = Create<T>(dialog, "{ name = 'who', w = 300, h = 30, " + fields + " }");
        manager->SetFocus(edit);
        return edit;
    }
    void Type(std::initializer_list<uint32_t> codePoints) {
        // All code points are dispatched first and delivered together.
        for (uint32_t codePoint : codePoints) Dispatch(kEventUnicodeChar, 0, 0, static_cast<int32_t>(codePoint));
        Deliver();
    }
    void Type(const std::string& ascii) {
        // Delivers after each character, unlike the list overload.
        for (char c : ascii) Type({static_cast<uint32_t>(c)});
    }
    static std::string Text(TTextEdit* edit) { return edit->GetText().CStr(); }
    // The qualified call bypasses the edit's own `GetText` and reads the text as displayed, with
    // its caret mark-up.
    static std::string Shown(TTextEdit* edit) { return edit->TText::GetText().CStr(); }
    size_t Changes() const { return std::count(heard.begin(), heard.end(), "7:who"); }

    std::vector<uint8_t> fallbackFont;
};

TEST_F(TextEditTest, TypesAndEditsCharactersOfEveryLength) {
    TTextEdit* edit = MakeEdit("utf8 = true, length = 10");
    Type({'a', 0xE9, 0x20AC, kGrinning});
    // The caret counts bytes: 1 + 2 + 3 + 4 = 10, one character of each UTF-8 length.
    EXPECT_EQ(Text(edit), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(edit->GetCaret(), 10u);
    EXPECT_EQ(Changes(), 4u);

    Type({kNoGlyph});
    EXPECT_EQ(edit->GetCaret(), 10u) << "refused: no font has it";

    // Left steps over a whole character: 10 back over the 4-byte one to 6, then back over the
    // 3-byte one to 3.
    KeyDown(kKeyLeft);
    EXPECT_EQ(edit->GetCaret(), 6u);
    KeyDown(kKeyLeft);
    EXPECT_EQ(edit->GetCaret(), 3u);
    Type({8});  // Backspace takes both bytes of the e acute
    EXPECT_EQ(Text(edit), "a\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(edit->GetCaret(), 1u);
    KeyDown(kKeyDelete);
    EXPECT_EQ(Text(edit), "a\xF0\x9F\x98\x80");
    // From 1, the first Right crosses the 4 bytes to 5; the second, already at the end, stays
    // there.
    KeyDown(kKeyRight);
    KeyDown(kKeyRight);
    EXPECT_EQ(edit->GetCaret(), 5u);
    // Four typed characters and one Backspace make five; the character refused for want of a glyph
    // posted nothing either.
    EXPECT_EQ(Changes(), 5u) << "Delete posts nothing";
}

TEST_F(TextEditTest, TypingStopsAtTheLimit) {
    struct Case {
        const char* fields;
        std::initializer_list<uint32_t> typed;
        const char* text;
    } cases[] = {
        // Bytes: the length less one.
        {"length = 5", {'a', 'b', 'c', 'd', 'e', 'f'}, "abcd"},
        // Characters: the length itself.
        {"length = 3, utf8 = true", {0xE9, 0xE9, 0xE9, 0xE9}, "\xC3\xA9\xC3\xA9\xC3\xA9"},
        // Bytes of 0x80 and above only in UTF-8 or password mode.
        {"length = 5", {'a', 0xE9}, "a"},
    };
    // Each case builds a fresh edit, which takes the focus from the previous one.
    for (const Case& c : cases) {
        TTextEdit* edit = MakeEdit(c.fields);
        Type(c.typed);
        EXPECT_EQ(Text(edit), c.text) << c.fields;
    }
}

TEST_F(TextEditTest, IgnoredCharactersAreNotInsertedButStillReported) {
    TTextEdit* edit = MakeEdit("ignore = ' -'");
    Type("a b-c");
    EXPECT_EQ(Text(edit), "abc");
    // All five characters are reported, though only three are inserted.
    EXPECT_EQ(Changes(), 5u);
}

TEST_F(TextEditTest, PasteReplacesTheTextWithTheCleanedClipboard) {
    struct Case {
        const char* fields;
        const char* clipboard;
        int key, modifiers;
        const char* text;
    } cases[] = {
        {"length = 10", "abcdefghijklmn", kKeyV, kKeyControl, "abcdefghij"},  // fills the whole length
        {"ignore = ' -'", "a b-c\td", kKeyInsert, 0, "abcd"},
        {"utf8 = true", "a\xC3(b\xE2\x82", kKeyInsert, kKeyShift, "a(b"},  // damaged sequences dropped
        {"utf8 = true, length = 2", "\xF0\x9F\x98\x80xyz", kKeyInsert, 0, "\xF0\x9F\x98\x80x"},
        {"", "caf\xC3\xA9", kKeyV, kKeyControl, "old"},  // no multi-byte text without UTF-8
        {"", "", kKeyInsert, 0, "old"},
        {"", "abc", kKeyV, 0, "old"},  // V alone
    };
    for (const Case& c : cases) {
        TTextEdit* edit = MakeEdit(std::string("label = 'old', ") + c.fields);
        windowHost.clipboard = c.clipboard;
        // Clearing the log isolates this case, so a count of zero means the paste itself posted no
        // change message.
        heard.clear();
        KeyDown(c.key, c.modifiers);
        Deliver();
        EXPECT_EQ(Text(edit), c.text) << c.clipboard;
        // After a paste, the caret always stands at the end of the new text.
        EXPECT_EQ(edit->GetCaret(), edit->GetText().Length());
        EXPECT_EQ(Changes(), 0u);
    }
}

TEST_F(TextEditTest, CaretStepsStayInsideRawBytes) {
    // Password mode takes single bytes that are no whole UTF-8 character.
    TTextEdit* edit = MakeEdit("password = true");
    // In password mode a lone lead byte is taken as one byte.
    Char(0xF0);
    EXPECT_EQ(edit->GetCaret(), 1u) << "not the four bytes the lead byte announces";
    KeyDown(kKeyLeft);
    KeyDown(kKeyRight);
    EXPECT_EQ(edit->GetCaret(), 1u);
    Char('a');
    EXPECT_EQ(Text(edit), "\xF0" "a");
    KeyDown(kKeyLeft);
    KeyDown(kKeyDelete);
    EXPECT_EQ(Text(edit), "");
    Char(0xC3);
    Char(0xA9);
    Char(8);
    Char(8);
    EXPECT_EQ(Text(edit), "");
    EXPECT_EQ(edit->GetCaret(), 0u);

    // In UTF-8 mode a byte that is no whole character stays out.
    TTextEdit* utf8 = MakeEdit("utf8 = true");
    Char(0xC3);
    // Even the whole `a` before the broken sequence is refused: the input is taken entirely or not
    // at all.
    EXPECT_FALSE(utf8->OnTextInput("a\xC3"));
    EXPECT_FALSE(utf8->OnTextInput("\xE2\x82"));
    EXPECT_EQ(Text(utf8), "");
}

TEST_F(TextEditTest, CaretBlinksInTheSecondHalfOfEachPeriodWhileFocused) {
    TTextEdit* edit = MakeEdit("label = 'ab', password = true");
    // At 399 ms the caret is hidden; 2 ms later, at 401, it is shown.
    Advance(399);
    edit->OnAnimate();
    EXPECT_EQ(Shown(edit), "**");
    Advance(2);
    edit->OnAnimate();
    EXPECT_EQ(Shown(edit), "**<cursor>");
    KeyDown(kKeyLeft);
    EXPECT_EQ(Shown(edit), "*<cursor>*");

    // With the focus elsewhere, the next animation step hides the caret.
    manager->SetFocus(screen);
    edit->OnAnimate();
    EXPECT_EQ(Shown(edit), "**");
    manager->SetFocus(edit);
    Advance(800);  // 1201: shown again, by the edit's own animation
    Idle();
    EXPECT_EQ(Shown(edit), "*<cursor>*");
}

// Typed backslashes and tags are shown as typed, not read as mark-up; the caret's mark-up still is.
TEST_F(TextEditTest, TypedMarkUpShowsAsTyped) {
    TTextEdit* edit = MakeEdit("length = 10");
    Type("a\\<b>");
    EXPECT_EQ(Text(edit), "a\\<b>");
    Advance(401);
    edit->OnAnimate();
    // Each typed backslash is shown doubled and the typed `<` is preceded by a backslash, so
    // neither is read as mark-up; only `<cursor>` is.
    EXPECT_EQ(Shown(edit), "a\\\\\\<b><cursor>");
    KeyDown(kKeyLeft);
    KeyDown(kKeyLeft);
    KeyDown(kKeyLeft);
    // Three Lefts from 5 bring the caret to 2, just after the typed backslash.
    EXPECT_EQ(Shown(edit), "a\\\\<cursor>\\<b>");
}

TEST_F(TextEditTest, TabMovesTheFocusAlongTheDialogsEdits) {
    TTextEdit* first = MakeEdit("");
    TTextEdit* second = MakeEdit("y = 40");
    // `MakeEdit` gave the focus to the second edit, so Tab wraps around to the first.
    Char(9);
    EXPECT_EQ(manager->GetFocus(), first) << "from the last back to the first";
    Char(9);
    EXPECT_EQ(manager->GetFocus(), second);
}

// A press anywhere on the dialog beside its fields leaves the typing with the field that had it last,
// the first one before any had it.
TEST_F(TextEditTest, APressBesideTheFieldsKeepsTheTypingInThem) {
    std::vector<std::string> panelLog;
    dialog->AddChild(new ProbeWindow("panel", panelLog, TRect(0, 100, 800, 600)), true);
    TTextEdit* first = Create<TTextEdit>(dialog, "{ name = 'first', w = 300, h = 30, length = 10 }");
    TTextEdit* second = Create<TTextEdit>(dialog, "{ name = 'second', y = 40, w = 300, h = 30, length = 10 }");
    // The press lands on the panel, and the typing still goes to the first edit, as none had the
    // focus before.
    MouseDown(400, 300);
    Type("ab");
    Char(9);
    MouseDown(400, 300);
    Type("c");
    EXPECT_EQ(Text(first), "ab");
    EXPECT_EQ(Text(second), "c");
    EXPECT_EQ(manager->GetFocus(), second);
}

TEST_F(TextEditTest, SubclassesDecideOnEnterAndHearRefusals) {
    // 8-bit characters: a refused Unicode character is offered a second time as a byte.
    auto* edit = MakeEdit<NoticingEdit>("length = 3");
    // With length 3 and no UTF-8, two bytes fit. So `c` is refused, the third Backspace on empty
    // text is refused as `\b`, and Enter goes to the hook but is not reported as a refusal.
    for (int character : {int('a'), int('b'), int('c'), 8, 8, 8, 13}) Char(character);
    // Left on an empty text is refused too and reported with its key code as the character.
    KeyDown(kKeyLeft);
    Deliver();
    EXPECT_EQ(edit->refusals, std::string("c") + "\b" + static_cast<char>(kKeyLeft));
    EXPECT_EQ(Changes(), 4u) << "two typed, two erased; Enter refused";
    // Once the subclass takes Enter, Enter posts a change message like any accepted character.
    edit->takeEnter = true;
    Char(13);
    Deliver();
    EXPECT_EQ(Changes(), 5u);
}

}  // namespace
