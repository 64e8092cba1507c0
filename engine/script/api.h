// What the libraries built on the C API may reach besides it: the value behind an index.
#pragma once

#include "engine/script/object.h"

// The value at an API index (stack, pseudo-index or upvalue); the shared nil for an index with no value.
const TObject* luaA_value(lua_State* L, int idx);
