#pragma once

#include <set>
#include <string>

#include "IEnumerate.h"
#include "VexaIFilterProcessor.h"
#include "pvcore_export.h"

class VexaIdentifier;

namespace vexa {
class TableDef;
}

namespace zyl {

// Tells whether a filter of the data access layer fits a table: let the
// filter process the parser (filter->Process(&parser)), then ask
// IsFilterApplicable. It collects the property names the filter names
// directly (identifiers of comparisons, in, null, spatial and distance
// conditions; not inside functions or arithmetic) and the class of a scoped
// identifier (A.X gives class A). Made on the stack, used for one filter.
class PVCORE_EXPORT VexaFilterParser : public VexaIFilterProcessor {
public:
    VexaFilterParser() = default;
    ~VexaFilterParser() override {}

    void Dispose() override;
    void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& filter) override;
    void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& filter) override;
    void ProcessComparisonCondition(VexaComparisonCondition& filter) override;
    void ProcessInCondition(VexaInCondition& filter) override;
    void ProcessNullCondition(VexaNullCondition& filter) override;
    void ProcessSpatialCondition(VexaSpatialCondition& filter) override;
    void ProcessDistanceCondition(VexaDistanceCondition& filter) override;

    // True when a single named class matches the table's name and every
    // property exists in it; each mismatch goes to the sink as one message
    // ("<table>: class names do not match with: <class>", "<table>: property
    // not found: <name>", properties in ascending order).
    bool IsFilterApplicable(const vexa::TableDef& table, IEnumerate<const wchar_t*>& messages);

    const std::set<std::wstring>& PropertyNames() const { return m_propertyNames; }
    const std::set<std::wstring>& ClassNames() const { return m_classNames; }

private:
    void Collect(VexaIdentifier* identifier);

    std::set<std::wstring> m_propertyNames;
    std::set<std::wstring> m_classNames;
};

} // namespace zyl
