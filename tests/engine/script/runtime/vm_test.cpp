/*
 * Tests the script interpreter one opcode at a time. Each test builds a function by hand as a
 * ProtoPlan (constants, local names, nested prototypes and an instruction list), and PushProto
 * places it on the ScriptState's stack. RunProto and ErrorOf then call it protected and return
 * either its results or the error text. Binary, NumericFor and Recursive build the instruction
 * shapes that several tests reuse. The expected messages show that the "test:N" prefix is the
 * 1-based position of the failing instruction in plan.code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/script/auxlib.h"
#include "engine/script/lua.h"
#include "engine/script/lualib.h"
#include "engine/script/object.h"
#include "tests/engine/script/runtime/proto_builder.h"
#include "tests/engine/script/runtime/script_state.h"

namespace {

using namespace script_test;

// Runs the prototype protected; returns the status, results (or the message) on the stack.
int RunProto(lua_State* L, const ProtoPlan& plan, int nresults = 1) {
  PushProto(L, plan);
  // The function takes no arguments. On failure, lua_pcall leaves one error message in place of
  // the nresults results.
  return lua_pcall(L, 0, nresults, 0);
}

std::string ErrorOf(lua_State* L, const ProtoPlan& plan) {
  // Only a runtime error is turned into text. Success, or any other status, answers "<no error>"
  // and leaves on the stack whatever the call left there.
  if (RunProto(L, plan) != LUA_ERRRUN) return "<no error>";
  std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
  lua_pop(L, 1);
  return msg;
}

// r0 = RK(K0) op RK(K1); return r0
ProtoPlan Binary(OpCode op, Constant a, Constant b) {
  ProtoPlan plan;
  plan.k = {a, b};
  // K(0) and K(1) make both operands constants. RETURN with B = 2 hands back one value, register
  // 0. A failure in the first instruction reports "test:1".
  plan.code = {ABC(op, 0, K(0), K(1)), ABC(OP_RETURN, 0, 2, 0)};
  return plan;
}

// The cases show that the bit operators work on 32-bit integers taken by truncation toward zero. 1
// shifted left by 31 comes back signed as -2147483648, and a shift count of 32 acts as 0. SHR
// fills with zeros, so -1 >> 28 is 15. 2^32, 1e300 and NaN all become 0. OP_POW is exclusive or
// here: 5 ^ 3 is 6, and 2.9 ^ 1 truncates to 2 ^ 1 = 3.
TEST(ScriptVm, BitOperatorsAndExclusiveOr) {
  struct Case {
    OpCode op;
    double a, b, result;
  } cases[] = {
      {OP_BAND, 6, 3, 2},
      {OP_BOR, 6, 3, 7},
      {OP_SHL, 1, 31, -2147483648.0},
      {OP_SHL, 1, 32, 1},
      {OP_SHR, -1, 28, 15},
      {OP_SHR, -1, 0, -1},
      {OP_POW, 5, 3, 6},
      {OP_POW, 2.9, 1, 3},
      {OP_BAND, 4294967296.0, -1, 0},
      {OP_BOR, NAN, 1, 1},
      {OP_BAND, 1e300, -1, 0},
      {OP_BOR, -2.5, 0, -2},
  };
  ScriptState s;
  for (const Case& c : cases) {
    ASSERT_EQ(RunProto(s.L, Binary(c.op, c.a, c.b)), 0) << lua_tostring(s.L, -1);
    EXPECT_EQ(lua_tonumber(s.L, -1), c.result) << c.op << " " << c.a << " " << c.b;
    // Popping each result keeps the stack at its starting height, so index -1 names the next
    // case's value.
    lua_pop(s.L, 1);
  }
}

TEST(ScriptVm, BitOperatorsRejectStringsAndNameTheOperand) {
  ScriptState s;
  // Even "5", which arithmetic would convert, is refused by a bit operator.
  EXPECT_EQ(ErrorOf(s.L, Binary(OP_BAND, std::string("5"), 1.0)),
            "test:1: attempt to perform arithmetic on a string value");
  // The first operand that is not a number as it stands is named, here the local in register 1.
  ProtoPlan plan;
  plan.k = {1.0, std::string("5")};
  plan.locals = {"a", "b"};
  plan.code = {ABx(OP_LOADK, 0, 0), ABx(OP_LOADK, 1, 1), ABC(OP_BAND, 2, 0, 1), ABC(OP_RETURN, 2, 2, 0)};
  // BAND is the third instruction, hence "test:3". plan.locals names registers 0 and 1, so the
  // string in register 1 is reported as local `b'.
  EXPECT_EQ(ErrorOf(s.L, plan), "test:3: attempt to perform arithmetic on local `b' (a string value)");
}

int FakePow(lua_State* L) {
  // Adding 1000 when the first argument is not a number type tells the test whether the VM passed
  // the converted 5 or the original string: 125 means it was converted.
  lua_pushnumber(L, std::pow(lua_tonumber(L, 1), lua_tonumber(L, 2)) + (lua_type(L, 1) == LUA_TNUMBER ? 0 : 1000));
  return 1;
}

TEST(ScriptVm, PowOnConvertibleTextCallsTheGlobalPowFunction) {
  ScriptState s;
  // No global __pow exists yet, so a string operand that does convert sends the VM looking for it,
  // and the lookup fails.
  EXPECT_EQ(ErrorOf(s.L, Binary(OP_POW, std::string("5"), 3.0)),
            "test:1: `__pow' (`^' operator) is not a function");
  lua_register(s.L, "__pow", FakePow);
  ASSERT_EQ(RunProto(s.L, Binary(OP_POW, std::string("5"), 3.0)), 0);
  EXPECT_EQ(lua_tonumber(s.L, -1), 125) << "called with the converted numbers";
  lua_pop(s.L, 1);
  // Text that does not convert fails as arithmetic, even now that __pow is registered.
  EXPECT_EQ(ErrorOf(s.L, Binary(OP_POW, std::string("x"), 3.0)),
            "test:1: attempt to perform arithmetic on a string value");
}

TEST(ScriptVm, ArithmeticCoercesTextIncludingWide) {
  ScriptState s;
  // Wide text converts with blanks tolerated and hexadecimal accepted: 0x10 + 2 = 18. The next
  // case shows that narrow "0x10" is refused.
  ASSERT_EQ(RunProto(s.L, Binary(OP_ADD, Wide{u"0x10"}, std::string(" 2 "))), 0);
  EXPECT_EQ(lua_tonumber(s.L, -1), 18);
  lua_pop(s.L, 1);
  EXPECT_EQ(ErrorOf(s.L, Binary(OP_MUL, 2.0, std::string("0x10"))),
            "test:1: attempt to perform arithmetic on a string value");
}

TEST(ScriptVm, WideConcatenation) {
  ScriptState s;
  ProtoPlan plan;
  plan.k = {Wide{u"ab"}, 12.0, Wide{u""}};
  // Registers 0..3 hold wide "ab", 12, an empty wide string and "ab" again. CONCAT 0 0 3 joins
  // them into register 0, converting the number and adding nothing for the empty text.
  plan.code = {ABx(OP_LOADK, 0, 0), ABx(OP_LOADK, 1, 1), ABx(OP_LOADK, 2, 2), ABx(OP_LOADK, 3, 0),
               ABC(OP_CONCAT, 0, 0, 3), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(RunProto(s.L, plan), 0) << lua_tostring(s.L, -1);
  // A wide operand makes the result wide. lua_strlen then counts 16-bit code units, used here as
  // the u16string length.
  ASSERT_EQ(lua_type(s.L, -1), LUA_TWSTRING);
  const lua_WChar* w = lua_towstring(s.L, -1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w), lua_strlen(s.L, -1)), u"ab12ab");
  lua_pop(s.L, 1);
  ProtoPlan mixed;
  mixed.k = {Wide{u"ab"}, std::string("cd")};
  mixed.code = {ABx(OP_LOADK, 0, 0), ABx(OP_LOADK, 1, 1), ABC(OP_CONCAT, 0, 0, 1), ABC(OP_RETURN, 0, 2, 0)};
  // Wide and narrow text do not concatenate. The failing CONCAT is the third instruction.
  EXPECT_EQ(ErrorOf(s.L, mixed), "test:3: attempt to concatenate a string value");
}

// for i = init, limit, step do sum = sum + i end; return sum
ProtoPlan NumericFor(Constant init, Constant limit, Constant step) {
  ProtoPlan plan;
  plan.k = {init, limit, step, 0.0};
  // The registers are r0 index, r1 limit, r2 step and r3 sum. The prologue subtracts the step from
  // r0 and jumps to FORLOOP, which adds it back and compares with the limit. While in range,
  // FORLOOP jumps back by 2 to the ADD, so the first pass of the body sees the initial value.
  plan.code = {
      ABx(OP_LOADK, 0, 0),      ABx(OP_LOADK, 1, 1),   ABx(OP_LOADK, 2, 2),  ABx(OP_LOADK, 3, 3),
      ABC(OP_SUB, 0, 0, 2),     AsBx(OP_JMP, 0, 1),    ABC(OP_ADD, 3, 3, 0), AsBx(OP_FORLOOP, 0, -2),
      ABC(OP_RETURN, 3, 2, 0),
  };
  return plan;
}

TEST(ScriptVm, NumericForLoop) {
  // Counting 10 down to 1 by -3 sums 10 + 7 + 4 + 1 = 22. A limit below the start gives no passes.
  // The text limit "3" converts (1 + 2 + 3 = 6). 0.5 to 2 by 0.5 sums 0.5 + 1 + 1.5 + 2 = 5.
  struct Case {
    Constant init, limit, step;
    double sum;
  } cases[] = {
      {1.0, 10.0, 1.0, 55},
      {10.0, 1.0, -3.0, 22},
      {1.0, 0.0, 1.0, 0},
      {1.0, std::string("3"), 1.0, 6},
      {0.5, 2.0, 0.5, 5},
  };
  ScriptState s;
  for (const Case& c : cases) {
    ASSERT_EQ(RunProto(s.L, NumericFor(c.init, c.limit, c.step)), 0) << lua_tostring(s.L, -1);
    EXPECT_EQ(lua_tonumber(s.L, -1), c.sum);
    lua_pop(s.L, 1);
  }
}

TEST(ScriptVm, NumericForLoopMessages) {
  ScriptState s;
  // The prologue subtracts the step, so a bad initial value already fails there; FORLOOP checks the rest.
  EXPECT_EQ(ErrorOf(s.L, NumericFor(1.0, std::string("x"), 1.0)), "test:8: `for' limit must be a number");
  // A nil step fails earlier, in the prologue's SUB (the fifth instruction), as plain arithmetic.
  EXPECT_EQ(ErrorOf(s.L, NumericFor(1.0, 2.0, Nil{})), "test:5: attempt to perform arithmetic on a nil value");
  ProtoPlan noprologue;
  noprologue.k = {std::string("a"), 1.0, Nil{}};
  // Without the prologue, FORLOOP itself (the fourth instruction) meets the string "a" as its
  // initial value. r2 takes 1.0 from constant 1 as the step.
  noprologue.code = {ABx(OP_LOADK, 0, 0), ABx(OP_LOADK, 1, 1), ABx(OP_LOADK, 2, 1), AsBx(OP_FORLOOP, 0, -1),
                     ABC(OP_RETURN, 0, 1, 0)};
  EXPECT_EQ(ErrorOf(s.L, noprologue), "test:4: `for' initial value must be a number");
  // With a number as the initial value and nil loaded as the step, the same FORLOOP now reports
  // the step.
  noprologue.code[0] = ABx(OP_LOADK, 0, 1);
  noprologue.code[2] = ABx(OP_LOADK, 2, 2);
  EXPECT_EQ(ErrorOf(s.L, noprologue), "test:4: `for' step must be a number");
}

int Next(lua_State* L) {
  // Drops extra arguments so that index 1 is the table and index 2 the key. lua_next replaces the
  // key with the next pair. At the end, a single nil result stops the caller's loop.
  lua_settop(L, 2);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

TEST(ScriptVm, GenericForOverATableUsesGlobalNext) {
  ScriptState s;
  lua_register(s.L, "next", Next);
  ProtoPlan plan;
  plan.k = {0.0, 10.0, 20.0, 30.0};
  // r0 is the sum. SETLIST with Bx 2 stores r2..r4 (10, 20, 30) as items 1..3 of the table in r1.
  // TFORPREP, given that table, jumps to TFORLOOP, which calls the global next and leaves each
  // value in r4. While a key comes back, JMP -3 returns to the ADD, giving 10 + 20 + 30 = 60.
  plan.code = {
      ABx(OP_LOADK, 0, 0),        ABC(OP_NEWTABLE, 1, 3, 0),   ABx(OP_LOADK, 2, 1),
      ABx(OP_LOADK, 3, 2),        ABx(OP_LOADK, 4, 3),         ABx(OP_SETLIST, 1, 2),
      ABC(OP_LOADNIL, 2, 3, 0),   AsBx(OP_TFORPREP, 1, 1),     ABC(OP_ADD, 0, 0, 4),
      ABC(OP_TFORLOOP, 1, 0, 1),  AsBx(OP_JMP, 0, -3),         ABC(OP_RETURN, 0, 2, 0),
  };
  ASSERT_EQ(RunProto(s.L, plan), 0) << lua_tostring(s.L, -1);
  EXPECT_EQ(lua_tonumber(s.L, -1), 60);
}

int StringLen(lua_State* L) {
  lua_pushnumber(L, static_cast<double>(lua_strlen(L, 1)));
  return 1;
}

TEST(ScriptVm, NonTableIndexingGoesThroughTypeSlots) {
  ScriptState s;
  lua_State* L = s.L;
  // Builds a table holding len and installs it as the string type's table, which OP_SELF consults
  // for a string.
  lua_newtable(L);
  lua_pushstring(L, "len");
  lua_pushcfunction(L, StringLen);
  lua_rawset(L, -3);
  lua_settypemetatable(L, LUA_TSTRING);
  // ("hello"):len()
  ProtoPlan self;
  self.k = {std::string("hello"), std::string("len")};
  // SELF puts "hello" in r1 and its len in r0. CALL 0 2 2 passes one argument and keeps one
  // result, 5.
  self.code = {ABx(OP_LOADK, 1, 0), ABC(OP_SELF, 0, 1, K(1)), ABC(OP_CALL, 0, 2, 2), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(RunProto(L, self), 0) << lua_tostring(L, -1);
  EXPECT_EQ(lua_tonumber(L, -1), 5);
  lua_pop(L, 1);
  // (5).x is nil; (5).x = 1 writes into the number slot table.
  ProtoPlan number;
  number.k = {5.0, std::string("x"), 1.0};
  // GETTABLE reads x before it exists, SETTABLE stores 1 under x, and the second GETTABLE reads it
  // back. RETURN 1 3 hands back r1 and r2.
  number.code = {ABx(OP_LOADK, 0, 0), ABC(OP_GETTABLE, 1, 0, K(1)), ABC(OP_SETTABLE, 0, K(1), K(2)),
                 ABC(OP_GETTABLE, 2, 0, K(1)), ABC(OP_RETURN, 1, 3, 0)};
  ASSERT_EQ(RunProto(L, number, 2), 0) << lua_tostring(L, -1);
  EXPECT_TRUE(lua_isnil(L, -2));
  EXPECT_EQ(lua_tonumber(L, -1), 1);
  lua_pop(L, 2);
  // The boolean type's table must not have gained x from the write on a number.
  lua_pushtypemetatable(L, LUA_TBOOLEAN);
  lua_pushstring(L, "x");
  lua_rawget(L, -2);
  EXPECT_TRUE(lua_isnil(L, -1)) << "other slots untouched";
  lua_pop(L, 2);
  // nil has no slot.
  ProtoPlan nilindex;
  nilindex.k = {std::string("x")};
  nilindex.locals = {"v"};
  nilindex.code = {ABC(OP_LOADNIL, 0, 0, 0), ABC(OP_GETTABLE, 1, 0, K(0)), ABC(OP_RETURN, 1, 2, 0)};
  // LOADNIL leaves v nil, so the GETTABLE on it (the second instruction) fails with the local
  // named.
  EXPECT_EQ(ErrorOf(L, nilindex), "test:2: attempt to index local `v' (a nil value)");
}

TEST(ScriptVm, IndexHandlerLoopsStop) {
  ScriptState s;
  lua_State* L = s.L;
  lua_newtable(L);  // t
  lua_newtable(L);  // mt
  lua_pushstring(L, "__index");
  lua_pushvalue(L, 1);
  lua_rawset(L, 2);
  lua_pushvalue(L, 2);
  lua_setmetatable(L, 1);  // t.__index = t through its own metatable
  lua_pushstring(L, "t");
  lua_pushvalue(L, 1);
  lua_settable(L, LUA_GLOBALSINDEX);
  ProtoPlan plan;
  plan.k = {std::string("t"), std::string("missing")};
  plan.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_GETTABLE, 0, 0, K(1)), ABC(OP_RETURN, 0, 2, 0)};
  // Through its metatable, t's __index is t itself, so a missing key would lead back to t without
  // end. The VM stops the chain at the GETTABLE, instruction 2.
  EXPECT_EQ(ErrorOf(L, plan), "test:2: loop in gettable");
}

TEST(ScriptVm, ErrorMessagesNameVariables) {
  ScriptState s;
  lua_State* L = s.L;
  lua_newtable(L);
  lua_pushstring(L, "t");
  // lua_insert moves the key under the table so that lua_settable receives the key, then the
  // value.
  lua_insert(L, -2);
  lua_settable(L, LUA_GLOBALSINDEX);
  ProtoPlan global;
  global.k = {std::string("missing")};
  // GETGLOBAL yields nil for the unset name, so the CALL fails and names it as a global.
  global.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_CALL, 0, 1, 1), ABC(OP_RETURN, 0, 1, 0)};
  EXPECT_EQ(ErrorOf(L, global), "test:2: attempt to call global `missing' (a nil value)");
  ProtoPlan field;
  field.k = {std::string("t"), std::string("f")};
  field.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_GETTABLE, 0, 0, K(1)), ABC(OP_CALL, 0, 1, 1),
                ABC(OP_RETURN, 0, 1, 0)};
  EXPECT_EQ(ErrorOf(L, field), "test:3: attempt to call field `f' (a nil value)");
  ProtoPlan method;
  method.k = {std::string("t"), std::string("m")};
  // SELF loads t's nil m into r0 with t in r1, so the failing call is named as a method.
  method.code = {ABx(OP_GETGLOBAL, 1, 0), ABC(OP_SELF, 0, 1, K(1)), ABC(OP_CALL, 0, 2, 1), ABC(OP_RETURN, 0, 1, 0)};
  EXPECT_EQ(ErrorOf(L, method), "test:3: attempt to call method `m' (a nil value)");
}

TEST(ScriptVm, ComparisonMessages) {
  ScriptState s;
  lua_State* L = s.L;
  lua_pushstring(L, "co");
  lua_newthread(L);
  // lua_newthread pushes a new thread, stored as global co for the thread case below.
  lua_settable(L, LUA_GLOBALSINDEX);
  struct Case {
    OpCode op;
    Constant a, b;
    const char* message;
  } cases[] = {
      {OP_LT, 1.0, std::string("x"), "test:1: attempt to compare number with string"},
      {OP_LE, Wide{u"a"}, Wide{u"b"}, "test:1: attempt to compare two wstring values"},
      {OP_LT, Nil{}, Nil{}, "test:1: attempt to compare two nil values"},
  };
  for (const Case& c : cases) {
    ProtoPlan plan;
    plan.k = {c.a, c.b};
    // The JMP of 0 lets both outcomes reach RETURN. Only the message from the comparison, the
    // first instruction, matters.
    plan.code = {ABC(c.op, 1, K(0), K(1)), AsBx(OP_JMP, 0, 0), ABC(OP_RETURN, 0, 1, 0)};
    EXPECT_EQ(ErrorOf(L, plan), c.message);
  }
  // A thread compared with a string: the types differ, so no "two ... values".
  ProtoPlan thread;
  thread.k = {std::string("co"), std::string("s")};
  thread.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_LT, 1, 0, K(1)), AsBx(OP_JMP, 0, 0), ABC(OP_RETURN, 0, 1, 0)};
  EXPECT_EQ(ErrorOf(L, thread), "test:2: attempt to compare thread with string");
  ProtoPlan strings;
  strings.k = {std::string("a\0b", 3), std::string("a\0c", 3)};
  // r0 starts true. LT with A = 0 skips the LOADBOOL false only when "a\0b" < "a\0c", so true
  // comes back only if the bytes after the zero decided the comparison.
  strings.code = {ABC(OP_LOADBOOL, 0, 1, 0), ABC(OP_LT, 0, K(0), K(1)), ABC(OP_LOADBOOL, 0, 0, 0),
                  ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(RunProto(L, strings), 0);
  EXPECT_TRUE(lua_toboolean(L, -1)) << "strings with zeros compare past them";
}

// Operands of a comparison: numbers, strings, or tables whose metatable compares their field v.
enum class Kind { kNumber, kString, kMeta, kLessThanOnly };

// Two metatables over tables with a field v: full has __eq, __lt and __le, while ltonly has only
// __lt. The globals meta and ltonly_meta wrap a number in such a table.
const char* const kMetaSetup = R"(
  local function lt(a, b) return a.v < b.v end
  local full = {__eq = function(a, b) return a.v == b.v end, __lt = lt, __le = function(a, b) return a.v <= b.v end}
  local ltonly = {__lt = lt}
  function meta(v) return setmetatable({v = v}, full) end
  function ltonly_meta(v) return setmetatable({v = v}, ltonly) end
)";

void PushOperand(lua_State* L, Kind kind, int value) {
  switch (kind) {
    case Kind::kNumber: lua_pushnumber(L, value); break;
    // Maps 0, 1 and 2 to "a", "b" and "c", so string order matches numeric order.
    case Kind::kString: lua_pushstring(L, std::string(1, static_cast<char>('a' + value)).c_str()); break;
    case Kind::kMeta:
    case Kind::kLessThanOnly:
      lua_pushstring(L, kind == Kind::kMeta ? "meta" : "ltonly_meta");
      lua_gettable(L, LUA_GLOBALSINDEX);
      lua_pushnumber(L, value);
      lua_call(L, 1, 1);
      break;
  }
}

Constant ConstantOf(Kind kind, int value) {
  if (kind == Kind::kNumber) return static_cast<double>(value);
  return std::string(1, static_cast<char>('a' + value));
}

bool Compares(OpCode op, Kind kind, int a, int b) {
  // Without __eq, two distinct tables are never equal. For LE on ltonly tables, expecting a <= b
  // relies on the VM answering <= through __lt with the operands swapped.
  if (op == OP_EQ) return kind == Kind::kLessThanOnly ? false : a == b;  // no __eq: two tables differ
  return op == OP_LT ? a < b : a <= b;
}

// op A b c; jmp +2; return "stepped"; return "jumped": the jump is taken when the comparison answers A.
TEST(ScriptVm, EveryComparisonTakesOrStepsOverItsJump) {
  ScriptState s;
  lua_State* L = s.L;
  // The base library supplies setmetatable for the setup chunk. settop clears whatever dostring
  // left behind.
  luaopen_base(L);
  ASSERT_EQ(lua_dostring(L, kMetaSetup), 0);
  lua_settop(L, 0);
  const int pairs[][2] = {{1, 2}, {2, 1}, {2, 2}};
  for (OpCode op : {OP_EQ, OP_LT, OP_LE}) {
    for (Kind kind : {Kind::kNumber, Kind::kString, Kind::kMeta, Kind::kLessThanOnly}) {
      bool tablesOnly = kind == Kind::kMeta || kind == Kind::kLessThanOnly;
      // Tables cannot be constants, so they run only mode 0 and arrive as the two parameters in
      // registers 0 and 1. This gives 60 plans per opcode, 180 in all.
      for (int mode = 0; mode < (tablesOnly ? 1 : 4); mode++) {  // bit 0: b constant, bit 1: c constant
        for (int expect = 0; expect < 2; expect++) {
          for (const auto& pair : pairs) {
            ProtoPlan plan;
            plan.numparams = 2;
            plan.k = {tablesOnly ? Constant{Nil{}} : ConstantOf(kind, pair[0]),
                      tablesOnly ? Constant{Nil{}} : ConstantOf(kind, pair[1]), std::string("stepped"),
                      std::string("jumped")};
            // JMP +2 from the second instruction lands on the fifth, which loads "jumped". If the
            // comparison skips the JMP, the third instruction loads "stepped".
            plan.code = {ABC(op, expect, (mode & 1) ? K(0) : 0, (mode & 2) ? K(1) : 1), AsBx(OP_JMP, 0, 2),
                         ABx(OP_LOADK, 2, 2), ABC(OP_RETURN, 2, 2, 0), ABx(OP_LOADK, 2, 3), ABC(OP_RETURN, 2, 2, 0)};
            PushProto(L, plan);
            PushOperand(L, kind, pair[0]);
            PushOperand(L, kind, pair[1]);
            ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0) << lua_tostring(L, -1);
            // The jump is taken exactly when the comparison's answer equals A.
            bool jumped = Compares(op, kind, pair[0], pair[1]) == (expect != 0);
            EXPECT_STREQ(lua_tostring(L, -1), jumped ? "jumped" : "stepped")
                << "op " << op << " kind " << static_cast<int>(kind) << " mode " << mode << " A " << expect << " on "
                << pair[0] << ", " << pair[1];
            lua_pop(L, 1);
          }
        }
      }
    }
  }
}

// test r0 r1 C; jmp +1; r0 = "stepped"; return r0: the jump is taken, with r1 copied to r0, when r1's truth
// is C.
TEST(ScriptVm, TestCopiesAndJumpsOnTheOtherTruth) {
  ScriptState s;
  // Only nil and false count as false. With C = 0, nil matches and is copied, while 0.0 is true
  // and steps. With C = 1, nil steps and "x" is copied, so its type comes back.
  struct Case {
    int c;
    Constant value;
    int jumpedType;  // LUA_TNONE: stepped over the jump
  } cases[] = {{0, Nil{}, LUA_TNIL}, {0, 0.0, LUA_TNONE}, {1, Nil{}, LUA_TNONE}, {1, std::string("x"), LUA_TSTRING}};
  for (const Case& c : cases) {
    ProtoPlan plan;
    plan.k = {std::string("unchanged"), c.value, std::string("stepped")};
    plan.code = {ABx(OP_LOADK, 0, 0), ABx(OP_LOADK, 1, 1), ABC(OP_TEST, 0, 1, c.c), AsBx(OP_JMP, 0, 1),
                 ABx(OP_LOADK, 0, 2), ABC(OP_RETURN, 0, 2, 0)};
    ASSERT_EQ(RunProto(s.L, plan), 0) << lua_tostring(s.L, -1);
    if (c.jumpedType == LUA_TNONE) {
      EXPECT_STREQ(lua_tostring(s.L, -1), "stepped") << c.c;
    } else {
      EXPECT_EQ(lua_type(s.L, -1), c.jumpedType) << c.c;
    }
    lua_pop(s.L, 1);
  }
}

// f() = n = n + 1; return f()  (plain call, so every level keeps a frame)
ProtoPlan Recursive(bool tail) {
  ProtoPlan plan;
  plan.k = {std::string("n"), 1.0, std::string("f"), 100000.0};
  if (!tail) {
    // Each level adds 1 to global n and calls global f with no arguments and one result. That CALL
    // is the fifth instruction, and every level keeps its frame.
    plan.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_ADD, 0, 0, K(1)), ABx(OP_SETGLOBAL, 0, 0),
                 ABx(OP_GETGLOBAL, 0, 2), ABC(OP_CALL, 0, 1, 2),   ABC(OP_RETURN, 0, 2, 0)};
  } else {
    // LT with A = 0 skips the JMP while n < 100000, and TAILCALL reuses the frame. Once n reaches
    // 100000, JMP +3 lands on the last RETURN, which returns n.
    plan.code = {ABx(OP_GETGLOBAL, 0, 0), ABC(OP_ADD, 0, 0, K(1)),    ABx(OP_SETGLOBAL, 0, 0),
                 ABC(OP_LT, 0, 0, K(3)),  AsBx(OP_JMP, 0, 3),         ABx(OP_GETGLOBAL, 0, 2),
                 ABC(OP_TAILCALL, 0, 1, 0), ABC(OP_RETURN, 0, 0, 0),  ABC(OP_RETURN, 0, 2, 0)};
  }
  return plan;
}

TEST(ScriptVm, CallDepthStopsWithStackOverflowAndTailCallsDoNot) {
  ScriptState s;
  lua_State* L = s.L;
  for (int round = 0; round < 2; round++) {  // the limit holds again after an overflow
    lua_pushstring(L, "n");
    lua_pushnumber(L, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "f");
    // Global f is a closure of the same plan. The first level, run by ErrorOf, calls it, and both
    // share n.
    PushProto(L, Recursive(false));
    lua_settable(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(ErrorOf(L, Recursive(false)), "test:5: stack overflow");
    lua_pushstring(L, "n");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // n counts the levels reached before the overflow. The bounds expect between 4090 and 4096.
    EXPECT_GE(lua_tonumber(L, -1), 4090);
    EXPECT_LE(lua_tonumber(L, -1), 4096);
    lua_pop(L, 1);
  }
  lua_pushstring(L, "n");
  lua_pushnumber(L, 0);
  lua_settable(L, LUA_GLOBALSINDEX);
  lua_pushstring(L, "f");
  PushProto(L, Recursive(true));
  lua_settable(L, LUA_GLOBALSINDEX);
  ASSERT_EQ(RunProto(L, Recursive(true)), 0) << lua_tostring(L, -1);
  // 100000 levels of tail calls finish with n as the result, far past the depth that overflowed
  // above.
  EXPECT_EQ(lua_tonumber(L, -1), 100000);
}

TEST(ScriptVm, ClosuresShareUpvaluesAndKeepThemAfterClosing) {
  ScriptState s;
  lua_State* L = s.L;
  ProtoPlan inc;
  inc.nups = 1;
  inc.k = {1.0};
  // Reads its only upvalue, adds 1 and writes the sum back.
  inc.code = {ABC(OP_GETUPVAL, 0, 0, 0), ABC(OP_ADD, 0, 0, K(0)), ABC(OP_SETUPVAL, 0, 0, 0),
              ABC(OP_RETURN, 0, 1, 0)};
  ProtoPlan get;
  get.nups = 1;
  get.code = {ABC(OP_GETUPVAL, 0, 0, 0), ABC(OP_RETURN, 0, 2, 0)};
  ProtoPlan outer;
  outer.p = {inc, get};
  outer.k = {0.0};
  // Each CLOSURE is followed by MOVE 0 0, which binds the new closure's upvalue to r0, so inc in
  // r1 and get in r2 share it. inc runs twice, get returns 2, and RETURN 1 4 hands back inc, get
  // and 2.
  outer.code = {
      ABx(OP_LOADK, 0, 0),      ABx(OP_CLOSURE, 1, 0),    ABC(OP_MOVE, 0, 0, 0), ABx(OP_CLOSURE, 2, 1),
      ABC(OP_MOVE, 0, 0, 0),    ABC(OP_MOVE, 3, 1, 0),    ABC(OP_CALL, 3, 1, 1), ABC(OP_MOVE, 3, 1, 0),
      ABC(OP_CALL, 3, 1, 1),    ABC(OP_MOVE, 3, 2, 0),    ABC(OP_CALL, 3, 1, 2), ABC(OP_RETURN, 1, 4, 0),
  };
  ASSERT_EQ(RunProto(L, outer, 3), 0) << lua_tostring(L, -1);
  EXPECT_EQ(lua_tonumber(L, -1), 2);
  // The stack holds inc, get and 2. The copy of inc at -3 runs on the now-closed upvalue, and then
  // get at -2 sees 3.
  lua_pushvalue(L, -3);
  lua_call(L, 0, 0);  // inc after the frame closed its variable
  lua_pushvalue(L, -2);
  lua_call(L, 0, 1);
  EXPECT_EQ(lua_tonumber(L, -1), 3);
}

TEST(ScriptVm, TableSizeLimits) {
  ScriptState s;
  ProtoPlan huge;
  // C is the hash size as a power of two (see the next plan), so 25 asks for 2^25 slots, which the
  // VM refuses.
  huge.code = {ABC(OP_NEWTABLE, 0, 0, 25), ABC(OP_RETURN, 0, 2, 0)};
  EXPECT_EQ(ErrorOf(s.L, huge), "test:1: table overflow");
  ProtoPlan hinted;  // an array hint encoded as a floating point byte: 5 << 2 = 20 slots, hash of 2^3
  hinted.code = {ABC(OP_NEWTABLE, 0, luaO_int2fb(20), 3), ABC(OP_RETURN, 0, 2, 0)};
  ASSERT_EQ(RunProto(s.L, hinted), 0);
  EXPECT_EQ(luaO_fb2int(luaO_int2fb(20)), 20);
  EXPECT_EQ(luaO_fb2int(511), 1 << 24) << "hostile hints are clamped";
}

TEST(ScriptVm, VarargFunctionsGetArgTable) {
  ScriptState s;
  lua_State* L = s.L;
  ProtoPlan plan;
  plan.numparams = 1;
  plan.vararg = true;
  plan.k = {std::string("n"), 2.0};
  // return a, arg.n, arg[2]
  plan.code = {ABC(OP_MOVE, 2, 0, 0), ABC(OP_GETTABLE, 3, 1, K(0)), ABC(OP_GETTABLE, 4, 1, K(1)),
               ABC(OP_RETURN, 2, 4, 0)};
  PushProto(L, plan);
  // The call passes 10, 20 and 30. The one parameter a gets 10, and arg in r1 holds the two
  // extras, with n = 2 and arg[2] = 30.
  for (int i = 1; i <= 3; i++) lua_pushnumber(L, i * 10);
  ASSERT_EQ(lua_pcall(L, 3, 3, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(lua_tonumber(L, -3), 10);
  EXPECT_EQ(lua_tonumber(L, -2), 2);
  EXPECT_EQ(lua_tonumber(L, -1), 30);
}

int AppendChunk(lua_State*, const void* p, size_t size, void* out) {
  // Acts as a lua_Writer: it appends each piece and returns 0 so the dump goes on.
  static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
  return 0;
}

// The interpreter runs a copy of a function's code of its own; the code a dump writes stays as compiled.
TEST(ScriptVm, RunningAFunctionLeavesItsCodeAsCompiled) {
  ScriptState s;
  lua_State* L = s.L;
  static const char kChunk[] =
      "local x, s = 1, 0 for i = 1, 10 do x = x * 2 + 1 if x < i or 3 <= x then s = s - x + i end end return s";
  ASSERT_EQ(luaL_loadbuffer(L, kChunk, sizeof(kChunk) - 1, "=chunk"), 0);
  std::string before, after;
  lua_dump(L, AppendChunk, &before);
  // lua_pcall consumes the function, so a copy is called and the original stays for the second
  // dump.
  lua_pushvalue(L, -1);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(lua_tonumber(L, -1), -4027) << "x runs 3, 7, ..., 2047: the sum of x is 4082, of i 55";
  lua_pop(L, 1);
  lua_dump(L, AppendChunk, &after);
  // Byte-for-byte equality shows that no instruction changed by running reached the dumped code.
  EXPECT_EQ(after, before);
}

}  // namespace
