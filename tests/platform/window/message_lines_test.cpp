// The message box's text broken into lines that fit the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/message_lines.h"

namespace {

using platform::BreakIntoLines;

// One table row: the text given to BreakIntoLines, the column count, and the whole expected output
// with its lines joined by newline characters, so each case compares as a single string.
struct Case {
    const char* name;
    const char* text;
    // Zero means no limit: the "no columns" row expects the text back unchanged.
    size_t columns;
    const char* lines;
};

const Case kCases[] = {
    {"a short line stays", "The game cannot start.", 30, "The game cannot start."},
    {"broken at the last space that fits, the space dropped", "The game's scripts stopped here", 16,
     "The game's\nscripts stopped\nhere"},
    {"a space just past the columns breaks there", "abcd efgh", 4, "abcd\nefgh"},
    {"a path is broken after a slash", "in scripts/shop/counter.lua:12", 20, "in\nscripts/shop/\ncounter.lua:12"},
    {"a word longer than the columns is cut", "abcdefghij", 4, "abcd\nefgh\nij"},
    {"lines broken already stay, each fitted on its own", "one two three\n\nfour five", 8,
     "one two\nthree\n\nfour\nfive"},
    {"characters count, not bytes, and none is parted", "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC", 3,
     "\xC3\xA9\xC3\xA9\xC3\xA9\n\xE2\x82\xAC\xE2\x82\xAC"},
    {"no columns: as it is", "abc def", 0, "abc def"},
};

TEST(MessageLinesTest, BreaksEachLineToTheColumns) {
    // The row's name goes into the failure message so a mismatch says which case it was; EXPECT_EQ
    // does not stop the loop, so every row runs.
    for (const Case& c : kCases) EXPECT_EQ(BreakIntoLines(c.text, c.columns), c.lines) << c.name;
}

}  // namespace
