/*
 * Exercises the script engine's auxiliary library against the fixture's state L: argument checks
 * and their messages, integer conversion, byte and wide string buffers, table sizes, library
 * registration, metafields, the do-string helpers and file loading. RunError compiles and runs a
 * snippet under the chunk name "=t", so its messages begin with "t:1:". ScriptLoadFileTest gives
 * each test a fresh temporary folder, filled by Write and removed in TearDown. The last tests
 * install readers with luaL_setfilereader, which then answer luaL_loadfile for the state and its
 * threads in place of the disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/script/lualib.h"
#include "tests/engine/script/compiler/script_fixture.h"

namespace {

using ScriptAuxlibTest = ScriptTest;

// Checks only argument 2 and returns nothing, so a call succeeds exactly when that argument passes
// the number check.
int CheckNumberAt2(lua_State* L) {
  luaL_checknumber(L, 2);
  return 0;
}

// Answers the unit count of argument 1 as a wide string, so a test can see what a converted
// argument became.
int CheckWide(lua_State* L) {
  size_t len = 0;
  luaL_checklwstring(L, 1, &len);
  lua_pushnumber(L, static_cast<lua_Number>(len));
  return 1;
}

int CheckString(lua_State* L) {
  luaL_checkstring(L, 1);
  return 0;
}

int CheckAny(lua_State* L) {
  luaL_checkany(L, 1);
  return 0;
}

// Runs source (chunk name "=t") and answers the error message, empty on success.
std::string RunError(lua_State* L, const std::string& source) {
  // A load failure and a runtime failure each leave one message on the stack; the || skips
  // lua_pcall when loading already failed.
  if (luaL_loadbuffer(L, source.data(), source.size(), "=t") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    // An error object that is not a string answers "?" rather than passing a null pointer to
    // std::string.
    std::string message = lua_isstring(L, -1) && lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return message;
  }
  return "";
}

// With a ":" call, self is argument 1, so a check at 2 is reported as #1, and a failing check at 1
// reads "calling on bad self". The function is named as the call site spells it, e.g. the field m
// or the local f.
TEST_F(ScriptAuxlibTest, ArgumentErrorsNameTheFunctionAndCountMethodsWithoutSelf) {
  lua_register(L, "needsnumber", CheckNumberAt2);
  lua_register(L, "needswide", CheckWide);
  lua_register(L, "needsstring", CheckString);
  lua_register(L, "needsany", CheckAny);
  EXPECT_EQ(RunError(L, "needsnumber(1, 'x')"),
            "t:1: bad argument #2 to `needsnumber' (number expected, got string)");
  // obj:m({}) passes obj and {}; the check at 2 sees the table, and dropping self turns #2 into
  // #1.
  EXPECT_EQ(RunError(L, "obj = {m = needsnumber}; obj:m({})"),
            "t:1: bad argument #1 to `m' (number expected, got table)");
  // With ".", no self is passed, so argument 1 is simply absent.
  EXPECT_EQ(RunError(L, "obj = {m = needsany}; obj.m()"), "t:1: bad argument #1 to `m' (value expected)");
  EXPECT_EQ(RunError(L, "local s = {m = needswide}; s:m()"),
            "t:1: calling `m' on bad self (wstring expected, got table)");
  // Byte strings and wide strings are not accepted for each other, while the number 12 passes as a
  // byte string below.
  EXPECT_EQ(RunError(L, "needswide('text')"), "t:1: bad argument #1 to `needswide' (wstring expected, got string)");
  EXPECT_EQ(RunError(L, "needsstring(L\"wide\")"),
            "t:1: bad argument #1 to `needsstring' (string expected, got wstring)");
  EXPECT_EQ(RunError(L, "local f = needsstring; f()"), "t:1: bad argument #1 to `f' (string expected, got no value)");
  EXPECT_EQ(RunError(L, "needsstring(12)"), "");
}

// The number 7 is checked as a wide string and converted to "7", so the pushed length is 1.
TEST_F(ScriptAuxlibTest, CheckedWideArgumentConvertsNumbersInPlace) {
  lua_pushcfunction(L, CheckWide);
  lua_pushnumber(L, 7);
  ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 1);
}

// Fractions truncate toward zero (-2.5 gives -2), and values up to the int limits keep their
// integer part. Anything beyond them, and NaN, gives the lowest int.
TEST_F(ScriptAuxlibTest, IntegerArgumentsAreDefinedForEveryNumber) {
  const struct {
    double value;
    int expected;
  } cases[] = {{-2.5, -2}, {2147483647.9, 2147483647}, {-2147483648.5, -2147483647 - 1},
               {1e100, -2147483647 - 1}, {-1e100, -2147483647 - 1}, {0.0 / 0.0, -2147483647 - 1}};
  for (const auto& c : cases) {
    lua_pushnumber(L, c.value);
    lua_pushnumber(L, c.value);
    EXPECT_EQ(luaL_checkint(L, 1), c.expected) << c.value;
    EXPECT_EQ(luaL_optint(L, 2, 5), c.expected) << c.value;
    // Index 3 is past the two pushed copies, so optint answers its default 5.
    EXPECT_EQ(luaL_optint(L, 3, 5), 5);
    lua_settop(L, 0);
  }
}

TEST_F(ScriptAuxlibTest, WideBufferFlushesIntoOneWideString) {
  luaL_Buffer b;
  luaL_wbuffinit(L, &b);
  // The length is chosen so the units overflow the buffer once, leaving one flushed piece on the
  // stack (lvl 1) before pushresult merges it.
  std::vector<lua_WChar> units(LUAL_BUFFERSIZE / 2 + 44);
  // The values vary with the index, so any piece joined in the wrong order would show in the
  // comparison.
  for (size_t i = 0; i < units.size(); i++) units[i] = static_cast<lua_WChar>(0x4E00 + i % 1000);
  luaL_addlwstring(&b, units.data(), units.size());
  EXPECT_EQ(b.lvl, 1);  // the first buffer's worth of units filled it once
  luaL_pushresult(&b);
  ASSERT_EQ(lua_gettop(L), 1);
  ASSERT_EQ(lua_type(L, -1), LUA_TWSTRING);
  // For a wide string, lua_strlen counts units, which is why it is compared with units.size().
  ASSERT_EQ(lua_strlen(L, -1), units.size());
  const lua_WChar* result = lua_towstring(L, -1);
  EXPECT_EQ(std::vector<lua_WChar>(result, result + units.size()), units);
}

// Two thousand pieces of growing length arrive by both addlstring and addvalue. Checking the stack
// depth after every piece shows the buffer keeps merging pieces instead of leaving one per add.
TEST_F(ScriptAuxlibTest, ByteBufferKeepsTheStackShallow) {
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  std::string expected;
  for (int i = 0; i < 2000; i++) {
    std::string piece = std::to_string(i) + std::string(static_cast<size_t>(i % 700), 'x');
    expected += piece;
    if (i % 2) {
      luaL_addlstring(&b, piece.data(), piece.size());
    } else {
      lua_pushlstring(L, piece.data(), piece.size());
      luaL_addvalue(&b);
    }
    ASSERT_LE(lua_gettop(L), 12);
  }
  luaL_pushresult(&b);
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(std::string(lua_tostring(L, -1), lua_strlen(L, -1)), expected);
}

// The pieces a buffer merges on its way are garbage once the text is whole: building 1 MB from short pieces
// makes four times that with pieces of 8 kB, five with pieces of a few hundred bytes merged again at every
// doubling.
TEST_F(ScriptAuxlibTest, ByteBufferBuildsALongTextWithLittleGarbage) {
  // The count reported by lua_getgccount is in kB, matching the message at the end.
  lua_setgcthreshold(L, INT32_MAX);  // nothing collected: the count holds every block made
  constexpr size_t kText = size_t(1) << 20;
  const std::string piece = "12345:item:1763.57,";
  int before = lua_getgccount(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  // Each piece has 19 bytes, and the loop runs until at least 1 MB has been added, so the text may
  // overshoot kText by part of a piece.
  for (size_t added = 0; added < kText; added += piece.size()) luaL_addlstring(&b, piece.data(), piece.size());
  luaL_pushresult(&b);
  ASSERT_GE(lua_strlen(L, -1), kText);
  // kText >> 10 is 1024, so the bound is 9 * 1024 / 2 = 4608 kB, 4.5 times the text.
  EXPECT_LE(static_cast<size_t>(lua_getgccount(L) - before), 9 * (kText >> 10) / 2) << "kB made for 1 MB of text";
}

// The same luaL_Buffer is reused: each init starts it afresh, and the kind of string it yields
// follows the init that was called.
TEST_F(ScriptAuxlibTest, EmptyBuffersGiveEmptyStringsOfTheirKind) {
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  luaL_pushresult(&b);
  EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
  luaL_wbuffinit(L, &b);
  luaL_pushresult(&b);
  EXPECT_EQ(lua_type(L, -1), LUA_TWSTRING);
  EXPECT_EQ(lua_strlen(L, -1), 0u);
}

// Feeds argument 1 through luaL_addvalue into a byte buffer and answers the merged result.
int AddWideValue(lua_State* L) {
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  lua_pushvalue(L, 1);
  luaL_addvalue(&b);
  luaL_pushresult(&b);
  return 1;
}

TEST_F(ScriptAuxlibTest, AddValueRejectsWideStrings) {
  // The base library supplies assert for the second snippet.
  luaopen_base(L);
  lua_register(L, "addvalue", AddWideValue);
  // A wide string given to luaL_addvalue raises an error, while the number 12 becomes the byte
  // string "12".
  EXPECT_EQ(RunError(L, "addvalue(L\"x\")"), "t:1: string expected, got wstring");
  EXPECT_EQ(RunError(L, "assert(addvalue(12) == '12')"), "");
}

TEST_F(ScriptAuxlibTest, SizesComeFromFieldNThenTheSizeTableThenTheEntries) {
  // t's n of 5 wins over its two entries. u stops counting at its nil, and v and w fall back to
  // their entries because n is not a number or is negative. s's string '4' counts as 4, and z's n
  // of 0 gives 0.
  ASSERT_EQ(RunError(L, "t = {n = 5, 1, 2}; u = {1, 2, 3, nil, 5}; v = {n = 'x', 1}; w = {n = -1, 1, 2}; "
                        "s = {n = '4', 1}; z = {n = 0, 1}"), "");
  struct Case {
    const char* table;
    int size;
  } cases[] = {{"t", 5}, {"u", 3}, {"v", 1}, {"w", 2}, {"s", 4}, {"z", 0}};
  for (const Case& c : cases) {
    lua_pushstring(L, c.table);
    lua_gettable(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(luaL_getn(L, -1), c.size) << c.table;
    lua_pop(L, 1);
  }
  // On a table with no field "n", setn keeps the size elsewhere: getn answers 7 while a raw read
  // of "n" stays nil.
  lua_newtable(L);
  luaL_setn(L, -1, 7);
  EXPECT_EQ(luaL_getn(L, -1), 7);
  lua_pushliteral(L, "n");
  lua_rawget(L, -2);
  EXPECT_TRUE(lua_isnil(L, -1));  // recorded aside, not in the table
  lua_pop(L, 1);
  // Once a numeric "n" exists, setn writes the new size into that field.
  lua_pushliteral(L, "n");
  lua_pushnumber(L, 2);
  lua_rawset(L, -3);
  luaL_setn(L, -1, 9);  // a numeric field "n" is updated
  lua_pushliteral(L, "n");
  lua_rawget(L, -2);
  EXPECT_EQ(lua_tonumber(L, -1), 9);
}

// Answers upvalue 1, which lets a test see which value a registered closure was given.
int FirstUpvalue(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  return 1;
}

TEST_F(ScriptAuxlibTest, OpenLibRegistersClosuresSharingTheUpvalues) {
  const luaL_reg functions[] = {{"a", FirstUpvalue}, {"b", FirstUpvalue}, {nullptr, nullptr}};
  lua_pushliteral(L, "shared");
  // The upvalue is popped and the library table is left, stored under the global name "lib".
  luaL_openlib(L, "lib", functions, 1);
  ASSERT_EQ(lua_gettop(L), 1);  // the library table, the upvalue popped
  ASSERT_TRUE(lua_istable(L, 1));
  lua_pushliteral(L, "again");
  // The second call with the same name finds the table from the first and rebinds both functions,
  // now to "again".
  luaL_openlib(L, "lib", functions, 1);  // an existing table is reused
  EXPECT_TRUE(lua_rawequal(L, 1, 2));
  lua_settop(L, 0);
  ASSERT_EQ(Load("return lib.a(), lib.b()"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0);
  EXPECT_STREQ(lua_tostring(L, 1), "again");
  EXPECT_STREQ(lua_tostring(L, 2), "again");
  lua_settop(L, 0);

  // With a null name, openlib fills the table lying just below the upvalues, so a = 5 here.
  lua_newtable(L);  // no name: the functions go into the table below the upvalues
  lua_pushnumber(L, 5);
  luaL_openlib(L, nullptr, functions, 1);
  ASSERT_EQ(lua_gettop(L), 1);
  lua_pushliteral(L, "a");
  lua_rawget(L, 1);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 5);
}

int ToStringMeta(lua_State* L) {
  lua_pushliteral(L, "from meta");
  return 1;
}

TEST_F(ScriptAuxlibTest, MetafieldsAreFoundAndCalledWithTheObject) {
  lua_newtable(L);
  // A table without a metatable has no metafield; both calls answer 0 and push nothing, leaving
  // the stack at 1.
  EXPECT_EQ(luaL_getmetafield(L, 1, "__tostring"), 0);
  EXPECT_EQ(luaL_callmeta(L, -1, "__tostring"), 0);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_newtable(L);
  lua_pushliteral(L, "__tostring");
  lua_pushcfunction(L, ToStringMeta);
  lua_rawset(L, -3);
  // lua_setmetatable pops the metatable, so index -1 again refers to the table at 1.
  lua_setmetatable(L, 1);
  // callmeta calls the metamethod with the object and pushes its single result, which brings the
  // stack to 2.
  EXPECT_EQ(luaL_callmeta(L, -1, "__tostring"), 1);  // a relative index
  EXPECT_STREQ(lua_tostring(L, -1), "from meta");
  EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(ScriptAuxlibTest, WhereIsEmptyWithoutALine) {
  // Called straight from C, level 1 has no current line, so nothing but an empty string is pushed.
  luaL_where(L, 1);
  EXPECT_STREQ(lua_tostring(L, -1), "");
}

// Stores its argument, the reported message, in the global "alerted" for the test to read.
int RecordAlert(lua_State* L) {
  lua_pushliteral(L, "alerted");
  lua_pushvalue(L, 1);
  lua_settable(L, LUA_GLOBALSINDEX);
  return 0;
}

TEST_F(ScriptAuxlibTest, DoStringReportsFailuresToAlert) {
  luaopen_base(L);
  lua_settop(L, 0);
  lua_register(L, "_ALERT", RecordAlert);
  // A syntax error reaches _ALERT, named after the source text in the form [string "..."].
  EXPECT_EQ(lua_dostring(L, "x = "), LUA_ERRSYNTAX);
  lua_pushliteral(L, "alerted");
  lua_gettable(L, LUA_GLOBALSINDEX);
  EXPECT_STREQ(lua_tostring(L, -1), "[string \"x = \"]:1: unexpected symbol near `<eof>'");
  lua_pop(L, 1);
  EXPECT_EQ(lua_dobuffer(L, "error('boom')", 13, "=buf"), LUA_ERRRUN);
  // A runtime error leaves nothing on the stack once it has been reported.
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(lua_dostring(L, "y = 2"), 0);
}

TEST_F(ScriptAuxlibTest, DoStringWithoutAlertWritesToStandardError) {
  luaopen_base(L);
  lua_settop(L, 0);
  testing::internal::CaptureStderr();
  // Without _ALERT, reports go to standard error, one line each; a non-string error object is
  // described rather than printed.
  EXPECT_EQ(lua_dostring(L, "error({})"), LUA_ERRRUN);
  EXPECT_EQ(lua_dostring(L, "error('plain')"), LUA_ERRRUN);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "(error object is a table value)\n[string \"error('plain')\"]:1: plain\n");
  EXPECT_EQ(lua_gettop(L), 0);
}

// Files on disk for the default reader, removed with the fixture.
class ScriptLoadFileTest : public ScriptAuxlibTest {
 protected:
  // mkdtemp replaces the X's in pattern itself, so pattern then holds the created folder's path;
  // the ASSERT stops the test if none was made.
  void SetUp() override {
    ScriptAuxlibTest::SetUp();
    char pattern[] = "/tmp/loadfile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // The folder goes before the base fixture's teardown, in the reverse order of SetUp.
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ScriptAuxlibTest::TearDown();
  }
  std::string Write(const char* name, const std::string& bytes) {
    std::string path = folder_ + "/" + name;
    // Binary mode writes the bytes unchanged; the temporary stream closes at the end of the
    // statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string folder_;
};

TEST_F(ScriptLoadFileTest, TheDefaultReaderReadsDiskFilesInTextOrBinaryMode) {
  std::string text = Write("text.lua", "return [[a\r\nb]]");  // text mode drops the carriage return
  ASSERT_EQ(luaL_loadfile(L, text.c_str()), 0) << lua_tostring(L, -1);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "a\nb");
  lua_pop(L, 1);

  const std::string source = "return 'c\\r\\n'";
  ASSERT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "=x"), 0);
  std::string chunk;
  // The lambda captures nothing, so it converts to the writer function pointer; each block is
  // appended to the string passed as the last argument.
  lua_dump(L, [](lua_State*, const void* p, size_t n, void* d) {
    static_cast<std::string*>(d)->append(static_cast<const char*>(p), n);
    return 0;
  }, &chunk);
  lua_pop(L, 1);
  std::string compiled = Write("chunk.luac", chunk);
  ASSERT_EQ(luaL_loadfile(L, compiled.c_str()), 0) << lua_tostring(L, -1);  // binary: read unchanged
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "c\r\n");
  lua_pop(L, 1);

  std::string missing = folder_ + "/missing.lua";
  ASSERT_EQ(luaL_loadfile(L, missing.c_str()), LUA_ERRFILE);
  // The message joins the path and the system's text for the failure; only that message stays on
  // the stack.
  EXPECT_EQ(std::string(lua_tostring(L, -1)), "cannot read " + missing + ": No such file or directory");
  EXPECT_EQ(lua_gettop(L), 1);
  lua_pop(L, 1);

  std::string bad = Write("bad.lua", "x = = 1");
  ASSERT_EQ(luaL_loadfile(L, bad.c_str()), LUA_ERRSYNTAX);
  // A syntax error names the chunk by the file path as given.
  EXPECT_EQ(std::string(lua_tostring(L, -1)), bad + ":1: unexpected symbol near `='");
  EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(ScriptLoadFileTest, AnInstalledReaderServesEveryLoadUntilRemoved) {
  // The vector is static because the reader lambda must capture nothing to be passed as a plain
  // function pointer.
  static std::vector<std::string> requests;
  requests.clear();
  luaL_setfilereader(L, [](const char* name, bool binary, std::string* bytes, std::string*) {
    // Each request records the name and mode; "rt" below shows a source load asks for text mode.
    requests.push_back(std::string(name) + (binary ? " rb" : " rt"));
    *bytes = "return 42";
    return true;
  });
  lua_State* thread = lua_newthread(L);
  ASSERT_EQ(luaL_loadfile(thread, "scripts/virtual.lua"), 0);  // threads share the state's reader
  ASSERT_EQ(lua_pcall(thread, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(thread, -1), 42);
  EXPECT_EQ(requests, std::vector<std::string>{"scripts/virtual.lua rt"});
  lua_settop(L, 0);

  // A null reader removes the installed one, and loading the virtual path fails as a file error.
  luaL_setfilereader(L, nullptr);
  EXPECT_EQ(luaL_loadfile(L, "scripts/virtual.lua"), LUA_ERRFILE);
}

}  // namespace

// A reader that fails with a reason has it quoted after "cannot read" and the requested name.
TEST_F(ScriptLoadFileTest, AReaderThatGivesItsReasonIsQuoted) {
  luaL_setfilereader(L, [](const char*, bool, std::string*, std::string* reason) {
    *reason = "refused here";
    return false;
  });
  ASSERT_EQ(luaL_loadfile(L, "../away.lua"), LUA_ERRFILE);
  EXPECT_STREQ(lua_tostring(L, -1), "cannot read ../away.lua: refused here");
}
