/*
 * Holds one table as a candidate point layer and guesses its coordinate columns by comparing
 * lower-cased names.
 */
#include "OdbcLayer.h"

#include "StringUtils.h"

namespace zyl {

OdbcLayer::OdbcLayer(const std::wstring& database, const std::wstring& qualifiedName, const std::wstring& table,
                     const std::wstring& name, const std::wstring& extraText)
    : m_name(name)
    , m_table(table)
    , m_extraText(extraText)
    , m_database(database)
    , m_qualifiedName(qualifiedName)
{
}

OdbcLayer::~OdbcLayer() = default;

bool OdbcLayer::IsValid() const
{
    // The spatial context starts as "Default", so it fails this test only after being set to an
    // empty string.
    return !m_name.empty() && !m_spatialContext.empty() && !m_table.empty();
}

void OdbcLayer::SetXYZColumns(const std::list<std::wstring>& columns)
{
    static const std::wstring x = StringUtils::ToLowerCase(L"X");
    static const std::wstring longitude = StringUtils::ToLowerCase(L"Longitude");
    static const std::wstring y = StringUtils::ToLowerCase(L"Y");
    static const std::wstring latitude = StringUtils::ToLowerCase(L"Latitude");
    static const std::wstring z = StringUtils::ToLowerCase(L"Z");
    // Every column is offered to all three choices, whatever the guess. For the list X, Longitude,
    // LAT the first two both match X and Longitude stays selected; LAT matches nothing, since only
    // the full word latitude counts.
    for (const std::wstring& column : columns) {
        m_x.AddAllowedValue(column);
        m_y.AddAllowedValue(column);
        m_z.AddAllowedValue(column);
        const std::wstring lower = StringUtils::ToLowerCase(column);
        if (lower == x || lower == longitude)
            m_x.Select(column);
        else if (lower == y || lower == latitude)
            m_y.Select(column);
        else if (lower == z)
            m_z.Select(column);
    }
}

} // namespace zyl
