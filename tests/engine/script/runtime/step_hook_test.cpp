// The step hook and the step limit built on it: every way a run can go on for ever reaches them, at a count of
// steps that does not depend on the machine.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/auxlib.h"
#include "engine/script/lualib.h"
#include "tests/engine/script/runtime/script_state.h"

namespace {

// Runs source (chunk name "=t") and answers the error message, empty on success.
std::string RunError(lua_State* L, const std::string& source) {
  if (luaL_loadbuffer(L, source.data(), source.size(), "=t") == 0 && lua_pcall(L, 0, 0, 0) == 0) return "";
  std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
  lua_pop(L, 1);
  return message;
}

int hookRuns = 0;

void CountHookRun(lua_State*) { ++hookRuns; }

}  // namespace

TEST(StepLimit, EveryEndlessRunStopsWhereItWas) {
  struct Case {
    const char* name;
    const char* source;
    const char* where;
  } cases[] = {
      {"jump back", "while true do end", "t:1:"},
      {"test that jumps back", "local x = true\nwhile x do end", "t:2:"},
      {"repeat", "local n = 0\nrepeat n = n + 1 until n < 0", "t:2:"},
      {"numeric for", "for i = 1, 1e300 do\nend", "t:1:"},
      {"generic for", "local function one() return 1 end\nfor x in one do end", "t:2:"},
      {"tail calls", "local function f() return f() end\nf()", "t:1:"},
      {"calls without a loop", "local function f(n)\nif n > 0 then f(n - 1) f(n - 1) end end\nf(60)", "t:2:"},
      {"caught and tried again", "while true do pcall(function() while true do end end) end", "t:1:"},
      {"between coroutines", "local co = coroutine.wrap(function() while true do coroutine.yield() end end)\n"
                             "while true do co() end", "t:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptState s;
    luaopen_base(s.L);
    luaL_setsteplimit(s.L, 1000);
    std::string message = RunError(s.L, c.source);
    EXPECT_EQ(message.rfind(c.where, 0), 0u) << message;
    EXPECT_NE(message.find(": stopped after 1000 steps without a pause (an endless loop?)"), std::string::npos)
        << message;
  }
}

TEST(StepLimit, ARunWithinTheLimitEndsAndSettingItAgainGivesAFreshCount) {
  ScriptState s;
  luaL_setsteplimit(s.L, 300);
  EXPECT_EQ(RunError(s.L, "for i = 1, 200 do end"), "");
  EXPECT_NE(RunError(s.L, "for i = 1, 200 do end"), "");
  luaL_setsteplimit(s.L, 300);
  EXPECT_EQ(RunError(s.L, "for i = 1, 200 do end"), "");
  luaL_setsteplimit(s.L, 0);
  EXPECT_EQ(lua_getstephookcount(s.L), 0);
  EXPECT_EQ(RunError(s.L, "for i = 1, 100000 do end"), "");
}

// A hook that returns is run again after each further count of steps: a loop of 100 rounds takes 101 steps (its
// first jump to the test, then one a round).
TEST(StepHook, RunsAfterEveryCountOfStepsUntilRemoved) {
  ScriptState s;
  hookRuns = 0;
  lua_setstephook(s.L, CountHookRun, 10);
  EXPECT_EQ(lua_getstephookcount(s.L), 10);
  EXPECT_EQ(RunError(s.L, "for i = 1, 100 do end"), "");
  EXPECT_EQ(hookRuns, 10);
  lua_setstephook(s.L, nullptr, 10);
  EXPECT_EQ(lua_getstephookcount(s.L), 0);
  EXPECT_EQ(RunError(s.L, "for i = 1, 100 do end"), "");
  EXPECT_EQ(hookRuns, 10);
}
