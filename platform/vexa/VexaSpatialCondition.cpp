#include "VexaSpatialCondition.h"

#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaIFilterProcessor.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaText.h"

VexaSpatialCondition* VexaSpatialCondition::Create(VexaIdentifier* property, VexaSpatialOperations operation,
                                                   VexaExpression* geometry)
{
    VexaSpatialCondition* c = new VexaSpatialCondition();
    try {
        c->SetPropertyName(property);
        c->SetOperation(operation);
        c->SetGeometry(geometry);
    } catch (...) {
        c->Release();
        throw;
    }
    return c;
}

VexaSpatialCondition* VexaSpatialCondition::Create(wchar_t const* propertyName, VexaSpatialOperations operation,
                                                   VexaExpression* geometry)
{
    VexaPtr<VexaIdentifier> property(VexaIdentifier::CreateName(propertyName));
    return Create(property.get(), operation, geometry);
}

void VexaSpatialCondition::SetOperation(VexaSpatialOperations operation)
{
    if (!OperationKeyword(operation))
        throw VexaException::Create(L"Unknown spatial operation.");
    m_operation = operation;
}

wchar_t const* VexaSpatialCondition::OperationKeyword(VexaSpatialOperations operation)
{
    static wchar_t const* const keywords[] = {L"CONTAINS",   L"CROSSES",  L"DISJOINT",          L"EQUALS",
                                              L"INTERSECTS", L"OVERLAPS", L"TOUCHES",           L"WITHIN",
                                              L"COVEREDBY",  L"INSIDE",   L"ENVELOPEINTERSECTS"};
    if (operation < VexaSpatialOperations_Contains || operation > VexaSpatialOperations_EnvelopeIntersects)
        return nullptr;
    return keywords[operation];
}

void VexaSpatialCondition::Process(VexaIFilterProcessor* processor)
{
    processor->ProcessSpatialCondition(*this);
}

std::wstring VexaSpatialCondition::ToString()
{
    return m_property->ToString() + L" " + OperationKeyword(m_operation) + L" " + vexatext::Operand(m_geometry, 4);
}

VexaSpatialCondition::~VexaSpatialCondition() = default;
