#pragma once

#include "vexawrap_export.h"

#include "OpRec.h"
#include "Value.h"

#include <cstddef>
#include <cstdint>

class VexaExpression;
class VexaFilter;

namespace vexa {

class Row;
class TableDef;

// A filter or expression of the data access layer, compiled once against a
// table schema into a postfix program and then evaluated on any number of
// rows: as a test (a filter) or as a computed value (an expression).
//
// The stack is sized from the program, and function argument counts are
// checked when compiling, so no tree can make an evaluation read or write
// outside the stack. An evaluator is used by one thread at a time.
class VEXAWRAP_EXPORT ExprEval {
public:
    // Compile against schema (may be null: columns are then looked up by name
    // at each evaluation). used, when given, has one flag per column of the
    // schema; the flag of every column the program reads is set. The tree
    // stays the caller's. Compilation failures throw std::runtime_error.
    ExprEval(VexaFilter* filter, TableDef const* schema, bool* used);
    ExprEval(VexaExpression* expr, TableDef const* schema, bool* used);
    ~ExprEval();
    ExprEval(ExprEval const&) = delete;
    ExprEval& operator=(ExprEval const&) = delete;

    // Runs the program on row (may be null when the program reads no column).
    // With result: a deep copy of the computed value and true, or undefined
    // and false. Without: the computed value as a boolean, false on failure.
    // A LIKE comparison throws std::runtime_error; a malformed geometry in a
    // spatial test passes its VexaException* on.
    bool Eval(Row const* row, Value* result);

    // The compiled program.
    OpRec const* Program() const { return m_program; }
    uint64_t Count() const { return m_count; }
    // Stack slots the program needs at most.
    size_t StackSize() const { return m_stackSize; }

private:
    void Compile(VexaFilter* filter, VexaExpression* expr, TableDef const* schema, bool* used);
    static void EvalFunction(OpRec const* rec, Value*& sp);
    static void SpatialOp(OpRec const* rec, Value*& sp);
    static void xyzmFunc(int code, Value*& sp);
    // dst takes over what src holds (owned memory included); src becomes
    // undefined without releasing anything.
    static void MoveValue(Value& dst, Value& src);

    OpRec* m_program = nullptr;
    uint64_t m_count = 0;
    // Slot 0 stays unused: the stack pointer rests on it while the stack is
    // empty, so that it never points before the array.
    Value* m_stack = nullptr;
    size_t m_stackSize = 0;
};

} // namespace vexa
