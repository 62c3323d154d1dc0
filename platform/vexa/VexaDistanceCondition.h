/*
 * Declares a distance test for filters, which adds an operation and a distance to the geometric
 * condition it derives from. Objects come from Create and end through Release, as the constructor
 * and destructor are protected.
 */
#pragma once

#include "VexaGeometricCondition.h"

// property WITHINDISTANCE geometry distance, property BEYOND geometry distance.
class VEXA_EXPORT VexaDistanceCondition : public VexaGeometricCondition {
public:
    static VexaDistanceCondition* Create(VexaIdentifier* property, VexaDistanceOperations operation,
                                         VexaExpression* geometry, double distance);
    // Wraps the name in an identifier and passes it to the overload above.
    static VexaDistanceCondition* Create(wchar_t const* propertyName, VexaDistanceOperations operation,
                                         VexaExpression* geometry, double distance);

    VexaDistanceOperations GetOperation() const { return m_operation; }
    void SetOperation(VexaDistanceOperations operation);
    double GetDistance() const { return m_distance; }
    // Throws for a negative, infinite or NaN distance.
    void SetDistance(double distance);

    void Process(VexaIFilterProcessor* processor) override;
    std::wstring ToString() override;

protected:
    VexaDistanceCondition() = default;
    ~VexaDistanceCondition() override;

private:
    // Create overwrites this default and the distance below through the setters.
    VexaDistanceOperations m_operation = VexaDistanceOperations_Within;
    double m_distance = 0;
};
