/*
 * Evaluates filter and expression trees against the row a CellReader stands on. FilterEval walks
 * the conditions and hands their operands to ExprEval, which reduces an expression to one Cell.
 * Both are visitors: the Process methods return nothing and leave their answer in m_result, where
 * Run picks it up. Logic is three-valued, so a null operand travels up as Unknown until Matches
 * accepts True alone. Geometry operands are decoded from WKB or VGF bytes before GEOS or the
 * bounds test gets them. The caller has to position the reader first.
 */
#include "FilterEvaluator.h"

#include "../GeosContext.h"
#include "../VexaBLOBValue.h"
#include "../VexaBinaryExpression.h"
#include "../VexaBinaryLogicalOperator.h"
#include "../VexaBooleanValue.h"
#include "../VexaByteArray.h"
#include "../VexaByteValue.h"
#include "../VexaCLOBValue.h"
#include "../VexaComparisonCondition.h"
#include "../VexaComputedIdentifier.h"
#include "../VexaDateTimeValue.h"
#include "../VexaDecimalValue.h"
#include "../VexaDistanceCondition.h"
#include "../VexaDoubleValue.h"
#include "../VexaException.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFunction.h"
#include "../VexaGeometryValue.h"
#include "../VexaIExpressionProcessor.h"
#include "../VexaIFilterProcessor.h"
#include "../VexaInCondition.h"
#include "../VexaInt16Value.h"
#include "../VexaInt32Value.h"
#include "../VexaInt64Value.h"
#include "../VexaNullCondition.h"
#include "../VexaParameter.h"
#include "../VexaPtr.h"
#include "../VexaSingleValue.h"
#include "../VexaSpatialCondition.h"
#include "../VexaStringValue.h"
#include "../VexaText.h"
#include "../VexaUnaryExpression.h"
#include "../VexaUnaryLogicalOperator.h"
#include "../VexaValueExpressionCollection.h"
#include "../VgfModel.h"
#include "CellReader.h"
#include "WkbCodec.h"

#include <cmath>
#include <cwchar>
#include <cwctype>

