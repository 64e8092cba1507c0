/*
 * Implements the native holders of script values. Each wrapper stores its value in the registry
 * under a light userdata of its own address when made, clears that entry when destroyed, and reads
 * it back through Push. TLuaStackGuard restores the stack top around the readers, so TLuaFunction
 * and TLuaTable leave the stack as they found it. TLuaThread anchors its new thread with such a
 * wrapper, so the thread stays reachable for as long as the TLuaThread lives.
 */
#include "engine/scripthost/script_refs.h"

#include <exception>

#include "engine/core/base/log.h"
#include "engine/script/lua.h"
#include "engine/scripthost/script.h"

TLuaStackGuard::TLuaStackGuard(lua_State* L)
    : state_(L), top_(lua_gettop(L)), unwinding_(std::uncaught_exceptions()) {}

TLuaStackGuard::~TLuaStackGuard() {
    // Compared with the count taken at construction, so a guard made while an earlier exception
    // was already unwinding still restores the top.
    if (std::uncaught_exceptions() == unwinding_) lua_settop(state_, top_);
}

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : state_(L) {
    // The key goes beneath the value to give key then value for lua_settable, which pops both; the
    // caller's value thus leaves the stack.
    lua_pushlightuserdata(L, this);
    lua_insert(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
    lua_pushlightuserdata(state_, this);
    // Storing nil removes the entry, so the value can be collected.
    lua_pushnil(state_);
    lua_settable(state_, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push() const {
    // The const_cast only supplies the void* key; nothing is changed.
    lua_pushlightuserdata(state_, const_cast<TLuaObjectWrapper*>(this));
    lua_gettable(state_, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::DeleteLater() {
    if (TScript* script = TScript::FromState(state_)) {
        script->DeleteLater(this);
    } else {
        // Nobody would ever delete it; the caller may still be using it, so it stays.
        LogPrintf("TLuaObjectWrapper::DeleteLater: the state has no _SCRIPT");
    }
}

void TLuaFunction::CallNow() const {
    TLuaStackGuard guard(state_);
    Push();
    // The non-function pushed here is popped by the guard.
    if (!lua_isfunction(state_, -1)) return;
    lua_pushstring(state_, "_ALERT");
    lua_gettable(state_, LUA_GLOBALSINDEX);
    // The handler goes beneath the function, so with no arguments it sits at top minus one, the
    // index handed to lua_pcall.
    lua_insert(state_, -2);
    // The result or error message is dropped when the guard restores the top.
    lua_pcall(state_, 0, 1, lua_gettop(state_) - 1);
}

bool TLuaTable::PushItem(int key) const {
    Push();
    lua_pushnumber(state_, key);
    // Indexes the table now at -2; removing the table leaves only the item.
    lua_gettable(state_, -2);
    lua_remove(state_, -2);
    if (!lua_isnil(state_, -1)) return true;
    lua_pop(state_, 1);
    return false;
}

TString TLuaTable::GetString(int key, const TString& fallback) const {
    TLuaStackGuard guard(state_);
    if (!PushItem(key)) return fallback;
    const char* text = lua_isstring(state_, -1) ? lua_tostring(state_, -1) : nullptr;
    return text ? TString(text) : TString();
}

double TLuaTable::GetNumber(int key, double fallback) const {
    TLuaStackGuard guard(state_);
    if (!PushItem(key)) return fallback;
    return lua_tonumber(state_, -1);
}

std::unique_ptr<TLuaTable> TLuaTable::GetTable(int key) const {
    TLuaStackGuard guard(state_);
    if (!PushItem(key) || !lua_istable(state_, -1)) return nullptr;
    // The new wrapper takes the item from the top, so the guard finds the stack already back at
    // its own top.
    return std::make_unique<TLuaTable>(state_);
}

TLuaTable::Color TLuaTable::GetColor(int key, const Color& fallback) const {
    std::unique_ptr<TLuaTable> parts = GetTable(key);
    if (!parts) return fallback;
    Color color;
    // For an item {1, 0.5} the color is 1, 0.5, fallback[2], fallback[3], since items 3 and 4 are
    // nil.
    for (int i = 0; i < 4; ++i)
        color[i] = static_cast<float>(parts->GetNumber(i + 1, fallback[i]));
    return color;
}

TLuaThread::TLuaThread(lua_State* parent) {
    // lua_newthread pushes the thread onto parent's stack; the wrapper then takes it from there
    // into the registry.
    thread_ = lua_newthread(parent);
    anchor_ = std::make_unique<TLuaObjectWrapper>(parent);
}
