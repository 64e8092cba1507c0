// Public interface of the script engine: the stack-based C API through which the framework and the game
// drive scripts.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#define LUA_VERSION "Lua 5.0.2"

// Option for multiple returns in lua_call and lua_pcall.
#define LUA_MULTRET (-1)

// Pseudo-indices.
#define LUA_REGISTRYINDEX (-10000)
#define LUA_GLOBALSINDEX (-10001)
#define lua_upvalueindex(i) (LUA_GLOBALSINDEX - (i))
// Indices below this one read integer keys of the registry: -40001 is registry[1].
#define LUA_REFINDEXBASE (-40000)

// Status codes.
#define LUA_YIELD 1
#define LUA_ERRRUN 2
#define LUA_ERRSYNTAX 3
#define LUA_ERRMEM 4
#define LUA_ERRERR 5
#define LUA_ERRFILE 6

// Basic types.
#define LUA_TNONE (-1)
#define LUA_TNIL 0
#define LUA_TBOOLEAN 1
#define LUA_TLIGHTUSERDATA 2
#define LUA_TNUMBER 3
#define LUA_TSTRING 4
#define LUA_TTABLE 5
#define LUA_TFUNCTION 6
#define LUA_TUSERDATA 7
#define LUA_TTHREAD 8
#define LUA_TWSTRING 9

// Free stack slots a C function may use without lua_checkstack.
#define LUA_MINSTACK 20
// Most slots a C function may ask for.
#define LUA_MAXCSTACK 2048

typedef double lua_Number;
typedef uint16_t lua_WChar;  // one UTF-16 code unit of a wide string

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);
typedef const char* (*lua_Chunkreader)(lua_State* L, void* data, size_t* size);
// Receives each block of a dumped chunk; answers 0 to go on, anything else stops the dump.
typedef int (*lua_Chunkwriter)(lua_State* L, const void* p, size_t size, void* data);
// Reads a whole file for luaL_loadfile; text mode (`binary` false) leaves out CR bytes. Answers false when the
// file cannot be read, with the reason in `reason`, or with errno set and `reason` left empty.
typedef bool (*lua_FileReader)(const char* filename, bool binary, std::string* bytes, std::string* reason);

// State manipulation.
lua_State* lua_open();
void lua_close(lua_State* L);
lua_State* lua_newthread(lua_State* L);
lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf);

// Basic stack manipulation.
int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int idx);
void lua_pushvalue(lua_State* L, int idx);
void lua_remove(lua_State* L, int idx);
void lua_insert(lua_State* L, int idx);
void lua_replace(lua_State* L, int idx);
int lua_checkstack(lua_State* L, int size);
void lua_xmove(lua_State* from, lua_State* to, int n);

// Access functions (stack -> C).
int lua_isnumber(lua_State* L, int idx);
int lua_isstring(lua_State* L, int idx);
int lua_iscfunction(lua_State* L, int idx);
int lua_isuserdata(lua_State* L, int idx);
int lua_type(lua_State* L, int idx);
const char* lua_typename(lua_State* L, int type);

int lua_equal(lua_State* L, int idx1, int idx2);
int lua_rawequal(lua_State* L, int idx1, int idx2);
int lua_lessthan(lua_State* L, int idx1, int idx2);

lua_Number lua_tonumber(lua_State* L, int idx);
int lua_toboolean(lua_State* L, int idx);
const char* lua_tostring(lua_State* L, int idx);
const lua_WChar* lua_towstring(lua_State* L, int idx);
size_t lua_strlen(lua_State* L, int idx);
lua_CFunction lua_tocfunction(lua_State* L, int idx);
void* lua_touserdata(lua_State* L, int idx);
lua_State* lua_tothread(lua_State* L, int idx);
const void* lua_topointer(lua_State* L, int idx);

// Push functions (C -> stack).
void lua_pushnil(lua_State* L);
void lua_pushnumber(lua_State* L, lua_Number n);
void lua_pushlstring(lua_State* L, const char* s, size_t len);
void lua_pushstring(lua_State* L, const char* s);
void lua_pushlwstring(lua_State* L, const lua_WChar* units, size_t len);
void lua_pushwstring(lua_State* L, const lua_WChar* units);
const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* lua_pushfstring(lua_State* L, const char* fmt, ...);
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);
void lua_pushboolean(lua_State* L, int b);
void lua_pushlightuserdata(lua_State* L, void* p);
void lua_pushuserpointer(lua_State* L, void* p);

// Get functions (Lua -> stack).
void lua_gettable(lua_State* L, int idx);
void lua_rawget(lua_State* L, int idx);
void lua_rawgeti(lua_State* L, int idx, int n);
void lua_newtable(lua_State* L);
void* lua_newuserdata(lua_State* L, size_t size);
int lua_getmetatable(lua_State* L, int objindex);
void lua_getfenv(lua_State* L, int idx);
void lua_pushtypemetatable(lua_State* L, int type);
int lua_getn(lua_State* L, int idx);

