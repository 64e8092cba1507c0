#include "engine/script/vm.h"

#include <algorithm>
#include <cstring>

#include "engine/script/call.h"
#include "engine/script/debug.h"
#include "engine/script/fastcode.h"
#include "engine/script/func.h"
#include "engine/script/gc.h"
#include "engine/script/intern.h"
#include "engine/script/memory.h"
#include "engine/script/stephook.h"
#include "engine/script/table.h"

constexpr size_t MAX_CONCAT_UNITS = 4294967293u;

const TObject* luaV_tonumber(lua_State* L, const TObject* obj, TObject* n) {
  lua_Number num;
  if (ttisnumber(obj)) return obj;
  if (!ttisstring(obj) && !ttiswstring(obj)) return nullptr;
  // The text is read through, blanks and all.
  size_t bytes = tsvalue(obj)->len * (ttiswstring(obj) ? sizeof(lua_WChar) : 1);
  luaD_spendsteps(G(L), bytes / LUA_STEPSCANBYTES);
  if (ttisstring(obj) && luaO_str2d(svalue(obj), tsvalue(obj)->len, &num)) {
    setnvalue(n, num);
    return n;
  }
  // A wide numeral must not hide text behind an embedded zero unit.
  if (ttiswstring(obj) && luaO_wstrlen(getwstr(tsvalue(obj))) == tsvalue(obj)->len &&
      luaO_wstr2d(getwstr(tsvalue(obj)), &num)) {
    setnvalue(n, num);
    return n;
  }
  return nullptr;
}

// In-place conversion of a slot to a number (for-loop limits and steps).
static bool tonumberinplace(lua_State* L, TObject* o) {
  if (ttisnumber(o)) return true;
  TObject n;
  if (luaV_tonumber(L, o, &n) == nullptr) return false;
  setobj(o, &n);
  return true;
}

int luaV_tostring(lua_State* L, TObject* obj) {
  if (!ttisnumber(obj)) return 0;
  char s[32];
  int len = luaO_num2str(nvalue(obj), s);
  setsvalue(obj, luaS_newlstr(L, s, static_cast<size_t>(len)));
  return 1;
}

int luaV_towstring(lua_State* L, TObject* obj) {
  if (!ttisnumber(obj)) return 0;
  char s[32];
  int len = luaO_num2str(nvalue(obj), s);
  lua_WChar units[32];
  for (int i = 0; i < len; i++) units[i] = static_cast<unsigned char>(s[i]);
  setsvalue(obj, luaS_newlwstr(L, units, static_cast<size_t>(len)));
  return 1;
}

// Calls metamethod f(p1, p2) and stores its one result in the slot at `res` offset.
static void callTMres(lua_State* L, const TObject* f, const TObject* p1, const TObject* p2, ptrdiff_t res) {
  TObject args[3] = {*f, *p1, *p2};  // the originals may move with the stack
  luaD_checkstack(L, 3);
  for (const TObject& a : args) setobj(L->top++, &a);
  luaD_call(L, L->top - 3, 1);
  L->top--;
  setobj(restorestack(L, res), L->top);
}

// Calls metamethod f(p1, p2, p3) without results.
static void callTM(lua_State* L, const TObject* f, const TObject* p1, const TObject* p2, const TObject* p3) {
  TObject args[4] = {*f, *p1, *p2, *p3};
  luaD_checkstack(L, 4);
  for (const TObject& a : args) setobj(L->top++, &a);
  luaD_call(L, L->top - 4, 0);
}

// The handler for indexing or assigning a value that is not a table: the userdata's own metamethod,
// else the per-type metatable slot of its type.
static const TObject* typehandler(lua_State* L, const TObject* t, TMS event) {
  if (ttisuserdata(t)) {
    const TObject* tm = luaT_gettmbyobj(L, t, event);
    if (!ttisnil(tm)) return tm;
  }
  const TObject* slot = &G(L)->typemeta[ttype(t)];
  if (ttisnil(slot)) luaG_typeerror(L, t, "index");
  return slot;
}

void luaV_gettable(lua_State* L, const TObject* t, TObject* key, StkId res) {
  ptrdiff_t resr = savestack(L, res);
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* tm;
    if (ttistable(t)) {
      Table* h = hvalue(t);
      const TObject* v = luaH_get(h, key);
      if (!ttisnil(v) || (tm = fasttm(L, h->metatable, TM_INDEX)) == nullptr) {
        setobj(restorestack(L, resr), v);
        return;
      }
    } else {
      tm = typehandler(L, t, TM_INDEX);
    }
    if (ttisfunction(tm)) {
      callTMres(L, tm, t, key, resr);
      return;
    }
    t = tm;
    luaD_spendsteps(G(L), 1);  // a lookup more: a long chain of handler tables is work on every access
  }
  luaG_runerror(L, "loop in gettable");
}

