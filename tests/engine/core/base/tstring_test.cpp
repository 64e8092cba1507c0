/*
 * Checks TString, a byte string that keeps its length beside its text, through its public calls:
 * comparison and the empty forms, forward, backward and case-blind searches, in-place edits, the
 * rule that the stored length always ends at the first NUL, copies that stay independent even when
 * appended to themselves, Format and number parsing, and the UTF-8 helpers. Each test builds its
 * own values, so no state is shared between tests. Table rows stream their inputs on failure,
 * which shows the row that broke.
 */
#include "engine/core/base/tstring.h"

#include <gtest/gtest.h>

#include <string>

// A default TString and one built from an empty literal must compare equal and sort before any
// non-empty text. CStr on the default one still gives an empty C string, and CharAt at the length
// returns the terminator as 0.
TEST(TString, EmptyFormsAreEqualAndLeast) {
    TString null, empty("");
    EXPECT_EQ(null.Length(), 0u);
    EXPECT_STREQ(null.CStr(), "");
    EXPECT_EQ(null, empty);
    EXPECT_TRUE(null < TString("a"));
    // Returns 1 against 'z' (0x7A) only if bytes compare as unsigned; as a signed char 0xC3 is
    // negative and would sort first.
    EXPECT_EQ(TString("\xC3").Compare("z"), 1);  // bytes compare unsigned
    EXPECT_EQ(TString("abc").CharAt(3), 0);
}

TEST(TString, Searches) {
    // In backward rows the start counts back from the end. For "banana" and "na", start 0 finds
    // the last match at 4. Start 1 moves the latest candidate from 4 to 3, so the match is found
    // at 2. A forward start of 6 is the length and finds nothing, and an empty pattern matches at
    // the start itself.
    struct Case { const char* text; const char* sub; int flags; int start; int expected; };
    const Case cases[] = {
        {"banana", "a", TString::kBackwards, 0, 5},
        {"banana", "A", TString::kIgnoreCase, 0, 1},
        {"banana", "a", 0, 6, -1},
        {"banana", "na", 0, 0, 2},
        {"banana", "na", TString::kBackwards, 0, 4},
        {"banana", "na", TString::kBackwards, 1, 2},
        {"banana", "NA", TString::kIgnoreCase | TString::kBackwards, 0, 4},
        {"banana", "", 0, 3, 3},
        {"banana", "x", 0, 0, -1},
    };
    for (const Case& c : cases) {
        TString text(c.text);
        EXPECT_EQ(text.Find(c.sub, c.flags, c.start), c.expected) << c.text << " / " << c.sub;
        // One-byte patterns also go through FindChar, which must agree with Find for the same
        // flags and start.
        if (std::string(c.sub).size() == 1) {
            EXPECT_EQ(text.FindChar(c.sub[0], c.flags, c.start), c.expected) << c.text << " / " << c.sub;
        }
    }
}

