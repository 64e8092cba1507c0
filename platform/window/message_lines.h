// A message box shows each line of its text on one line of its own, however long: a line wider than the screen is cut
// at the screen's edge, the rest unread. The text is broken into lines of at most a number of characters first.
#pragma once

#include <string>

namespace platform {

// The UTF-8 text with each line longer than `columns` characters broken in two, again and again: after the last space
// within the columns (the space dropped), else after the last '/' (a path), else after `columns` characters. Lines
// broken already stay as they are; a character's bytes are never parted.
std::string BreakIntoLines(const std::string& text, size_t columns);

}  // namespace platform
