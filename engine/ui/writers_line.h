// Where in the writer's scripts a call of the window layer came from.
#pragma once

#include "engine/core/base/tstring.h"

struct lua_State;

// The innermost line on L's stack outside the layer's own chunk, as "file:line: " (empty when none): the layer's
// lines tell a script's writer nothing.
TString WritersLine(lua_State* L);