void luaV_settable(lua_State* L, const TObject* t, TObject* key, StkId val) {
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* tm;
    if (ttistable(t)) {
      Table* h = hvalue(t);
      TObject* oldval = const_cast<TObject*>(luaH_get(h, key));
      if (!ttisnil(oldval) || (tm = fasttm(L, h->metatable, TM_NEWINDEX)) == nullptr) {
        if (oldval != &luaO_nilobject) {
          h->flags = 0;
          setobj(oldval, val);
        } else {
          TObject v;
          setobj(&v, val);
          setobj(luaH_newkey(L, h, key), &v);
        }
        return;
      }
    } else {
      tm = typehandler(L, t, TM_NEWINDEX);
    }
    if (ttisfunction(tm)) {
      callTM(L, tm, t, key, val);
      return;
    }
    t = tm;
    luaD_spendsteps(G(L), 1);
  }
  luaG_runerror(L, "loop in settable");
}

// A method's name looked up through the chain of `__index` tables behind a table; nullptr when the chain
// meets a handler function or a value that is no table, which the general path serves.
static inline const TObject* getmethod(lua_State* L, Table* h, TString* name) {
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* v = luaH_getstr(h, name);
    if (!ttisnil(v)) return v;
    const TObject* tm = fasttm(L, h->metatable, TM_INDEX);
    if (tm == nullptr) return v;
    if (!ttistable(tm)) return nullptr;
    h = hvalue(tm);
    luaD_spendsteps(G(L), 1);
  }
  return nullptr;
}

static bool call_binTM(lua_State* L, const TObject* p1, const TObject* p2, StkId res, TMS event) {
  const TObject* tm = luaT_gettmbyobj(L, p1, event);
  if (ttisnil(tm)) tm = luaT_gettmbyobj(L, p2, event);
  if (!ttisfunction(tm)) return false;
  callTMres(L, tm, p1, p2, savestack(L, res));
  return true;
}

// Result of an order metamethod: -1 when there is none (or the operands disagree on it).
static int call_orderTM(lua_State* L, const TObject* p1, const TObject* p2, TMS event) {
  const TObject* tm1 = luaT_gettmbyobj(L, p1, event);
  if (ttisnil(tm1)) return -1;
  const TObject* tm2 = luaT_gettmbyobj(L, p2, event);
  if (!luaO_rawequalObj(tm1, tm2)) return -1;
  callTMres(L, tm1, p1, p2, savestack(L, L->top));
  return !l_isfalse(L->top);
}

// Byte order of two strings with embedded zeros compared piece by piece.
static int l_strcmp(lua_State* L, const TString* ls, const TString* rs) {
  const char* l = getstr(ls);
  size_t ll = ls->len;
  const char* r = getstr(rs);
  size_t lr = rs->len;
  luaD_spendsteps(G(L), std::min(ll, lr) / LUA_STEPBYTES);
  for (;;) {
    int temp = std::strcmp(l, r);
    if (temp != 0) return temp;
    size_t len = std::strlen(l);
    if (len == lr) return len == ll ? 0 : 1;
    if (len == ll) return -1;
    len++;
    l += len;
    ll -= len;
    r += len;
    lr -= len;
  }
}

int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r) {
  if (ttype(l) != ttype(r)) luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) < nvalue(r);
  if (ttisstring(l)) return l_strcmp(L, tsvalue(l), tsvalue(r)) < 0;
  int res = call_orderTM(L, l, r, TM_LT);
  if (res == -1) luaG_ordererror(L, l, r);
  return res;
}

static int luaV_lessequal(lua_State* L, const TObject* l, const TObject* r) {
  if (ttype(l) != ttype(r)) luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) <= nvalue(r);
  if (ttisstring(l)) return l_strcmp(L, tsvalue(l), tsvalue(r)) <= 0;
  int res = call_orderTM(L, l, r, TM_LE);
  if (res != -1) return res;
  res = call_orderTM(L, r, l, TM_LT);
  if (res != -1) return !res;
  luaG_ordererror(L, l, r);
}

// The "__eq" metamethod shared by two metatables, or NULL.
static const TObject* get_compTM(lua_State* L, Table* mt1, Table* mt2, TMS event) {
  const TObject* tm1 = fasttm(L, mt1, event);
  if (tm1 == nullptr) return nullptr;
  if (mt1 == mt2) return tm1;
  const TObject* tm2 = fasttm(L, mt2, event);
  if (tm2 == nullptr) return nullptr;
  return luaO_rawequalObj(tm1, tm2) ? tm1 : nullptr;
}

int luaV_equalval(lua_State* L, const TObject* t1, const TObject* t2) {
  const TObject* tm;
  switch (ttype(t1)) {
    case LUA_TNIL: return 1;
    case LUA_TNUMBER: return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN: return bvalue(t1) == bvalue(t2);
    case LUA_TLIGHTUSERDATA: return pvalue(t1) == pvalue(t2);
    case LUA_TUSERDATA:
      if (uvalue(t1) == uvalue(t2)) return 1;
      tm = get_compTM(L, uvalue(t1)->metatable, uvalue(t2)->metatable, TM_EQ);
      break;
    case LUA_TTABLE:
      if (hvalue(t1) == hvalue(t2)) return 1;
      tm = get_compTM(L, hvalue(t1)->metatable, hvalue(t2)->metatable, TM_EQ);
      break;
    default: return gcvalue(t1) == gcvalue(t2);
  }
  if (tm == nullptr) return 0;
  callTMres(L, tm, t1, t2, savestack(L, L->top));
  return !l_isfalse(L->top);
}

