/*
 * Reads a game-definition XML document into two maps of texts. Sections marked multiple become
 * tables of records indexed by their id attribute, and all others become key-to-text maps. The
 * constructor loads the file and keeps any damage as text, then Build walks the config element's
 * children once. Afterwards each getter only looks texts up and converts them on every call,
 * answering empty or zero for anything absent.
 */
#include "game/data/game_store.h"

#include "engine/core/base/initial_values.h"
#include "engine/core/base/log.h"
#include "engine/core/files/xml.h"

namespace {

// The record's child values are copied in after the id. So a child element with this name replaces
// the id's text in the record, though not in the row index.
const TString kIdKey(kIdFieldName);  // each record's own id, beside its values

TString Lookup(const std::map<TString, TString>& values, const TString& key) {
    auto found = values.find(key);
    return found == values.end() ? TString() : found->second;
}

bool IsRecordSection(const TXmlNode& section) {
    TString multiple = section.GetAttribute("multiple");
    // The comparison ignores case, so "True" or "TRUE" also marks a table of records.
    multiple.MakeLower();
    return multiple == "true";
}

}  // namespace

dtGame::dtGame(const TString& path) : path_(path) {
    TXmlNode document;
    if (!document.Load(path)) {
        LogPrintf("[ERROR] Game definition file could not be read: %s", path.CStr());
        damage_ = "cannot be read";
        return;
    }
    // Damage is noted but reading goes on. A file cut short that still has a config element counts
    // as loaded and damaged at once.
    if (document.Damage() != XmlDamage::kNone) damage_ = DescribeXmlDamage(document.Damage());
    const TXmlNode* config = document.HasChildren() ? document.FindChild("config") : nullptr;
    if (!config) {
        LogPrintf("[ERROR] Game definition file has no config element: %s", path.CStr());
        // Keeps the file layer's description when there is one, so the first cause found is the
        // one reported.
        if (damage_.IsEmpty()) damage_ = "has no config element";
        return;
    }
    Build(*config);
    loaded_ = true;
}

dtGame::~dtGame() = default;

void dtGame::Build(const TXmlNode& config) {
    for (size_t i = 0; i < config.ChildCount(); ++i) {
        const TXmlNode& section = *config.ChildAt(i);
        // A section name that appears twice keeps only the last section, because its map entry is
        // replaced whole.
        if (IsRecordSection(section))
            recordSections_[section.GetName()] = ReadRecords(section);
        else
            singleSections_[section.GetName()] = ReadValues(section);
    }
}

dtGame::ValueMap dtGame::ReadValues(const TXmlNode& parent) {
    ValueMap values;
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        const TXmlNode& child = *parent.ChildAt(i);
        // Repeated child names keep the last child's text.
        values[child.GetName()] = child.GetText();
    }
    return values;
}

dtGame::RecordTable dtGame::ReadRecords(const TXmlNode& section) {
    RecordTable table;
    for (size_t i = 0; i < section.ChildCount(); ++i) {
        const TXmlNode& element = *section.ChildAt(i);
        TString id = element.GetAttribute("id");
        ValueMap record;
        record[kIdKey] = id;
        for (const auto& [key, value] : ReadValues(element)) record[key] = value;
        // Records without an id stay in order but are not indexed. For a repeated id the index
        // ends at the last record: ids a, b, a give a=2, b=1.
        if (!id.IsEmpty()) table.rowIndex[id] = static_cast<int>(table.records.size());
        table.records.push_back(std::move(record));
    }
    return table;
}

TString dtGame::GetValue(const TString& section, const TString& key) const {
    auto found = singleSections_.find(section);
    return found == singleSections_.end() ? TString() : Lookup(found->second, key);
}

TString dtGame::GetRecordValue(const TString& section, int index, const TString& key) const {
    auto found = recordSections_.find(section);
    if (found == recordSections_.end()) return TString();
    const std::vector<ValueMap>& records = found->second.records;
    // Both ends are checked, so -1 or the record count answers the empty text.
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return TString();
    return Lookup(records[static_cast<size_t>(index)], key);
}

int dtGame::GetInt(const TString& section, const TString& key) const {
    return GetValue(section, key).ToInt();
}

float dtGame::GetFloat(const TString& section, const TString& key) const {
    return GetValue(section, key).ToFloat();
}

int dtGame::GetRecordCount(const TString& section) const {
    auto found = recordSections_.find(section);
    return found == recordSections_.end() ? 0 : static_cast<int>(found->second.records.size());
}

TString dtGame::GetRecordId(const TString& section, int index) const {
    return GetRecordValue(section, index, kIdKey);
}

int dtGame::GetRecordInt(const TString& section, int index, const TString& key) const {
    return GetRecordValue(section, index, key).ToInt();
}

float dtGame::GetRecordFloat(const TString& section, int index, const TString& key) const {
    return GetRecordValue(section, index, key).ToFloat();
}

TString dtGame::GetRecordString(const TString& section, int index, const TString& key) const {
    return GetRecordValue(section, index, key);
}

int dtGame::GetRowIndex(const TString& section, const TString& id) const {
    auto found = recordSections_.find(section);
    // An unknown section or id answers 0, the same as the first record's row. Callers that must
    // tell them apart check HasRecordId first.
    if (found == recordSections_.end()) return 0;
    auto row = found->second.rowIndex.find(id);
    return row == found->second.rowIndex.end() ? 0 : row->second;
}

bool dtGame::HasRecordId(const TString& section, const TString& id) const {
    auto found = recordSections_.find(section);
    return found != recordSections_.end() && found->second.rowIndex.count(id) > 0;
}
