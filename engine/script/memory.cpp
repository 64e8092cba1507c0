#include "engine/script/memory.h"

#include <cstring>

#include "engine/script/call.h"
#include "engine/script/debug.h"
#include "engine/script/state.h"
#include "engine/script/stephook.h"

constexpr int MINSIZEARRAY = 4;

void* luaM_growaux(lua_State* L, void* block, int* size, size_t elemsize, int limit, const char* errormsg) {
  int newsize;
  if (*size >= limit / 2) {
    if (*size > limit - MINSIZEARRAY) luaG_runerror(L, "%s", errormsg);
    newsize = limit;
  } else {
    newsize = *size * 2;
    if (newsize < MINSIZEARRAY) newsize = MINSIZEARRAY;
  }
  size_t oldbytes = static_cast<size_t>(*size) * elemsize;
  void* newblock = luaM_realloc(L, block, oldbytes, static_cast<size_t>(newsize) * elemsize);
  *size = newsize;
  return newblock;
}

// Through an allocator set in place of the heap: a block of the heap is freed by the heap, and moves out of it
// when it grows or shrinks.
[[gnu::noinline]] static void* outsiderealloc(lua_State* L, void* block, size_t oldsize, size_t size) {
  global_State* g = G(L);
  if (block == nullptr || !g->heap.Holds(block)) return g->frealloc(g->ud, block, oldsize, size, 0, L->scratchFlag);
  if (size == 0) return g->heap.Realloc(block, oldsize, 0);
  void* moved = g->frealloc(g->ud, nullptr, 0, size, 0, L->scratchFlag);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, oldsize < size ? oldsize : size);
  g->heap.Realloc(block, oldsize, 0);
  return moved;
}

[[noreturn, gnu::noinline]] static void toobig(lua_State* L) {
  luaG_scripterror(L, "memory allocation error: block too big");
}

// The error's message and its handler may take an eighth more than the limit; past that the plain memory error,
// which needs no memory, ends even them.
[[noreturn, gnu::noinline]] static void overlimit(lua_State* L) {
  global_State* g = G(L);
  if (g->raisingHeapError) luaD_throw(L, LUA_ERRMEM);
  struct Raising {  // over the error's whole way, its handler included
    global_State* g;
    explicit Raising(global_State* gs) : g(gs) { g->raisingHeapError = true; }
    ~Raising() { g->raisingHeapError = false; }
  } raising(g);
  OpaqueFrame opaque(g);
  g->GCthreshold = 0;  // what the failed run leaves goes at the next collection point
  luaG_scripterror(L, "not enough memory");
}

// Blocks between the heap's small and large ones cost more per byte than small ones: a script growing one (a
// string built by concatenation, say) has a new block made, its pages cleared and written, at each size. A step
// for every FRESH_STEPBYTES bytes of them, measured on a string grown a little in each round.
constexpr size_t FRESH_BLOCK_MIN = 16384;
constexpr size_t FRESH_BLOCK_END = size_t(1) << 20;
constexpr size_t FRESH_STEPBYTES = 8;

// Growth by `more` bytes to a block of `size`: charged as work, and refused past the heap limit where an error
// can be caught.
static void checkgrowth(lua_State* L, size_t more, size_t size) {
  global_State* g = G(L);
  bool fresh = size >= FRESH_BLOCK_MIN && size < FRESH_BLOCK_END;
  luaD_spendsteps(g, more / (fresh ? FRESH_STEPBYTES : LUA_STEPBYTES));
  if (g->heaplimit == 0) return;
  size_t limit = g->raisingHeapError ? g->heaplimit + g->heaplimit / 8 : g->heaplimit;
  if (g->nblocks + more > limit && luaD_iscaught(L)) [[unlikely]] overlimit(L);
}

void* luaM_realloc(lua_State* L, void* block, size_t oldsize, size_t size) {
  global_State* g = G(L);
  if (size >= MAX_BLOCK) [[unlikely]] toobig(L);
  if (size > oldsize) checkgrowth(L, size - oldsize, size);
  void* newblock = g->frealloc == nullptr ? g->heap.Realloc(block, oldsize, size)
                                          : outsiderealloc(L, block, oldsize, size);
  if (newblock == nullptr && size > 0) [[unlikely]] luaD_throw(L, LUA_ERRMEM);
  g->nblocks = g->nblocks - oldsize + size;
  return newblock;
}

void* luaM_new(lua_State* L, size_t size) {
  global_State* g = G(L);
  if (size == 0) return nullptr;
  if (size >= MAX_BLOCK) [[unlikely]] toobig(L);
  checkgrowth(L, size, size);
  void* block = g->frealloc == nullptr ? g->heap.Allocate(size) : outsiderealloc(L, nullptr, 0, size);
  if (block == nullptr) [[unlikely]] luaD_throw(L, LUA_ERRMEM);
  g->nblocks += size;
  return block;
}

void luaM_free(lua_State* L, void* b, size_t s) {
  global_State* g = G(L);
  if (b == nullptr) return;
  if (g->frealloc == nullptr) {
    g->heap.Free(b, s);
  } else {
    outsiderealloc(L, b, s, 0);
  }
  g->nblocks -= s;
}

void lua_setheaplimit(lua_State* L, size_t bytes) { G(L)->heaplimit = bytes; }
