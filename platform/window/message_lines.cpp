#include "platform/window/message_lines.h"

#include <vector>

namespace platform {
namespace {

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Where each character of the line starts, and where the line ends.
std::vector<size_t> CharacterStarts(const std::string& line) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < line.size(); ++at)
        if (StartsCharacter(line[at])) starts.push_back(at);
    starts.push_back(line.size());
    return starts;
}

// Where a line is broken, in characters: the piece ends before `end`, and the next begins at `next`.
struct Break {
    size_t end, next;
};

// The break of the piece that begins with character `first`, longer than `columns` characters.
Break BreakOf(const std::string& line, const std::vector<size_t>& starts, size_t first, size_t columns) {
    size_t last = first + columns;
    for (size_t at = last; at > first; --at)
        if (line[starts[at]] == ' ') return {at, at + 1};
    for (size_t at = last; at > first + 1; --at)
        if (line[starts[at - 1]] == '/') return {at, at};
    return {last, last};
}

// Appends the line to `out`, broken into pieces of at most `columns` characters.
void BreakLine(const std::string& line, size_t columns, std::string& out) {
    std::vector<size_t> starts = CharacterStarts(line);
    size_t first = 0;  // the character the piece begins with
    while (starts.size() - 1 - first > columns) {
        Break piece = BreakOf(line, starts, first, columns);
        out.append(line, starts[first], starts[piece.end] - starts[first]);
        out += '\n';
        first = piece.next;
    }
    out.append(line, starts[first], std::string::npos);
}

}  // namespace

std::string BreakIntoLines(const std::string& text, size_t columns) {
    if (columns == 0) return text;
    std::string out;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find('\n', begin);
        BreakLine(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin), columns, out);
        if (end == std::string::npos) return out;
        out += '\n';
        begin = end + 1;
    }
}

}  // namespace platform