// One step of a wide concatenation: joins the top operands that are wide strings or numbers.
static int widestep(lua_State* L, StkId top, int total) {
  if (!(ttiswstring(top - 2) || luaV_towstring(L, top - 2)) || !(ttiswstring(top - 1) || luaV_towstring(L, top - 1))) {
    if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT)) luaG_concaterror(L, top - 2, top - 1);
    return 2;
  }
  if (tsvalue(top - 1)->len == 0) return 2;  // the lower operand is the result
  size_t tl = tsvalue(top - 1)->len + static_cast<size_t>(tsvalue(top - 2)->len);
  int n = 2;
  while (n < total && (ttiswstring(top - n - 1) || luaV_towstring(L, top - n - 1))) {
    tl += tsvalue(top - n - 1)->len;
    n++;
  }
  if (tl > MAX_CONCAT_UNITS) luaG_scripterror(L, "string size overflow");
  lua_WChar* buffer = reinterpret_cast<lua_WChar*>(luaZ_openspace(L, &G(L)->buff, tl * 2));
  size_t pos = 0;
  for (int i = n; i > 0; i--) {
    size_t l = tsvalue(top - i)->len;
    std::memcpy(buffer + pos, getwstr(tsvalue(top - i)), l * 2);
    pos += l;
  }
  setsvalue(top - n, luaS_newlwstr(L, buffer, tl));
  return n;
}

// A value that byte concatenation takes as it stands: a string, or a number written as text.
static bool bytepiece(const TObject* o) { return ttisstring(o) || ttisnumber(o); }

// Room a piece needs in the concatenation buffer: a number's text, with luaO_num2str's terminator, fits in 32.
static size_t piecebound(const TObject* o) { return ttisnumber(o) ? 32 : tsvalue(o)->len; }

// Numbers are written straight into the buffer rather than made strings of their own first: every operand
// taken is consumed by the step, so its conversion would never be seen.
static int bytestep(lua_State* L, StkId top, int total) {
  if (!bytepiece(top - 2) || !bytepiece(top - 1)) {
    tostring(L, top - 2);  // the handler sees a number below a non-text operand as its text
    if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT)) luaG_concaterror(L, top - 2, top - 1);
    return 2;
  }
  if (ttisstring(top - 1) && tsvalue(top - 1)->len == 0) {
    tostring(L, top - 2);  // the lower operand is the result
    return 2;
  }
  size_t room = piecebound(top - 1);
  int n = 1;
  while (n < total && bytepiece(top - n - 1)) {
    room += piecebound(top - n - 1);
    n++;
  }
  if (room >= MAX_BLOCK) {  // only the numbers' exact lengths tell whether the text is too long
    room = 0;
    for (int j = 1; j <= n; j++) {
      tostring(L, top - j);
      room += tsvalue(top - j)->len;
    }
    if (room >= MAX_BLOCK) luaG_scripterror(L, "string size overflow");
  }
  char* buffer = luaZ_openspace(L, &G(L)->buff, room);
  size_t pos = 0;
  for (int j = n; j > 0; j--) {
    const TObject* piece = top - j;
    if (ttisnumber(piece)) {
      pos += static_cast<size_t>(luaO_num2str(nvalue(piece), buffer + pos));
    } else {
      std::memcpy(buffer + pos, svalue(piece), tsvalue(piece)->len);
      pos += tsvalue(piece)->len;
    }
  }
  setsvalue(top - n, luaS_newlstr(L, buffer, pos));
  return n;
}

// The first text operand from the top decides between byte and wide concatenation.
static bool widemode(StkId top, int total) {
  for (int i = 1; i <= total; i++) {
    int tag = ttype(top - i);
    if (tag == LUA_TSTRING) return false;
    if (tag == LUA_TWSTRING) return true;
  }
  return false;
}

void luaV_concat(lua_State* L, int total, int last) {
  bool wide = widemode(L->base + last + 1, total);
  do {
    StkId top = L->base + last + 1;
    int n = wide ? widestep(L, top, total) : bytestep(L, top, total);
    total -= n - 1;
    last -= n - 1;
  } while (total > 1);
}

// Arithmetic of + - * / unary minus and the "__pow" path of ^ on values that are not all numbers.
static void Arith(lua_State* L, StkId ra, const TObject* rb, const TObject* rc, TMS op) {
  TObject tempb, tempc;
  const TObject *b, *c;
  if ((b = luaV_tonumber(L, rb, &tempb)) != nullptr && (c = luaV_tonumber(L, rc, &tempc)) != nullptr) {
    switch (op) {
      case TM_ADD: setnvalue(ra, nvalue(b) + nvalue(c)); break;
      case TM_SUB: setnvalue(ra, nvalue(b) - nvalue(c)); break;
      case TM_MUL: setnvalue(ra, nvalue(b) * nvalue(c)); break;
      case TM_DIV: setnvalue(ra, nvalue(b) / nvalue(c)); break;
      case TM_POW: {
        const TObject* f = luaH_getstr(hvalue(gt(L)), G(L)->tmname[TM_POW]);
        if (!ttisfunction(f)) luaG_runerror(L, "`__pow' (`^' operator) is not a function");
        callTMres(L, f, b, c, savestack(L, ra));
        break;
      }
      default: break;
    }
  } else if (!call_binTM(L, rb, rc, ra, op)) {
    luaG_aritherror(L, rb, rc, true);
  }
}

