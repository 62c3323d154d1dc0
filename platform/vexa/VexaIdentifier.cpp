/*
 * Builds identifiers from dotted text or from ready-made parts and gives them back as text. Both
 * routes end in SetParts, which sets the joined text, the parts and the scope pointers together so
 * that the three agree. Only SetText splits at dots; CreateName and the parts form of Create keep
 * a dot inside its part.
 */
#include "VexaIdentifier.h"

#include "VexaException.h"

#include "VexaIExpressionProcessor.h"
#include "VexaText.h"

VexaIdentifier* VexaIdentifier::Create(wchar_t const* text)
{
    VexaIdentifier* i = new VexaIdentifier();
    try {
        i->SetText(text);
    } catch (...) {
        i->Release();
        throw;
    }
    return i;
}

// "dist.m" becomes one part without a scope here, where Create(text) gives the scope dist and the
// name m; GetText returns dist.m for both.
VexaIdentifier* VexaIdentifier::CreateName(wchar_t const* name)
{
    return Create(&name, 1);
}

VexaIdentifier* VexaIdentifier::Create(wchar_t const* const* parts, int count)
{
    if (!parts || count < 1)
        throw VexaException::Create(L"An identifier needs a name.");
    std::vector<std::wstring> list;
    for (int i = 0; i < count; ++i) {
        if (!parts[i] || !*parts[i])
            throw VexaException::Create(i + 1 == count ? L"An identifier needs a name."
                                                       : L"Identifier with an empty part.");
        list.emplace_back(parts[i]);
    }
    VexaIdentifier* id = new VexaIdentifier();
    id->SetParts(std::move(list));
    return id;
}

void VexaIdentifier::SetParts(std::vector<std::wstring> parts)
{
    m_text.clear();
    for (size_t i = 0; i < parts.size(); ++i)
        m_text += (i ? L"." : L"") + parts[i];
    m_parts = std::move(parts);
    // The scope points into the strings of m_parts, so it is rebuilt once they are in place; the
    // old pointers would dangle.
    m_scope.clear();
    for (size_t i = 0; i + 1 < m_parts.size(); ++i)
        m_scope.push_back(m_parts[i].c_str());
}

void VexaIdentifier::SetText(wchar_t const* text)
{
    if (!text || !*text)
        throw VexaException::Create(L"An identifier needs a name.");
    // Parsed into local copies, so a throw leaves the identifier as it was.
    std::wstring const whole(text);
    std::vector<std::wstring> parts;
    size_t start = 0;
    // For "Roads.Width" the dot at 5 gives Roads, start becomes 6, and Width ends the loop;
    // "Roads." fails on its empty last part.
    for (;;) {
        size_t const dot = whole.find(L'.', start);
        parts.push_back(whole.substr(start, dot == std::wstring::npos ? dot : dot - start));
        if (parts.back().empty())
            throw VexaException::Create((L"Identifier with an empty part: " + whole).c_str());
        if (dot == std::wstring::npos)
            break;
        start = dot + 1;
    }
    SetParts(std::move(parts));
}

// Without a scope the pointer may be null, so callers go by length.
wchar_t const* const* VexaIdentifier::GetScope(int& length) const
{
    length = static_cast<int>(m_scope.size());
    return m_scope.data();
}

void VexaIdentifier::Process(VexaIExpressionProcessor* processor)
{
    processor->ProcessIdentifier(*this);
}

std::wstring VexaIdentifier::ToString()
{
    std::wstring out;
    for (size_t i = 0; i < m_parts.size(); ++i)
        out += (i ? L"." : L"") + vexatext::IdentifierPart(m_parts[i]);
    return out;
}

VexaIdentifier::~VexaIdentifier() = default;
