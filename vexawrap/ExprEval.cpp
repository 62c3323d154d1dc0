/*
 * Turns a filter or expression tree into a flat array of records and runs that array on rows with
 * a small stack machine. Compile fills the program and sizes the stack once; Eval then walks the
 * records with a stack pointer that rests on the topmost value. Function calls, spatial tests and
 * point ordinates go to helpers that take the pointer by reference. Left operands and first
 * arguments lie on top, and a result replaces the deepest operand's slot. The stack array is
 * reused by each evaluation, so calls on one evaluator must not overlap.
 */
#include "ExprEval.h"

#include "ExprCompiler.h"
#include "Row.h"
#include "TableDef.h"

#include <VexaByteArray.h>
#include <VexaCatch.h>
#include <VexaException.h>
#include <VexaIGeometry.h>
#include <VexaPtr.h>
#include <VexaSpatialUtility.h>
#include <VexaVgfGeometryFactory.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vexa {

namespace {

// An evaluation that cannot go on: no row to read, a name the row lacks.
struct EvalFailure {};

// The upper bound is exclusive because 2^63 itself does not fit an int64_t, and converting it
// would be undefined. A NaN fails both comparisons, so it counts as out of range.
bool InInt64Range(double x)
{
    return x >= -9223372036854775808.0 && x < 9223372036854775808.0;
}

// Floor and ceiling through a truncating conversion to a 64-bit integer; a
// value that is integral, outside the 64-bit range or not a number stays.
double Floor(double x)
{
    if (!InInt64Range(x))
        return x;
    int64_t const t = static_cast<int64_t>(x);
    if (static_cast<double>(t) == x)
        return x;
    // The cast cuts toward zero, so only negative values need the extra step: -2.5 gives t = -2
    // and then -3, while 2.5 gives 2.
    return static_cast<double>(x < 0 ? t - 1 : t);
}

double Ceil(double x)
{
    if (!InInt64Range(x))
        return x;
    int64_t const t = static_cast<int64_t>(x);
    if (static_cast<double>(t) == x)
        return x;
    // The mirror of Floor: 2.5 gives t = 2 and then 3, while -2.5 is already right at -2.
    return static_cast<double>(x > 0 ? t + 1 : t);
}

// 10^n by repeated squaring; the reciprocal for negative n.
double Pow10(int64_t n)
{
    // Negating in unsigned arithmetic keeps the smallest int64_t valid, whose magnitude has no
    // signed form.
    uint64_t e = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    double result = 1;
    double base = 10;
    while (e) {
        // Each set bit of e multiplies in the matching square: for n = 5 (binary 101) the result
        // takes 10, skips 100 and takes 10000, giving 100000.
        if (e & 1)
            result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1 / result : result;
}

// Toward zero through a 64-bit integer; values beyond its range stay.
double TruncInt64(double x)
{
    if (!InInt64Range(x))
        return x;
    return static_cast<double>(static_cast<int64_t>(x));
}

// Only the low three bits of the type are compared, so other bits set beside them do not hide a
// blob.
bool IsBlob(Value const& v)
{
    return (v.Type() & 7) == Value::TypeBlob;
}

bool IsText(Value const& v)
{
    return (v.Type() & 7) == Value::TypeString;
}

} // namespace

ExprEval::ExprEval(VexaFilter* filter, TableDef const* schema, bool* used)
{
    Compile(filter, nullptr, schema, used);
}

ExprEval::ExprEval(VexaExpression* expr, TableDef const* schema, bool* used)
{
    Compile(nullptr, expr, schema, used);
}

// One of filter and expr is null; a null filter means that expr is compiled.
void ExprEval::Compile(VexaFilter* filter, VexaExpression* expr, TableDef const* schema, bool* used)
{
    std::vector<OpRec> program;
    detail::VexaExprCompiler compiler(program, schema, used);
    if (filter)
        compiler.CompileFilter(filter);
    else
        compiler.CompileExpression(expr);
    // Both arrays stay in smart pointers until nothing more can throw. The destructor does not run
    // for a constructor that fails, so assigning the members earlier would leak.
    std::unique_ptr<OpRec[]> records(new OpRec[program.size()]);
    for (size_t i = 0; i < program.size(); ++i) {
        records[i].opcode = program[i].opcode;
        records[i].operand.CopyFrom(program[i].operand);
    }
    size_t const slots = static_cast<size_t>(compiler.MaxHeight());
    // One slot more than the greatest height, for the unused slot 0.
    std::unique_ptr<Value[]> stack(new Value[slots + 1]);
    m_program = records.release();
    m_count = program.size();
    m_stack = stack.release();
    m_stackSize = slots;
}

ExprEval::~ExprEval()
{
    delete[] m_program;
    delete[] m_stack;
}

void ExprEval::MoveValue(Value& dst, Value& src)
{
    // Without this test a move onto itself would free the value and then leave it undefined.
    // EvalFunction relies on it when the lookup result already sits in the target slot.
    if (&dst == &src)
        return;
    dst.FreeMem();
    dst.m_tag = src.m_tag;
    dst.m_val = src.m_val;
    // Leaves dst as the single owner; otherwise both values would release the same memory.
    src.SetUndef();
}

bool ExprEval::Eval(Row const* row, Value* result)
{
    Value* sp = m_stack; // slot 0: empty
    bool ok = false;
    try {
        for (uint64_t i = 0; i < m_count; ++i) {
            OpRec const* rec = &m_program[i];
            Value* top = sp;
            // Meaningful only for opcodes with two operands. With an empty stack it would point
            // before the array, so other cases must not read it.
            Value* below = sp - 1;
            switch (rec->opcode) {
            case OpPushConst: (++sp)->ShallowCopy(rec->operand); break;
            case OpPushName:
            case OpPushColumn: {
                if (!row)
                    throw EvalFailure();
                // A name is looked up in the row's own definition at each evaluation, while a
                // column record already holds the index. Both pass the same range check below.
                int const column = rec->opcode == OpPushName ? row->Def().IndexOf(rec->operand.AsString())
                                                             : static_cast<int>(rec->operand.AsInt());
                if (column < 0 || column >= row->Def().ColumnCount())
                    throw EvalFailure();
                (++sp)->ShallowCopy(row->Get(column));
                break;
            }
            case OpAdd:
                Value::Add(*below, *top, *below);
                --sp;
                break;
            case OpSub:
                // The left operand is on top: for 7 - 2 the program pushes 2, then 7, and this
                // computes top minus below into the lower slot. The order matters for division and
                // the comparisons too.
                Value::Sub(*below, *top, *below);
                --sp;
                break;
            case OpMul:
                Value::Mul(*below, *top, *below);
                --sp;
                break;
            case OpDiv:
                Value::Div(*below, *top, *below);
                --sp;
                break;
            case OpNeg: Value::Neg(*top); break;
            case OpAnd:
                // Both operands have already been computed by now; the short circuit only saves
                // converting the second one to a boolean.
                below->Reset(static_cast<bool>(*top) && static_cast<bool>(*below));
                --sp;
                break;
            case OpOr:
                below->Reset(static_cast<bool>(*top) || static_cast<bool>(*below));
                --sp;
                break;
            case OpLess:
                below->Reset(*top < *below);
                --sp;
                break;
            case OpLessEqual:
                // All comparisons are built from the less-than operator alone: left <= right is
                // written as not (right < left).
                below->Reset(!(*below < *top));
                --sp;
                break;
            case OpGreater:
                below->Reset(*below < *top);
                --sp;
                break;
            case OpGreaterEqual:
                below->Reset(!(*top < *below));
                --sp;
                break;
            case OpEqual:
                below->Reset(!(*top < *below) && !(*below < *top));
                --sp;
                break;
            case OpNotEqual:
                below->Reset(*top < *below || *below < *top);
                --sp;
                break;
            case OpNot: top->Reset(!static_cast<bool>(*top)); break;
            case OpCall: EvalFunction(rec, sp); break;
            case OpLike: throw std::runtime_error("\"Like\" not implemented yet for vexa::ExprEval.");
            case OpIsNull: top->Reset(top->IsNull()); break;
            case OpSpatial: SpatialOp(rec, sp); break;
            default: break;
            }
        }
        // A complete program leaves exactly one value, in slot 1; any other height counts as a
        // failure.
        ok = sp == m_stack + 1;
    } catch (EvalFailure const&) {
        ok = false;
    }
    if (!ok) {
        if (result)
            result->Invalidate();
        // Without a result pointer, a caller cannot tell a failed evaluation from a test that is
        // false.
        return false;
    }
    bool truth = true;
    if (result)
        result->CopyFrom(*sp);
    else
        truth = sp->AsBool();
    // The next evaluation starts from a clean slot.
    sp->Invalidate();
    return truth;
}

// Functions of one argument overwrite the top slot, those without arguments push a slot, and those
// with more drop the pointer to the last argument's slot, where the result goes.
void ExprEval::EvalFunction(OpRec const* rec, Value*& sp)
{
    int const code = static_cast<int>(rec->operand.AsInt());
    Value& a1 = sp[0];
    switch (code) {
    case FnToString:
        if (a1.Type() != Value::TypeString) {
            wchar_t const* text = a1.AsString();
            if (!text) {
                a1.Reset();
            } else {
                // The text may be a1's own cached form: copy it first.
                std::wstring const copy(text);
                a1.Reset(copy.c_str(), true);
            }
        }
        return;
    case FnToDouble:
        if ((a1.Type() & 7) != Value::TypeDouble)
            a1.Reset(a1.AsReal());
        return;
    case FnToFloat:
        if ((a1.Type() & 7) != Value::TypeDouble)
            a1.Reset(static_cast<float>(a1.AsReal()));
        return;
    case FnToInt32:
        // Keeps the low 32 bits and reads them as signed: 3000000000 becomes -1294967296. Values
        // that already have integer type are left as they are.
        if ((a1.Type() & 7) != Value::TypeInt)
            a1.Reset(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(a1.AsInt()))));
        return;
    case FnToInt64:
        if ((a1.Type() & 7) != Value::TypeInt)
            a1.Reset(a1.AsInt());
        return;
    case FnToDateTime: return;
    case FnSin: a1.Reset(std::sin(a1.AsReal())); return;
    case FnCos: a1.Reset(std::cos(a1.AsReal())); return;
    case FnTan: a1.Reset(std::tan(a1.AsReal())); return;
    case FnAsin: a1.Reset(std::asin(a1.AsReal())); return;
    case FnAcos: a1.Reset(std::acos(a1.AsReal())); return;
    case FnAtan: a1.Reset(std::atan(a1.AsReal())); return;
    case FnSqrt: a1.Reset(std::sqrt(a1.AsReal())); return;
    case FnLn: a1.Reset(std::log(a1.AsReal())); return;
    case FnExp: a1.Reset(std::exp(a1.AsReal())); return;
    case FnFloor: a1.Reset(Floor(a1.AsReal())); return;
    case FnCeil: a1.Reset(Ceil(a1.AsReal())); return;
    case FnAbs: a1.Reset(std::fabs(a1.AsReal())); return;
    case FnSign: {
        double const x = a1.AsReal();
        a1.Reset(static_cast<int64_t>(x > 0 ? 1 : x == 0 ? 0 : -1));
        return;
    }
    // Gives an integer value, whereas floor, ceiling and round give doubles.
    case FnTrunc: a1.Reset(a1.AsInt()); return;
    // Halves go up, not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
    case FnRound: a1.Reset(Floor(a1.AsReal() + 0.5)); return;
    case FnLog: a1.Reset(std::log10(a1.AsReal())); return;
    case FnX:
    case FnY:
    case FnZ:
    case FnM: xyzmFunc(code, sp); return;
    case FnRandom:
        // 0 to 1 inclusive, whatever the C library's RAND_MAX.
        (++sp)->Reset(static_cast<double>(std::rand()) / static_cast<double>(RAND_MAX));
        return;
    case FnCurrentDate: {
        std::time_t const now = std::time(nullptr);
        std::tm utc{};
        // The date is taken in UTC, so it can differ from the local calendar day.
        gmtime_r(&now, &utc);
        wchar_t text[256];
        if (std::wcsftime(text, 256, L"%Y-%m-%d", &utc) == 0)
            text[0] = 0;
        (++sp)->Reset(text, true);
        return;
    }
    default: break;
    }

    // Two arguments: a1 on top, a2 below; the result replaces a2.
    if (code == FnPower || code == FnAtan2 || code == FnRemainder || code == FnMod || code == FnTruncPlaces ||
        code == FnRoundPlaces) {
        Value& a2 = sp[-1];
        // Both numbers are read before a2 is overwritten with the result.
        double const x = a1.AsReal();
        double const y = a2.AsReal();
        switch (code) {
        case FnPower: a2.Reset(std::pow(x, y)); break;
        case FnAtan2: a2.Reset(std::atan2(x, y)); break;
        // The floored quotient gives the result the sign of the divisor: for -7 and 3 it is -7 -
        // (-3 * 3) = 2, where FnMod below gives -1.
        case FnRemainder: a2.Reset(x - Floor(x / y) * y); break;
        case FnMod: {
            int64_t const n = a1.AsInt();
            int64_t const d = a2.AsInt();
            // A zero divisor has no remainder; the smallest integer by -1 has 0.
            if (d == 0)
                a2.Reset();
            else
                a2.Reset(d == -1 ? int64_t(0) : n % d);
            break;
        }
        case FnTruncPlaces: {
            // For 3.14159 and 2 places the scale is 100, 314.159 is cut to 314 and the result is
            // 3.14. Negative places work on digits left of the point.
            double const scale = Pow10(a2.AsInt());
            a2.Reset(TruncInt64(x * scale) / scale);
            break;
        }
        case FnRoundPlaces: {
            double const scale = Pow10(a2.AsInt());
            a2.Reset(Floor(x * scale + 0.5) / scale);
            break;
        }
        }
        --sp;
        return;
    }

    if (code == FnIf) {
        // if (a1, a2, a3): both branches are computed; the chosen one moves
        // into a3's slot.
        Value& a2 = sp[-1];
        Value& a3 = sp[-2];
        // When the condition is false, a3 is already in the result slot and nothing has to move.
        if (a1.AsBool())
            MoveValue(a3, a2);
        sp -= 2;
        return;
    }

    if (code == FnConcat || code == FnLookup) {
        // The argument count is on top, then a1 ... an below it.
        int64_t const n = sp[0].AsInt();
        Value* args = sp - 1; // args[-k] is a(k+1)
        // With n = 3, a1 is args[0], a2 is args[-1] and a3 is args[-2], which is last. Indexes run
        // downward because the first argument was pushed last.
        Value& last = args[-(n - 1)];
        if (code == FnConcat) {
            std::wstring text;
            // The text is gathered in full before last is overwritten, since last is itself one of
            // the parts. Arguments without a text form are skipped.
            for (int64_t k = 0; k < n; ++k)
                if (wchar_t const* part = args[-k].AsString())
                    text += part;
            last.Reset(text.c_str(), true);
        } else {
            Value& key = args[0];
            Value* found = &args[-1]; // the default
            // After the key and the default come pairs of match and value: a3 with a4, a5 with a6.
            // The first match wins, and the bound ignores a match without a value.
            for (int64_t k = 2; k + 1 < n; k += 2)
                if (args[-k] == key) {
                    found = &args[-(k + 1)];
                    break;
                }
            MoveValue(last, *found);
        }
        sp = &last;
        return;
    }
    // Unknown codes (17 among them) do nothing.
}

