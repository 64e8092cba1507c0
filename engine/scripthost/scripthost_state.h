// The script host's process-wide state, in one place. ResetScriptHostState puts all of it back to the start;
// tests call it once no script and no script target is alive any more.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/core/base/tstring.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/script_target.h"

struct ScriptHostState {
    TString searchPath = "assets/?;?;../?;../../?";
    int stepsBetweenPauses = TScript::kDefaultStepsBetweenPauses;  // see TScript::SetRunawayBounds
    size_t heapLimit = TScript::kDefaultHeapLimit;
    int runDepth = 0;                // script runs under way, nested
    unsigned outermostRuns = 0;      // runs begun with no other under way: each renews the scripts' step budgets
    std::vector<TScript*> disposed;  // deleted once the outermost run ends
    // Serials are never reused, so an object made at a dead one's address is not mistaken for it.
    TScriptTarget::Serial lastSerial = 0;
    std::unordered_set<TScriptTarget::Serial> liveSerials;
};

ScriptHostState& GetScriptHostState();
void ResetScriptHostState();
