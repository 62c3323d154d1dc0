#include "SchemaInfo.h"

#include <limits>

namespace zyl {

const wchar_t* const SchemaInfo::DefaultSchemaFileName = L"CityModelSchema.pvschema";

namespace {

void FillIn(SchemaEntryInfo& entry, const SchemaEntryInfo& later)
{
    if (entry.display.empty())
        entry.display = later.display;
    if (entry.category.empty())
        entry.category = later.category;
    if (entry.icon.empty())
        entry.icon = later.icon;
    if (entry.toolTip.empty())
        entry.toolTip = later.toolTip;
    if (!entry.hasPriority && later.hasPriority) {
        entry.priority = later.priority;
        entry.hasPriority = true;
    }
}

} // namespace

SchemaInfo::SchemaInfo(const SchemaTemplate& schema)
{
    for (const auto& c : schema.Classes())
        m_entries[c.name] = c.info;
    // The first definition of a name wins for what it says; a later one of
    // the same name fills in what it left out (the bookkeeping classes come
    // first and name "FeatId", "Name", ... without category or priority,
    // which the feature classes' definitions give).
    for (const auto& c : schema.Classes())
        for (const auto& col : c.columns) {
            auto [it, inserted] = m_entries.emplace(col.name, col.info);
            if (!inserted)
                FillIn(it->second, col.info);
        }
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

bool SchemaInfo::isUnitOfLength(const std::wstring& name) const
{
    const SchemaEntryInfo* e = Find(name);
    return e && e->length;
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
