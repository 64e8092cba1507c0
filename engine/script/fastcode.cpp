/*
 * Builds the interpreter's own copy of a function's code, one ExecInstruction per instruction.
 * `specialise` replaces arithmetic and order opcodes with a variant chosen by `kindof` for
 * operands B and C. `execinstruction` then turns the operands into byte offsets.
 * `luaV_makefastcode` fills the whole array once and stores it in the proto.
 */
#include "engine/script/fastcode.h"

#include "engine/script/memory.h"

namespace {

enum OperandKind { kRegister, kNumber, kOther };

OperandKind kindof(const Proto* p, int operand) {
  if (!ISK(operand)) return kRegister;
  // A constant index at or past `sizek`, or a constant that is not a number, counts as kOther,
  // which leaves the general opcode in place.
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

// A register's or constant's byte offset from the base or from the constants.
uint16_t offsetof_operand(int operand) {
  int index = ISK(operand) ? operand - MAXSTACK : operand;
  return static_cast<uint16_t>(index * sizeof(TObject));
}

OpCode specialise(const Proto* p, Instruction i) {
  OpCode op = GET_OPCODE(i);
  if (op >= NUM_OPCODES) return static_cast<OpCode>(OP_INVALID);
  int first = firstvariant(op);
  if (first < 0) return op;
  OperandKind b = kindof(p, GETARG_B(i)), c = kindof(p, GETARG_C(i));
  // The variants follow one another as RR, RN, NR. For example, OP_SUB with B a register and C a
  // number constant becomes OP_SUB_RR + 1, which is OP_SUB_RN. Two constants fall through and keep
  // `op`.
  if (b == kRegister && c == kRegister) return static_cast<OpCode>(first);
  if (b == kRegister && c == kNumber) return static_cast<OpCode>(first + 1);
  if (b == kNumber && c == kRegister) return static_cast<OpCode>(first + 2);
  return op;
}

ExecInstruction execinstruction(const Proto* p, Instruction i) {
  OpCode op = specialise(p, i);
  SET_OPCODE(i, op);
  ExecInstruction e{};
  e.i = i;
  e.op = static_cast<lu_byte>(op);
  e.a = static_cast<uint16_t>(GETARG_A(i) * sizeof(TObject));
  bool chunkop = op < NUM_OPCODES;  // the copy's own opcodes have operands B and C
  if (chunkop && getOpMode(op) == iAsBx) {
    // The jump is scaled to a byte distance within the copy.
    e.jump = GETARG_sBx(i) * static_cast<int32_t>(sizeof(ExecInstruction));
  } else if (chunkop && testOpMode(op, OpModeK)) {
    e.kbx = static_cast<uint32_t>(GETARG_Bx(i) * sizeof(TObject));
  } else {
    e.rk = {offsetof_operand(GETARG_B(i)), offsetof_operand(GETARG_C(i))};
  }
  return e;
}

}  // namespace

const ExecInstruction* luaV_makefastcode(lua_State* L, Proto* p) {
  ExecInstruction* code = luaM_newvector<ExecInstruction>(L, p->sizecode);
  for (int pc = 0; pc < p->sizecode; pc++) code[pc] = execinstruction(p, p->code[pc]);
  // Stored in the proto, so `luaV_fastcode` builds it only once; `luaF_freeproto` frees it with
  // `sizecode` entries.
  p->exec = code;
  return code;
}
