/*
 * Converts between value slots, text and numbers: raw equality, the array-size byte of table
 * constructors, decimal and wide hexadecimal numerals, "%.14g" output and clamped integer
 * conversions. Parsing first measures a numeral with decimalspan and only then converts it, so
 * strtod sees nothing but validated text. The formatter builds its result on the script stack: it
 * pushes each literal run and each directive's value at L->top, joins them with luaV_concat and
 * leaves one new string slot. luaO_chunkid writes source names into a caller's fixed buffer for
 * messages.
 */
#include "engine/script/object.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/script/call.h"
#include "engine/script/intern.h"
#include "engine/script/state.h"
#include "engine/script/vm.h"

const TObject luaO_nilobject = {LUA_TNIL, {nullptr}};

lua_State* thvalue(const TObject* o) { return static_cast<lua_State*>(o->value.gc); }

void setthvalue(TObject* o, lua_State* th) { setgcvalue(o, th, LUA_TTHREAD); }

// Rounds up so that decoding never gives less than x: 100 halves to 50, 25, 13 and 7 with m = 4,
// encoding to 39, which decodes to 7 << 4 = 112.
int luaO_int2fb(unsigned int x) {
  int m = 0;
  while (x >= (1u << 3)) {
    x = (x + 1) >> 1;
    m++;
  }
  return (m << 3) | static_cast<int>(x);
}

int luaO_fb2int(int x) {
  int e = (x >> 3) & 31;
  // Shifted in 64 bits because the exponent field can reach 31, past what an int holds.
  int64_t v = static_cast<int64_t>(x & 7) << e;
  return v > (1 << 24) ? (1 << 24) : static_cast<int>(v);
}

int luaO_rawequalObj(const TObject* t1, const TObject* t2) {
  if (ttype(t1) != ttype(t2)) return 0;
  switch (ttype(t1)) {
    case LUA_TNIL: return 1;
    // Plain double comparison, so NaN is unequal to itself and 0 equals -0.
    case LUA_TNUMBER: return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN: return bvalue(t1) == bvalue(t2);
    case LUA_TLIGHTUSERDATA: return pvalue(t1) == pvalue(t2);
    default: return gcvalue(t1) == gcvalue(t2);
  }
}

static bool isspacechar(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static bool isdigitchar(int c) { return c >= '0' && c <= '9'; }

// Length of a decimal numeral at s (sign, digits, fraction, exponent), 0 when there is none.
template <typename Ch>
static size_t decimalspan(const Ch* s, size_t len) {
  size_t i = 0, digits = 0;
  if (i < len && (s[i] == '+' || s[i] == '-')) i++;
  while (i < len && isdigitchar(s[i])) i++, digits++;
  if (i < len && s[i] == '.') {
    i++;
    while (i < len && isdigitchar(s[i])) i++, digits++;
  }
  // A lone sign or "." has no digits and is no numeral.
  if (digits == 0) return 0;
  // An 'e' without exponent digits rejects the whole numeral ("1e" gives 0) instead of ending it
  // before the 'e'; "1.5e+3" gives 6.
  if (i < len && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < len && (s[j] == '+' || s[j] == '-')) j++;
    if (j < len && isdigitchar(s[j])) {
      while (j < len && isdigitchar(s[j])) j++;
      i = j;
    } else {
      return 0;
    }
  }
  return i;
}

// Converts a validated decimal numeral with strtod (correctly rounded).
template <typename Ch>
static lua_Number convertdecimal(const Ch* s, size_t n) {
  // Copied into a 0-terminated narrow string: the span may be unterminated or made of wide units,
  // and its validated characters are all ASCII, so narrowing keeps them.
  std::string text(n, '\0');
  for (size_t i = 0; i < n; i++) text[i] = static_cast<char>(s[i]);
  return std::strtod(text.c_str(), nullptr);
}

