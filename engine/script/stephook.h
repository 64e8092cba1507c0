// The step hook's side in the interpreter (see lua_setstephook).
#pragma once

#include "engine/script/state.h"

// Runs when the interpreter has spent the step count: runs the hook, if any, and starts the count again when it
// returns. The running Lua frame's position must be saved (the hook's error names its line); the stack may move.
void luaD_stephook(lua_State* L);
