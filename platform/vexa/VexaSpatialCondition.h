#pragma once

#include "VexaGeometricCondition.h"

// property OP geometry, e.g. Geometry INTERSECTS GeomFromText('POINT (1 2)'):
// the property's geometry stands first in the relation.
class VEXA_EXPORT VexaSpatialCondition : public VexaGeometricCondition {
public:
    static VexaSpatialCondition* Create(VexaIdentifier* property, VexaSpatialOperations operation,
                                        VexaExpression* geometry);
    static VexaSpatialCondition* Create(wchar_t const* propertyName, VexaSpatialOperations operation,
                                        VexaExpression* geometry);

    VexaSpatialOperations GetOperation() const { return m_operation; }
    void SetOperation(VexaSpatialOperations operation);

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;

    // The keyword of an operation (CONTAINS ... ENVELOPEINTERSECTS).
    static wchar_t const* OperationKeyword(VexaSpatialOperations operation);

protected:
    VexaSpatialCondition() = default;
    ~VexaSpatialCondition() override;

private:
    VexaSpatialOperations m_operation = VexaSpatialOperations_Intersects;
};