// Set functions (stack -> Lua).
void lua_settable(lua_State* L, int idx);
void lua_rawset(lua_State* L, int idx);
void lua_rawseti(lua_State* L, int idx, int n);
int lua_setmetatable(lua_State* L, int objindex);
int lua_setfenv(lua_State* L, int idx);
void lua_settypemetatable(lua_State* L, int type);

// Calls and chunks.
void lua_call(lua_State* L, int nargs, int nresults);
int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc);
int lua_cpcall(lua_State* L, lua_CFunction func, void* ud);
int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname);
int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data);

// Coroutines.
int lua_yield(lua_State* L, int nresults);
int lua_resume(lua_State* L, int narg);

// Collector (values in KB).
int lua_getgcthreshold(lua_State* L);
int lua_getgccount(lua_State* L);
void lua_setgcthreshold(lua_State* L, int newthreshold);

// Step hook, the watchdog of runs that may never end. A step is a jump taken, a numeric `for' going round or a
// call made by Lua code: a run that never ends keeps taking them. The hook runs after every `steps` steps of
// any thread of the state and may raise an error; while it raises, the count stays spent, so the next step
// runs it again (a script that catches the error gets no further steps). A null hook or steps <= 0 switches it
// off; setting it again starts the count afresh.
typedef void (*lua_StepHook)(lua_State* L);
void lua_setstephook(lua_State* L, lua_StepHook hook, int steps);
int lua_getstephookcount(lua_State* L);  // the steps between two runs of the hook, 0 when off
// Work that C code does in proportion to its input counts as steps too, so that the hook bounds the time a run
// takes and not only its jumps and calls: an entry counted or moved, a comparison or a match tried is a step, and
// so are LUA_STEPBYTES bytes scanned or allocated, or LUA_STEPSCANBYTES bytes read one by one and each tested (a
// pattern's character set, blanks before a numeral). Charging runs the hook (which may raise) once the count is
// spent.
constexpr size_t LUA_STEPBYTES = 64;
constexpr size_t LUA_STEPSCANBYTES = 16;
void lua_chargesteps(lua_State* L, size_t steps);

// Heap limit: growth that would take the bytes the state holds past `bytes` fails with the run error
// "<chunk>:<line>: not enough memory" (the error and its handler may still allocate); 0 lifts the limit. The
// collector runs before the limit is reached. Allocations outside any protected call are not refused: there
// the error could only end the program.
void lua_setheaplimit(lua_State* L, size_t bytes);

// Miscellaneous.
const char* lua_version();
int lua_error(lua_State* L);
int lua_next(lua_State* L, int idx);
void lua_concat(lua_State* L, int n);
int lua_pushupvalues(lua_State* L);
const char* lua_getupvalue(lua_State* L, int funcindex, int n);
const char* lua_setupvalue(lua_State* L, int funcindex, int n);

// Convenience macros.
#define lua_boxpointer(L, u) lua_pushuserpointer(L, (u))
#define lua_unboxpointer(L, i) lua_touserdata(L, (i))
#define lua_pop(L, n) lua_settop(L, -(n)-1)
#define lua_register(L, n, f) (lua_pushstring(L, n), lua_pushcfunction(L, f), lua_settable(L, LUA_GLOBALSINDEX))
#define lua_pushcfunction(L, f) lua_pushcclosure(L, (f), 0)
#define lua_isfunction(L, n) (lua_type(L, (n)) == LUA_TFUNCTION)
#define lua_istable(L, n) (lua_type(L, (n)) == LUA_TTABLE)
#define lua_islightuserdata(L, n) (lua_type(L, (n)) == LUA_TLIGHTUSERDATA)
#define lua_isnil(L, n) (lua_type(L, (n)) == LUA_TNIL)
#define lua_isboolean(L, n) (lua_type(L, (n)) == LUA_TBOOLEAN)
#define lua_iswstring(L, n) (lua_type(L, (n)) == LUA_TWSTRING)
#define lua_isnone(L, n) (lua_type(L, (n)) == LUA_TNONE)
#define lua_isnoneornil(L, n) (lua_type(L, (n)) <= 0)
#define lua_pushliteral(L, s) lua_pushlstring(L, "" s, (sizeof(s) / sizeof(char)) - 1)
#define lua_getregistry(L) lua_pushvalue(L, LUA_REGISTRYINDEX)

// Debug interface (frames and their positions, used by error messages and the auxiliary library).
#define LUA_IDSIZE 80

struct lua_Debug {
  int event;
  const char* name;      // (n)
  const char* namewhat;  // (n) "global", "local", "field", "method"
  const char* what;      // (S) "Lua", "C", "main", "tail"
  const char* source;    // (S)
  int currentline;       // (l)
  int nups;              // (u) number of upvalues
  int linedefined;       // (S)
  char short_src[LUA_IDSIZE];  // (S)
  int i_ci;              // private: the active call frame
};

int lua_getstack(lua_State* L, int level, lua_Debug* ar);
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);
const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n);
const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n);
