/*
 * Turns a filter or expression tree into a flat program for a stack evaluator: records that push
 * operands or replace them by a result. CompileFilter and CompileExpression enter through Sub,
 * whose Process call comes back to the handler for the node's type. Operator handlers compile
 * their children first and then Emit their own record, so the order is postfix. Emit tracks the
 * height the evaluator's stack will have, and a complete tree must end at exactly one value.
 * Refusals are thrown as std::runtime_error, and records appended before one stay in the program.
 */
#include "ExprCompiler.h"

#include "TableDef.h"

#include <VexaBinaryExpression.h>
#include <VexaBinaryLogicalOperator.h>
#include <VexaBooleanValue.h>
#include <VexaByteArray.h>
#include <VexaByteValue.h>
#include <VexaComparisonCondition.h>
#include <VexaDateTimeValue.h>
#include <VexaDecimalValue.h>
#include <VexaDoubleValue.h>
#include <VexaExpressionCollection.h>
#include <VexaFunction.h>
#include <VexaGeometryValue.h>
#include <VexaIdentifier.h>
#include <VexaInt16Value.h>
#include <VexaInt32Value.h>
#include <VexaInt64Value.h>
#include <VexaNullCondition.h>
#include <VexaPtr.h>
#include <VexaSingleValue.h>
#include <VexaSpatialCondition.h>
#include <VexaStringValue.h>
#include <VexaUnaryExpression.h>
#include <VexaUnaryLogicalOperator.h>

#include <cwchar>
#include <map>
#include <stdexcept>
#include <string>

