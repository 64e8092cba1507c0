#include "game/screens/scripting/script_calls.h"

#include "engine/script/lua.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/script_refs.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_script_link.h"
#include "game/screens/scripting/script_functions.h"

namespace {

// Stands in for a global that is no function: calling it raises its message (the first upvalue).
int RaiseMessage(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return lua_error(L);
}

}  // namespace

void RunScriptLine(const TString& line) {
    TWindowManager* manager = TWindowManager::Get();
    if (manager && manager->GetScript()) manager->GetScript()->DoLuaString(line);
}

void CallScriptFunction(const TString& name) {
    TScript* script = WindowManagerScript();
    if (!script) return;
    lua_State* L = script->GetState();
    TLuaStackGuard guard(L);
    lua_pushstring(L, name.CStr());
    lua_gettable(L, LUA_GLOBALSINDEX);
    // Called as it is, a missing function's error would name no function (the call runs from a closure
    // when the script waits).
    if (!lua_isfunction(L, -1) && !lua_istable(L, -1)) {
        lua_pushfstring(L, "attempt to call global `%s' (a %s value)", name.CStr(), lua_typename(L, lua_type(L, -1)));
        lua_remove(L, -2);
        lua_pushcclosure(L, &RaiseMessage, 1);
    }
    script->RunFunction(0, 0);
}
