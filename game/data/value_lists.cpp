/*
 * Splits texts at a separator into TString pieces and reads comma lists as ints, floats or first
 * bytes. All three list parsers cut through SplitCommaPieces, which strips blanks before
 * SplitString cuts, so ' 1 , 2 ' reads as 1 and 2. JoinIntList writes numbers back as one
 * separated text.
 */
#include "game/data/value_lists.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace {

// The copy runs only up to the first zero byte of CStr(); blanks are dropped from it and the rest
// is rebuilt with its exact length.
TString WithoutBlanks(const TString& text) {
    std::string kept(text.CStr());
    std::erase(kept, ' ');
    return TString(kept.data(), static_cast<unsigned>(kept.size()));
}

void SplitCommaPieces(std::vector<TString>& out, const TString& text) {
    SplitStringStripBlanks(out, text, ',');
}

}  // namespace

void SplitString(std::vector<TString>& out, const TString& text, char separator) {
    out.clear();
    if (text.IsEmpty()) return;
    const char* bytes = text.CStr();
    unsigned length = text.Length();
    unsigned pieceStart = 0;
    // The loop runs one step past the end so the last piece is emitted too: 'a,,b' with ',' gives
    // 'a', '' and 'b', and a trailing separator adds an empty last piece.
    for (unsigned i = 0; i <= length; ++i) {
        if (i < length && bytes[i] != separator) continue;
        out.emplace_back(bytes + pieceStart, i - pieceStart);
        pieceStart = i + 1;
    }
}

void SplitStringStripBlanks(std::vector<TString>& out, const TString& text, char separator) {
    // With a blank separator nothing is stripped, since stripping would remove the separators
    // themselves.
    SplitString(out, separator == ' ' ? text : WithoutBlanks(text), separator);
}

void ParseIntList(std::vector<int>& out, const TString& text) {
    std::vector<TString> pieces;
    SplitCommaPieces(pieces, text);
    out.clear();
    for (const TString& piece : pieces) out.push_back(piece.ToInt());
}

int ParseIntListSum(std::vector<int>& out, const TString& text) {
    ParseIntList(out, text);
    // The total is kept in a long and clamped into int's range before it is returned; out keeps
    // the parsed values.
    long sum = 0;
    for (int value : out) sum += value;
    return static_cast<int>(std::clamp<long>(sum, INT_MIN, INT_MAX));
}

void ParseFloatList(std::vector<float>& out, const TString& text) {
    std::vector<TString> pieces;
    SplitCommaPieces(pieces, text);
    out.clear();
    for (const TString& piece : pieces) out.push_back(piece.ToFloat());
}

void ParseCharList(std::vector<char>& out, const TString& text) {
    std::vector<TString> pieces;
    SplitCommaPieces(pieces, text);
    out.clear();
    for (const TString& piece : pieces) out.push_back(piece.CharAt(0));
}

void DistinctCharsFromEnd(std::vector<char>& out, const std::vector<char>& in) {
    out.clear();
    for (auto it = in.rbegin(); it != in.rend(); ++it)
        if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
}

bool IsWholeNumber(const TString& text) {
    const char* c = text.CStr();
    // A lone '-', an empty text, a leading '+' or blank, or trailing text such as '12a' all answer
    // false.
    if (*c == '-') ++c;
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    while (std::isdigit(static_cast<unsigned char>(*c))) ++c;
    return *c == '\0';
}

TString JoinIntList(const std::vector<int>& values, char separator) {
    TString result;
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before every value but the first; an empty vector gives an empty
        // text.
        if (i > 0) result += separator;
        result += TString::Format("%d", values[i]);
    }
    return result;
}