TEST(TString, Editing) {
    // Mid takes a start and a count. A count of -1 runs to the end, and a start equal to the
    // length gives an empty result.
    EXPECT_STREQ(TString("banana").Mid(2, -1).CStr(), "nana");
    EXPECT_STREQ(TString("banana").Mid(6, 1).CStr(), "");
    EXPECT_STREQ(TString("banana").Mid(1, 2).CStr(), "an");

    struct ReplaceCase { const char* text; const char* find; const char* with; int flags; const char* expected; };
    // Without kReplaceAll only the first match changes. Replacing "a" with "aa" in "aaa" gives six
    // a's, so the scan resumes after each inserted text and never rematches it. A backward
    // replace-all ends with the same text as a forward one.
    const ReplaceCase replaces[] = {
        {"banana", "a", "oo", TString::kReplaceAll, "boonoonoo"},
        {"banana", "a", "oo", 0, "boonana"},
        {"banana", "an", "", TString::kReplaceAll, "ba"},
        {"banana", "", "x", TString::kReplaceAll, "banana"},  // an empty pattern replaces nothing
        {"aaa", "a", "aa", TString::kReplaceAll, "aaaaaa"},
        {"BANANA", "a", "o", TString::kReplaceAll | TString::kIgnoreCase, "BoNoNo"},
        {"banana", "a", "o", TString::kReplaceAll | TString::kBackwards, "bonono"},
    };
    for (const ReplaceCase& c : replaces) {
        TString text(c.text);
        text.Replace(c.find, c.with, c.flags);
        EXPECT_STREQ(text.CStr(), c.expected) << c.text << " " << c.find << " -> " << c.with;
    }

    TString written("abcd");
    // With truncate true the text is cut right after the written bytes and the new length 3 is
    // returned. With false the byte past the written span ("d") remains.
    EXPECT_EQ(written.WriteAt(1, "XY", 2, true), 3);
    EXPECT_STREQ(written.CStr(), "aXY");
    TString kept("abcd");
    kept.WriteAt(1, "XY", 2, false);
    EXPECT_STREQ(kept.CStr(), "aXYd");
    TString grown;
    // An index of -1 appends, so 26 one-byte writes build the alphabet while the buffer grows.
    for (char c = 'a'; c <= 'z'; ++c) grown.WriteAt(-1, &c, 1, true);
    EXPECT_STREQ(grown.CStr(), "abcdefghijklmnopqrstuvwxyz");

    TString erased("abcdef");
    // Erase(start, count) removes count bytes. With no count it cuts from start to the end, and a
    // start past the length leaves the text as it is.
    erased.Erase(1, 2);
    EXPECT_STREQ(erased.CStr(), "adef");
    erased.Erase(2);
    EXPECT_STREQ(erased.CStr(), "ad");
    erased.Erase(5);
    EXPECT_STREQ(erased.CStr(), "ad");

    TString lower("MiXeD 1");
    // Only letters change; the digit and the space stay.
    lower.MakeLower();
    EXPECT_STREQ(lower.CStr(), "mixed 1");
}

// The length is kept beside the text: after every edit it is where the text's first NUL lies.
TEST(TString, LengthFollowsEveryEdit) {
    // Compares the stored length with strlen of the text, the invariant that every edit must keep.
    auto same = [](const TString& text) { return text.Length() == std::string(text.CStr()).size(); };
    // Built from a pointer and a count of 5, the text stops at the embedded NUL, so the length is
    // 2.
    TString cut("ab\0cd", 5);
    EXPECT_EQ(cut.Length(), 2u);

    TString stale("abcdef");
    stale.Erase(1, 2);
    // After the erase the text is "adef" with length 4, so index 4 is the end. The old "ef" bytes
    // left in the buffer must not reappear between the text and the X.
    stale.WriteAt(4, "X", 1, false);  // past the end: what lay beyond the old end does not come back
    EXPECT_STREQ(stale.CStr(), "adefX");
    EXPECT_TRUE(same(stale));

    TString inner("abcdef");
    // Written bytes that contain a NUL end the text there, even with truncate false, so "Y" and
    // the old "def" are gone.
    inner.WriteAt(1, "X\0Y", 3, false);
    EXPECT_STREQ(inner.CStr(), "aX");
    EXPECT_EQ(inner.Length(), 2u);

    TString shrunk("abcdefghijklmnopqrstuvwxyz");
    TString shared = shrunk;
    // The 26-byte text shrinks to 15 characters plus the terminator. The earlier copy must keep
    // all 26, so the shrink must not touch storage the copy still uses.
    shrunk.Reserve(4);  // 16 bytes at least
    EXPECT_STREQ(shrunk.CStr(), "abcdefghijklmno");
    EXPECT_EQ(shrunk.Length(), 15u);
    EXPECT_EQ(shared.Length(), 26u);

    TString built;
    // Appends cycle through a..z, so index 999 is 999 % 26 = 11 letters past 'a'. The a's sit at
    // 0, 26, …, 988, which is 1 + 988 / 26 = 39 of them, hence 1000 - 39 after the removal.
    for (int i = 0; i < 1000; ++i) built += static_cast<char>('a' + i % 26);
    EXPECT_EQ(built.Length(), 1000u);
    EXPECT_EQ(built.CharAt(999), 'a' + 999 % 26);
    built.Replace("a", "", TString::kReplaceAll);
    EXPECT_TRUE(same(built));
    EXPECT_EQ(built.Length(), 1000u - 39);
    std::string big(5000, 'q');
    // A 5000-byte result is too long for Format's first buffer, so this checks the length on the
    // larger path too.
    EXPECT_TRUE(same(TString::Format("%s", big.c_str())));
}