namespace vexa {
namespace detail {

namespace {

// Names that differ only in case are equivalent under this order, so ToString finds the key
// "tostring". Two keys differing only in case would collapse into one entry.
struct CaseInsensitiveLess {
    bool operator()(std::wstring const& a, std::wstring const& b) const { return wcscasecmp(a.c_str(), b.c_str()) < 0; }
};

// How many arguments a function takes.
enum class Arity { One, Two, None, OneOrMore, OneOrTwo, Three, PairsAfterTwo };

struct FunctionInfo {
    FunctionCode code;
    Arity arity;
};

using FunctionTable = std::map<std::wstring, FunctionInfo, CaseInsensitiveLess>;

// The functions of the expression text by name; built once, on first use,
// then only read.
FunctionTable const& Functions()
{
    static FunctionTable const table = {{L"tostring", {FnToString, Arity::One}},
                                        {L"todouble", {FnToDouble, Arity::One}},
                                        {L"tofloat", {FnToFloat, Arity::One}},
                                        {L"toint32", {FnToInt32, Arity::One}},
                                        {L"toint64", {FnToInt64, Arity::One}},
                                        {L"todatetime", {FnToDateTime, Arity::One}},
                                        {L"sin", {FnSin, Arity::One}},
                                        {L"cos", {FnCos, Arity::One}},
                                        {L"tan", {FnTan, Arity::One}},
                                        {L"asin", {FnAsin, Arity::One}},
                                        {L"acos", {FnAcos, Arity::One}},
                                        {L"atan", {FnAtan, Arity::One}},
                                        {L"sqrt", {FnSqrt, Arity::One}},
                                        {L"ln", {FnLn, Arity::One}},
                                        {L"exp", {FnExp, Arity::One}},
                                        {L"pow", {FnPower, Arity::Two}},
                                        {L"power", {FnPower, Arity::Two}},
                                        {L"atan2", {FnAtan2, Arity::Two}},
                                        {L"floor", {FnFloor, Arity::One}},
                                        {L"ceil", {FnCeil, Arity::One}},
                                        {L"abs", {FnAbs, Arity::One}},
                                        {L"sign", {FnSign, Arity::One}},
                                        {L"random", {FnRandom, Arity::None}},
                                        {L"CurrentDate", {FnCurrentDate, Arity::None}},
                                        {L"concat", {FnConcat, Arity::OneOrMore}},
                                        {L"trunc", {FnTrunc, Arity::OneOrTwo}},
                                        {L"round", {FnRound, Arity::OneOrTwo}},
                                        {L"remainder", {FnRemainder, Arity::Two}},
                                        {L"log", {FnLog, Arity::One}},
                                        {L"mod", {FnMod, Arity::Two}},
                                        {L"if", {FnIf, Arity::Three}},
                                        {L"lookup", {FnLookup, Arity::PairsAfterTwo}},
                                        {L"x", {FnX, Arity::One}},
                                        {L"y", {FnY, Arity::One}},
                                        {L"z", {FnZ, Arity::One}},
                                        {L"m", {FnM, Arity::One}}};
    return table;
}

// For lookup, two arguments (no pairs) and four (one pair) fit, while three and five would leave a
// key without its value.
bool ArgumentsFit(Arity arity, int count)
{
    switch (arity) {
    case Arity::One: return count == 1;
    case Arity::Two: return count == 2;
    case Arity::None: return count == 0;
    case Arity::OneOrMore: return count >= 1;
    case Arity::OneOrTwo: return count == 1 || count == 2;
    case Arity::Three: return count == 3;
    // Key, default, then whole key-value pairs.
    case Arity::PairsAfterTwo: return count >= 2 && count % 2 == 0;
    }
    return false;
}

[[noreturn]] void Refuse(std::string const& message)
{
    throw std::runtime_error(message);
}

// One level of nesting for as long as it lives; a level beyond the limit is
// refused.
class NestingLevel {
public:
    NestingLevel(int& depth, int limit) : m_depth(depth)
    {
        // The limit itself is allowed: with a limit of 3 the third nested level passes and the
        // fourth throws. This bounds the recursion before a deep tree can exhaust the thread's
        // call stack.
        if (++m_depth > limit)
            Refuse("Expression too deeply nested.");
    }
    // Runs on normal return and during unwinding alike, so siblings start at the same depth: in a
    // + b both operands count as one level below the sum.
    ~NestingLevel() { --m_depth; }
    NestingLevel(NestingLevel const&) = delete;
    NestingLevel& operator=(NestingLevel const&) = delete;

private:
    int& m_depth;
};

} // namespace

// Records are appended to program, which is not cleared first. Without a schema, identifiers stay
// names; with one they become column indexes, and used, if given, needs an element for every index
// the schema can return.
VexaExprCompiler::VexaExprCompiler(std::vector<OpRec>& program, TableDef const* schema, bool* used)
    : m_program(program)
    , m_schema(schema)
    , m_used(used)
{
}

void VexaExprCompiler::CompileFilter(VexaFilter* filter)
{
    if (!filter)
        Refuse("No filter to compile.");
    Sub(filter);
    // A lone operand or a finished operator leaves one value. The height is not reset between
    // calls, so a second tree compiled with the same object would end at 2 and be refused.
    if (m_height != 1)
        Refuse("Expression not supported by vexa::ExprEval.");
}

void VexaExprCompiler::CompileExpression(VexaExpression* expr)
{
    if (!expr)
        Refuse("No expression to compile.");
    Sub(expr);
    if (m_height != 1)
        Refuse("Expression not supported by vexa::ExprEval.");
}

// pops and pushes describe what the record does when evaluated, not now. For a + b * 2 the records
// are push 2, push b, OpMul, push a, OpAdd, and the height runs 1, 2, 1, 2, 1 with a maximum of 2.
OpRec& VexaExprCompiler::Emit(int32_t opcode, int pops, int pushes)
{
    // Fewer values than the record takes: a node that emits nothing (a
    // parameter, a large object) stands where a value is needed.
    if (m_height < pops)
        Refuse("Expression not supported by vexa::ExprEval.");
    m_height += pushes - pops;
    if (m_height > m_maxHeight)
        m_maxHeight = m_height;
    m_program.emplace_back();
    m_program.back().opcode = opcode;
    // The reference points into the vector, and the next Emit may reallocate it. Callers must fill
    // in the operand at once and not keep the reference.
    return m_program.back();
}

void VexaExprCompiler::PushConst(Value const& v)
{
    Emit(OpPushConst, 0, 1).operand.CopyFrom(v);
}

void VexaExprCompiler::Sub(VexaFilter* filter)
{
    // Filters and expressions share one nesting counter, since a comparison inside a filter goes
    // on into expressions; the limit covers the whole path from the root.
    NestingLevel level(m_nesting, kMaxNesting);
    filter->Process(static_cast<VexaIFilterProcessor*>(this));
}

void VexaExprCompiler::Sub(VexaExpression* expr)
{
    NestingLevel level(m_nesting, kMaxNesting);
    expr->Process(static_cast<VexaIExpressionProcessor*>(this));
}

// ---- filters ----

void VexaExprCompiler::ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& filter)
{
    // Right before left, so that the left operand ends on top; the evaluator has to take them in
    // that order. The temporary VexaPtr lives until the end of the statement and so holds the
    // operand while Sub walks it.
    Sub(VexaPtr<VexaFilter>(filter.GetRightOperand()).get());
    Sub(VexaPtr<VexaFilter>(filter.GetLeftOperand()).get());
    // Both operands' records come before the operator and no jump is emitted between them, so the
    // program itself has no short circuit.
    Emit(filter.GetOperation() == VexaBinaryLogicalOperations_And ? OpAnd : OpOr, 2, 1);
}

void VexaExprCompiler::ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& filter)
{
    Sub(VexaPtr<VexaFilter>(filter.GetOperand()).get());
    Emit(OpNot, 1, 1);
}

