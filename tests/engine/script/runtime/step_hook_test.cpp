// The step hook and the step limit built on it: every way a run can go on for ever reaches them, at a count of
// steps that does not depend on the machine.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/auxlib.h"
#include "engine/script/lualib.h"
#include "tests/engine/script/runtime/script_state.h"

namespace {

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
      // Caught, and run on past the catch: the stop keeps naming the loop, not where the run went.
      {"pcall, then a call", "pcall(function()\n  while true do end\nend)\nprint('after')", "t:2:"},
      {"pcall, then a loop", "pcall(function()\n  while true do end\nend)\nfor i = 1, 10 do end", "t:2:"},
      {"error passed on", "local ok, e = pcall(function()\n  while true do end\nend)\nerror(e, 0)", "t:2:"},
      {"xpcall", "xpcall(function()\n  while true do end\nend, function(e) return e end)\nprint('after')", "t:2:"},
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

// Work a library function does for its input counts as steps: a loop over dear calls is stopped once their work
// adds up to the limit, long before it has taken that many jumps and calls. `rounds` tells how far each got:
// counting only jumps and calls, every loop below would go round tens of thousands of times.
TEST(StepLimit, TheLibrariesWorkCountsSoDearRoundsStopSooner) {
  const char* fill = "for i = 1, 1000 do t[i] = i end";
  const char* text = "s = string.rep('x', 64000) s2 = s .. 'y'";
  struct Case {
    const char* setup;  // over a table t and a string s
    const char* round;  // one round of `while true do ... end`
  } cases[] = {
      {fill, "local _ = table.getn(t)"},
      {"for i = 1, 1000 do table.insert(t, i) end", "table.insert(t, 1, 0) table.remove(t, 1)"},
      {"for i = 1, 1000 do t[i] = 'x' end", "local _ = table.concat(t)"},
      {fill, "table.sort(t)"},
      {fill, "table.foreach(t, function() end)"},
      {fill, "table.foreachi(t, function() end)"},
      {"", "local _ = string.rep('x', 64000)"},
      {text, "local _ = s .. 'y'"},
      {text, "string.find(s, 'y', 1, true)"},
      {"s = string.rep('x', 1000)", "string.find(s, 'y+')"},
      {text, "string.find(s, '^x*$')"},
      {"s = '(' .. string.rep('x', 64000)", "string.find(s, '^%b()')"},
      {text, "local _ = s < s2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.round);
    ScriptState s;
    luaopen_base(s.L);
    luaopen_string(s.L);
    luaopen_table(s.L);
    std::string setup = std::string("t, s, rounds = {}, '', 0 ") + c.setup;
    ASSERT_EQ(RunError(s.L, setup), "");
    luaL_setsteplimit(s.L, 100000);
    std::string message = RunError(s.L, std::string("\nwhile true do rounds = rounds + 1 ") + c.round + " end");
    EXPECT_EQ(message.rfind("t:2: stopped after 100000 steps", 0), 0u) << message;
    lua_pushstring(s.L, "rounds");
    lua_gettable(s.L, LUA_GLOBALSINDEX);
    EXPECT_LT(lua_tonumber(s.L, -1), 1000);
  }
}

// Runaways that counting jumps and calls alone lets run for minutes: each round below does work that the count
// of its jumps and calls does not show, or the stop is caught where the script could swallow it. Bounded so that
// an engine that misses them ends without an error; counted as the work they do, each is stopped at its line.
TEST(StepLimit, EveryRunawayIsStoppedAtItsLine) {
  struct Case {
    const char* name;
    const char* setup;   // run without a limit first
    const char* source;  // its line 2 or 3 is stopped
    const char* where;
  } cases[] = {
      {"a message handler that loops", "",
       "xpcall(function() error('x') end, function(m)\nfor i = 1, 1000000 do end\nend)", "t:2:"},
      {"the stop caught as the run ends", "", "pcall(function()\nwhile true do end end)", "t:2:"},
      {"the stop caught by a resume", "", "coroutine.resume(coroutine.create(function()\nwhile true do end end))",
       "t:2:"},
      {"errors caught", "", "\nfor round = 1, 1000 do pcall(error, 'x') end", "t:2:"},
      {"a traversal past empty slots", "t = {} for i = 1, 2048 do t[i] = i end for i = 1, 2047 do t[i] = nil end",
       "\nfor round = 1, 1000 do local k = next(t) end", "t:2:"},
      {"a numeral behind blanks", "s = string.rep(' ', 10000) .. '1'",
       "\nfor round = 1, 1000 do local n = tonumber(s) end", "t:2:"},
      {"arithmetic on it", "s = string.rep(' ', 10000) .. '1'", "\nfor round = 1, 1000 do local n = s + 1 end",
       "t:2:"},
      {"a set of many characters", "s = string.rep('a', 50) p = '[' .. string.rep('b', 2000) .. ']'",
       "\nfor round = 1, 1000 do string.find(s, p) end", "t:2:"},
      {"long keys alike but for their ends", "head = string.rep('x', 1000) t = {}",
       "\nfor round = 1, 1000 do t[head .. round] = true end", "t:2:"},
      {"a chain of index tables", "t = {} for i = 1, 99 do t = setmetatable({}, {__index = t}) end",
       "\nfor round = 1, 2000 do local v = t.missing end", "t:2:"},
      {"collections asked for", "held = {} for i = 1, 2000 do held[i] = {} end",
       "\nfor round = 1, 1000 do collectgarbage() end", "t:2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptState s;
    luaopen_base(s.L);
    luaopen_string(s.L);
    ASSERT_EQ(RunError(s.L, c.setup), "");
    luaL_setsteplimit(s.L, 100000);
    EXPECT_EQ(RunError(s.L, c.source),
              std::string(c.where) + " stopped after 100000 steps without a pause (an endless loop?)");
  }
}

// One call whose work passes the limit is stopped inside it, the message naming the line that made the call.
TEST(StepLimit, OneDearCallIsStoppedInside) {
  ScriptState s;
  luaopen_base(s.L);
  luaopen_string(s.L);
  luaL_setsteplimit(s.L, 100000);
  // Backtracking: each of the eight "a*" tries every length, millions of matches before the "b" fails.
  std::string message =
      RunError(s.L, "local s = string.rep('a', 20)\nlocal found = string.find(s, string.rep('a*', 8) .. 'b')");
  EXPECT_EQ(message, "t:2: stopped after 100000 steps without a pause (an endless loop?)");
}

// Setting the limit again forgets a stop: the next one names its own loop.
TEST(StepLimit, SettingItAgainForgetsTheStop) {
  ScriptState s;
  luaopen_base(s.L);
  luaL_setsteplimit(s.L, 1000);
  EXPECT_EQ(RunError(s.L, "while true do end"), "t:1: stopped after 1000 steps without a pause (an endless loop?)");
  luaL_setsteplimit(s.L, 1000);
  EXPECT_EQ(RunError(s.L, "\nwhile true do end"), "t:2: stopped after 1000 steps without a pause (an endless loop?)");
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
