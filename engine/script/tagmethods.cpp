/*
 * Interns the event names once at state setup and fixes them so the collector keeps them; lookups
 * then find a metamethod by that interned name, either in a given metatable or through a value's
 * metatable. Events up to TM_EQ record an absence as a bit in the table's flags.
 */
#include "engine/script/tagmethods.h"

#include "engine/script/intern.h"
#include "engine/script/state.h"
#include "engine/script/table.h"

const char* const luaT_typenames[] = {"nil", "boolean", "userdata", "number", "string", "table",
                                      "function", "userdata", "thread", "wstring", "proto", "upval"};

// Any other tag indexes the name array directly, so it must lie within its twelve entries.
const char* luaT_typename(int tag) { return tag == LUA_TNONE ? "no value" : luaT_typenames[tag]; }

void luaT_init(lua_State* L) {
  // The order must match the TMS enum: entry i becomes tmname[i].
  static const char* const eventnames[] = {"__index", "__newindex", "__gc", "__mode", "__eq",
                                           "__add", "__sub", "__mul", "__div", "__pow",
                                           "__unm", "__lt", "__le", "__concat", "__call"};
  for (int i = 0; i < TM_N; i++) {
    G(L)->tmname[i] = luaS_new(L, eventnames[i]);
    luaS_fix(G(L)->tmname[i]);
  }
}

const TObject* luaT_gettm(Table* events, TMS e, TString* ename) {
  const TObject* tm = luaH_getstr(events, ename);
  if (ttisnil(tm)) {
    // Bit e marks event e as absent, e.g. TM_GC (2) sets the bit of value 4; fasttm tests it to
    // skip later lookups.
    if (e <= TM_EQ) events->flags |= static_cast<lu_byte>(1u << e);
    return nullptr;
  }
  return tm;
}

const TObject* luaT_findtm(lua_State* L, Table* et, TMS e) { return luaT_gettm(et, e, G(L)->tmname[e]); }

const TObject* luaT_gettmbyobj(lua_State* L, const TObject* o, TMS e) {
  Table* mt;
  switch (ttype(o)) {
    case LUA_TTABLE: mt = hvalue(o)->metatable; break;
    case LUA_TUSERDATA: mt = uvalue(o)->metatable; break;
    default: return &luaO_nilobject;
  }
  // Other types, and values without a metatable, get the shared nil object, never NULL.
  return mt ? luaH_getstr(mt, G(L)->tmname[e]) : &luaO_nilobject;
}
