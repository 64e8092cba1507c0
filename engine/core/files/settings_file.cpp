/*
 * Loads the settings XML and passes the name and text of each child of its settings element to
 * SetConfig. A file that fails to load or is damaged is rejected before any setting changes.
 */
#include "engine/core/files/settings_file.h"

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/core/files/xml.h"

bool LoadSettingsFile(const TString& path) {
    TXmlNode root;
    if (!root.Load(path) || root.Damage() != XmlDamage::kNone) return false;
    TXmlNode* settings = root.FindChild("settings");
    if (!settings) {
        LogPrintf("[ERROR] Settings file %s has no settings element: none of it is used", path.CStr());
        return false;
    }
    // NextChild advances a cursor stored in the node, so it is put back to the first child here.
    settings->ResetChildIterator();
    TString name;
    TXmlNode* child = nullptr;
    while (settings->NextChild(name, child)) SetConfig(name, child->GetText());
    return true;
}