int luaO_str2d(const char* s, size_t len, lua_Number* result) {
  size_t i = 0;
  while (i < len && isspacechar(static_cast<unsigned char>(s[i]))) i++;
  size_t n = decimalspan(s + i, len - i);
  if (n == 0) return 0;
  lua_Number r = convertdecimal(s + i, n);
  i += n;
  while (i < len && isspacechar(static_cast<unsigned char>(s[i]))) i++;
  // Anything but trailing white space fails, as does "0x10", whose span ends at the 'x'; *result
  // stays untouched on failure.
  if (i != len) return 0;
  *result = r;
  return 1;
}

static int hexdigit(lua_WChar c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Lower-case letters become upper-case; those past 'f' then fail the A to F test.
  if (c >= 'a' && c <= 'z') c = static_cast<lua_WChar>(c - 32);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal wide numeral after "0x": digits, optional '.' fraction, then 'p' exponent only after a fraction.
static size_t widehex(const lua_WChar* s, lua_Number* result) {
  size_t i = 2;
  lua_Number value = 0;
  int d;
  while ((d = hexdigit(s[i])) >= 0) value = value * 16 + d, i++;
  if (s[i] == '.') {
    i++;
    // The first fraction digit weighs 1/16: "0x1.8p3" gives 1.5, then ldexp(1.5, 3) = 12.
    lua_Number weight = 0.0625;
    bool fraction = false;
    while ((d = hexdigit(s[i])) >= 0) value += d * weight, weight /= 16, i++, fraction = true;
    // Without fraction digits the 'p' is not read, so "0x1p4" stops there and the caller rejects
    // the rest.
    if (fraction && (s[i] == 'p' || s[i] == 'P')) {
      size_t j = i + 1;
      bool negative = false;
      if (s[j] == '+' || s[j] == '-') negative = s[j++] == '-';
      int exponent = 0;
      while (isdigitchar(s[j])) exponent = exponent < 100000 ? exponent * 10 + (s[j] - '0') : exponent, j++;
      value = negative ? std::ldexp(value, -exponent) : std::ldexp(value, exponent);
      i = j;
    }
  }
  *result = value;
  return i;
}

int luaO_wstr2d(const lua_WChar* s, lua_Number* result) {
  lua_Number r;
  size_t i;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    i = widehex(s, &r);
  } else {
    i = decimalspan(s, luaO_wstrlen(s));
    if (i == 0) return 0;
    r = convertdecimal(s, i);
  }
  while (s[i] != 0 && s[i] < 256 && isspacechar(s[i])) i++;
  if (s[i] != 0) return 0;
  *result = r;
  return 1;
}

size_t luaO_wstrlen(const lua_WChar* s) {
  size_t n = 0;
  while (s[n]) n++;
  return n;
}

// Digits of a whole number below 10^14 in magnitude, which "%.14g" writes as an integer too.
static int wholenum2str(int64_t whole, char* buf) {
  char digits[16];
  int count = 0;
  // Negating is sound here because the caller passes only magnitudes below 1e14.
  uint64_t magnitude = whole < 0 ? static_cast<uint64_t>(-whole) : static_cast<uint64_t>(whole);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int len = 0;
  if (whole < 0) buf[len++] = '-';
  while (count > 0) buf[len++] = digits[--count];
  buf[len] = '\0';
  return len;
}

// "%.14g" without printf: numbers become keys and text so often (concatenation, tostring) that the general
// formatter's cost shows. std::to_chars with a precision is defined to write what printf writes.
int luaO_num2str(lua_Number n, char* buf) {
  // Integral values below 1e14 skip the formatter; -0 is excluded because "%.14g" writes "-0", and
  // 1e14 itself because it is written "1e+14".
  if (n > -1e14 && n < 1e14 && !(n == 0 && std::signbit(n))) {
    int64_t whole = static_cast<int64_t>(n);
    if (static_cast<lua_Number>(whole) == n) return wholenum2str(whole, buf);
  }
  if (!std::isfinite(n)) return std::snprintf(buf, 32, "%.14g", n);
  // Stops at 31 bytes, leaving room for the terminator in a 32-byte buffer.
  std::to_chars_result end = std::to_chars(buf, buf + 31, n, std::chars_format::general, 14);
  *end.ptr = '\0';
  return static_cast<int>(end.ptr - buf);
}

