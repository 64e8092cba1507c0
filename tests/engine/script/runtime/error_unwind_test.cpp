// Errors on their way to the protected call that catches them: straight there when nothing between holds
// anything to destroy, unwound as C++ exceptions otherwise.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/script/lua.h"
#include "engine/script/lualib.h"
#include "tests/engine/script/runtime/script_state.h"

namespace {

int g_exceptionsThrown = 0;

}  // namespace

// Counts the C++ exceptions this program throws, then throws them as the runtime would.
extern "C" void __cxa_throw(void* exception, std::type_info* type, void (*destroy)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  static auto real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  g_exceptionsThrown++;
  real(exception, type, destroy);
  __builtin_unreachable();
}

namespace {

int g_destroyed = 0;

// A C function whose frame holds a string and an object to destroy while it calls its argument.
int CallHolding(lua_State* L) {
  struct Held {
    ~Held() { g_destroyed++; }
  } held;
  std::string text(1000, 'x');  // on the heap: a skipped destructor is a leak
  lua_pushvalue(L, 1);
  lua_call(L, 0, 0);
  lua_pushnumber(L, static_cast<double>(text.size()));
  return 1;
}

TEST(ScriptErrors, AnErrorRaisedWhereNothingBetweenHoldsAnythingIsCaughtWithoutAnException) {
  ScriptState s;
  lua_State* L = s.L;
  luaopen_base(L);
  luaopen_string(L);
  g_exceptionsThrown = 0;
  EXPECT_EQ(RunError(L, R"(
    local function fail(n) error({n = n}) end
    local function deep(n) if n == 0 then error("deep", 0) end return deep(n - 1) + 1 end
    for i = 1, 50 do
      local ok, m = pcall(error, "stop")
      assert(not ok and m == "stop")
      ok, m = pcall(fail, i)
      assert(not ok and m.n == i)
      ok, m = pcall(deep, 20)
      assert(not ok and m == "deep")
      ok, m = xpcall(function() error("inner") end, function(m) return "handled " .. m end)
      assert(not ok and string.find(m, "^handled .*inner$"), m)
      ok, m = pcall(pcall, error, "nested")
      assert(ok and m == false)
      local co = coroutine.create(function() error("in coroutine", 0) end)
      ok, m = coroutine.resume(co)
      assert(not ok and m == "in coroutine" and coroutine.status(co) == "dead")
    end
  )"),
            "");
  EXPECT_EQ(g_exceptionsThrown, 0);
}

TEST(ScriptErrors, AnErrorThroughAFrameThatHoldsSomethingUnwindsIt) {
  ScriptState s;
  lua_State* L = s.L;
  luaopen_base(L);
  luaopen_table(L);
  luaopen_string(L);
  lua_register(L, "callholding", CallHolding);
  g_destroyed = 0;
  g_exceptionsThrown = 0;
  EXPECT_EQ(RunError(L, R"(
    for i = 1, 20 do
      local ok, m = pcall(callholding, function() error("through C", 0) end)
      assert(not ok and m == "through C", m)
      ok, m = pcall(table.sort, {3, 1, 2}, function(a, b) error("in compare", 0) end)
      assert(not ok and m == "in compare", m)
      ok, m = pcall(string.gsub, "abc", "%w", function(c) error("in replace " .. c, 0) end)
      assert(not ok and m == "in replace a", m)
    end
    assert(callholding(function() end) == 1000)
  )"),
            "");
  EXPECT_EQ(g_destroyed, 21) << "once per call, also when an error left it";
  EXPECT_EQ(g_exceptionsThrown, 60);
}

TEST(ScriptErrors, CaughtErrorsLeaveTheNestingCountsAsTheyWere) {
  ScriptState s;
  lua_State* L = s.L;
  luaopen_base(L);
  // Errors left from deep in nested C calls (pcall, metamethods) many times over; then a nesting just within
  // the limit still runs, and one past it still fails as too deep.
  EXPECT_EQ(RunError(L, R"(
    local meta = {__index = function(t, k) error("no " .. k, 0) end}
    local function nest(n) if n == 0 then error("bottom", 0) end return pcall(nest, n - 1) end
    for i = 1, 500 do
      assert(not pcall(function() return setmetatable({}, meta).x end))
      nest(30)
    end
    local function depth(n) if n == 0 then return true end local ok, r = pcall(depth, n - 1) return ok and r end
    assert(depth(150), "150 nested protected calls")
    local ok, m = pcall(depth, 400)
    assert(ok and not m, "400 nested protected calls go past the limit")
  )"),
            "");
}

}  // namespace