static int32_t bitop(OpCode op, lua_Number x, lua_Number y) {
  uint32_t a = luaO_low32(x), b = luaO_low32(y);
  uint32_t r = 0;
  switch (op) {
    case OP_BAND: r = a & b; break;
    case OP_BOR: r = a | b; break;
    case OP_SHL: r = a << (b & 31); break;
    case OP_SHR: r = a >> (b & 31); break;
    case OP_POW: r = a ^ b; break;
    default: break;
  }
  return static_cast<int32_t>(r);
}

#define RA(i) (base + GETARG_A(i))
#define RB(i) (base + GETARG_B(i))
#define RKB(i) (ISK(GETARG_B(i)) ? k + (GETARG_B(i) - MAXSTACK) : base + GETARG_B(i))
#define RKC(i) (ISK(GETARG_C(i)) ? k + (GETARG_C(i) - MAXSTACK) : base + GETARG_C(i))
// A register or constant at a byte offset that the running instruction gives (ExecInstruction).
#define OPERAND(from, offset) reinterpret_cast<TObject*>(reinterpret_cast<char*>(from) + (offset))
#define KBx(i) OPERAND(k, pc[-1].kbx)
// The instruction that a jump of `length` bytes from `from` reaches.
#define JUMP(from, length) \
  reinterpret_cast<const ExecInstruction*>(reinterpret_cast<const char*>(from) + (length))
// Runs an operation that may raise an error, call out or move the stack.
#define Protect(...)  \
  {                   \
    ci->savedpc = pc; \
    __VA_ARGS__;      \
    base = L->base;   \
    ci = L->ci;       \
  }

// Threaded dispatch: every instruction ends with its own jump to the next one's handler.
//
// Arithmetic hands its result to the next instruction in a machine register as well as in its register slot:
// a chain of operations then waits for no slot written just before to be read back. `lastslot` names the slot
// while its value is `last`: from the arithmetic (or the read of a number from an upvalue) that wrote it until
// any instruction runs but arithmetic, the numeric for loop (which writes only its own A register, and forgets
// the value when that is the slot) and a store to an upvalue (which writes no register). Those end with vmnext;
// every other handler ends with vmbreak, which forgets the value. Setting `last` there too tells the compiler
// that no value needs keeping across the calls of those handlers, so it stays in a machine register.
#define vmcase(op) L_##op:
#define vmnext                 \
  {                            \
    i = pc->i;                 \
    ra = OPERAND(base, pc->a); \
    pc++;                      \
    goto* disptab[pc[-1].op];  \
  }
#define vmbreak         \
  {                     \
    lastslot = nullptr; \
    last = 0;           \
    vmnext;             \
  }

// A step: a jump taken, a loop going round or a call (see lua_setstephook). The hook may raise an error or
// move the stack.
#define countstep                            \
  if (--G(L)->stepsleft <= 0) [[unlikely]] { \
    Protect(luaD_stephook(L));               \
    ra = RA(i);                              \
    lastslot = nullptr;                      \
  }

// The end of a test: the instruction after it is always a jump (the bytecode checker makes sure), taken when
// `taken` holds and stepped over otherwise. Each outcome dispatches on its own, so fetching the next
// instruction is predicted instead of waiting on the comparison, as a conditional move on pc would.
#define takejump                 \
  {                              \
    countstep;                   \
    pc = JUMP(pc + 1, pc->jump); \
    vmbreak;                     \
  }
#define condjump(taken) \
  {                     \
    if (taken) takejump; \
    pc++;               \
    vmbreak;            \
  }

// Operands of the interpreter's own opcodes, whose kinds are known: a register, or a constant that is a number,
// at the byte offset the running instruction gives.
#define REGB(i) OPERAND(base, pc[-1].rk.b)
#define REGC(i) OPERAND(base, pc[-1].rk.c)
#define NUMB(i) OPERAND(k, pc[-1].rk.b)
#define NUMC(i) OPERAND(k, pc[-1].rk.c)

// A register operand's number, from the machine register while it holds the slot's value (see vmbreak). Two
// separate branches rather than one selection: the arithmetic must not wait for the load it can skip.
#define REGNUM(o, into)                 \
  if ((o) == lastslot) {                \
    into = last;                        \
  } else {                              \
    into = nvalue(o);                   \
  }
// Stores an arithmetic result, keeps it at hand and dispatches the next instruction.
#define setlast(result)  \
  {                      \
    last = (result);     \
    setnvalue(ra, last); \
    lastslot = ra;       \
    vmnext;              \
  }

// Arithmetic on operands of known kinds: a number constant needs no test. `numbers` tests the registers;
// NB and NC set nb and nc.
#define arith_known(op, event, RB, RC, numbers, NB, NC) \
  {                                                     \
    TObject* rb = RB(i);                                \
    TObject* rc = RC(i);                                \
    if (numbers) [[likely]] {                           \
      lua_Number nb, nc;                                \
      NB;                                               \
      NC;                                               \
      setlast(nb op nc);                                \
    }                                                   \
    Protect(Arith(L, ra, rb, rc, event));               \
  }
