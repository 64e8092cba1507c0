// Scripts read through the framework's file layer, so luaL_loadfile resolves virtual paths and packages.
#pragma once

struct lua_State;

void InstallFileLayerReader(lua_State* state);

// Makes the state's dofile and loadfile (from the base library) name a file of the asset folder asked for by
// its own name ("helper.lua") by its path from the folder holding the asset folder ("assets/helper.lua"): the
// name its errors give then leads to the file, as the window layer's dialog files and a run's main script are
// named. Other paths (a disk path, "user:...", a file not found) go by the name given.
void NameAssetScriptsByTheirPath(lua_State* state);
