/*
 * Builds, checks and prints the filter condition that compares a property with a geometry by
 * distance. Both Create overloads end in the same setters, so a condition can't be created with an
 * unknown operation or an unusable distance.
 */
#include "VexaDistanceCondition.h"

#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaIFilterProcessor.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaText.h"

#include <cmath>

VexaDistanceCondition* VexaDistanceCondition::Create(VexaIdentifier* property, VexaDistanceOperations operation,
                                                     VexaExpression* geometry, double distance)
{
    VexaDistanceCondition* c = new VexaDistanceCondition();
    try {
        c->SetPropertyName(property);
        c->SetOperation(operation);
        c->SetGeometry(geometry);
        c->SetDistance(distance);
    } catch (...) {
        // A setter that throws leaves a half-built condition; its only reference is given up here
        // before the exception goes on to the caller.
        c->Release();
        throw;
    }
    return c;
}

VexaDistanceCondition* VexaDistanceCondition::Create(wchar_t const* propertyName, VexaDistanceOperations operation,
                                                     VexaExpression* geometry, double distance)
{
    // VexaPtr releases this function's reference to the new identifier on return and on a throw
    // alike.
    VexaPtr<VexaIdentifier> property(VexaIdentifier::CreateName(propertyName));
    return Create(property.get(), operation, geometry, distance);
}

void VexaDistanceCondition::SetOperation(VexaDistanceOperations operation)
{
    if (operation != VexaDistanceOperations_Beyond && operation != VexaDistanceOperations_Within)
        throw VexaException::Create(L"Unknown distance operation.");
    m_operation = operation;
}

void VexaDistanceCondition::SetDistance(double distance)
{
    // NaN needs the isfinite test, since "NaN < 0" is false. 0 is accepted; -0.5 and infinity
    // throw, and the previous distance stays.
    if (!std::isfinite(distance) || distance < 0)
        throw VexaException::Create(L"A distance must be a finite number of at least 0.");
    m_distance = distance;
}

void VexaDistanceCondition::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessDistanceCondition(*this);
}

std::wstring VexaDistanceCondition::ToString()
{
    // SetOperation admits just two operations, so whatever isn't Beyond prints as WITHINDISTANCE.
    return m_property->ToString() + (m_operation == VexaDistanceOperations_Beyond ? L" BEYOND " : L" WITHINDISTANCE ") +
           vexatext::Operand(m_geometry, 4) + L" " + vexatext::Real(m_distance);
}

VexaDistanceCondition::~VexaDistanceCondition() = default;
