/*
 * Reads marked-up text: UTF-8 code points by byte index, backslash escapes, and tags opened by
 * '<'. ReadTag copies a tag's text into a fixed buffer, dropping spaces outside quotes and
 * lower-casing all but what follows '=', then takes its kind from the first keyword in table order
 * that the buffer begins with. The Attribute helpers search that same buffer. A caller reading a
 * whole text finds LastTagEnd once and passes it to each ReadTag, so a '<' with no '>' after it
 * stays a character.
 */
#include "engine/graphics/text_markup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Tag text past this many bytes is not kept; ReadTag stops reading there.
constexpr int kTagBufferSize = 128;

// Tested in this order: the first keyword the tag begins with applies ("br" before "b").
const struct {
    // Matched as a prefix of the lower-cased buffer, so "bold" reads as kBold and "abc" as kLink.
    const char* keyword;
    TTagKind kind;
} kKeywords[] = {
    {"br", TTagKind::kBreak},         {"/p", TTagKind::kEndParagraph},  {"a", TTagKind::kLink},
    {"/a", TTagKind::kEndLink},       {"b", TTagKind::kBold},           {"/b", TTagKind::kEndBold},
    {"i", TTagKind::kItalic},         {"/i", TTagKind::kEndItalic},     {"u", TTagKind::kUnderline},
    {"/u", TTagKind::kEndUnderline},  {"cursor", TTagKind::kCursor},    {"center", TTagKind::kCenter},
    {"/center", TTagKind::kEndCenter}, {"left", TTagKind::kLeft},       {"/left", TTagKind::kEndLeft},
    {"right", TTagKind::kRight},      {"/right", TTagKind::kEndRight},  {"font", TTagKind::kFont},
    {"/font", TTagKind::kEndFont},    {"outline", TTagKind::kOutline},  {"/outline", TTagKind::kEndOutline},
    {"tab", TTagKind::kTab},
};

// 0 to 15 for a hex digit of either case, -1 for any other char, the terminating 0 included.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

TCodePoint DecodeCodePointAt(const TString& text, int index) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.CStr()) + index;
    int length = static_cast<int>(text.Length());
    unsigned lead = p[0];
    // The lead byte alone picks the length: 240 and up four bytes, 224 three, 192 two, any other
    // one. Continuation bytes are not checked; their low six bits are appended. Example: C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9, with next at index + 2.
    int count = lead >= 240 ? 4 : lead >= 224 ? 3 : lead >= 192 ? 2 : 1;
    if (count == 1 || index + count > length) return {lead, index + 1};
    uint32_t value = lead & (count == 4 ? 0x07 : count == 3 ? 0x0F : 0x1F);
    for (int i = 1; i < count; ++i) value = (value << 6) | (p[i] & 0x3F);
    return {value, index + count};
}

TCodePoint DecodeTextCharAt(const TString& text, int index, bool* escaped) {
    // A backslash as the text's last byte is no escape and decodes as itself.
    bool isEscape = text.CharAt(static_cast<unsigned>(index)) == '\\' && index + 1 < static_cast<int>(text.Length());
    if (escaped) *escaped = isEscape;
    return DecodeCodePointAt(text, isEscape ? index + 1 : index);
}

TString MarkupLiteral(const TString& text) {
    TString literal;
    for (unsigned i = 0; i < text.Length(); ++i) {
        char c = text.CharAt(i);
        // Escaping backslash and '<' is enough: DecodeTextCharAt reads each escaped byte back as a
        // character, and an escaped '<' starts no tag.
        if (c == '\\' || c == '<') literal += '\\';
        literal += c;
    }
    return literal;
}

int LastTagEnd(const TString& text) { return text.FindChar('>', TString::kBackwards); }

TTag ReadTag(const TString& text, int index) { return ReadTag(text, index, LastTagEnd(text)); }

// lastTagEnd must come from LastTagEnd of the same text, and index must hold '<'.
TTag ReadTag(const TString& text, int index, int lastTagEnd) {
    TTag tag;
    if (index >= lastTagEnd) return tag;  // no '>' behind it: the '<' is a character
    const char* source = text.CStr();
    int length = static_cast<int>(text.Length());

    char buffer[kTagBufferSize + 1];
    int kept = 0, at = index + 1;
    bool quoted = false, keepCase = false;
    for (; at < length && source[at] != '>' && kept < kTagBufferSize; ++at) {
        char c = source[at];
        // Either quote character toggles quoting. A space outside quotes is dropped and ends case
        // keeping; '=' starts it, so names lower-case and values keep their case: font
        // Color="#FF0000" becomes fontcolor="#FF0000", of kind kFont.
        if (c == '"' || c == '\'') quoted = !quoted;
        if (c == ' ') {
            keepCase = false;
            if (!quoted) continue;
        }
        if (c == '=') keepCase = true;
        buffer[kept++] = keepCase ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    buffer[kept] = 0;
    tag.buffer = buffer;
    // A tag cut at the buffer's size ends where the reading stopped; the text resumes there.
    tag.next = at < length && source[at] == '>' ? at + 1 : at;
    // A '<' read this far is a tag: kUnknown when no keyword starts the buffer.
    tag.kind = TTagKind::kUnknown;
    for (const auto& keyword : kKeywords) {
        if (std::strncmp(buffer, keyword.keyword, std::strlen(keyword.keyword)) == 0) {
            tag.kind = keyword.kind;
            break;
        }
    }
    return tag;
}

bool TTag::Attribute(const char* name, TString& value) const {
    // Takes the first place the name occurs anywhere in the buffer, then the first double quote
    // after it, or a single quote only when no double quote follows; the value runs to the next
    // matching quote. Example: fontsize="12" gives 12.
    int at = buffer.Find(name);
    if (at < 0) return false;
    int open = buffer.FindChar('"', 0, at);
    char quote = '"';
    if (open < 0) {
        open = buffer.FindChar('\'', 0, at);
        quote = '\'';
    }
    if (open < 0) return false;
    int close = buffer.FindChar(quote, 0, open + 1);
    if (close < 0) return false;
    value = buffer.Mid(open + 1, close - open - 1);
    return true;
}

bool TTag::IntAttribute(const char* name, int& value) const {
    TString text;
    // True once the quoted value exists, whatever its text reads as.
    if (!Attribute(name, text)) return false;
    value = text.ToInt();
    return true;
}

bool TTag::ColorAttribute(const char* name, bool allowAlpha, float rgba[4]) const {
    TString text;
    if (!Attribute(name, text)) return false;
    const char* digits = text.CStr();
    if (*digits == '#') ++digits;
    int count = 0;
    while (count < 8 && HexDigit(digits[count]) >= 0) ++count;
    int pairs = allowAlpha && count >= 8 ? 4 : 3;
    rgba[3] = 1.0f;
    // A component whose pair of digits is missing or cut short reads as 0.
    for (int i = 0; i < pairs; ++i)
        rgba[i] = (2 * i + 1 < count ? HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]) : 0) / 255.0f;
    return true;
}
