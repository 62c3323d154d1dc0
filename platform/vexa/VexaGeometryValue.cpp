/*
 * Wraps a counted reference to geometry bytes as a literal, with the null pointer itself standing
 * for the null value. Bytes pass through undecoded until ToString turns them into WKT inside a
 * function call.
 */
#include "VexaGeometryValue.h"

#include "VexaByteArray.h"
#include "VexaIExpressionProcessor.h"
#include "VexaRef.h"
#include "VexaText.h"
#include "VgfModel.h"

VexaGeometryValue* VexaGeometryValue::Create()
{
    return new VexaGeometryValue();
}

VexaGeometryValue* VexaGeometryValue::Create(VexaByteArray* vgf)
{
    VexaGeometryValue* v = new VexaGeometryValue();
    v->SetGeometry(vgf);
    return v;
}

void VexaGeometryValue::SetNull()
{
    vexaref::Drop(m_vgf);
}

VexaByteArray* VexaGeometryValue::GetGeometry()
{
    return vexaref::Share(m_vgf);
}

// A null array makes the value null, which Create relies on too.
void VexaGeometryValue::SetGeometry(VexaByteArray* vgf)
{
    vexaref::Assign(m_vgf, vgf, nullptr);
}

void VexaGeometryValue::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessGeometryValue(*this);
}

std::wstring VexaGeometryValue::ToString()
{
    // Must come before the decoding, which reads through m_vgf.
    if (!m_vgf)
        return L"NULL";
    vgf::Geometry const g = vgf::Decode(m_vgf->GetData(), static_cast<size_t>(m_vgf->GetCount()));
    return L"GeomFromText(" + vexatext::StringLiteral(vgf::ToWkt(g)) + L")";
}

VexaGeometryValue::~VexaGeometryValue()
{
    vexaref::Drop(m_vgf);
}