void VexaExprCompiler::ProcessComparisonCondition(VexaComparisonCondition& filter)
{
    Sub(VexaPtr<VexaExpression>(filter.GetRightExpression()).get());
    Sub(VexaPtr<VexaExpression>(filter.GetLeftExpression()).get());
    int32_t opcode = OpNone;
    switch (filter.GetOperation()) {
    case VexaComparisonOperations_EqualTo: opcode = OpEqual; break;
    case VexaComparisonOperations_NotEqualTo: opcode = OpNotEqual; break;
    case VexaComparisonOperations_GreaterThan: opcode = OpGreater; break;
    case VexaComparisonOperations_GreaterThanOrEqualTo: opcode = OpGreaterEqual; break;
    case VexaComparisonOperations_LessThan: opcode = OpLess; break;
    case VexaComparisonOperations_LessThanOrEqualTo: opcode = OpLessEqual; break;
    case VexaComparisonOperations_Like: opcode = OpLike; break;
    }
    // An operation outside the cases above takes nothing off the stack. With two ordinary operands
    // the height stays at 2 where 1 is due, and the final height check refuses the tree.
    Emit(opcode, opcode == OpNone ? 0 : 2, opcode == OpNone ? 0 : 1);
}

void VexaExprCompiler::ProcessInCondition(VexaInCondition&)
{
    // One such condition refuses the whole filter, however deep it sits, rather than dropping out
    // and changing which rows match.
    Refuse("VexaInCondition not implemented yet for vexa::ExprEval.");
}

void VexaExprCompiler::ProcessNullCondition(VexaNullCondition& filter)
{
    VexaPtr<VexaIdentifier> property(filter.GetPropertyName());
    // Called directly rather than through Sub: an identifier has no children, so it needs no
    // nesting level. The column is also marked as used here.
    ProcessIdentifier(*property);
    Emit(OpIsNull, 1, 1);
}

void VexaExprCompiler::ProcessSpatialCondition(VexaSpatialCondition& filter)
{
    // The literal first, the row's geometry on top of it.
    Sub(VexaPtr<VexaExpression>(filter.GetGeometry()).get());
    VexaPtr<VexaIdentifier> property(filter.GetPropertyName());
    ProcessIdentifier(*property);
    // One opcode serves all spatial operations; the operand says which one applies to the two
    // geometries.
    Emit(OpSpatial, 2, 1).operand.Reset(static_cast<int64_t>(filter.GetOperation()));
}

void VexaExprCompiler::ProcessDistanceCondition(VexaDistanceCondition&)
{
    Refuse("VexaDistanceCondition not implemented yet for vexa::ExprEval.");
}

// ---- expressions ----

