/*
 * Creates value collections on the heap, as their constructor is protected, and defines their
 * destructor.
 */
#include "VexaValueExpressionCollection.h"

#include "VexaValueExpression.h"

VexaValueExpressionCollection* VexaValueExpressionCollection::Create()
{
    return new VexaValueExpressionCollection();
}

VexaValueExpressionCollection::~VexaValueExpressionCollection() = default;
