/*
 * Turns filter and expression trees into SQL text with "?" placeholders and a list of values in
 * the same order. Two visitors do the walking: FilterSql writes conditions and hands their
 * operands to an ExprSql that appends to the same text and list. A node without an SQL form throws
 * NoSql, which stays inside this code: TranslateFilter moves that top-level condition to the
 * residual filter, and TranslateExpression returns false. A VexaException, such as for an unknown
 * property, passes through to the caller. Both entry points translate into local buffers first, so
 * half-written SQL never reaches a result.
 */
#include "SqlTranslator.h"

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
#include "SqliteDb.h"
#include "SqliteSchema.h"

namespace vexasqlite {

using vexadata::Cell;

SqlFilter::SqlFilter(SqlFilter&& o) noexcept
    : where(std::move(o.where))
    , params(std::move(o.params))
    , residual(o.residual)
{
    // The reference has moved to this object; left in the source, it would be released twice.
    o.residual = nullptr;
}

SqlFilter::~SqlFilter()
{
    if (residual)
        residual->Release();
}

namespace {

// Raised inside the visitors when a node has no SQL form.
struct NoSql {};

// Takes over the caller's reference to the array and copies its bytes. A null array gives a null
// cell, so a BLOB or CLOB whose GetData returns null is bound as NULL.
Cell BytesCell(Cell::Kind kind, VexaByteArray* array)
{
    VexaPtr<VexaByteArray> a(array);
    if (!a)
        return Cell();
    return Cell::OfBytes(kind, std::vector<uint8_t>(a->GetData(), a->GetData() + a->GetCount()));
}

// Appends one expression to text and values owned by the caller, which must outlive the visitor.
// When NoSql is thrown, what was written before it stays in both, so callers pass buffers they can
// discard.
class ExprSql : public VexaIExpressionProcessor {
public:
    ExprSql(Class const& cls, std::string& out, std::vector<Cell>& params) : m_cls(cls), m_out(out), m_params(params) {}

    void Run(VexaExpression* e) { e->Process(this); }
    // The property an identifier names; throws for an unknown one.
    static int Property(Class const& cls, VexaIdentifier& id)
    {
        int const index = cls.Find(id.GetName());
        if (index < 0)
            throw VexaException::Create(
                (L"The class '" + cls.name + L"' has no property '" + std::wstring(id.GetName()) + L"'.").c_str());
        return index;
    }

