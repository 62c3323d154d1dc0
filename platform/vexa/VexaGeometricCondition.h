#pragma once

#include "VexaSearchCondition.h"

class VexaExpression;
class VexaIdentifier;

// Base of the conditions on a geometry property against a geometry expression
// (normally a geometry literal).
class VEXA_EXPORT VexaGeometricCondition : public VexaSearchCondition {
public:
    VexaIdentifier* GetPropertyName();
    void SetPropertyName(VexaIdentifier* property);
    VexaExpression* GetGeometry();
    void SetGeometry(VexaExpression* geometry);

protected:
    VexaGeometricCondition() = default;
    ~VexaGeometricCondition() override;

    VexaIdentifier* m_property = nullptr;
    VexaExpression* m_geometry = nullptr;
};
