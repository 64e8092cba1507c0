/*
 * Builds the script engine's runtime error messages and answers its debug interface. Type,
 * arithmetic, comparison and concatenation errors name the offending value by reading back through
 * the running Lua frame's bytecode (getobjname with lastsetter). luaG_runerror then prefixes the
 * chunk and line and hands the message to luaG_errormsg, which lets the protected call's handler
 * replace it before the error is thrown. The debug functions address frames by their index from
 * base_ci, where index 0 stands for a frame lost to tail calls. The current pc is savedpc measured
 * against the proto's exec code, and line info and local names are looked up by that pc.
 */
#include "engine/script/debug.h"

#include <cstdarg>
#include <cstring>

#include "engine/script/call.h"
#include "engine/script/func.h"
#include "engine/script/intern.h"
#include "engine/script/table.h"
#include "engine/script/vm.h"

static Proto* ci_proto(CallInfo* ci) { return clvalue(ci_func(ci))->l.p; }

static int currentpc(CallInfo* ci) {
  if (!isLua(ci)) return -1;
  // savedpc points one past the instruction being run, hence the -1; the same pc then indexes code
  // and lineinfo.
  return static_cast<int>(ci->savedpc - ci_proto(ci)->exec) - 1;  // the interpreter runs its own copy
}

int luaG_currentline(lua_State*, CallInfo* ci) {
  int pc = currentpc(ci);
  Proto* p = ci_proto(ci);
  // Gives -1 for a C frame, for a proto without line info, or for a pc beyond the table.
  if (pc < 0 || p->lineinfo == nullptr || pc >= p->sizelineinfo) return -1;
  return p->lineinfo[pc];
}

// Walks the code up to `lastpc` and returns the last instruction that set register `reg`.
static Instruction lastsetter(const Proto* pt, int lastpc, int reg) {
  // getobjname's switch has no case for OP_RETURN, so this default yields no name.
  Instruction last = CREATE_ABC(OP_RETURN, 0, 1, 0);  // stands for "no known setter"
  for (int pc = 0; pc < lastpc; pc++) {
    Instruction i = pt->code[pc];
    OpCode op = GET_OPCODE(i);
    int a = GETARG_A(i);
    switch (op) {
      case OP_LOADNIL:
        // LOADNIL sets every register from A through B.
        if (a <= reg && reg <= GETARG_B(i)) last = i;
        break;
      case OP_CALL:
      case OP_TAILCALL:
      case OP_TFORLOOP:
        // A call or loop step writes its base register and those above it, so any register at or
        // above A counts as set.
        if (reg >= a) last = i;
        break;
      case OP_JMP: {
        int dest = pc + 1 + GETARG_sBx(i);
        // Only forward jumps that stay within lastpc are followed, and backward jumps are ignored.
        // For example, a JMP at pc 3 with sBx 2 has dest 6, so pc becomes 5 and the loop's
        // increment lands on 6.
        if (dest > pc && dest <= lastpc) pc = dest - 1;  // skip the code jumped over
        break;
      }
      case OP_SELF:
        // SELF writes the method into A and the object into A+1.
        if (reg == a || reg == a + 1) last = i;
        break;
      case OP_CLOSURE:
        if (reg == a) last = i;
        if (GETARG_Bx(i) < pt->sizep) pc += pt->p[GETARG_Bx(i)]->nups;  // its upvalue pseudo-instructions
        break;
      default:
        if (testOpMode(op, OpModesetA) && reg == a) last = i;
        break;
    }
  }
  return last;
}

static const char* kname(const Proto* p, int c) {
  // ISK marks a constant operand, and constants are indexed from MAXSTACK; a register operand has
  // no known name and gives "?".
  if (ISK(c) && ttisstring(&p->k[c - MAXSTACK])) return svalue(&p->k[c - MAXSTACK]);
  return "?";
}

// Name and kind ("local", "global", "field", "method") of the value in register `stackpos`, or NULL.
static const char* getobjname(CallInfo* ci, int stackpos, const char** name) {
  if (!isLua(ci)) return nullptr;
  Proto* p = ci_proto(ci);
  int pc = currentpc(ci);
  *name = luaF_getlocalname(p, stackpos + 1, pc);
  if (*name) return "local";
  Instruction i = lastsetter(p, pc, stackpos);
  switch (GET_OPCODE(i)) {
    case OP_GETGLOBAL: {
      int g = GETARG_Bx(i);
      if (g < p->sizek && ttisstring(&p->k[g])) {
        *name = svalue(&p->k[g]);
        return "global";
      }
      return nullptr;
    }
    case OP_MOVE: {
      int a = GETARG_A(i), b = GETARG_B(i);
      // A move is followed only from a lower register, so each recursive step looks at a smaller
      // register and the recursion ends.
      if (b < a) return getobjname(ci, b, name);
      return nullptr;
    }
    case OP_GETTABLE:
      *name = kname(p, GETARG_C(i));
      return "field";
    case OP_SELF:
      *name = kname(p, GETARG_C(i));
      return "method";
    default: return nullptr;
  }
}

