#include "engine/script/stephook.h"

#include <climits>

#include "engine/script/call.h"

namespace {

// Marks the hook as running for as long as it runs, also when it raises an error (but not while that error's
// message handler runs: the handler is the script's code, see luaG_errormsg).
class StepHookRun {
public:
  explicit StepHookRun(global_State* g) : g_(g) { g_->inStepHook = true; }
  ~StepHookRun() { g_->inStepHook = false; }
  StepHookRun(const StepHookRun&) = delete;
  StepHookRun& operator=(const StepHookRun&) = delete;

private:
  global_State* g_;
};

}  // namespace

void luaD_stephook(lua_State* L) {
  global_State* g = G(L);
  if (g->stephook == nullptr) {
    g->stepsleft = INT_MAX;
    return;
  }
  if (g->inStepHook) {  // Lua code the hook runs itself: counted once the hook has returned
    g->stepsleft = 0;
    return;
  }
  // The hook may push values: above what the frame holds (a Lua frame's registers reach its top; a C frame's
  // slots above the stack top hold nothing), with room for them.
  ptrdiff_t top = savestack(L, L->top);
  ptrdiff_t ciTop = savestack(L, L->ci->top);
  if (isLua(L->ci) && L->top < L->ci->top) L->top = L->ci->top;
  luaD_checkstack(L, LUA_MINSTACK);
  L->ci->top = L->top + LUA_MINSTACK;
  {
    StepHookRun run(g);
    OpaqueFrame opaque(g);
    g->stephook(L);
  }
  L->ci->top = restorestack(L, ciTop);
  L->top = restorestack(L, top);
  g->stepsleft = g->basestepcount;
}

void lua_setstephook(lua_State* L, lua_StepHook hook, int steps) {
  global_State* g = G(L);
  bool on = hook != nullptr && steps > 0;
  g->stephook = on ? hook : nullptr;
  g->basestepcount = on ? steps : 0;
  g->stepsleft = on ? steps : INT_MAX;
}

int lua_getstephookcount(lua_State* L) { return G(L)->basestepcount; }

void lua_chargesteps(lua_State* L, size_t steps) {
  global_State* g = G(L);
  luaD_spendsteps(g, steps);
  // Outside any protected call the hook's error could only end the program: the next step of Lua code runs it.
  if (g->stepsleft <= 0 && luaD_iscaught(L)) luaD_stephook(L);
}
