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
#include "VexaSpatialCondition.h"
#include "VexaUnaryLogicalOperator.h"

namespace zyl {

namespace {

template <class T>
struct Ref {
    T* p;
    explicit Ref(T* object) : p(object) {}
    Ref(const Ref&) = delete;
    ~Ref()
    {
        if (p) p->Release();
    }
};

} // namespace

void VexaFilterParser::Dispose()
{
    delete this;
}

void VexaFilterParser::Collect(VexaIdentifier* identifier)
{
    if (!identifier) return;
    m_propertyNames.insert(identifier->GetName());
    int length = 0;
    wchar_t const* const* scope = identifier->GetScope(length);
    if (length == 1 && scope && scope[0]) m_classNames.insert(scope[0]);
}

void VexaFilterParser::ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& filter)
{
    Ref<VexaFilter> left(filter.GetLeftOperand());
    if (left.p) left.p->Process(this);
    Ref<VexaFilter> right(filter.GetRightOperand());
    if (right.p) right.p->Process(this);
}

void VexaFilterParser::ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& filter)
{
    Ref<VexaFilter> operand(filter.GetOperand());
    if (operand.p) operand.p->Process(this);
}

void VexaFilterParser::ProcessComparisonCondition(VexaComparisonCondition& filter)
{
    Ref<VexaExpression> left(filter.GetLeftExpression());
    Collect(dynamic_cast<VexaIdentifier*>(left.p));
    Ref<VexaExpression> right(filter.GetRightExpression());
    Collect(dynamic_cast<VexaIdentifier*>(right.p));
}

void VexaFilterParser::ProcessInCondition(VexaInCondition& filter)
{
    Ref<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.p);
}

void VexaFilterParser::ProcessNullCondition(VexaNullCondition& filter)
{
    Ref<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.p);
}

void VexaFilterParser::ProcessSpatialCondition(VexaSpatialCondition& filter)
{
    Ref<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.p);
}

void VexaFilterParser::ProcessDistanceCondition(VexaDistanceCondition& filter)
{
    Ref<VexaIdentifier> id(filter.GetPropertyName());
    Collect(id.p);
}

bool VexaFilterParser::IsFilterApplicable(const vexa::TableDef& table, IEnumerate<const wchar_t*>& messages)
{
    bool result = true;
    std::wstring name = table.Name();
    if (m_classNames.size() == 1 && *m_classNames.begin() != name) {
        std::wstring m = name + L": class names do not match with: " + *m_classNames.begin();
        messages(m.c_str());
        result = false;
    }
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
