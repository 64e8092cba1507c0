// A script state of a test's own, closed when the test is done with it.
#pragma once

#include "engine/script/lua.h"

struct ScriptState {
  ScriptState() = default;
  ScriptState(const ScriptState&) = delete;
  ScriptState& operator=(const ScriptState&) = delete;
  ~ScriptState() { lua_close(L); }

  lua_State* L = lua_open();
};
