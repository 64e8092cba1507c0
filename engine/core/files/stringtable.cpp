// The string table: spreadsheet rows in, texts with %-escapes expanded out.
#include "engine/core/files/stringtable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/base/config.h"
#include "engine/core/files/file.h"
#include "engine/core/base/log.h"
#include "engine/core/files/xml.h"

namespace {

// Rows and cells are found by a plain text search for these tag prefixes, not through the XML
// tree.
constexpr std::string_view kRow = "<Row";
constexpr std::string_view kData = "<Data";

// The text of the first cell at or after from and before limit; false when there is none.
bool ReadCell(std::string_view text, size_t& from, size_t limit, TString& cell) {
    // Only the cell's start has to lie before limit. Its text runs from the '>' after "<Data" to
    // the next '<', or to the end of the text when no '<' follows.
    size_t start = text.find(kData, from);
    if (start == std::string_view::npos || start >= limit) return false;
    size_t open = text.find('>', start + kData.size());
    if (open == std::string_view::npos) return false;
    size_t close = text.find('<', open + 1);
    if (close == std::string_view::npos) close = text.size();
    cell = UnescapeXml(TString(text.data() + open + 1, static_cast<unsigned>(close - open - 1)));
    // The next search starts past this cell, so a second call reads the following cell.
    from = close;
    return true;
}

// Only ASCII digits count, so "-1" and "+2" are not numbers.
bool IsNumber(const TString& text) {
    if (text.IsEmpty()) return false;
    for (const char* p = text.CStr(); *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// "%NAME%" as a whole text: the name, else empty.
TString EscapedLabel(const TString& text) {
    unsigned n = text.Length();
    // "%AB%" gives "AB"; "%%" is too short and gives empty.
    if (n < 3 || text.CharAt(0) != '%' || text.CharAt(n - 1) != '%') return TString();
    return text.Mid(1, static_cast<int>(n - 2));
}

}  // namespace

bool TStringTable::LoadXml(const TString& path) {
    TFile file;
    if (!file.Open(path, kFileReadBinary)) return false;
    int32_t size = file.GetSize();
    std::vector<char> bytes(static_cast<size_t>(size) + 1, 0);
    int32_t got = file.Read(bytes.data(), size);
    file.Close();
    // The buffer shrinks to the bytes actually read.
    bytes.resize(static_cast<size_t>(got));
    if (bytes.size() >= 4 && memcmp(bytes.data(), "ZXML", 4) == 0) {
        std::vector<char> text;
        if (!InflateZxml(bytes.data(), bytes.size(), text)) {
            LogPrintf("String table %s: damaged compressed file", path.CStr());
            return false;
        }
        bytes.swap(text);
    }
    // Rows are added before the damage check, so a cut file still contributes the rows it holds.
    // CheckXml is used only to choose the log line.
    size_t rows = AddRows(bytes.data(), bytes.size());
    XmlDamage damage = CheckXml(bytes.data(), bytes.size());
    if (damage != XmlDamage::kNone)
        LogPrintf("[ERROR] String table %s %s", path.CStr(), DescribeXmlDamage(damage));
    else if (rows == 0)
        LogPrintf("[ERROR] String table %s holds no strings", path.CStr());
    return true;
}

void TStringTable::LoadText(const char* text, size_t size) { AddRows(text, size); }

size_t TStringTable::AddRows(const char* bytes, size_t size) {
    std::string_view text(bytes, size);
    size_t rows = 0;
    size_t row = text.find(kRow);
    while (row != std::string_view::npos) {
        // A row spans from its "<Row" to the next one, so a cell can never be taken from a later
        // row.
        size_t next = text.find(kRow, row + kRow.size());
        size_t limit = next == std::string_view::npos ? text.size() : next;
        size_t cursor = row + kRow.size();
        TString label, value;
        if (ReadCell(text, cursor, limit, label)) {
            // A row with a label cell but no second cell stores an empty text.
            if (!ReadCell(text, cursor, limit, value)) value = TString();
            // A label seen again in a later row or load overwrites the earlier text.
            entries_[label] = value;
            ++rows;
        }
        row = next;
    }
    return rows;
}

TString TStringTable::Lookup(const TString& label, const std::vector<TString>& parameters) const {
    auto found = entries_.find(label);
    if (found == entries_.end()) {
        // The set's insert reports whether the label is new, so each missing label is logged once.
        if (!silent_ && missedLabels_.insert(label).second)
            LogPrintf(" ##### : Missing string for label '%s'", label.CStr());
        return TString("#####");
    }
    TString result = Expand(label, found->second, parameters);
    // Masking runs after expansion, so every non-blank character of the expanded text becomes 'x'
    // and the blanks stay.
    if (IsEnabled("stringtest")) {
        std::string masked(result.CStr());
        for (char& c : masked)
            if (c != ' ') c = 'x';
        result = masked.c_str();
    }
    return result;
}

TString TStringTable::GetString(const TString& label, const TString& p1, const TString& p2, const TString& p3,
                                const TString& p4, const TString& p5) const {
    std::vector<TString> parameters{p1, p2, p3, p4, p5};
    while (!parameters.empty() && parameters.back().IsEmpty()) parameters.pop_back();
    return Lookup(label, parameters);
}

void TStringTable::GetFlashStrings(std::vector<std::pair<TString, TString>>& out) const {
    // Label order is the map's sorted order within each pass.
    for (const auto& [label, text] : entries_)
        if (label.Find(TString("FLASH_")) == 0) out.emplace_back(label, text);
    for (const auto& [label, text] : entries_) {
        int major = 0, minor = 0;
        // sscanf needs both numbers but ignores anything after the second, so "flash1_2x" is also
        // taken.
        if (sscanf(label.CStr(), "flash%2d_%2d", &major, &minor) == 2) out.emplace_back(label, text);
    }
}

TString TStringTable::Parameter(const std::vector<TString>& parameters, int number) const {
    // Parameters are numbered from 1. A number outside the list gives empty text.
    if (number < 1 || number > static_cast<int>(parameters.size())) return TString();
    const TString& value = parameters[static_cast<size_t>(number - 1)];
    if (value == "%%") return TString("%");
    TString name = EscapedLabel(value);
    // A parameter written as "%NAME%" is replaced by that label's raw text. When no such label
    // exists, the parameter is used as it stands.
    auto found = name.IsEmpty() ? entries_.end() : entries_.find(name);
    return found != entries_.end() ? found->second : value;
}

// For example, "Got %1% of %%" with parameters {"5"} expands to "Got 5 of %". An unknown label or
// parameter number inserts nothing.
TString TStringTable::Expand(const TString& label, const TString& text, const std::vector<TString>& parameters) const {
    std::string_view source(text.CStr(), text.Length());
    std::string out;
    for (size_t i = 0; i < source.size();) {
        if (source[i] != '%') {
            out += source[i++];
            continue;
        }
        size_t close = source.find('%', i + 1);
        if (close == std::string_view::npos) {
            LogPrintf("Non-matched percent (%%) escape found in string %s, '%s'", label.CStr(), text.CStr());
            // After an unmatched '%', the rest of the text is copied unchanged.
            out += source.substr(i);
            break;
        }
        TString body(source.data() + i + 1, static_cast<unsigned>(close - i - 1));
        if (body.IsEmpty()) {
            out += '%';
        } else if (IsNumber(body)) {
            // A number longer than nine digits inserts nothing.
            if (body.Length() <= 9) out += Parameter(parameters, body.ToInt()).CStr();
        } else {
            auto found = entries_.find(body);
            if (found != entries_.end()) out += found->second.CStr(); // inserted as it stands
        }
        i = close + 1;
    }
    return TString(out.c_str());
}
