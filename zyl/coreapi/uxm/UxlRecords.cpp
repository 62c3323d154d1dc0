/*
 * Builds the event tree on the heap: the factories return raw pointers, and the Add methods wrap
 * them in the parent's unique_ptr list, so deleting a waypoint frees its states and their
 * attributes.
 */
#include "UxlRecords.h"

namespace uxm {

UxlAttribute::UxlAttribute(const wchar_t* name, Kind kind) : m_name(name ? name : L""), m_kind(kind) {}

UxlAttribute* UxlAttribute::Create(const wchar_t* name, bool value)
{
    // Only the field matching the kind is set; the others keep their defaults, so check kind()
    // before reading.
    auto* a = new UxlAttribute(name, Bool);
    a->m_bool = value;
    return a;
}

UxlAttribute* UxlAttribute::Create(const wchar_t* name, int64_t value)
{
    auto* a = new UxlAttribute(name, Int64);
    a->m_int = value;
    return a;
}

UxlAttribute* UxlAttribute::Create(const wchar_t* name, double value)
{
    auto* a = new UxlAttribute(name, Double);
    a->m_double = value;
    return a;
}

UxlAttribute* UxlAttribute::Create(const wchar_t* name, const wchar_t* value)
{
    auto* a = new UxlAttribute(name, Text);
    a->m_text = value ? value : L"";
    return a;
}

UxlState::UxlState(const wchar_t* name) : m_name(name) {}
UxlState::~UxlState() = default;

UxlState* UxlState::Create(const wchar_t* name)
{
    // An empty name passes here, unlike in UxlWaypoint::Create.
    return name ? new UxlState(name) : nullptr;
}

void UxlState::AddAttribute(UxlAttribute* attribute)
{
    // Adding one pointer twice would delete it twice.
    if (attribute)
        m_attributes.emplace_back(attribute);
}

UxlWaypoint::UxlWaypoint(const wchar_t* name) : m_name(name) {}
UxlWaypoint::~UxlWaypoint() = default;

UxlWaypoint* UxlWaypoint::Create(const wchar_t* name)
{
    return name && *name ? new UxlWaypoint(name) : nullptr;
}

void UxlWaypoint::AddState(UxlState* state)
{
    if (state)
        m_states.emplace_back(state);
}

} // namespace uxm
