#include "engine/script/fastcode.h"

#include "engine/script/memory.h"

namespace {

enum OperandKind { kRegister, kNumber, kOther };

OperandKind kindof(const Proto* p, int operand) {
  if (!ISK(operand)) return kRegister;
  int index = operand - MAXSTACK;
  return index < p->sizek && ttisnumber(&p->k[index]) ? kNumber : kOther;
}

// The first of the three variants (RR, RN, NR) of each opcode that has them.
int firstvariant(OpCode op) {
  switch (op) {
    case OP_ADD: return OP_ADD_RR;
    case OP_SUB: return OP_SUB_RR;
    case OP_MUL: return OP_MUL_RR;
    case OP_DIV: return OP_DIV_RR;
    case OP_LT: return OP_LT_RR;
    case OP_LE: return OP_LE_RR;
    default: return -1;
  }
}

Instruction specialise(const Proto* p, Instruction i) {
  OpCode op = GET_OPCODE(i);
  if (op >= NUM_OPCODES) {
    SET_OPCODE(i, static_cast<OpCode>(OP_INVALID));
    return i;
  }
  int first = firstvariant(op);
  if (first < 0) return i;
  OperandKind b = kindof(p, GETARG_B(i)), c = kindof(p, GETARG_C(i));
  if (b == kRegister && c == kRegister) {
    SET_OPCODE(i, static_cast<OpCode>(first));
  } else if (b == kRegister && c == kNumber) {
    SET_OPCODE(i, static_cast<OpCode>(first + 1));
  } else if (b == kNumber && c == kRegister) {
    SET_OPCODE(i, static_cast<OpCode>(first + 2));
  }
  return i;
}

}  // namespace

const Instruction* luaV_makefastcode(lua_State* L, Proto* p) {
  Instruction* code = luaM_newvector<Instruction>(L, p->sizecode);
  for (int pc = 0; pc < p->sizecode; pc++) code[pc] = specialise(p, p->code[pc]);
  p->exec = code;
  return code;
}