static bool isinstack(CallInfo* ci, const TObject* o) {
  for (StkId p = ci->base; p < ci->top; p++) {
    if (o == p) return true;
  }
  return false;
}

[[noreturn]] void luaG_typeerror(lua_State* L, const TObject* o, const char* op) {
  const char* name = nullptr;
  const char* t = luaT_typename(ttype(o));
  // Only a value in the current frame's registers can be named; any other pointer gets the plain
  // message without a name.
  const char* kind = isinstack(L->ci, o) ? getobjname(L->ci, static_cast<int>(o - L->base), &name) : nullptr;
  if (kind) luaG_runerror(L, "attempt to %s %s `%s' (a %s value)", op, kind, name, t);
  luaG_runerror(L, "attempt to %s a %s value", op, t);
}

[[noreturn]] void luaG_concaterror(lua_State* L, StkId p1, StkId p2) {
  // The first operand is blamed unless it can be concatenated, in which case the second is blamed.
  if (ttisstring(p1) || ttiswstring(p1) || ttisnumber(p1)) p1 = p2;
  luaG_typeerror(L, p1, "concatenate");
}

[[noreturn]] void luaG_aritherror(lua_State* L, const TObject* p1, const TObject* p2, bool coerce) {
  TObject temp;
  // With coerce set, a string that converts to a number also counts as a valid first operand.
  bool firstok = coerce ? luaV_tonumber(L, p1, &temp) != nullptr : ttisnumber(p1);
  if (!firstok) p2 = p1;
  luaG_typeerror(L, p2, "perform arithmetic on");
}

[[noreturn]] void luaG_ordererror(lua_State* L, const TObject* p1, const TObject* p2) {
  const char* t1 = luaT_typename(ttype(p1));
  const char* t2 = luaT_typename(ttype(p2));
  if (ttype(p1) == ttype(p2)) luaG_runerror(L, "attempt to compare two %s values", t1);
  luaG_runerror(L, "attempt to compare %s with %s", t1, t2);
}

static void addinfo(lua_State* L, CallInfo* ci, const char* msg) {
  if (!isLua(ci)) return;
  char buff[LUA_IDSIZE];
  Proto* p = ci_proto(ci);
  luaO_chunkid(buff, p->source ? getstr(p->source) : "?", LUA_IDSIZE);
  // Produces, for example, "name:12: msg", pushed above the raw message so that it becomes the
  // error value at the top; the line is -1 when unknown.
  luaO_pushfstring(L, "%s:%d: %s", buff, luaG_currentline(L, ci), msg);
}

// The error handler of the protected call, if it has one, replaces the error value on the top with its own.
static void callerrorhandler(lua_State* L) {
  if (L->errfunc == 0) return;
  StkId errfunc = restorestack(L, L->errfunc);
  // A handler that is not a function is itself an error in error handling.
  if (!ttisfunction(errfunc)) luaD_throw(L, LUA_ERRERR);
  // The handler is the script's code, also for the step hook's own error: its steps count (see stephook.cpp).
  G(L)->inStepHook = false;
  // Shifts the error value up one slot and puts the handler below it, so the handler receives the
  // error as its only argument and its single result takes the handler's slot as the new top
  // value.
  setobj(L->top, L->top - 1);
  setobj(L->top - 1, errfunc);
  L->top++;
  luaD_checkpush(L);
  luaD_call(L, L->top - 2, 1);
}

[[noreturn]] void luaG_errormsg(lua_State* L) {
  callerrorhandler(L);
  luaD_throw(L, LUA_ERRRUN);
}

[[noreturn]] void luaG_plainerrormsg(lua_State* L) {
  callerrorhandler(L);
  luaD_throwplain(L, LUA_ERRRUN);
}

[[noreturn]] void luaG_runerror(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  addinfo(L, L->ci, msg);
  luaG_errormsg(L);
}

// Debug interface.

