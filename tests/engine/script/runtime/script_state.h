// A script state of a test's own, closed when the test is done with it, and a run of source on it.
#pragma once

#include <string>

#include "engine/script/auxlib.h"
#include "engine/script/lua.h"

struct ScriptState {
  ScriptState() = default;
  ScriptState(const ScriptState&) = delete;
  ScriptState& operator=(const ScriptState&) = delete;
  ~ScriptState() { lua_close(L); }

  lua_State* L = lua_open();
};

// Runs source (chunk name "=t") and answers the error message, empty on success.
inline std::string RunError(lua_State* L, const std::string& source) {
  if (luaL_loadbuffer(L, source.data(), source.size(), "=t") == 0 && lua_pcall(L, 0, 0, 0) == 0) return "";
  std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
  lua_pop(L, 1);
  return message;
}