    // The parentheses keep the grouping of the tree whatever SQL's precedence: the sum of a and b,
    // multiplied by c, becomes ((a + b) * c).
    void ProcessBinaryExpression(VexaBinaryExpression& e) override
    {
        static char const* const ops[] = {" + ", " - ", " * ", " / "};
        VexaPtr<VexaExpression> l(e.GetLeftExpression()), r(e.GetRightExpression());
        m_out += "(";
        Run(l.get());
        m_out += ops[e.GetOperation()];
        if (e.GetOperation() == VexaBinaryOperations_Divide)
            m_out += "1.0 * ";
        Run(r.get());
        m_out += ")";
    }
    // A negation inside a negation becomes (-(-x)); without the parentheses the two minus signs
    // would meet and start an SQL comment.
    void ProcessUnaryExpression(VexaUnaryExpression& e) override
    {
        VexaPtr<VexaExpression> x(e.GetExpression());
        m_out += "(-";
        Run(x.get());
        m_out += ")";
    }
    // Just these five functions, with exactly one argument, are passed on to SQLite. Any other
    // name or argument count makes the whole enclosing condition residual.
    void ProcessFunction(VexaFunction& e) override
    {
        std::wstring const name = vexatext::Lower(e.GetName());
        if (name != L"lower" && name != L"upper" && name != L"abs" && name != L"length" && name != L"trim")
            throw NoSql();
        VexaPtr<VexaExpressionCollection> args(e.GetArguments());
        if (!args || args->GetCount() != 1)
            throw NoSql();
        m_out += Utf8(name) + "(";
        VexaPtr<VexaExpression> a(args->GetItem(0));
        Run(a.get());
        m_out += ")";
    }
    void ProcessIdentifier(VexaIdentifier& e) override
    {
        int const index = Property(m_cls, e);
        // A geometry or other non-data property has no plain SQL value here, so a comparison that
        // uses one is left to the residual filter.
        if (m_cls.props[size_t(index)].propertyType != VexaPropertyType_DataProperty)
            throw NoSql();
        m_out += QuoteName(m_cls.props[size_t(index)].name);
    }
    // Only the expression is written; the identifier's own name plays no part in the SQL.
    void ProcessComputedIdentifier(VexaComputedIdentifier& e) override
    {
        VexaPtr<VexaExpression> x(e.GetExpression());
        m_out += "(";
        Run(x.get());
        m_out += ")";
    }
    void ProcessParameter(VexaParameter&) override { throw NoSql(); }
    // Placeholders are matched to values by position, so each "?" must be written together with
    // its value, in the order of the text.
    void Param(Cell c)
    {
        m_params.push_back(std::move(c));
        m_out += "?";
    }
    // A null literal is bound as NULL here and in the value methods below. SQL then makes a
    // comparison such as x = NULL neither true nor false, so it selects no row.
    void ProcessBooleanValue(VexaBooleanValue& v) override { Param(v.IsNull() ? Cell() : Cell::OfInt(v.GetBoolean())); }
    void ProcessByteValue(VexaByteValue& v) override { Param(v.IsNull() ? Cell() : Cell::OfInt(v.GetByte())); }
    void ProcessDateTimeValue(VexaDateTimeValue& v) override
    {
        Param(v.IsNull() ? Cell() : Cell::OfText(vexadata::DateTimeText(v.GetDateTime())));
    }
    void ProcessDecimalValue(VexaDecimalValue& v) override
    {
        Param(v.IsNull() ? Cell() : Cell::OfReal(v.GetDecimal()));
    }
    void ProcessDoubleValue(VexaDoubleValue& v) override { Param(v.IsNull() ? Cell() : Cell::OfReal(v.GetDouble())); }
    void ProcessInt16Value(VexaInt16Value& v) override { Param(v.IsNull() ? Cell() : Cell::OfInt(v.GetInt16())); }
    void ProcessInt32Value(VexaInt32Value& v) override { Param(v.IsNull() ? Cell() : Cell::OfInt(v.GetInt32())); }
    void ProcessInt64Value(VexaInt64Value& v) override { Param(v.IsNull() ? Cell() : Cell::OfInt(v.GetInt64())); }
    void ProcessSingleValue(VexaSingleValue& v) override { Param(v.IsNull() ? Cell() : Cell::OfReal(v.GetSingle())); }
    void ProcessStringValue(VexaStringValue& v) override { Param(v.IsNull() ? Cell() : Cell::OfText(v.GetString())); }
    void ProcessBLOBValue(VexaBLOBValue& v) override { Param(BytesCell(Cell::Blob, v.GetData())); }
    void ProcessCLOBValue(VexaCLOBValue& v) override { Param(BytesCell(Cell::Blob, v.GetData())); }
    void ProcessGeometryValue(VexaGeometryValue&) override { throw NoSql(); }

private:
    Class const& m_cls;
    std::string& m_out;
    std::vector<Cell>& m_params;
};

// Writes one condition tree. It shares its text and value list with m_expr, which keeps
// placeholders and values in step when conditions and operands alternate.
class FilterSql : public VexaIFilterProcessor {
public:
    FilterSql(Class const& cls, std::string& out, std::vector<Cell>& params)
        : m_cls(cls)
        , m_out(out)
        , m_params(params)
        , m_expr(cls, out, params)
    {
    }
    void Run(VexaFilter* f) { f->Process(this); }