TEST(TString, CopiesAreIndependent) {
    TString original("shared");
    TString copy = original;
    copy += "!";
    copy.MakeLower();
    TString other = original;
    other.Replace("s", "S");
    other.Erase(0, 1);
    EXPECT_STREQ(original.CStr(), "shared");
    EXPECT_STREQ(copy.CStr(), "shared!");

    TString self("ab");
    self += self;
    EXPECT_STREQ(self.CStr(), "abab");
    const TString& same = self;
    self = same;
    EXPECT_STREQ(self.CStr(), "abab");
}

TEST(TString, FormatAndNumbers) {
    EXPECT_STREQ(TString::Format("%s-%d", "x", 42).CStr(), "x-42");
    std::string big(5000, 'q');
    EXPECT_EQ(TString::Format("%s!", big.c_str()).Length(), 5001u);
    // A NUL written into the text ends it, on the stack buffer and past it alike.
    for (size_t half : {size_t{10}, size_t{3000}}) {
        std::string run(half, 'q');
        // %c with '\0' writes a NUL in mid-output. The length must stop there for a short result
        // and for one of 6001 bytes.
        TString cut = TString::Format("%s%c%s", run.c_str(), '\0', run.c_str());
        EXPECT_EQ(cut.Length(), half);
        EXPECT_EQ(std::string(cut.CStr()), run);
    }
    // ToInt skips leading spaces and stops at the first non-digit. Overflow saturates at
    // 2147483647, and an empty string gives 0.
    EXPECT_EQ(TString("  42abc").ToInt(), 42);
    EXPECT_EQ(TString("99999999999").ToInt(), 2147483647);
    EXPECT_EQ(TString().ToInt(), 0);
    EXPECT_FLOAT_EQ(TString("1.5").ToFloat(), 1.5f);
    EXPECT_STREQ((TString("ab") + 'c').CStr(), "abc");
}

TEST(TString, Utf8) {
    struct Lead { unsigned char byte; int length; };
    // The lead byte gives the sequence length: 0 for the terminator, and 1 for ASCII and for the
    // stray continuation byte 0x80.
    for (Lead l : {Lead{0, 0}, Lead{'a', 1}, Lead{0x80, 1}, Lead{0xC3, 2}, Lead{0xE2, 3}, Lead{0xF0, 4}})
        EXPECT_EQ(TString::Utf8SequenceLength(l.byte), l.length);

    struct Point { uint32_t cp; const char* bytes; };
    // Each code point must encode to the listed bytes, decode back from them, and come out of
    // FromCodePoint as the same text.
    const Point points[] = {{0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const Point& p : points) {
        char out[4];
        int count = TString::EncodeUtf8(p.cp, out);
        EXPECT_EQ(std::string(out, count), p.bytes);
        EXPECT_EQ(TString::DecodeUtf8(p.bytes), p.cp);
        EXPECT_STREQ(TString::FromCodePoint(p.cp).CStr(), p.bytes);
    }
    char out[4];
    // Returns 0 bytes for 0xFEFF, for the noncharacters 0xFFFE and 0xFFFF, and for anything past
    // 0x10FFFF. FromCodePoint then yields an empty string.
    for (uint32_t refused : {0xFEFFu, 0xFFFEu, 0xFFFFu, 0x110000u}) EXPECT_EQ(TString::EncodeUtf8(refused, out), 0);
    EXPECT_TRUE(TString::FromCodePoint(0xFEFF).IsEmpty());
    // DecodeUtf8 reports every malformed input as 0.
    EXPECT_EQ(TString::DecodeUtf8("\xC3" "A"), 0u);  // bad continuation
    EXPECT_EQ(TString::DecodeUtf8("\x90"), 0u);      // stray continuation byte
    EXPECT_EQ(TString::DecodeUtf8("\xE2\x82"), 0u);  // cut short by the terminator
}
