/*
 * Turns a filter tree into the text for OGR after checking each kind of node in it. Make starts a
 * Check at the root; the operator and condition visitors pass their operands back to Filter and
 * Expr, which dispatch to the next visitor. The first refusal is kept in the refused member and
 * stops further descent. The text is printed for OGR only when that member is still empty.
 */
#include "OgrFilterText.h"

#include "TextConvert.h"

#include <VexaBinaryExpression.h>
#include <VexaBinaryLogicalOperator.h>
#include <VexaCatch.h>
#include <VexaComparisonCondition.h>
#include <VexaException.h>
#include <VexaFilter.h>
#include <VexaIExpressionProcessor.h>
#include <VexaIFilterProcessor.h>
#include <VexaInCondition.h>
#include <VexaNullCondition.h>
#include <VexaPtr.h>
#include <VexaUnaryExpression.h>
#include <VexaUnaryLogicalOperator.h>
#include <VexaValueExpression.h>
#include <VexaValueExpressionCollection.h>
#include <VexaIdentifier.h>

namespace vexa {

namespace {

// Walks a tree and records the first node kind that OGR must not receive.
// Both visitors live on the stack; their reference counts are never used.
class Check : public VexaIFilterProcessor, public VexaIExpressionProcessor {
public:
    // Empty as long as nothing has been refused; it serves both as the stop flag of the walk and
    // as the words for the error message.
    std::wstring refused;

    void Filter(VexaFilter* f)
    {
        // Taken before the test, so that an operand fetched after a refusal is still held and let
        // go, although it is not visited.
        VexaPtr<VexaFilter> held(f);
        // The cast selects one of the two bases, because this class is both a filter and an
        // expression processor.
        if (f && refused.empty())
            f->Process(static_cast<VexaIFilterProcessor*>(this));
    }
    void Expr(VexaExpression* e)
    {
        VexaPtr<VexaExpression> held(e);
        if (e && refused.empty())
            e->Process(static_cast<VexaIExpressionProcessor*>(this));
    }
    void Refuse(wchar_t const* what)
    {
        // The first reason wins: with a function call on the left of a comparison and a parameter
        // on the right, the message names the function call.
        if (refused.empty())
            refused = what;
    }

    // The filter processor.
    void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& f) override
    {
        Filter(f.GetLeftOperand());
        Filter(f.GetRightOperand());
    }
    void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& f) override { Filter(f.GetOperand()); }
    void ProcessComparisonCondition(VexaComparisonCondition& f) override
    {
        Expr(f.GetLeftExpression());
        Expr(f.GetRightExpression());
    }
    void ProcessInCondition(VexaInCondition& f) override
    {
        Expr(f.GetPropertyName());
        VexaPtr<VexaValueExpressionCollection> values(f.GetValues());
        // The loop runs on after a refusal, but Expr then no longer visits the items.
        for (int i = 0; values && i < values->GetCount(); ++i)
            Expr(values->GetItem(i));
    }
    void ProcessNullCondition(VexaNullCondition& f) override { Expr(f.GetPropertyName()); }
    void ProcessSpatialCondition(VexaSpatialCondition&) override { Refuse(L"spatial condition"); }
    void ProcessDistanceCondition(VexaDistanceCondition&) override { Refuse(L"distance condition"); }

    // The expression processor.
    void ProcessBinaryExpression(VexaBinaryExpression& e) override
    {
        Expr(e.GetLeftExpression());
        Expr(e.GetRightExpression());
    }
    void ProcessUnaryExpression(VexaUnaryExpression& e) override { Expr(e.GetExpression()); }
    void ProcessFunction(VexaFunction&) override { Refuse(L"function call"); }
    // An empty visitor means that the node is accepted: a plain identifier has nothing below it to
    // check, and the same goes for the simple literals that follow.
    void ProcessIdentifier(VexaIdentifier&) override {}
    void ProcessComputedIdentifier(VexaComputedIdentifier&) override { Refuse(L"computed identifier"); }
    void ProcessParameter(VexaParameter&) override { Refuse(L"parameter"); }
    void ProcessBooleanValue(VexaBooleanValue&) override {}
    void ProcessByteValue(VexaByteValue&) override {}
    void ProcessDateTimeValue(VexaDateTimeValue&) override {}
    void ProcessDecimalValue(VexaDecimalValue&) override {}
    void ProcessDoubleValue(VexaDoubleValue&) override {}
    void ProcessInt16Value(VexaInt16Value&) override {}
    void ProcessInt32Value(VexaInt32Value&) override {}
    void ProcessInt64Value(VexaInt64Value&) override {}
    void ProcessSingleValue(VexaSingleValue&) override {}
    void ProcessStringValue(VexaStringValue&) override {}
    void ProcessBLOBValue(VexaBLOBValue&) override { Refuse(L"BLOB literal"); }
    void ProcessCLOBValue(VexaCLOBValue&) override { Refuse(L"CLOB literal"); }
    void ProcessGeometryValue(VexaGeometryValue&) override { Refuse(L"geometry literal"); }
};

} // namespace

bool OgrFilterText::Make(VexaFilter* filter, std::string& out, std::wstring& error)
{
    out.clear();
    error.clear();
    if (!filter) {
        error = L"no filter";
        return false;
    }
    // Tells a printed filter from a refused one, since the function below returns normally in both
    // cases.
    bool made = false;
    if (!VexaCatch(
            [&] {
                Check check;
                // Called directly and not through Check::Filter, which puts its argument in a
                // VexaPtr as an operand fetched from a parent node; this filter is the caller's.
                filter->Process(static_cast<VexaIFilterProcessor*>(&check));
                if (!check.refused.empty()) {
                    // The message carries the refused kind and then the whole filter, as in "OGR
                    // attribute filters take no parameter: ...".
                    error = L"OGR attribute filters take no " + check.refused + L": " + filter->ToString();
                    return;
                }
                // made is set only after the conversion, so an exception from printing the filter
                // cannot be reported as success.
                out = WideToUtf8String(filter->ToString().c_str());
                made = true;
            },
            error))
        return false;
    return made;
}

} // namespace vexa