int lua_getstack(lua_State* L, int level, lua_Debug* ar) {
  CallInfo* ci;
  // Each Lua frame also stands for the tail calls it replaced, so level can drop below zero when
  // it lands inside a lost tail call.
  for (ci = L->ci; level > 0 && ci > L->base_ci; ci--) {
    level--;
    if (isLua(ci)) level -= ci->tailcalls;
  }
  if (level > 0 || ci == L->base_ci) return 0;
  // An i_ci of 0 marks that lost-tail-call case for lua_getinfo and the local accessors.
  ar->i_ci = level < 0 ? 0 : static_cast<int>(ci - L->base_ci);
  return 1;
}

static void funcinfo(lua_Debug* ar, const TObject* func) {
  Closure* cl = clvalue(func);
  if (cl->c.isC) {
    ar->source = "=[C]";
    ar->linedefined = -1;
    ar->what = "C";
  } else {
    ar->source = cl->l.p->source ? getstr(cl->l.p->source) : "=?";
    ar->linedefined = cl->l.p->lineDefined;
    // A linedefined of 0 identifies the main chunk.
    ar->what = ar->linedefined == 0 ? "main" : "Lua";
  }
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
}

static void info_tailcall(lua_Debug* ar) {
  ar->name = ar->namewhat = "";
  ar->what = "tail";
  ar->linedefined = ar->currentline = -1;
  ar->source = "=(tail call)";
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
  ar->nups = 0;
}

// Name of the function running in `ci`, from the instruction that called it.
static const char* getfuncname(CallInfo* ci, const char** name) {
  // A frame entered by a tail call has no calling instruction left to read a name from.
  if (ci->state & CI_TAILCALL) return nullptr;
  CallInfo* caller = ci - 1;
  if (!isLua(caller)) return nullptr;
  // The caller's pc still points at the CALL instruction that started ci.
  Instruction i = ci_proto(caller)->code[currentpc(caller)];
  if (GET_OPCODE(i) == OP_CALL || GET_OPCODE(i) == OP_TAILCALL) return getobjname(caller, GETARG_A(i), name);
  return nullptr;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) {
  TObject func{};  // zeroed: a frame lost to a tail call sets only its tag
  CallInfo* ci = nullptr;
  // With '>', the function is taken from the stack top and popped; since there is no frame, 'l'
  // gives -1 and 'n' gives no name.
  if (*what == '>') {
    StkId f = L->top - 1;
    if (!ttisfunction(f)) luaG_runerror(L, "value for `lua_getinfo' is not a function");
    func = *f;
    what++;
    L->top--;
  } else if (ar->i_ci != 0) {
    ci = L->base_ci + ar->i_ci;
    func = *ci_func(ci);
  } else {
    setnilvalue(&func);  // a frame lost to a tail call
    info_tailcall(ar);
  }
  int status = 1;
  for (; *what; what++) {
    switch (*what) {
      case 'S':
        if (ttisfunction(&func)) funcinfo(ar, &func);
        break;
      case 'l': ar->currentline = ci && isLua(ci) ? luaG_currentline(L, ci) : -1; break;
      case 'u': ar->nups = ttisfunction(&func) ? clvalue(&func)->c.nupvalues : 0; break;
      case 'n':
        ar->namewhat = ci ? getfuncname(ci, &ar->name) : nullptr;
        if (ar->namewhat == nullptr) {
          ar->namewhat = "";
          ar->name = nullptr;
        }
        break;
      case 'f':
        setobj(L->top, &func);
        L->top++;
        luaD_checkpush(L);
        break;
      // An unknown option letter makes the result 0, while the other letters are still filled in.
      default: status = 0;
    }
  }
  return status;
}

const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n) {
  CallInfo* ci = L->base_ci + ar->i_ci;
  if (ar->i_ci == 0 || !isLua(ci)) return nullptr;
  const char* name = luaF_getlocalname(ci_proto(ci), n, currentpc(ci));
  if (name) {
    // Local n lives in register n-1 of the frame.
    setobj(L->top, ci->base + (n - 1));
    L->top++;
    luaD_checkpush(L);
  }
  return name;
}

const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n) {
  CallInfo* ci = L->base_ci + ar->i_ci;
  if (ar->i_ci == 0 || !isLua(ci)) return nullptr;
  const char* name = luaF_getlocalname(ci_proto(ci), n, currentpc(ci));
  // The value is popped even when no local n exists.
  L->top--;
  if (name) setobj(ci->base + (n - 1), L->top);
  return name;
}

[[noreturn]] void luaG_scripterror(lua_State* L, const char* msg) {
  CallInfo* ci = L->ci;
  while (ci > L->base_ci && !isLua(ci)) ci--;
  addinfo(L, ci, luaO_pushfstring(L, "%s", msg));
  luaG_errormsg(L);
}
