// The settings file of the asset folder ("::assets/settings.xml").
#pragma once

#include "engine/core/base/tstring.h"

// SetConfig(name, text) for each child of the file's "settings" element; false when the file
// cannot be read or is damaged (cut short, nested too deep, without a "settings" element: the log
// names it), and the settings then keep their values: a file cut inside a value would set a part of it.
bool LoadSettingsFile(const TString& path);
