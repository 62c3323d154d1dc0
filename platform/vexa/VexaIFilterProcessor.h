#pragma once

#include "VexaIDisposable.h"

class VexaBinaryLogicalOperator;
class VexaUnaryLogicalOperator;
class VexaComparisonCondition;
class VexaInCondition;
class VexaNullCondition;
class VexaSpatialCondition;
class VexaDistanceCondition;

// Visitor over filter trees: a filter's Process calls the handler of its own
// kind; handlers of composite nodes walk the children themselves.
class VEXA_EXPORT VexaIFilterProcessor : public VexaIDisposable {
public:
    ~VexaIFilterProcessor() override;

    virtual void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& filter) = 0;
    virtual void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& filter) = 0;
    virtual void ProcessComparisonCondition(VexaComparisonCondition& filter) = 0;
    virtual void ProcessInCondition(VexaInCondition& filter) = 0;
    virtual void ProcessNullCondition(VexaNullCondition& filter) = 0;
    virtual void ProcessSpatialCondition(VexaSpatialCondition& filter) = 0;
    virtual void ProcessDistanceCondition(VexaDistanceCondition& filter) = 0;
};
