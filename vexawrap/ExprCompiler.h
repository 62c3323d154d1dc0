#pragma once

// Compiles filter and expression trees of the data access layer into postfix
// programs of OpRec (internal to vexawrap; used by ExprEval's constructors).

#include "OpRec.h"

#include <VexaIExpressionProcessor.h>
#include <VexaIFilterProcessor.h>

#include <vector>

class VexaExpression;
class VexaFilter;

namespace vexa {

class TableDef;

namespace detail {

// A visitor over both tree kinds. Operands are emitted right before left and
// function arguments last to first, so that at evaluation the left operand
// (the first argument) is on top of the stack. While emitting it follows the
// stack height the program will have, so that argument counts are checked
// here and the evaluator's stack can be sized from the program: no tree can
// make the evaluator read or write outside its stack.
class VexaExprCompiler : public VexaIExpressionProcessor, public VexaIFilterProcessor {
public:
    // schema and used may be null; used has one flag per column of schema.
    VexaExprCompiler(std::vector<OpRec>& program, TableDef const* schema, bool* used);

    void CompileFilter(VexaFilter* filter);
    void CompileExpression(VexaExpression* expr);
    // After compiling: the most values the program holds on the stack at once.
    int MaxHeight() const { return m_maxHeight; }

    // The compiler lives on the stack of one constructor call.
    void Dispose() override {}

    void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& filter) override;
    void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& filter) override;
    void ProcessComparisonCondition(VexaComparisonCondition& filter) override;
    void ProcessInCondition(VexaInCondition& filter) override;
    void ProcessNullCondition(VexaNullCondition& filter) override;
    void ProcessSpatialCondition(VexaSpatialCondition& filter) override;
    void ProcessDistanceCondition(VexaDistanceCondition& filter) override;

    void ProcessBinaryExpression(VexaBinaryExpression& expr) override;
    void ProcessUnaryExpression(VexaUnaryExpression& expr) override;
    void ProcessFunction(VexaFunction& expr) override;
    void ProcessIdentifier(VexaIdentifier& expr) override;
    void ProcessComputedIdentifier(VexaComputedIdentifier& expr) override;
    void ProcessParameter(VexaParameter& expr) override;
    void ProcessBooleanValue(VexaBooleanValue& expr) override;
    void ProcessByteValue(VexaByteValue& expr) override;
    void ProcessDateTimeValue(VexaDateTimeValue& expr) override;
    void ProcessDecimalValue(VexaDecimalValue& expr) override;
    void ProcessDoubleValue(VexaDoubleValue& expr) override;
    void ProcessInt16Value(VexaInt16Value& expr) override;
    void ProcessInt32Value(VexaInt32Value& expr) override;
    void ProcessInt64Value(VexaInt64Value& expr) override;
    void ProcessSingleValue(VexaSingleValue& expr) override;
    void ProcessStringValue(VexaStringValue& expr) override;
    void ProcessBLOBValue(VexaBLOBValue& expr) override;
    void ProcessCLOBValue(VexaCLOBValue& expr) override;
    void ProcessGeometryValue(VexaGeometryValue& expr) override;

    // Deeper trees are refused rather than risking the thread's stack.
    static constexpr int kMaxNesting = 2000;

private:
    // Appends a record that takes pops values and leaves pushes.
    OpRec& Emit(int32_t opcode, int pops, int pushes);
    void Sub(VexaFilter* filter);
    void Sub(VexaExpression* expr);
    void PushConst(Value const& v);

    std::vector<OpRec>& m_program;
    TableDef const* m_schema;
    bool* m_used;
    int m_height = 0;
    int m_maxHeight = 0;
    int m_nesting = 0;
};

} // namespace detail
} // namespace vexa