void VexaExprCompiler::ProcessBinaryExpression(VexaBinaryExpression& expr)
{
    Sub(VexaPtr<VexaExpression>(expr.GetRightExpression()).get());
    Sub(VexaPtr<VexaExpression>(expr.GetLeftExpression()).get());
    // Indexed by the numeric value of the operation, so the order of this table must match the
    // library's enumeration: value 2 gives OpMul. Other values emit OpNone and leave both operands
    // behind, as in comparisons.
    static int32_t const opcodes[] = {OpAdd, OpSub, OpMul, OpDiv};
    int const op = expr.GetOperation();
    if (op >= 0 && op <= 3)
        Emit(opcodes[op], 2, 1);
    else
        Emit(OpNone, 0, 0);
}

void VexaExprCompiler::ProcessUnaryExpression(VexaUnaryExpression& expr)
{
    Sub(VexaPtr<VexaExpression>(expr.GetExpression()).get());
    Emit(OpNeg, 1, 1);
}

void VexaExprCompiler::ProcessFunction(VexaFunction& expr)
{
    // The lookup ignores case and runs at compile time, so an unknown name is refused before any
    // row is evaluated.
    auto const found = Functions().find(expr.GetName());
    if (found == Functions().end())
        Refuse("Unknown function.");
    FunctionCode code = found->second.code;
    VexaPtr<VexaExpressionCollection> args(expr.GetArguments());
    int const count = args->GetCount();
    if (!ArgumentsFit(found->second.arity, count)) {
        std::string name;
        // The exception text is narrow, so characters from 128 up are shown as a question mark.
        for (wchar_t const* c = expr.GetName(); *c; ++c)
            name += *c < 128 ? char(*c) : '?';
        Refuse("Wrong number of arguments for function " + name + ".");
    }
    // Last argument first, so the first one ends on top. All arguments are compiled in full,
    // including both branches of "if", ahead of the call record.
    for (int i = count - 1; i >= 0; --i)
        Sub(VexaPtr<VexaExpression>(args->GetItem(i)).get());
    int pops = count;
    // Functions of any number of arguments find their count on top.
    if (code == FnConcat || code == FnLookup) {
        // For concat(a, b, c) the stack holds c, b, a and then 3. The call takes 4 values and
        // pushes 1, so the count itself must be included in pops or the height would end one too
        // high.
        PushConst(Value(static_cast<int64_t>(count)));
        pops = count + 1;
    }
    // The two-argument forms have codes of their own because the call record does not carry the
    // count. round(x, 2) pushes 2, then x, and calls FnRoundPlaces with two pops; round(x) keeps
    // FnRound with one.
    if (code == FnTrunc && count == 2)
        code = FnTruncPlaces;
    if (code == FnRound && count == 2)
        code = FnRoundPlaces;
    Emit(OpCall, pops, 1).operand.Reset(static_cast<int64_t>(code));
}

void VexaExprCompiler::ProcessIdentifier(VexaIdentifier& expr)
{
    if (!m_schema) {
        // No columns to resolve against: the record carries the name instead of an index, and
        // m_used is left untouched.
        Emit(OpPushName, 0, 1).operand.Reset(expr.GetText(), true);
        return;
    }
    int const index = m_schema->IndexOf(expr.GetText());
    if (index < 0)
        Refuse("Unexpected identifier encountered.");
    Emit(OpPushColumn, 0, 1).operand.Reset(static_cast<int64_t>(index));
    // Setting the flag again for a repeated column is harmless. Flags are only ever set here, so
    // the caller must clear the array beforehand.
    if (m_used)
        m_used[index] = true;
}

void VexaExprCompiler::ProcessComputedIdentifier(VexaComputedIdentifier&) {}

// Pushes nothing, so the parent finds a value missing: for sin of a parameter alone, Emit sees
// height 0 against one pop and refuses.
void VexaExprCompiler::ProcessParameter(VexaParameter&) {}

void VexaExprCompiler::ProcessBooleanValue(VexaBooleanValue& expr)
{
    // A null literal still pushes a value, the empty Value. Skipping it would upset the height
    // that the parent operator counts on.
    PushConst(expr.IsNull() ? Value() : Value(expr.GetBoolean()));
}