void ExprEval::SpatialOp(OpRec const* rec, Value*& sp)
{
    Value& geometry = sp[0];
    Value& literal = sp[-1];
    // Popped before the early return, so that both exits leave the answer in the literal's slot.
    --sp;
    // A missing geometry on either side (a null column) fails the test.
    if (!IsBlob(geometry) || !IsBlob(literal) || geometry.BlobLen() <= 0 || literal.BlobLen() <= 0) {
        literal.Reset(false);
        return;
    }
    VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
    // Building the geometries stays outside the VexaCatch below: malformed bytes raise an error to
    // the caller, while a failing evaluation merely makes the test false.
    VexaPtr<VexaIGeometry> first(factory->CreateGeometryFromVgf(geometry.AsBlob(), geometry.BlobLen()));
    VexaPtr<VexaIGeometry> second(factory->CreateGeometryFromVgf(literal.AsBlob(), literal.BlobLen()));
    int64_t const op = rec->operand.AsInt();
    bool holds = false;
    if (!VexaCatch([&] {
            holds = VexaSpatialUtility::Evaluate(first.get(), static_cast<VexaSpatialOperations>(op), second.get());
        }))
        holds = false;
    literal.Reset(holds);
}

// Brings each accepted form of geometry to one point record and reads the ordinate from that.
// Whatever is not a readable point, or lacks the ordinate, yields 0.
void ExprEval::xyzmFunc(int code, Value*& sp)
{
    Value& a1 = sp[0];
    double ordinate = 0;
    std::vector<unsigned char> point; // the VGF point record
    bool const read = VexaCatch([&] {
        VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
        VexaPtr<VexaIGeometry> geometry;
        if (IsBlob(a1) && a1.BlobLen() >= 2) {
            unsigned char const* bytes = a1.AsBlob();
            // WKB starts with a byte order mark, 1 for little-endian, followed by the type, so a
            // point begins 01 01. A VGF record begins with a 32-bit type, so a point begins 01 00.
            // The second byte tells them apart.
            if (bytes[0] == 1 && bytes[1] != 0) {
                VexaPtr<VexaByteArray> wkb(VexaByteArray::Create(bytes, a1.BlobLen()));
                geometry = VexaPtr<VexaIGeometry>(factory->CreateGeometryFromWkb(wkb.get()));
            } else if (bytes[0] != 0 && bytes[1] == 0) {
                point.assign(bytes, bytes + a1.BlobLen());
            }
        } else if (IsText(a1) && a1.AsString()) {
            geometry = VexaPtr<VexaIGeometry>(factory->CreateGeometry(a1.AsString()));
        }
        if (geometry && geometry->GetDerivedType() == VexaGeometryType_Point) {
            VexaPtr<VexaByteArray> vgf(factory->GetVgf(geometry.get()));
            point.assign(vgf->GetData(), vgf->GetData() + vgf->GetCount());
        }
    });
    // An error may have struck midway, so nothing gathered before it is used.
    if (!read)
        point.clear();
    int32_t header[2] = {0, 0};
    if (point.size() >= 8)
        std::memcpy(header, point.data(), 8);
    if (header[0] == 1) {
        int const dim = header[1];
        int index = -1;
        switch (code) {
        case FnX: index = 0; break;
        case FnY: index = 1; break;
        case FnZ: index = (dim & 1) ? 2 : -1; break;
        // M follows Z when both are present (dim 3, index 3) and takes Z's place otherwise (dim 2,
        // index 2). With index 3 the record must hold 8 + 8 * 4 = 40 bytes.
        case FnM: index = dim == 3 ? 3 : dim == 2 ? 2 : -1; break;
        }
        // Read only what the record holds.
        if (index >= 0 && point.size() >= 8 + 8 * static_cast<size_t>(index + 1))
            std::memcpy(&ordinate, point.data() + 8 + 8 * index, 8);
    }
    a1.Reset(ordinate);
}

} // namespace vexa
