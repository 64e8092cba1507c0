// The step hook's side in the interpreter (see lua_setstephook).
#pragma once

#include "engine/script/state.h"

// Runs when the interpreter has spent the step count: runs the hook, if any, and starts the count again when it
// returns. The running Lua frame's position must be saved (the hook's error names its line); the stack may move.
void luaD_stephook(lua_State* L);

// Spends `steps` steps of work without running the hook: the next step of Lua code (or charge) runs it. For work
// done where an error cannot be raised (inside the allocator or the collector).
inline void luaD_spendsteps(global_State* g, size_t steps) {
  if (g->stepsleft <= 0) return;  // spent already: the hook is due
  g->stepsleft = steps >= static_cast<size_t>(g->stepsleft) ? 0 : g->stepsleft - static_cast<int>(steps);
}

// What raising and catching an error costs, in steps: a third of a microsecond on the quick path, a step a few
// nanoseconds.
constexpr size_t ERROR_STEPS = 100;
