#include "engine/scripthost/script_value.h"

#include "engine/script/auxlib.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/script_refs.h"

namespace {

// The argument held in a new wrapper, which the owning script deletes at its next call or resume.
template <class Wrapper>
Wrapper* WrapArgument(lua_State* L, int index) {
    // The wrapper lives on the owner's own state: a coroutine thread calling here may be collected
    // before the wrapper is deleted.
    TScript* owner = TScript::FromState(L);
    lua_State* home = owner ? owner->GetState() : L;
    lua_pushvalue(L, index);
    if (home != L) lua_xmove(L, home, 1);
    auto* wrapper = new Wrapper(home);
    wrapper->DeleteLater();
    return wrapper;
}

}  // namespace

TLuaTable* TScriptValue<TLuaTable*>::Read(lua_State* L, int index) {
    // Raised here, on the caller's state, where the error names the function and the script line.
    int type = lua_type(L, index);
    if (type == LUA_TNONE || type == LUA_TNIL) luaL_typerror(L, index, "table");
    return WrapArgument<TLuaTable>(L, index);
}

TLuaObjectWrapper* TScriptValue<TLuaObjectWrapper*>::Read(lua_State* L, int index) {
    return WrapArgument<TLuaObjectWrapper>(L, index);
}
