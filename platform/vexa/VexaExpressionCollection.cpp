/*
 * Creates argument lists that start empty; their list behaviour comes from VexaCollection.
 */
#include "VexaExpressionCollection.h"

#include "VexaExpression.h"

VexaExpressionCollection* VexaExpressionCollection::Create()
{
    return new VexaExpressionCollection();
}

VexaExpressionCollection::~VexaExpressionCollection() = default;
