/*
 * Builds function-call nodes and prints them as text that parses back into the same call. Both
 * Create overloads leave the node with a name and an argument list, which may be empty but is not
 * null; the other methods rely on that.
 */
#include "VexaFunction.h"

#include "VexaExpressionCollection.h"
#include "VexaIExpressionProcessor.h"
#include "VexaPtr.h"
#include "VexaRef.h"
#include "VexaText.h"

VexaFunction* VexaFunction::Create(wchar_t const* name, VexaExpressionCollection* arguments)
{
    VexaFunction* f = new VexaFunction();
    try {
        f->SetName(name);
        // The function refers to the given list itself, so later changes to that list change the
        // call. Without one it gets an empty list, as ToString reads m_arguments without a null
        // test.
        if (arguments)
            vexaref::Assign(f->m_arguments, arguments, nullptr);
        else
            f->m_arguments = VexaExpressionCollection::Create();
    } catch (...) {
        f->Release();
        throw;
    }
    return f;
}

VexaFunction* VexaFunction::Create(wchar_t const* name, VexaExpression* const* arguments, int count)
{
    // The function takes its own reference to this list, so VexaPtr can drop the local one on
    // return. A count of 0 gives an empty list and never reads the array.
    VexaPtr<VexaExpressionCollection> list(VexaExpressionCollection::Create());
    for (int i = 0; i < count; ++i)
        list->Add(arguments[i]);
    return Create(name, list.get());
}

void VexaFunction::SetName(wchar_t const* name)
{
    if (!name || !*name)
        throw VexaException::Create(L"A function needs a name.");
    m_name = name;
}

VexaExpressionCollection* VexaFunction::GetArguments()
{
    return vexaref::Share(m_arguments);
}

void VexaFunction::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessFunction(*this);
}

std::wstring VexaFunction::ToString()
{
    // The name is one part, dots included; a function named like the
    // geometry literal is quoted so that it reads back as a call.
    std::wstring name = vexatext::IdentifierPart(m_name);
    // Lower-casing makes GeomFromText match in any case, while the quoted name keeps its own
    // spelling. A match holds only letters, so nothing inside the quotes needs escaping.
    if (vexatext::Lower(m_name) == L"geomfromtext")
        name = L"\"" + m_name + L"\"";
    std::wstring text = name + L"(";
    // The separator goes before each argument but the first: two arguments print as name(a, b),
    // none as name().
    for (int i = 0; i < m_arguments->GetCount(); ++i) {
        VexaPtr<VexaExpression> arg(m_arguments->GetItem(i));
        if (i > 0)
            text += L", ";
        // 1 is the additive level, one above the 0 of a computed identifier.
        text += vexatext::Operand(arg.get(), 1);
    }
    return text + L")";
}

VexaFunction::~VexaFunction()
{
    vexaref::Drop(m_arguments);
}
