/*
 * Stores the typed attributes of a state and turns them into the client's records on request. The
 * overload of addAttribute picks the attribute class from the value's type, and the virtual
 * createClientAttribute later passes that value on with its type intact. Each constructor makes a
 * state with one first attribute through the matching overload.
 */
#include "UFPState.h"

#include "UFPAttribute.h"
#include "UxlRecords.h"

namespace zyl {

uxm::UxlAttribute* UFPBoolAttribute::createClientAttribute() const
{
    return uxm::UxlAttribute::Create(name().c_str(), m_value);
}

uxm::UxlAttribute* UFPIntAttribute::createClientAttribute() const
{
    return uxm::UxlAttribute::Create(name().c_str(), m_value);
}

uxm::UxlAttribute* UFPDoubleAttribute::createClientAttribute() const
{
    return uxm::UxlAttribute::Create(name().c_str(), m_value);
}

uxm::UxlAttribute* UFPStringAttribute::createClientAttribute() const
{
    // The client gets a null-terminated text, so anything after an embedded null character is
    // lost.
    return uxm::UxlAttribute::Create(name().c_str(), m_value.c_str());
}

UFPState::UFPState(const std::wstring& name, const std::wstring& attribute, bool value) : m_name(name)
{
    addAttribute(attribute, value);
}

UFPState::UFPState(const std::wstring& name, const std::wstring& attribute, int64_t value) : m_name(name)
{
    addAttribute(attribute, value);
}

UFPState::UFPState(const std::wstring& name, const std::wstring& attribute, int value) : m_name(name)
{
    addAttribute(attribute, value);
}

UFPState::UFPState(const std::wstring& name, const std::wstring& attribute, double value) : m_name(name)
{
    addAttribute(attribute, value);
}

UFPState::UFPState(const std::wstring& name, const std::wstring& attribute, const std::wstring& value) : m_name(name)
{
    addAttribute(attribute, value);
}

UFPState::UFPState(const std::wstring& name, const std::wstring& attribute, const wchar_t* value) : m_name(name)
{
    addAttribute(attribute, value);
}

// Attributes are appended without a check for names already present, so a repeated name gives two
// entries in the order added.
void UFPState::addAttribute(const std::wstring& attribute, bool value)
{
    m_attributes.push_back(std::make_shared<UFPBoolAttribute>(attribute, value));
}

void UFPState::addAttribute(const std::wstring& attribute, int64_t value)
{
    m_attributes.push_back(std::make_shared<UFPIntAttribute>(attribute, value));
}

// Without this overload an int argument would be ambiguous, as it converts equally well to bool,
// int64_t and double.
void UFPState::addAttribute(const std::wstring& attribute, int value)
{
    addAttribute(attribute, static_cast<int64_t>(value));
}

void UFPState::addAttribute(const std::wstring& attribute, double value)
{
    m_attributes.push_back(std::make_shared<UFPDoubleAttribute>(attribute, value));
}

void UFPState::addAttribute(const std::wstring& attribute, const std::wstring& value)
{
    m_attributes.push_back(std::make_shared<UFPStringAttribute>(attribute, value));
}

// Catches string literals, which would otherwise choose the bool overload, because a pointer
// converts to bool in preference to std::wstring. A null pointer is stored as an empty text.
void UFPState::addAttribute(const std::wstring& attribute, const wchar_t* value)
{
    addAttribute(attribute, std::wstring(value ? value : L""));
}

} // namespace zyl
