/*
 * Turns state text into filter bits and serves the attribute lookups behind Object::state(), which
 * reads the text anew on every call.
 */
#include "LXObject.h"

#include "StringConvert.h"

namespace LX {

// m_message is declared first, so m_narrow converts the moved-in text, not the moved-from
// parameter.
Exception::Exception(std::wstring message) : m_message(std::move(message)), m_narrow(zyl::W2A_SLOW(m_message)) {}

Filter::State StateFromText(const std::wstring& text)
{
    if (text == L"existing")
        return Filter::Existing;
    if (text == L"proposed")
        return Filter::Proposed;
    if (text == L"abandoned")
        return Filter::Abandoned;
    if (text == L"destroyed")
        return Filter::Destroyed;
    return Filter::None;
}

bool PassesFilter(Filter::State elementState, Filter::State filter)
{
    // Tested first, or elements without a state would pass an empty filter.
    if (filter == Filter::None)
        return false;
    // With filter 3, Proposed (2) passes and Abandoned (4) does not.
    return elementState == Filter::None || (elementState & filter) != 0;
}

Object::~Object() = default;

const std::wstring* Object::attribute(const std::wstring& name) const
{
    const auto it = m_attributes.find(name);
    return it == m_attributes.end() ? nullptr : &it->second;
}

std::wstring Object::stateText() const
{
    const std::wstring* state = attribute(L"state");
    return state ? *state : std::wstring();
}

const wchar_t* Point::elementName() const
{
    // Points into tag, so it is valid only until tag changes or the point is destroyed.
    return tag.c_str();
}

const wchar_t* Center::elementName() const
{
    return L"Center";
}

std::wstring ShownName(const std::wstring& name)
{
    constexpr size_t Longest = 80;
    return name.size() <= Longest ? name : name.substr(0, Longest) + L"...";
}

} // namespace LX
