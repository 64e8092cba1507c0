// The heap limit: a script that holds ever more memory fails with an error naming its line, the state goes on
// working, and garbage alone never reaches the limit.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/auxlib.h"
#include "engine/script/lualib.h"
#include "tests/engine/script/runtime/script_state.h"

namespace {

constexpr size_t kLimit = 1 << 20;

struct LimitedState : ScriptState {
  LimitedState() {
    luaopen_base(L);
    luaopen_string(L);
    luaopen_table(L);
    lua_setheaplimit(L, kLimit);
    // Far more than growing to the limit takes: the collections near the limit are not the script's steps.
    luaL_setsteplimit(L, 1000000);
  }
};

}  // namespace

TEST(HeapLimit, GrowthPastItFailsAtTheLineThatGrew) {
  struct Case {
    const char* name;
    const char* source;
  } cases[] = {
      {"table", "t = {}\nlocal i = 0\nwhile true do\ni = i + 1 t[i] = i end"},
      {"string joined", "s = 'x'\n\nwhile true do\ns = s .. s end"},
      {"library call", "t = {}\n\nwhile true do\ntable.insert(t, string.rep('x', 1000) .. table.getn(t)) end"},
      {"one large block", "\n\n\nlocal s = string.rep('x', 2000000)"},
      {"many kilobytes", "t = {}\nlocal i = 0\nwhile true do\ni = i + 1 t[i] = string.rep('x', 1000) .. i end"},
      {"table grown in a library call", "t = {}\nlocal i = 0\nwhile true do\ni = i + 1 table.insert(t, i) end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LimitedState s;
    EXPECT_EQ(RunError(s.L, c.source), "t:4: not enough memory");
    EXPECT_LE(static_cast<size_t>(lua_getgccount(s.L)) << 10, kLimit);
    // What it held let go, the state works as before.
    EXPECT_EQ(RunError(s.L, "t, s = nil, nil collectgarbage() local u = {} for i = 1, 1000 do u[i] = i end"), "");
  }
}

// The script's own catch and error handler see the error, and may allocate while they handle it.
TEST(HeapLimit, TheScriptCatchesItAndGoesOn) {
  LimitedState s;
  EXPECT_EQ(RunError(s.L, "local function grow() t = {} local i = 0 while true do i = i + 1 t[i] = i end end\n"
                          "local ok, e = xpcall(grow, function(e) return 'handled: ' .. e end)\n"
                          "t = nil\n"
                          "assert(not ok and e == 'handled: t:1: not enough memory', e)"),
            "");
  // A handler that grows for ever itself is ended too, by the plain memory error.
  EXPECT_EQ(RunError(s.L, "local function grow() local u, i = {}, 0 while true do i = i + 1 u[i] = i end end\n"
                          "local ok, e = xpcall(grow, grow)\n"
                          "assert(not ok and e == 'not enough memory', e)"),
            "");
}

// The collector runs before the limit is reached: a script that holds much (over half the limit) and makes
// garbage as it goes never fails.
TEST(HeapLimit, GarbageNeverReachesIt) {
  LimitedState s;
  EXPECT_EQ(RunError(s.L, "held = {} for i = 1, 600 do held[i] = string.rep('x', 1000) .. i end\n"
                          "for i = 1, 2000 do local garbage = string.rep('y', 1000) .. i end"),
            "");
}

// Outside any protected call the error could only end the program: the host's own pushes are not refused.
TEST(HeapLimit, TheHostsUnprotectedPushesPass) {
  LimitedState s;
  std::string large(2 * kLimit, 'x');
  lua_pushlstring(s.L, large.data(), large.size());
  EXPECT_EQ(lua_strlen(s.L, -1), large.size());
  lua_pop(s.L, 1);
}
