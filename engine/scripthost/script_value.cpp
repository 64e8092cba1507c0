#include "engine/scripthost/script_value.h"

#include "engine/script/auxlib.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/script_refs.h"

TLuaTable* TScriptValue<TLuaTable*>::Read(lua_State* L, int index) {
    // Raised here, on the caller's state, where the error names the function and the script line.
    if (!lua_istable(L, index)) luaL_typerror(L, index, "table");
    // The wrapper lives on the owner's own state: a coroutine thread calling here may be collected
    // before the wrapper is deleted.
    TScript* owner = TScript::FromState(L);
    lua_State* home = owner ? owner->GetState() : L;
    lua_pushvalue(L, index);
    if (home != L) lua_xmove(L, home, 1);
    auto* table = new TLuaTable(home);
    table->DeleteLater();
    return table;
}