void VexaExprCompiler::ProcessByteValue(VexaByteValue& expr)
{
    // Bytes and the 16-bit and 32-bit integers are widened to int64_t, so the evaluator meets
    // integer literals in a single width.
    PushConst(expr.IsNull() ? Value() : Value(static_cast<int64_t>(expr.GetByte())));
}

void VexaExprCompiler::ProcessDateTimeValue(VexaDateTimeValue& expr)
{
    if (expr.IsNull()) {
        PushConst(Value());
        return;
    }
    VexaDateTime const dt = expr.GetDateTime();
    // Absent seconds read as 0.
    double const seconds = dt.seconds < 0 ? 0.0 : static_cast<double>(dt.seconds);
    // Starts empty, so that a value with neither part can be told by its first character. Year
    // 2024, month 3, day 5, hour 7, minute 8 and 9.5 seconds give 2024-03-05T07:08:09.500; with
    // hour -1 only 2024-03-05 is written, and with year -1 only 07:08:09.500.
    wchar_t text[64] = L"";
    if (dt.year != -1 && dt.hour == -1)
        std::swprintf(text, 64, L"%04d-%02d-%02d", dt.year, dt.month, dt.day);
    else if (dt.year != -1)
        std::swprintf(text, 64, L"%04d-%02d-%02dT%02d:%02d:%06.3f", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                      seconds);
    else if (dt.hour != -1)
        std::swprintf(text, 64, L"%02d:%02d:%06.3f", dt.hour, dt.minute, seconds);
    // The seconds' decimal mark must not follow the C library's locale.
    for (wchar_t* p = text; *p; ++p)
        if (*p == L',')
            *p = L'.';
    // Neither part: no text, a null operand.
    PushConst(text[0] ? Value(text) : Value());
}

void VexaExprCompiler::ProcessDecimalValue(VexaDecimalValue& expr)
{
    PushConst(expr.IsNull() ? Value() : Value(expr.GetDecimal()));
}

void VexaExprCompiler::ProcessDoubleValue(VexaDoubleValue& expr)
{
    PushConst(expr.IsNull() ? Value() : Value(expr.GetDouble()));
}

void VexaExprCompiler::ProcessInt16Value(VexaInt16Value& expr)
{
    PushConst(expr.IsNull() ? Value() : Value(static_cast<int64_t>(expr.GetInt16())));
}

void VexaExprCompiler::ProcessInt32Value(VexaInt32Value& expr)
{
    PushConst(expr.IsNull() ? Value() : Value(static_cast<int64_t>(expr.GetInt32())));
}

void VexaExprCompiler::ProcessInt64Value(VexaInt64Value& expr)
{
    PushConst(expr.IsNull() ? Value() : Value(expr.GetInt64()));
}

void VexaExprCompiler::ProcessSingleValue(VexaSingleValue& expr)
{
    // Widening is exact but does not restore decimal digits: a single 0.1 becomes about
    // 0.100000001490116, which differs from the double 0.1.
    PushConst(expr.IsNull() ? Value() : Value(static_cast<double>(expr.GetSingle())));
}

void VexaExprCompiler::ProcessStringValue(VexaStringValue& expr)
{
    PushConst(expr.IsNull() ? Value() : Value(expr.GetString()));
}

// Pushes nothing, like a parameter: as the whole expression it leaves height 0, which
// CompileExpression refuses.
void VexaExprCompiler::ProcessBLOBValue(VexaBLOBValue&) {}

void VexaExprCompiler::ProcessCLOBValue(VexaCLOBValue&) {}

void VexaExprCompiler::ProcessGeometryValue(VexaGeometryValue& expr)
{
    VexaPtr<VexaByteArray> bytes(expr.GetGeometry());
    // A missing array and an empty one both become a null operand. The pointer has to be tested
    // first, as GetCount is called through it.
    if (!bytes || bytes->GetCount() == 0) {
        PushConst(Value());
        return;
    }
    PushConst(Value(bytes->GetData(), bytes->GetCount()));
}

} // namespace detail
} // namespace vexa
