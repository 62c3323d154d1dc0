/*
 * Holds the fixed table of provider names and the kind of reader each one gets. Providers hands
 * out the whole array with its length and FindProvider a single entry; both return pointers into
 * static storage, so callers free nothing and may keep them.
 */
#include "ProviderTable.h"

#include <cwchar>

namespace vexadata {

namespace {
// The row order is the order in which callers see the providers. Several names share the kind Ogr,
// and Unavailable rows keep a name findable although no reader stands behind it.
ProviderEntry const kProviders[] = {
    {L"Tesmo.SQLite", L"SQLite", L"Model databases and other SQLite files.", ProviderKind::Sqlite},
    {L"Tesmo.SDF", L"SDF", L"SDF files (no reader on this system).", ProviderKind::Unavailable},
    {L"Tesmo.SHP", L"Shape files", L"ESRI shape files, read through GDAL/OGR.", ProviderKind::Ogr},
    {L"Tesmo.WFS", L"Web Feature Service", L"WFS servers, read through GDAL/OGR.", ProviderKind::Ogr},
    {L"Tesmo.PostgreSQL", L"PostgreSQL", L"PostgreSQL databases, read through GDAL/OGR.", ProviderKind::Ogr},
    {L"Tesmo.PostGIS", L"PostGIS", L"PostGIS databases, read through GDAL/OGR.", ProviderKind::Ogr},
    {L"Tesmo.MySQL", L"MySQL", L"MySQL databases, read through GDAL/OGR.", ProviderKind::Ogr},
    {L"Tesmo.ODBC", L"ODBC", L"ODBC data sources, read through the unixODBC driver manager.", ProviderKind::Odbc},
    {L"Tesmo.OGR", L"OGR", L"Any vector file GDAL/OGR reads (GeoPackage, GML, ...).", ProviderKind::Ogr},
    {L"Velmora.DesignService", L"Drawings", L"DWG drawings (no reader on this system).", ProviderKind::Unavailable},
    {L"Velmora.Oracle", L"Oracle", L"Oracle databases (no client on this system).", ProviderKind::Unavailable},
    {L"Velmora.SqlServer", L"SQL Server", L"SQL Server databases (no client on this system).",
     ProviderKind::Unavailable},
    {L"Tesmo.SQLServerSpatial", L"SQL Server Spatial", L"SQL Server Spatial (no client on this system).",
     ProviderKind::Unavailable},
    {L"Tesmo.ArcSDE", L"ArcSDE", L"ArcSDE servers (no client on this system).", ProviderKind::Unavailable},
    {L"Tesmo.WMS", L"Web Map Service", L"WMS servers (no reader on this system).", ProviderKind::Unavailable},
};
} // namespace

ProviderEntry const* Providers(int& count)
{
    // Derived from the array, so a new row needs no second edit.
    count = static_cast<int>(sizeof kProviders / sizeof kProviders[0]);
    return kProviders;
}

ProviderEntry const* FindProvider(wchar_t const* name)
{
    if (!name)
        return nullptr;
    // The match is exact and case-sensitive: tesmo.sdf does not find Tesmo.SDF. An unknown name
    // gives nullptr.
    for (auto const& p : kProviders)
        if (std::wcscmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

} // namespace vexadata