    // Conjuncts has already split the ANDs at the top, so an AND that arrives here from
    // TranslateFilter lies beneath an OR or a NOT.
    void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& f) override
    {
        VexaPtr<VexaFilter> l(f.GetLeftOperand()), r(f.GetRightOperand());
        m_out += "(";
        Run(l.get());
        m_out += f.GetOperation() == VexaBinaryLogicalOperations_And ? " AND " : " OR ";
        Run(r.get());
        m_out += ")";
    }
    void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& f) override
    {
        VexaPtr<VexaFilter> x(f.GetOperand());
        m_out += "(NOT ";
        Run(x.get());
        m_out += ")";
    }
    void ProcessComparisonCondition(VexaComparisonCondition& f) override
    {
        // Indexed by the operation's numeric value, so the entries must keep the order of the
        // enum.
        static char const* const ops[] = {" = ", " <> ", " > ", " >= ", " < ", " <= ", " LIKE "};
        VexaPtr<VexaExpression> l(f.GetLeftExpression()), r(f.GetRightExpression());
        m_out += "(";
        m_expr.Run(l.get());
        m_out += ops[f.GetOperation()];
        m_expr.Run(r.get());
        m_out += ")";
    }
    // Each listed value becomes a placeholder of its own: three values give IN (?, ?, ?). An empty
    // list gives IN (), which SQLite accepts and which matches nothing.
    void ProcessInCondition(VexaInCondition& f) override
    {
        VexaPtr<VexaIdentifier> p(f.GetPropertyName());
        VexaPtr<VexaValueExpressionCollection> values(f.GetValues());
        m_out += "(";
        m_expr.Run(p.get());
        m_out += " IN (";
        for (int i = 0; i < values->GetCount(); ++i) {
            VexaPtr<VexaValueExpression> v(values->GetItem(i));
            if (i)
                m_out += ", ";
            m_expr.Run(v.get());
        }
        m_out += "))";
    }
    void ProcessNullCondition(VexaNullCondition& f) override
    {
        VexaPtr<VexaIdentifier> p(f.GetPropertyName());
        // Looks the property up directly instead of through m_expr, because ProcessIdentifier
        // refuses geometry properties, while IS NULL works on any column.
        int const index = ExprSql::Property(m_cls, *p);
        m_out += "(" + QuoteName(m_cls.props[size_t(index)].name) + " IS NULL)";
    }
    void ProcessSpatialCondition(VexaSpatialCondition& f) override
    {
        VexaPtr<VexaIdentifier> p(f.GetPropertyName());
        int const index = ExprSql::Property(m_cls, *p);
        Prop const& prop = m_cls.props[size_t(index)];
        // An error for the caller, not NoSql: evaluating the condition in memory would not give
        // the property a geometry.
        if (prop.propertyType != VexaPropertyType_GeometricProperty)
            throw VexaException::Create((L"The property '" + prop.name + L"' holds no geometry.").c_str());
        VexaPtr<VexaExpression> g(f.GetGeometry());
        auto* literal = dynamic_cast<VexaGeometryValue*>(g.get());
        if (!literal)
            throw NoSql();
        Cell query = BytesCell(Cell::Vgf, literal->GetGeometry());
        // Without a query geometry the condition is NULL, which selects no row, even beneath a
        // NOT.
        if (query.IsNull()) {
            m_out += "(NULL)";
            return;
        }
        double box[4];
        bool const hasBox = vgf::Bounds(vgf::Decode(query.b.data(), query.b.size()), box);
        m_out += "(";
        // The index can only narrow the candidates, and vexa_relate still decides. Disjoint must
        // skip it, since the rows outside the query's box are among those it looks for. The other
        // tests make sure that the query has a box and that the class has an R*Tree, which is used
        // for the main geometry alone.
        if (hasBox && f.GetOperation() != VexaSpatialOperations_Disjoint && prop.name == m_cls.mainGeometry &&
            !m_cls.rtree.empty()) {
            // The R*Tree keeps boxes rounded outwards, so it never loses a candidate.
            m_out += QuoteName(m_cls.name) + ".rowid IN (SELECT id FROM " + QuoteName(m_cls.rtree) +
                     " WHERE minx <= ? AND maxx >= ? AND miny <= ? AND maxy >= ?) AND ";
            // The query box is ordered minx, miny, maxx, maxy, and each stored minimum is compared
            // with the query's maximum and the reverse. For a query box 0, 0, 10, 5 the values are
            // 10, 0, 5, 0; a stored box with x 8 to 12 and y 4 to 6 passes, as 8 <= 10, 12 >= 0, 4
            // <= 5 and 6 >= 0.
            m_params.push_back(Cell::OfReal(box[2]));
            m_params.push_back(Cell::OfReal(box[0]));
            m_params.push_back(Cell::OfReal(box[3]));
            m_params.push_back(Cell::OfReal(box[1]));
        }
        m_out += "vexa_relate(" + QuoteName(prop.name) + ", " + std::to_string(int(f.GetOperation())) + ", ?))";
        // Goes in after the box values because its "?" comes last in the text.
        m_params.push_back(std::move(query));
    }
    void ProcessDistanceCondition(VexaDistanceCondition&) override { throw NoSql(); }

private:
    Class const& m_cls;
    std::string& m_out;
    std::vector<Cell>& m_params;
    ExprSql m_expr;
};

