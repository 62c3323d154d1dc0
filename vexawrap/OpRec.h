#pragma once

#include "vexawrap_export.h"

#include "Value.h"

#include <cstdint>

namespace vexa {

// Opcodes of compiled filter and expression programs; the numbers are those
// stored in the records.
enum OpCode : int32_t {
    OpNone = 0,
    OpPushConst = 1,
    OpPushName = 2,
    OpPushColumn = 3,
    OpAdd = 11,
    OpSub = 12,
    OpMul = 13,
    OpDiv = 14,
    OpNeg = 15,
    OpAnd = 20,
    OpOr = 21,
    OpLess = 30,
    OpLessEqual = 31,
    OpGreater = 32,
    OpGreaterEqual = 33,
    OpEqual = 34,
    OpNotEqual = 35,
    OpNot = 36,
    OpCall = 40,
    OpLike = 50,
    OpIsNull = 51,
    OpSpatial = 60
};

// One instruction of a compiled program: the opcode and its operand (a
// literal, a column name or index, a function or spatial operation code;
// null when the opcode takes none).
struct VEXAWRAP_EXPORT OpRec {
    int32_t opcode = OpNone;
    Value operand;
};

} // namespace vexa
