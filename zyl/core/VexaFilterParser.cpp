/*
 * Walks a filter tree as its visitor and gathers the property and class names it meets, then
 * checks them against a table. Logical operators pass the parser on to their operands, while
 * conditions hand their identifiers to one collecting helper. The names pile up in two sets that
 * are not cleared here, so the walk must come before the check, and a second filter would add to
 * the first one's names.
 */
#include "VexaFilterParser.h"

#include "TableDef.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaComparisonCondition.h"
#include "VexaDistanceCondition.h"
#include "VexaExpression.h"
#include "VexaFilter.h"
#include "VexaIdentifier.h"
#include "VexaInCondition.h"
#include "VexaNullCondition.h"
#include "VexaPtr.h"
#include "VexaSpatialCondition.h"
#include "VexaUnaryLogicalOperator.h"

namespace zyl {

// Valid only for a parser created with new; on a stack object this delete would be undefined
// behaviour.
void VexaFilterParser::Dispose()
{
    delete this;
}

void VexaFilterParser::Collect(VexaIdentifier* identifier)
{
    if (!identifier)
        return;
    m_propertyNames.insert(identifier->GetName());
    int length = 0;
    wchar_t const* const* scope = identifier->GetScope(length);
    // Only a scope of exactly one part names a class: A.X stores class A, whereas A.B.X stores
    // just the property X.
    if (length == 1 && scope && scope[0])
        m_classNames.insert(scope[0]);
}

// Each operand calls back into this parser through Process, so nested operators recurse to the
// depth of the tree. A missing operand is skipped.
void VexaFilterParser::ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& filter)
{
    VexaPtr<VexaFilter> left(filter.GetLeftOperand());
    if (left.get())
        left.get()->Process(this);
    VexaPtr<VexaFilter> right(filter.GetRightOperand());
    if (right.get())
        right.get()->Process(this);
}

void VexaFilterParser::ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& filter)
{
    VexaPtr<VexaFilter> operand(filter.GetOperand());
    if (operand.get())
        operand.get()->Process(this);
}

void VexaFilterParser::ProcessComparisonCondition(VexaComparisonCondition& filter)
{
    VexaPtr<VexaExpression> left(filter.GetLeftExpression());
    // The property may stand on either side, as in X > 5 or 5 < X. For a literal or other
    // expression the cast gives null, which Collect ignores.
    Collect(dynamic_cast<VexaIdentifier*>(left.get()));
    VexaPtr<VexaExpression> right(filter.GetRightExpression());
    Collect(dynamic_cast<VexaIdentifier*>(right.get()));
}

// Looks at the tested property alone; the list of values is not examined.
void VexaFilterParser::ProcessInCondition(VexaInCondition& filter)
{
    VexaPtr<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.get());
}

void VexaFilterParser::ProcessNullCondition(VexaNullCondition& filter)
{
    VexaPtr<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.get());
}

void VexaFilterParser::ProcessSpatialCondition(VexaSpatialCondition& filter)
{
    VexaPtr<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.get());
}

void VexaFilterParser::ProcessDistanceCondition(VexaDistanceCondition& filter)
{
    VexaPtr<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.get());
}

bool VexaFilterParser::IsFilterApplicable(const vexa::TableDef& table, IEnumerate<const wchar_t*>& messages)
{
    bool result = true;
    std::wstring name = table.Name();
    // The class is compared only when exactly one was collected. With none, or with two or more,
    // the table's name is not checked.
    if (m_classNames.size() == 1 && *m_classNames.begin() != name) {
        std::wstring m = name + L": class names do not match with: " + *m_classNames.begin();
        // The text belongs to a local string, so the pointer is valid only during this call.
        messages(m.c_str());
        result = false;
    }
    // Goes on after a mismatch so that each missing property gets its own message. With no names
    // collected the result stays true.
    for (const std::wstring& property : m_propertyNames) {
        if (table.IndexOf(property.c_str()) < 0) {
            std::wstring m = name + L": property not found: " + property;
            messages(m.c_str());
            result = false;
        }
    }
    return result;
}

} // namespace zyl
