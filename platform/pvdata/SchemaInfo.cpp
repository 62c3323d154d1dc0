#include "SchemaInfo.h"

#include <limits>

namespace zyl {

const wchar_t* const SchemaInfo::DefaultSchemaFileName = L"CityModelSchema.pvschema";

SchemaInfo::SchemaInfo(const SchemaTemplate& schema)
{
    for (const auto& c : schema.Classes())
        m_entries[c.name] = c.info;
    for (const auto& c : schema.Classes())
        for (const auto& col : c.columns)
            m_entries.emplace(col.name, col.info); // the first definition of a name wins
}

const SchemaEntryInfo* SchemaInfo::Find(const std::wstring& name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::wstring SchemaInfo::displayName(const std::wstring& name) const
{
    const SchemaEntryInfo* e = Find(name);
    return e && !e->display.empty() ? e->display : name;
}

std::wstring SchemaInfo::category(const std::wstring& name) const
{
    const SchemaEntryInfo* e = Find(name);
    return e ? e->category : std::wstring();
}

std::wstring SchemaInfo::icon(const std::wstring& name) const
{
    const SchemaEntryInfo* e = Find(name);
    return e ? e->icon : std::wstring();
}

std::wstring SchemaInfo::toolTip(const std::wstring& name) const
{
    const SchemaEntryInfo* e = Find(name);
    return e ? e->toolTip : std::wstring();
}

long long SchemaInfo::priority(const std::wstring& name) const
{
    const SchemaEntryInfo* e = Find(name);
    return e && e->hasPriority ? e->priority : std::numeric_limits<long long>::max();
}

} // namespace zyl