// Top-level AND operands, left to right.
void Conjuncts(VexaFilter* f, std::vector<VexaPtr<VexaFilter>>& out)
{
    // Only ANDs are opened: (a AND b) AND (c OR d) gives a, b and (c OR d). An OR stays whole,
    // because neither of its sides may reject a row alone.
    if (auto* op = dynamic_cast<VexaBinaryLogicalOperator*>(f)) {
        if (op->GetOperation() == VexaBinaryLogicalOperations_And) {
            VexaPtr<VexaFilter> l(op->GetLeftOperand()), r(op->GetRightOperand());
            Conjuncts(l.get(), out);
            Conjuncts(r.get(), out);
            return;
        }
    }
    // f is borrowed and the caller's l and r let go of it on return, so the list takes a reference
    // of its own.
    out.push_back(VexaPtr<VexaFilter>::Share(f));
}

} // namespace

SqlFilter TranslateFilter(VexaFilter* filter, Class const& cls)
{
    SqlFilter result;
    if (!filter)
        return result;
    std::vector<VexaPtr<VexaFilter>> parts;
    Conjuncts(filter, parts);
    VexaPtr<VexaFilter> residual;
    // With a = 1 AND <distance condition> AND b = 2, the first and last parts end up in where with
    // the values 1 and 2, and the distance condition becomes the residual.
    for (auto& part : parts) {
        std::string sql;
        std::vector<Cell> params;
        try {
            FilterSql(cls, sql, params).Run(part.get());
        } catch (NoSql const&) {
            // Several untranslatable parts are joined by AND, so a row must pass each of them as
            // well as the SQL.
            residual =
                VexaPtr<VexaFilter>(VexaFilter::Combine(residual.get(), VexaBinaryLogicalOperations_And, part.get()));
            continue;
        }
        if (!result.where.empty())
            result.where += " AND ";
        // Each part arrives in its own parentheses, so an OR inside it cannot mix with the ANDs
        // added here.
        result.where += sql;
        for (auto& p : params)
            result.params.push_back(std::move(p));
    }
    // Hands the reference over to result, whose destructor releases it.
    result.residual = residual.Detach();
    return result;
}

// Appends to sql and params only on success; after false or an exception both are as the caller
// left them. expr must not be null.
bool TranslateExpression(VexaExpression* expr, Class const& cls, std::string& sql, std::vector<Cell>& params)
{
    std::string out;
    std::vector<Cell> values;
    try {
        ExprSql(cls, out, values).Run(expr);
    } catch (NoSql const&) {
        return false;
    }
    sql += out;
    for (auto& v : values)
        params.push_back(std::move(v));
    return true;
}

} // namespace vexasqlite
