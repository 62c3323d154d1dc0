/*
 * Creates BLOB values, empty or with data, and routes them to the processor's BLOB handler, so a
 * processor needs no type test of its own.
 */
#include "VexaBLOBValue.h"

#include "VexaIExpressionProcessor.h"

VexaBLOBValue* VexaBLOBValue::Create()
{
    return new VexaBLOBValue();
}

VexaBLOBValue* VexaBLOBValue::Create(VexaByteArray* data)
{
    VexaBLOBValue* v = new VexaBLOBValue();
    v->SetData(data);
    return v;
}

void VexaBLOBValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessBLOBValue(*this);
}

VexaBLOBValue::~VexaBLOBValue() = default;
