/*
 * Creates CLOB values, empty or with data, and routes them to the processor's CLOB handler,
 * separate from the one for BLOBs.
 */
#include "VexaCLOBValue.h"

#include "VexaIExpressionProcessor.h"

VexaCLOBValue* VexaCLOBValue::Create()
{
    return new VexaCLOBValue();
}

VexaCLOBValue* VexaCLOBValue::Create(VexaByteArray* data)
{
    VexaCLOBValue* v = new VexaCLOBValue();
    v->SetData(data);
    return v;
}

void VexaCLOBValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessCLOBValue(*this);
}

VexaCLOBValue::~VexaCLOBValue() = default;
