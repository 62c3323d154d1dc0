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

// Function codes, the operand of OpCall; the numbers are those stored in the
// records. Truncate and round with two arguments (places) are compiled to
// their own codes; 17 is unused.
enum FunctionCode : int32_t {
    FnToString = 1,
    FnToDouble = 2,
    FnToFloat = 3,
    FnToInt32 = 4,
    FnToInt64 = 5,
    FnToDateTime = 6,
    FnSin = 7,
    FnCos = 8,
    FnTan = 9,
    FnAsin = 10,
    FnAcos = 11,
    FnAtan = 12,
    FnSqrt = 13,
    FnLn = 14,
    FnExp = 15,
    FnPower = 16,
    FnAtan2 = 18,
    FnFloor = 19,
    FnCeil = 20,
    FnAbs = 21,
    FnSign = 22,
    FnRandom = 23,
    FnCurrentDate = 24,
    FnConcat = 25,
    FnTrunc = 26,
    FnRound = 27,
    FnRemainder = 28,
    FnLog = 29,
    FnMod = 30,
    FnIf = 31,
    FnLookup = 32,
    FnTruncPlaces = 33,
    FnRoundPlaces = 34,
    FnX = 35,
    FnY = 36,
    FnZ = 37,
    FnM = 38
};

// One instruction of a compiled program: the opcode and its operand (a
// literal, a column name or index, a function or spatial operation code;
// null when the opcode takes none).
struct VEXAWRAP_EXPORT OpRec {
    int32_t opcode = OpNone;
    Value operand;
};

} // namespace vexa