#define arith_variants(OP, op, event)                                                                        \
  vmcase(OP##_RR) arith_known(op, event, REGB, REGC, ttisnumber(rb) && ttisnumber(rc), REGNUM(rb, nb),      \
                              REGNUM(rc, nc));                                                             \
  vmbreak;                                                                                                 \
  vmcase(OP##_RN) arith_known(op, event, REGB, NUMC, ttisnumber(rb), REGNUM(rb, nb), nc = nvalue(rc));      \
  vmbreak;                                                                                                 \
  vmcase(OP##_NR) arith_known(op, event, NUMB, REGC, ttisnumber(rc), nb = nvalue(rb), REGNUM(rc, nc));      \
  vmbreak;

// Order comparisons on operands of known kinds; anything but two numbers takes the general path.
#define order_variant(name, op, compare, RB, RC, bothnumbers) \
  vmcase(name) {                                               \
    TObject* rb = RB(i);                                       \
    TObject* rc = RC(i);                                       \
    int res;                                                   \
    if (bothnumbers) {                                         \
      res = nvalue(rb) op nvalue(rc);                          \
    } else {                                                   \
      Protect(res = compare(L, rb, rc));                       \
    }                                                          \
    condjump(res == GETARG_A(i));                              \
  }
#define order_variants(OP, op, compare)                                                     \
  order_variant(OP##_RR, op, compare, REGB, REGC, ttisnumber(rb) && ttisnumber(rc))         \
  order_variant(OP##_RN, op, compare, REGB, NUMC, ttisnumber(rb))                           \
  order_variant(OP##_NR, op, compare, NUMB, REGC, ttisnumber(rc))

// Numbers directly; anything else through coercion and metamethods.
#define arith_op(op, event)                               \
  {                                                       \
    TObject* rb = RKB(i);                                 \
    TObject* rc = RKC(i);                                 \
    if (ttisnumber(rb) && ttisnumber(rc)) [[likely]] {    \
      setnvalue(ra, nvalue(rb) op nvalue(rc));            \
    } else {                                              \
      Protect(Arith(L, ra, rb, rc, event));               \
    }                                                     \
  }

StkId luaV_execute(lua_State* L, int entryLevel) {
  // Handlers by opcode: those of a chunk, then those of the interpreter's copy of the code (fastcode.h).
  static const void* const disptab[64] = {
      &&L_OP_MOVE,     &&L_OP_LOADK,    &&L_OP_LOADBOOL, &&L_OP_LOADNIL,  &&L_OP_GETUPVAL, &&L_OP_GETGLOBAL,
      &&L_OP_GETTABLE, &&L_OP_SETGLOBAL, &&L_OP_SETUPVAL, &&L_OP_SETTABLE, &&L_OP_NEWTABLE, &&L_OP_SELF,
      &&L_OP_ADD,      &&L_OP_SUB,      &&L_OP_MUL,      &&L_OP_DIV,      &&L_OP_BAND,     &&L_OP_BOR,
      &&L_OP_SHL,      &&L_OP_SHR,      &&L_OP_POW,      &&L_OP_UNM,      &&L_OP_NOT,      &&L_OP_CONCAT,
      &&L_OP_JMP,      &&L_OP_EQ,       &&L_OP_LT,       &&L_OP_LE,       &&L_OP_TEST,     &&L_OP_CALL,
      &&L_OP_TAILCALL, &&L_OP_RETURN,   &&L_OP_FORLOOP,  &&L_OP_TFORLOOP, &&L_OP_TFORPREP, &&L_OP_SETLIST,
      &&L_OP_SETLISTO, &&L_OP_CLOSE,    &&L_OP_CLOSURE,  &&L_OP_ADD_RR,   &&L_OP_ADD_RN,   &&L_OP_ADD_NR,
      &&L_OP_SUB_RR,   &&L_OP_SUB_RN,   &&L_OP_SUB_NR,   &&L_OP_MUL_RR,   &&L_OP_MUL_RN,   &&L_OP_MUL_NR,
      &&L_OP_DIV_RR,   &&L_OP_DIV_RN,   &&L_OP_DIV_NR,   &&L_OP_LT_RR,    &&L_OP_LT_RN,    &&L_OP_LT_NR,
      &&L_OP_LE_RR,    &&L_OP_LE_RN,    &&L_OP_LE_NR,    &&L_OP_INVALID,  &&L_OP_INVALID,  &&L_OP_INVALID,
      &&L_OP_INVALID,  &&L_OP_INVALID,  &&L_OP_INVALID,  &&L_OP_INVALID};
  // The frame that returns from this call of the loop, as a byte offset into the frame array (which may move).
  const ptrdiff_t entryOffset = static_cast<ptrdiff_t>(entryLevel * sizeof(CallInfo));
reentry:
  CallInfo* ci = L->ci;
  LClosure* cl = &clvalue(ci_func(ci))->l;
  StkId base = L->base;
  TObject* k = cl->p->k;
  const ExecInstruction* pc = ci->savedpc;
  Instruction i;
  StkId ra;
  StkId lastslot = nullptr;  // the last arithmetic result's slot while `last` holds its value (see vmbreak)
  lua_Number last = 0;
  int nresults;  // of a call that luaD_precall starts
  vmbreak;  // dispatches the first instruction; every handler ends by dispatching the next
precall:
  switch (luaD_precall(L, ra, nresults)) {
    case PCR_LUA: goto reentry;
    case PCR_C:
      ci = L->ci;
      if (nresults >= 0) L->top = ci->top;
      base = L->base;
      break;
    case PCR_YIELD: return nullptr;
  }
  vmbreak;
  vmcase(OP_MOVE) setobj(ra, REGB(i)); vmbreak;
  vmcase(OP_LOADK) setobj(ra, KBx(i)); vmbreak;
  vmcase(OP_LOADBOOL)
    setbvalue(ra, GETARG_B(i) != 0);
    if (GETARG_C(i)) pc++;  // decided by the instruction alone: nothing to wait for
    vmbreak;
  vmcase(OP_LOADNIL) {
    TObject* rb = RB(i);
    do setnilvalue(rb--);
    while (rb >= ra);
    vmbreak;
  }
  vmcase(OP_GETUPVAL) {
    const TObject* v = cl->upvals[GETARG_B(i)]->v;
    if (ttisnumber(v)) setlast(nvalue(v));  // at hand for arithmetic that follows, as a result of arithmetic
    setobj(ra, v);
    vmbreak;
  }
  vmcase(OP_GETGLOBAL) {
    TObject* rb = KBx(i);
    const TObject* v;
    if (ttistable(&cl->g) && !ttisnil(v = luaH_getstr(hvalue(&cl->g), tsvalue(rb)))) {
      setobj(ra, v);
    } else {
      Protect(luaV_gettable(L, &cl->g, rb, ra));
    }
    vmbreak;
  }
  vmcase(OP_GETTABLE) {
    StkId rb = RB(i);
    TObject* rc = RKC(i);
    const TObject* v;
    if (ttistable(rb) && !ttisnil(v = ttisstring(rc) ? luaH_getstr(hvalue(rb), tsvalue(rc)) : luaH_get(hvalue(rb), rc))) {
      setobj(ra, v);
    } else {
      Protect(luaV_gettable(L, rb, rc, ra));
    }
    vmbreak;
  }
  vmcase(OP_SETGLOBAL) Protect(luaV_settable(L, &cl->g, KBx(i), ra)); vmbreak;
  vmcase(OP_SETUPVAL) {
    // An upvalue is never a register of the running function: the value at hand stays valid.
    TObject* v = cl->upvals[GETARG_B(i)]->v;
    if (ra == lastslot) {
      setnvalue(v, last);
    } else {
      setobj(v, ra);
    }
    vmnext;
  }
  vmcase(OP_SETTABLE) {
    TObject* rb = RKB(i);
    if (ttistable(ra)) {
      // An existing field is overwritten in place, and a new key of a table without "__newindex" inserted;
      // everything else takes the general path.
      Table* h = hvalue(ra);
      TObject* slot = const_cast<TObject*>(luaH_get(h, rb));
      if (!ttisnil(slot)) {
        setobj(slot, RKC(i));
        vmbreak;
      }
      if (slot == &luaO_nilobject && fasttm(L, h->metatable, TM_NEWINDEX) == nullptr) {
        TObject v;
        setobj(&v, RKC(i));
        Protect(setobj(luaH_newkey(L, h, rb), &v));
        vmbreak;
      }
    }
    Protect(luaV_settable(L, ra, RKB(i), RKC(i)));
    vmbreak;
  }
  vmcase(OP_NEWTABLE)
    Protect({
      sethvalue(ra, luaH_new(L, luaO_fb2int(GETARG_B(i)), GETARG_C(i)));
      luaC_checkGC(L);
    });
    vmbreak;
  vmcase(OP_SELF) {
    StkId rb = RB(i);
    TObject* rc = RKC(i);
    TObject self;
    setobj(&self, rb);
    setobj(ra + 1, &self);
    const TObject* v;
    if (ttistable(&self) && ttisstring(rc) && (v = getmethod(L, hvalue(&self), tsvalue(rc))) != nullptr) {
      setobj(ra, v);
    } else {
      Protect(luaV_gettable(L, rb, rc, ra));  // from rb: a failing lookup names the value's own register
    }
    vmbreak;
  }
  vmcase(OP_ADD) arith_op(+, TM_ADD); vmbreak;
  vmcase(OP_SUB) arith_op(-, TM_SUB); vmbreak;
  vmcase(OP_MUL) arith_op(*, TM_MUL); vmbreak;
  vmcase(OP_DIV) arith_op(/, TM_DIV); vmbreak;
  vmcase(OP_BAND)
  vmcase(OP_BOR)
  vmcase(OP_SHL)
  vmcase(OP_SHR) {
    TObject* rb = RKB(i);
    TObject* rc = RKC(i);
    if (ttisnumber(rb) && ttisnumber(rc)) {
      setnvalue(ra, bitop(GET_OPCODE(i), nvalue(rb), nvalue(rc)));
    } else {
      Protect(luaG_aritherror(L, rb, rc, false));
    }
    vmbreak;
  }
  vmcase(OP_POW) {
    TObject* rb = RKB(i);
    TObject* rc = RKC(i);
    if (ttisnumber(rb) && ttisnumber(rc)) {
      setnvalue(ra, bitop(OP_POW, nvalue(rb), nvalue(rc)));
    } else {
      Protect(Arith(L, ra, rb, rc, TM_POW));
    }
    vmbreak;
  }
  vmcase(OP_UNM) {
    const TObject* rb = RB(i);
    TObject temp;
    if (ttisnumber(rb)) {
      setnvalue(ra, -nvalue(rb));
    } else if ((rb = luaV_tonumber(L, rb, &temp)) != nullptr) {
      setnvalue(ra, -nvalue(rb));
    } else {
      Protect({
        if (!call_binTM(L, RB(i), &luaO_nilobject, ra, TM_UNM)) luaG_aritherror(L, RB(i), &luaO_nilobject, true);
      });
    }
    vmbreak;
  }
  vmcase(OP_NOT) {
    int res = l_isfalse(RB(i));
    setbvalue(ra, res);
    vmbreak;
  }
  vmcase(OP_CONCAT) {
    int b = GETARG_B(i);
    int c = GETARG_C(i);
    Protect({
      luaV_concat(L, c - b + 1, c);
      luaC_checkGC(L);
    });
    setobj(RA(i), base + b);
    vmbreak;
  }
  vmcase(OP_JMP) {
    countstep;
    pc = JUMP(pc, pc[-1].jump);
    vmbreak;
  }
  vmcase(OP_EQ) {
    TObject* rb = RKB(i);
    TObject* rc = RKC(i);
    int res;
    if (ttype(rb) != ttype(rc)) {
      res = 0;
    } else if (!ttistable(rb) && !ttisuserdata(rb)) {
      res = luaO_rawequalObj(rb, rc);  // only tables and userdata have "__eq"
    } else {
      Protect(res = luaV_equalval(L, RKB(i), RKC(i)));
    }
    condjump(res == GETARG_A(i));
  }
  vmcase(OP_LT) {
    TObject* rb = RKB(i);
    TObject* rc = RKC(i);
    int res;
    if (ttisnumber(rb) && ttisnumber(rc)) {
      res = nvalue(rb) < nvalue(rc);
    } else {
      Protect(res = luaV_lessthan(L, RKB(i), RKC(i)));
    }
    condjump(res == GETARG_A(i));
  }
  vmcase(OP_LE) {
    TObject* rb = RKB(i);
    TObject* rc = RKC(i);
    int res;
    if (ttisnumber(rb) && ttisnumber(rc)) {
      res = nvalue(rb) <= nvalue(rc);
    } else {
      Protect(res = luaV_lessequal(L, RKB(i), RKC(i)));
    }
    condjump(res == GETARG_A(i));
  }
  vmcase(OP_TEST) {
    TObject* rb = RB(i);
    if (l_isfalse(rb) == GETARG_C(i)) {
      pc++;
      vmbreak;
    }
    setobj(ra, rb);
    takejump;
  }
  vmcase(OP_CALL) {
    countstep;
    int b = GETARG_B(i);
    if (b != 0) L->top = ra + b;
    StkId top = L->top;  // at hand for the frame opened below
    ci->savedpc = pc;
    nresults = GETARG_C(i) - 1;
    // The common call, a Lua function with fixed parameters and room on the stack, opens its frame here and
    // takes the callee's state from what it has at hand.
    if (ttisfunction(ra) && !clvalue(ra)->c.isC) {
      LClosure* callee = &clvalue(ra)->l;
      Proto* p = callee->p;
      if (!p->is_vararg && L->stack_last - top > p->maxstacksize) {
        luaD_openLuaFrame(L, ra, top, p, nresults);
        ci = L->ci;
        cl = callee;
        base = ra + 1;
        k = p->k;
        pc = ci->savedpc;
        vmbreak;
      }
    }
    goto precall;
  }
  vmcase(OP_TAILCALL) {
    countstep;
    int b = GETARG_B(i);
    if (b != 0) L->top = ra + b;
    ci->savedpc = pc;
    if (!ttisfunction(ra)) ra = luaD_tryfuncTM(L, ra);
    if (!clvalue(ra)->c.isC) {
      // Replace this frame by the callee's.
      base = L->base;
      if (L->openupval) luaF_close(L, base);
      StkId func = base - 1;
      int n = static_cast<int>(L->top - ra);
      for (int j = 0; j < n; j++) setobj(func + j, ra + j);
      L->top = func + n;
      int wanted = ci->nresults;
      int tailcalls = ci->tailcalls;
      L->ci--;
      L->base = L->ci->base;
      luaD_precall(L, func, wanted);
      L->ci->state |= CI_TAILCALL;
      L->ci->tailcalls = tailcalls + 1;
      goto reentry;
    }
    nresults = LUA_MULTRET;
    goto precall;
  }
  vmcase(OP_RETURN) {
    int b = GETARG_B(i);
    if (L->openupval && L->openupval->v >= base) luaF_close(L, base);
    bool toentry = reinterpret_cast<char*>(ci) - reinterpret_cast<char*>(L->base_ci) == entryOffset;
    int wanted = ci->nresults;
    if (!toentry && wanted >= 0 && wanted < b) {
      // As many values as the caller wants, or more: its state comes from its frame, which this loop runs.
      for (int j = 0; j < wanted; j++) setobj(base - 1 + j, ra + j);
      L->ci = --ci;
      L->base = base = ci->base;
      L->top = ci->top;
      cl = &clvalue(ci_func(ci))->l;
      k = cl->p->k;
      pc = ci->savedpc;
      vmbreak;
    }
    if (b != 0) L->top = ra + b - 1;
    if (toentry) return ra;
    luaD_poscall(L, wanted, ra);
    if (wanted >= 0) L->top = L->ci->top;
    goto reentry;
  }
  vmcase(OP_FORLOOP) {
    if (!ttisnumber(ra) || !ttisnumber(ra + 1) || !ttisnumber(ra + 2)) [[unlikely]] {
      Protect({
        if (!ttisnumber(ra)) luaG_runerror(L, "`for' initial value must be a number");
        if (!tonumberinplace(L, ra + 1)) luaG_runerror(L, "`for' limit must be a number");
        if (!tonumberinplace(L, ra + 2)) luaG_runerror(L, "`for' step must be a number");
      });
    }
    lua_Number step = nvalue(ra + 2);
    lua_Number idx = nvalue(ra) + step;
    lua_Number limit = nvalue(ra + 1);
    if (lastslot == ra) lastslot = nullptr;
    if (step > 0 ? idx <= limit : idx >= limit) {
      countstep;
      pc = JUMP(pc, pc[-1].jump);
      setnvalue(ra, idx);
      vmnext;
    }
    vmnext;
  }
  vmcase(OP_TFORLOOP) {
    int nvar = GETARG_C(i) + 1;
    // The generator's results land at the call base, above the frame's registers when there are more
    // than three variables: the stack must hold them too.
    L->top = ra + nvar + 5;  // the call base, the generator and its two arguments
    Protect(luaD_checkstack(L, nvar));
    ra = RA(i);
    StkId cb = ra + nvar + 2;
    setobj(cb, ra);
    setobj(cb + 1, ra + 1);
    setobj(cb + 2, ra + 2);
    L->top = cb + 3;
    Protect(luaD_call(L, cb, nvar));
    L->top = ci->top;
    ra = RA(i) + 2;
    cb = ra + nvar;
    do {
      nvar--;
      setobj(ra + nvar, cb + nvar);
    } while (nvar > 0);
    if (ttisnil(ra)) pc++;  // skip the jump back: the loop ends
    vmbreak;
  }
  vmcase(OP_TFORPREP)
    if (ttistable(ra)) {
      setobj(ra + 1, ra);
      Protect(setobj(RA(i), luaH_getstr(hvalue(gt(L)), luaS_newliteral(L, "next"))));
    }
    pc = JUMP(pc, pc[-1].jump);
    vmbreak;
  vmcase(OP_SETLIST)
  vmcase(OP_SETLISTO) {
    if (!ttistable(ra)) vmbreak;
    Table* h = hvalue(ra);
    int bc = GETARG_Bx(i);
    int n;
    if (GET_OPCODE(i) == OP_SETLIST) {
      n = (bc & (LFIELDS_PER_FLUSH - 1)) + 1;
    } else {
      n = static_cast<int>(L->top - ra) - 1;
      L->top = ci->top;
    }
    bc &= ~(LFIELDS_PER_FLUSH - 1);
    Protect(for (; n > 0; n--) setobj(luaH_setnum(L, h, bc + n), RA(i) + n));
    vmbreak;
  }
  vmcase(OP_CLOSE) luaF_close(L, ra); vmbreak;
  vmcase(OP_CLOSURE) {
    Proto* p = cl->p->p[GETARG_Bx(i)];
    int nup = p->nups;
    Closure* ncl;
    Protect(ncl = luaF_newLclosure(L, nup, &cl->g));
    ncl->l.p = p;
    for (int j = 0; j < nup; j++, pc++) {
      if (GET_OPCODE(pc->i) == OP_GETUPVAL) {
        ncl->l.upvals[j] = cl->upvals[GETARG_B(pc->i)];
      } else {
        ci->savedpc = pc;
        ncl->l.upvals[j] = luaF_findupval(L, base + GETARG_B(pc->i));
      }
    }
    setclvalue(RA(i), ncl);
    Protect(luaC_checkGC(L));
    vmbreak;
  }
  arith_variants(OP_ADD, +, TM_ADD)
  arith_variants(OP_SUB, -, TM_SUB)
  arith_variants(OP_MUL, *, TM_MUL)
  arith_variants(OP_DIV, /, TM_DIV)
  order_variants(OP_LT, <, luaV_lessthan)
  order_variants(OP_LE, <=, luaV_lessequal)
  vmcase(OP_INVALID) vmbreak;  // the checker admits a chunk's opcodes only
}
