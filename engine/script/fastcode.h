// The interpreter's own copy of a function's code. Arithmetic and order comparisons whose operands are known
// when the function is first called (registers, or constants that are numbers) get opcodes of their own past
// the ones a chunk may hold, so that their handlers neither tell registers from constants nor test a constant's
// type at run time. Each instruction of the copy comes with its opcode and operands taken apart
// (ExecInstruction). The function's code itself stays as it was compiled or loaded: dumps, listings and the
// debug information read it; a frame's saved position indexes both alike.
#pragma once

#include "engine/script/object.h"

// Opcodes of the copy only. RR: both operands registers; RN: B a register, C a number constant; NR: B a
// number constant, C a register.
enum FastOpCode {
  OP_ADD_RR = NUM_OPCODES,
  OP_ADD_RN,
  OP_ADD_NR,
  OP_SUB_RR,
  OP_SUB_RN,
  OP_SUB_NR,
  OP_MUL_RR,
  OP_MUL_RN,
  OP_MUL_NR,
  OP_DIV_RR,
  OP_DIV_RN,
  OP_DIV_NR,
  OP_LT_RR,
  OP_LT_RN,
  OP_LT_NR,
  OP_LE_RR,
  OP_LE_RN,
  OP_LE_NR,
  OP_INVALID = 63  // any opcode no chunk may hold
};

const ExecInstruction* luaV_makefastcode(lua_State* L, Proto* p);
// The interpreter's code of `p`, made at its first call (raises the memory error when it cannot be made).
inline const ExecInstruction* luaV_fastcode(lua_State* L, Proto* p) { return p->exec ? p->exec : luaV_makefastcode(L, p); }