int64_t luaO_toint64(lua_Number n) {
  // The negated test sends NaN, which fails every comparison, to INT64_MIN along with values at or
  // beyond 2^63.
  if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(n);
}

int32_t luaO_toint32(lua_Number n) {
  // The open bounds admit -2147483648.9, which truncates to INT32_MIN.
  if (!(n > -2147483649.0 && n < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(n);
}

// Through 64 bits so that 2^32 + 5 gives 5; out-of-range input gives INT64_MIN, whose low 32 bits
// are 0.
uint32_t luaO_low32(lua_Number n) { return static_cast<uint32_t>(static_cast<uint64_t>(luaO_toint64(n))); }

static void pushstr(lua_State* L, const char* str) {
  setsvalue(L->top, luaS_new(L, str));
  L->top++;
  luaD_checkpush(L);
}

// Formats with the directives %d, %c, %f, %s, %p and %%, pushing each piece before joining them.
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  // n counts the slots pushed before the final tail; the empty string starts the sequence.
  int n = 1;
  pushstr(L, "");
  for (;;) {
    const char* e = std::strchr(fmt, '%');
    if (e == nullptr) break;
    setsvalue(L->top, luaS_newlstr(L, fmt, static_cast<size_t>(e - fmt)));
    L->top++;
    luaD_checkpush(L);
    char buff[64];
    switch (e[1]) {
      case 's': {
        const char* s = va_arg(argp, const char*);
        pushstr(L, s ? s : "(null)");
        break;
      }
      case 'c':
        buff[0] = static_cast<char>(va_arg(argp, int));
        buff[1] = 0;
        setsvalue(L->top, luaS_newlstr(L, buff, 1));
        L->top++;
        luaD_checkpush(L);
        break;
      case 'd':
        setnvalue(L->top, va_arg(argp, int));
        L->top++;
        luaD_checkpush(L);
        break;
      case 'f':
        setnvalue(L->top, va_arg(argp, double));
        L->top++;
        luaD_checkpush(L);
        break;
      case 'p':
        std::snprintf(buff, sizeof(buff), "%p", va_arg(argp, void*));
        pushstr(L, buff);
        break;
      case '%': pushstr(L, "%"); break;
      default:
        buff[0] = '%';
        buff[1] = e[1];
        buff[2] = 0;
        pushstr(L, buff);
        // A '%' at the very end has no directive; stepping back makes fmt land on the terminator
        // instead of past it.
        if (e[1] == 0) e--;
        break;
    }
    n += 2;
    fmt = e + 2;
  }
  pushstr(L, fmt);
  // Joins all n + 1 pushed pieces, %d and %f numbers included.
  luaV_concat(L, n + 1, static_cast<int>(L->top - L->base) - 1);
  // The joined string stays in the lowest of the pieces; dropping n slots leaves it as the one new
  // slot.
  L->top -= n;
  return svalue(L->top - 1);
}

const char* luaO_pushfstring(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return msg;
}

void luaO_chunkid(char* out, const char* source, int bufflen) {
  if (*source == '=') {
    std::strncpy(out, source + 1, static_cast<size_t>(bufflen));
    out[bufflen - 1] = '\0';
    return;
  }
  if (*source == '@') {
    // sizeof counts the terminator too; an overlong path keeps its tail behind "...".
    bufflen -= static_cast<int>(sizeof(" `...' "));
    int l = static_cast<int>(std::strlen(source + 1));
    std::strcpy(out, "");
    if (l > bufflen) {
      source += (l - bufflen);
      std::strcat(out, "...");
    }
    std::strcat(out, source + 1);
    return;
  }
  // Only the first line of source text is shown, with "..." when more was cut.
  size_t len = std::strcspn(source, "\n");
  bufflen -= static_cast<int>(sizeof(" [string \"...\"] "));
  if (static_cast<int>(len) > bufflen) len = static_cast<size_t>(bufflen);
  std::strcpy(out, "[string \"");
  if (source[len] != '\0') {
    std::strncat(out, source, len);
    std::strcat(out, "...");
  } else {
    std::strcat(out, source);
  }
  std::strcat(out, "\"]");
}
