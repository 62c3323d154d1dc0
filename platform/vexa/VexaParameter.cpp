#include "VexaParameter.h"

#include "VexaException.h"
#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaParameter* VexaParameter::Create(wchar_t const* name)
{
    VexaParameter* p = new VexaParameter();
    try {
        p->SetName(name);
    } catch (...) {
        p->Release();
        throw;
    }
    return p;
}

void VexaParameter::SetName(wchar_t const* name)
{
    if (!name || !*name)
        throw VexaException::Create(L"A parameter needs a name.");
    m_name = name;
}

void VexaParameter::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessParameter(*this);
}

std::wstring VexaParameter::ToString()
{
    return L":" + vexatext::IdentifierPart(m_name);
}

VexaParameter::~VexaParameter() = default;