namespace vexadata {

namespace {

// Unknown stays apart from False because NOT treats them differently: NOT False is True, NOT
// Unknown is still Unknown.
enum class Truth { False, True, Unknown };

Truth Not(Truth t)
{
    return t == Truth::Unknown ? t : (t == Truth::True ? Truth::False : Truth::True);
}

// The bytes are copied into a vector before the smart pointer goes out of scope, so the cell does
// not depend on the lifetime of the array. A null array gives a null cell.
Cell Bytes(Cell::Kind kind, VexaByteArray* array)
{
    VexaPtr<VexaByteArray> a(array);
    if (!a)
        return Cell();
    return Cell::OfBytes(kind, std::vector<uint8_t>(a->GetData(), a->GetData() + a->GetCount()));
}

// The cell's kind picks the decoder. Text, numbers and plain blobs throw instead of counting as
// unknown; a null cell would throw too, which is why Operands sorts nulls out first.
vgf::Geometry GeometryOf(Cell const& c)
{
    if (c.kind == Cell::Wkb)
        return ReadWkb(c.b.data(), c.b.size());
    if (c.kind == Cell::Vgf)
        return vgf::Decode(c.b.data(), c.b.size());
    throw VexaException::Create(L"A spatial condition needs a geometry on both sides.");
}

// -1, 0, 1; false when the two cannot be compared (null).
bool Compare(Cell const& a, Cell const& b, int& result)
{
    if (a.IsNull() || b.IsNull())
        return false;
    // Kinds that differ are ordered by rank: numbers, then text, then bytes. The number 5 against
    // the text '5' gives -1 (1 < 2), so the two are never equal.
    auto rank = [](Cell const& c) { return c.IsNumber() ? 1 : c.kind == Cell::Text ? 2 : 3; };
    int const ra = rank(a), rb = rank(b);
    if (ra != rb) {
        result = ra < rb ? -1 : 1;
        return true;
    }
    if (ra == 1) {
        // Two integers are compared as integers, since doubles merge neighbours beyond 2^53. A
        // mixed pair goes through AsReal.
        if (a.kind == Cell::Int && b.kind == Cell::Int)
            result = a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        else
            result = a.AsReal() < b.AsReal() ? -1 : a.AsReal() > b.AsReal() ? 1 : 0;
    } else if (ra == 2) {
        int const c = a.s.compare(b.s);
        result = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        result = a.b < b.b ? -1 : a.b > b.b ? 1 : 0;
    }
    return true;
}

// SQL LIKE: % any run, _ one character; ASCII letters match either case.
bool Like(wchar_t const* s, wchar_t const* p)
{
    // Code units from 128 up are compared as they are, without folding.
    auto fold = [](wchar_t c) { return c < 128 ? static_cast<wchar_t>(std::towlower(c)) : c; };
    // Backtracking goes back to the latest % alone: star is its place in the pattern, mark the
    // text position where its run ends for now. Text abcb with pattern a%b: the first b matches
    // but text is left, so mark moves to c, which fails, then to the last b, where both end and
    // the match holds.
    wchar_t const* star = nullptr;
    wchar_t const* mark = nullptr;
    while (*s) {
        // This test has to come before the character test, or a % in the text would use up the
        // pattern's % as an ordinary character.
        if (*p == L'%') {
            star = p++;
            mark = s;
        } else if (*p && (*p == L'_' || fold(*p) == fold(*s))) {
            ++p;
            ++s;
        } else if (star) {
            // On a mismatch the last % takes one more character and the pattern after it starts
            // again.
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up. Trailing % match an empty run; anything else left, _ included, is a
    // mismatch, so ab_ does not match ab.
    while (*p == L'%')
        ++p;
    return !*p;
}

// Gives the text form that LIKE and the text functions work on. Null and byte cells come out as an
// empty string, so a caller that must tell null from empty has to test the cell itself.
std::wstring TextOf(Cell const& c)
{
    if (c.kind == Cell::Text)
        return c.s;
    if (c.kind == Cell::Int)
        return std::to_wstring(c.i);
    if (c.kind == Cell::Real) {
        wchar_t buf[40];
        // 15 significant digits print 0.1 as 0.1, where 17 would print 0.10000000000000001. The
        // longest results, such as -1.23456789012345e-308, fit the 40 characters.
        std::swprintf(buf, 40, L"%.15g", c.d);
        // swprintf follows the C locale's decimal separator, so a comma is turned into a point to
        // keep the text the same under such locales.
        for (wchar_t* q = buf; *q; ++q)
            if (*q == L',')
                *q = L'.';
        return buf;
    }
    return std::wstring();
}

// Reduces an expression tree to one Cell. A nested Run overwrites m_result, so operands are taken
// into locals before a method sets its own result.
class ExprEval : public VexaIExpressionProcessor {
public:
    explicit ExprEval(CellReader& row) : m_row(row) {}
    // Dispatches on the node's type and moves the answer out, so it can be fetched once per run. A
    // null expression counts as a null value.
    Cell Run(VexaExpression* e)
    {
        if (!e)
            return Cell();
        e->Process(this);
        return std::move(m_result);
    }

    void ProcessBinaryExpression(VexaBinaryExpression& e) override
    {
        VexaPtr<VexaExpression> l(e.GetLeftExpression()), r(e.GetRightExpression());
        // Both sides are evaluated before the null test, so an unknown property on the right
        // throws even when the left side is null.
        Cell const a = Run(l.get()), b = Run(r.get());
        // Text is not converted: '5' + 1 is null, just as null + 1 is.
        if (!a.IsNumber() || !b.IsNumber()) {
            m_result = Cell();
            return;
        }
        bool const ints = a.kind == Cell::Int && b.kind == Cell::Int;
        switch (e.GetOperation()) {
        case VexaBinaryOperations_Add:
            m_result = ints ? Cell::OfInt(a.i + b.i) : Cell::OfReal(a.AsReal() + b.AsReal());
            break;
        case VexaBinaryOperations_Subtract:
            m_result = ints ? Cell::OfInt(a.i - b.i) : Cell::OfReal(a.AsReal() - b.AsReal());
            break;
        case VexaBinaryOperations_Multiply:
            m_result = ints ? Cell::OfInt(a.i * b.i) : Cell::OfReal(a.AsReal() * b.AsReal());
            break;
        case VexaBinaryOperations_Divide:
            // Division yields a real even for two integers (7 / 2 is 3.5), and a zero divisor
            // yields null instead of infinity.
            m_result = b.AsReal() == 0 ? Cell() : Cell::OfReal(a.AsReal() / b.AsReal());
            break;
        }
    }
    void ProcessUnaryExpression(VexaUnaryExpression& e) override
    {
        VexaPtr<VexaExpression> x(e.GetExpression());
        Cell const a = Run(x.get());
        m_result = a.kind == Cell::Int ? Cell::OfInt(-a.i) : a.kind == Cell::Real ? Cell::OfReal(-a.d) : Cell();
    }
    void ProcessFunction(VexaFunction& e) override
    {
        // Names are matched in lower case, so ABS and Abs are the same function. The arguments are
        // all evaluated before the name is looked at, so an error inside an argument surfaces
        // before an unknown function does.
        std::wstring const name = vexatext::Lower(e.GetName());
        VexaPtr<VexaExpressionCollection> args(e.GetArguments());
        std::vector<Cell> values;
        for (int i = 0; args && i < args->GetCount(); ++i) {
            VexaPtr<VexaExpression> a(args->GetItem(i));
            values.push_back(Run(a.get()));
        }
        // Has to run before a branch reads values[0], because a call without arguments leaves the
        // vector empty.
        auto need = [&](size_t n) {
            if (values.size() != n)
                throw VexaException::Create((L"Wrong number of arguments for " + name + L"().").c_str());
        };
        if (name == L"concat") {
            std::wstring out;
            // One null argument makes the whole result null. Numbers are joined in their text
            // form: concat('A', 7, 1.5) gives A71.5.
            for (auto const& v : values) {
                if (v.IsNull()) {
                    m_result = Cell();
                    return;
                }
                out += TextOf(v);
            }
            m_result = Cell::OfText(out);
        } else if (name == L"lower" || name == L"upper") {
            need(1);
            if (values[0].IsNull()) {
                m_result = Cell();
                return;
            }
            std::wstring s = TextOf(values[0]);
            // Conversion goes one wchar_t at a time under the C locale, so the length of the text
            // never changes.
            for (auto& c : s)
                c = static_cast<wchar_t>(name == L"lower" ? std::towlower(c) : std::towupper(c));
            m_result = Cell::OfText(s);
        } else if (name == L"length") {
            need(1);
            // A number is measured by its text form, so length(-12) is 3.
            m_result = values[0].IsNull() ? Cell() : Cell::OfInt(static_cast<int64_t>(TextOf(values[0]).size()));
        } else if (name == L"abs") {
            need(1);
            Cell const& v = values[0];
            m_result = v.kind == Cell::Int    ? Cell::OfInt(v.i < 0 ? -v.i : v.i)
                       : v.kind == Cell::Real ? Cell::OfReal(std::fabs(v.d))
                                              : Cell();
        } else if (name == L"trim") {
            need(1);
            std::wstring s = TextOf(values[0]);
            size_t b = 0, en = s.size();
            // b and en bound the part that is kept. Both loops stop when they meet, so a text of
            // white space alone ends as an empty text, not as null.
            while (b < en && std::iswspace(s[b]))
                ++b;
            while (en > b && std::iswspace(s[en - 1]))
                --en;
            m_result = values[0].IsNull() ? Cell() : Cell::OfText(s.substr(b, en - b));
        } else {
            // Aggregates end here as well, since a single row cannot answer them.
            throw VexaException::Create(
                (L"The function " + std::wstring(e.GetName()) + L"() cannot be evaluated in a filter.").c_str());
        }
    }
    void ProcessIdentifier(VexaIdentifier& e) override
    {
        int const index = m_row.FindColumn(e.GetName());
        // An unknown name throws instead of giving null, which would make a mistyped property look
        // like a filter that matches nothing.
        if (index < 0)
            throw VexaException::Create((L"Unknown property '" + std::wstring(e.GetName()) + L"'.").c_str());
        m_result = m_row.Row()[size_t(index)];
    }
    void ProcessComputedIdentifier(VexaComputedIdentifier& e) override
    {
        VexaPtr<VexaExpression> x(e.GetExpression());
        m_result = Run(x.get());
    }
    void ProcessParameter(VexaParameter& e) override
    {
        throw VexaException::Create((L"The parameter :" + std::wstring(e.GetName()) + L" has no value.").c_str());
    }
    void ProcessBooleanValue(VexaBooleanValue& v) override
    {
        // Booleans travel as integers, so they compare with integer columns by number.
        m_result = v.IsNull() ? Cell() : Cell::OfInt(v.GetBoolean());
    }
    void ProcessByteValue(VexaByteValue& v) override { m_result = v.IsNull() ? Cell() : Cell::OfInt(v.GetByte()); }
    void ProcessDateTimeValue(VexaDateTimeValue& v) override
    {
        // Dates travel as text, so Compare orders them character by character and relies on the
        // layout DateTimeText gives them.
        m_result = v.IsNull() ? Cell() : Cell::OfText(DateTimeText(v.GetDateTime()));
    }
    void ProcessDecimalValue(VexaDecimalValue& v) override
    {
        m_result = v.IsNull() ? Cell() : Cell::OfReal(v.GetDecimal());
    }
    void ProcessDoubleValue(VexaDoubleValue& v) override
    {
        m_result = v.IsNull() ? Cell() : Cell::OfReal(v.GetDouble());
    }
    void ProcessInt16Value(VexaInt16Value& v) override { m_result = v.IsNull() ? Cell() : Cell::OfInt(v.GetInt16()); }
    void ProcessInt32Value(VexaInt32Value& v) override { m_result = v.IsNull() ? Cell() : Cell::OfInt(v.GetInt32()); }
    void ProcessInt64Value(VexaInt64Value& v) override { m_result = v.IsNull() ? Cell() : Cell::OfInt(v.GetInt64()); }
    void ProcessSingleValue(VexaSingleValue& v) override
    {
        m_result = v.IsNull() ? Cell() : Cell::OfReal(v.GetSingle());
    }
    void ProcessStringValue(VexaStringValue& v) override
    {
        m_result = v.IsNull() ? Cell() : Cell::OfText(v.GetString());
    }
    void ProcessBLOBValue(VexaBLOBValue& v) override { m_result = Bytes(Cell::Blob, v.GetData()); }
    // Character data is kept as bytes here and therefore ranks after text in Compare: it never
    // equals a text cell.
    void ProcessCLOBValue(VexaCLOBValue& v) override { m_result = Bytes(Cell::Blob, v.GetData()); }
    void ProcessGeometryValue(VexaGeometryValue& v) override { m_result = Bytes(Cell::Vgf, v.GetGeometry()); }

private:
    CellReader& m_row;
    Cell m_result;
};

// Finds the Truth of a filter tree for one row. It makes an ExprEval for the conditions it meets
// and keeps a reference to the reader, which has to outlive it.
class FilterEval : public VexaIFilterProcessor {
public:
    explicit FilterEval(CellReader& row) : m_row(row) {}
    Truth Run(VexaFilter* f)
    {
        f->Process(this);
        return m_result;
    }

    void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& f) override
    {
        VexaPtr<VexaFilter> l(f.GetLeftOperand()), r(f.GetRightOperand());
        // The left side is run first. False AND x and True OR x are settled by it, so whatever the
        // right side would throw for this row does not come up.
        Truth const a = Run(l.get());
        bool const isAnd = f.GetOperation() == VexaBinaryLogicalOperations_And;
        if (isAnd && a == Truth::False) {
            m_result = Truth::False;
            return;
        }
        if (!isAnd && a == Truth::True) {
            m_result = Truth::True;
            return;
        }
        Truth const b = Run(r.get());
        // What is left mostly concerns Unknown: Unknown AND False is False and Unknown OR True is
        // True, since the other side decides alone; Unknown AND True and Unknown OR False stay
        // Unknown.
        if (isAnd)
            m_result = b == Truth::False                        ? Truth::False
                       : (a == Truth::True && b == Truth::True) ? Truth::True
                                                                : Truth::Unknown;
        else
            m_result = b == Truth::True                           ? Truth::True
                       : (a == Truth::False && b == Truth::False) ? Truth::False
                                                                  : Truth::Unknown;
    }
    void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& f) override
    {
        VexaPtr<VexaFilter> x(f.GetOperand());
        m_result = Not(Run(x.get()));
    }
    void ProcessComparisonCondition(VexaComparisonCondition& f) override
    {
        VexaPtr<VexaExpression> l(f.GetLeftExpression()), r(f.GetRightExpression());
        // One evaluator serves both sides, because Run moves the left result out before the right
        // one is computed.
        ExprEval ev(m_row);
        Cell const a = ev.Run(l.get()), b = ev.Run(r.get());
        // LIKE is settled before Compare because it needs text on both sides, whatever the kinds:
        // the number 1250 matches '12%'.
        if (f.GetOperation() == VexaComparisonOperations_Like) {
            if (a.IsNull() || b.IsNull())
                m_result = Truth::Unknown;
            else
                m_result = Like(TextOf(a).c_str(), TextOf(b).c_str()) ? Truth::True : Truth::False;
            return;
        }
        int c = 0;
        if (!Compare(a, b, c)) {
            m_result = Truth::Unknown;
            return;
        }
        bool v = false;
        switch (f.GetOperation()) {
        case VexaComparisonOperations_EqualTo: v = c == 0; break;
        case VexaComparisonOperations_NotEqualTo: v = c != 0; break;
        case VexaComparisonOperations_GreaterThan: v = c > 0; break;
        case VexaComparisonOperations_GreaterThanOrEqualTo: v = c >= 0; break;
        case VexaComparisonOperations_LessThan: v = c < 0; break;
        case VexaComparisonOperations_LessThanOrEqualTo: v = c <= 0; break;
        default: break;
        }
        m_result = v ? Truth::True : Truth::False;
    }
    void ProcessInCondition(VexaInCondition& f) override
    {
        VexaPtr<VexaIdentifier> p(f.GetPropertyName());
        VexaPtr<VexaValueExpressionCollection> values(f.GetValues());
        ExprEval ev(m_row);
        Cell const a = ev.Run(p.get());
        if (a.IsNull()) {
            m_result = Truth::Unknown;
            return;
        }
        // False is also the answer for an empty list. A null in the list turns it into Unknown,
        // but an equal value further on still wins: 3 IN (null, 3) is True, 3 IN (null, 4) is
        // Unknown.
        m_result = Truth::False;
        for (int i = 0; i < values->GetCount(); ++i) {
            VexaPtr<VexaValueExpression> v(values->GetItem(i));
            Cell const b = ev.Run(v.get());
            int c = 0;
            if (!Compare(a, b, c))
                m_result = Truth::Unknown;
            else if (c == 0) {
                m_result = Truth::True;
                return;
            }
        }
    }
    void ProcessNullCondition(VexaNullCondition& f) override
    {
        VexaPtr<VexaIdentifier> p(f.GetPropertyName());
        // Null is an answer here, not an obstacle, so this condition never yields Unknown.
        m_result = ExprEval(m_row).Run(p.get()).IsNull() ? Truth::True : Truth::False;
    }
    void ProcessSpatialCondition(VexaSpatialCondition& f) override
    {
        vgf::Geometry ga, gb;
        // Operands has already set the result to Unknown when it returns false.
        if (!Operands(f, ga, gb))
            return;
        bool holds;
        if (f.GetOperation() == VexaSpatialOperations_EnvelopeIntersects) {
            double p[4], q[4];
            // Indexes 0 and 1 are the minimum x and y, 2 and 3 the maximum. Touching edges count:
            // x ranges 0 to 2 and 2 to 5 intersect. A geometry without bounds makes the condition
            // false.
            holds = vgf::Bounds(ga, p) && vgf::Bounds(gb, q) && p[0] <= q[2] && p[2] >= q[0] && p[1] <= q[3] &&
                    p[3] >= q[1];
        } else {
            holds = geos::Relate(ga, f.GetOperation(), gb);
        }
        m_result = holds ? Truth::True : Truth::False;
    }
    void ProcessDistanceCondition(VexaDistanceCondition& f) override
    {
        vgf::Geometry ga, gb;
        if (!Operands(f, ga, gb))
            return;
        double const d = geos::Distance(ga, gb);
        bool const within = d <= f.GetDistance();
        // Compares two booleans: Within is true when the distance is in the limit, any other
        // operation when it is not. With distance 5 and limit 5, Within holds and its opposite
        // does not.
        m_result = (f.GetOperation() == VexaDistanceOperations_Within) == within ? Truth::True : Truth::False;
    }

private:
    // The geometries of the condition's property and of its geometry
    // expression; false, with the result unknown, when either is null.
    bool Operands(VexaGeometricCondition& f, vgf::Geometry& ga, vgf::Geometry& gb)
    {
        VexaPtr<VexaIdentifier> p(f.GetPropertyName());
        VexaPtr<VexaExpression> g(f.GetGeometry());
        ExprEval ev(m_row);
        Cell const a = ev.Run(p.get()), b = ev.Run(g.get());
        if (a.IsNull() || b.IsNull()) {
            m_result = Truth::Unknown;
            return false;
        }
        // Decoding waits until both cells are known to hold a value, since GeometryOf throws on
        // null.
        ga = GeometryOf(a);
        gb = GeometryOf(b);
        return true;
    }

    CellReader& m_row;
    Truth m_result = Truth::Unknown;
};

} // namespace

bool FilterEvaluator::Matches(CellReader& row)
{
    // Without a filter every row matches.
    if (!m_filter)
        return true;
    FilterEval ev(row);
    // Unknown is dropped here, after all NOTs were applied, so NOT (x = 1) does not match a row
    // where x is null.
    return ev.Run(m_filter) == Truth::True;
}

Cell FilterEvaluator::Evaluate(VexaExpression* expr, CellReader& row)
{
    ExprEval ev(row);
    return ev.Run(expr);
}

std::vector<FilterEvaluator::Function> const& FilterEvaluator::Functions()
{
    // Built on first use and kept while the program runs, so callers may hold the reference. The
    // entries mirror the branches of ProcessFunction: a name added here alone would be offered and
    // then throw.
    static std::vector<Function> const functions = {
        {L"Abs", L"The absolute value of a number.", 1, 1},
        {L"Concat", L"The texts of the arguments joined; null when one is null.", 1, -1},
        {L"Length", L"The number of characters of a text.", 1, 1},
        {L"Lower", L"A text in lower case.", 1, 1},
        {L"Trim", L"A text without leading and trailing white space.", 1, 1},
        {L"Upper", L"A text in upper case.", 1, 1},
    };
    return functions;
}

} // namespace vexadata
