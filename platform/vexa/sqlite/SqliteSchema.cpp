#include "SqliteSchema.h"

#include "../VexaClass.h"
#include "../VexaClassCollection.h"
#include "../VexaDataPropertyDefinition.h"
#include "../VexaDataPropertyDefinitionCollection.h"
#include "../VexaException.h"
#include "../VexaFeatureClass.h"
#include "../VexaFeatureSchema.h"
#include "../VexaGeometricPropertyDefinition.h"
#include "../VexaPropertyDefinitionCollection.h"
#include "../VexaPtr.h"
#include "../data/Utf8.h"
#include "SqliteDb.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <map>
#include <set>

namespace vexasqlite {

wchar_t const kSchemaName[] = L"Default";

int Class::Find(std::wstring const& n) const
{
    for (size_t i = 0; i < props.size(); ++i)
        if (props[i].name == n)
            return static_cast<int>(i);
    return -1;
}

Class const* Schema::Find(std::wstring const& qualified) const
{
    size_t const colon = qualified.find(L':');
    if (colon == std::wstring::npos) {
        // The plain name of every write: found without a copy.
        for (auto const& c : classes)
            if (c.name == qualified)
                return &c;
    }
    std::wstring name = qualified;
    if (colon != std::wstring::npos) {
        std::wstring const schema = qualified.substr(0, colon);
        if (!schema.empty() && schema != kSchemaName)
            return nullptr;
        name = qualified.substr(colon + 1);
    }
    for (auto const& c : classes)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool IsHiddenTable(std::wstring const& name)
{
    auto starts = [&](wchar_t const* p) { return name.compare(0, std::wcslen(p), p) == 0; };
    return starts(L"vexa_") || starts(L"sqlite_") || name == L"geometry_columns" || name == L"spatial_ref_sys";
}

char const* SqlType(VexaDataType type)
{
    switch (type) {
    case VexaDataType_Boolean: return "BOOLEAN";
    case VexaDataType_Byte: return "TINYINT";
    case VexaDataType_DateTime: return "DATETIME";
    case VexaDataType_Decimal: return "DECIMAL";
    case VexaDataType_Double: return "REAL";
    case VexaDataType_Int16: return "SMALLINT";
    case VexaDataType_Int32: return "INT";
    case VexaDataType_Int64: return "BIGINT";
    case VexaDataType_Single: return "FLOAT";
    case VexaDataType_String: return "TEXT";
    case VexaDataType_BLOB: return "BLOB";
    case VexaDataType_CLOB: return "BLOB";
    }
    return "TEXT";
}

namespace {

// SQLite's rules for the affinity of a declared type, in their order.
char AffinityOf(std::wstring decl)
{
    for (auto& c : decl)
        c = static_cast<wchar_t>(std::towlower(c));
    auto has = [&](wchar_t const* part) { return decl.find(part) != std::wstring::npos; };
    if (has(L"int"))
        return 'I';
    if (has(L"char") || has(L"clob") || has(L"text"))
        return 'T';
    if (has(L"blob") || decl.empty())
        return 'B';
    if (has(L"real") || has(L"floa") || has(L"doub"))
        return 'R';
    return 'N';
}

VexaDataType FromDeclaredType(std::wstring decl)
{
    for (auto& c : decl)
        c = static_cast<wchar_t>(std::towupper(c));
    auto has = [&](wchar_t const* p) { return decl.find(p) != std::wstring::npos; };
    if (has(L"BOOL"))
        return VexaDataType_Boolean;
    if (has(L"TINYINT"))
        return VexaDataType_Byte;
    if (has(L"SMALLINT") || has(L"INT16"))
        return VexaDataType_Int16;
    if (decl == L"INT" || has(L"MEDIUMINT") || has(L"INT32"))
        return VexaDataType_Int32;
    if (has(L"INT"))
        return VexaDataType_Int64;
    if (has(L"CHAR") || has(L"CLOB") || has(L"TEXT"))
        return VexaDataType_String;
    if (has(L"BLOB") || decl.empty())
        return VexaDataType_BLOB;
    // SQLite's affinity rules: FLOAT, REAL and DOUBLE are all 8-byte reals
    // (GDAL declares every real field FLOAT); reading one as a 4-byte float
    // would change the numbers.
    if (has(L"REAL") || has(L"DOUB") || has(L"FLOA"))
        return VexaDataType_Double;
    if (has(L"DATE") || has(L"TIME"))
        return VexaDataType_DateTime;
    if (has(L"DEC") || has(L"NUMERIC"))
        return VexaDataType_Decimal;
    return VexaDataType_String;
}

struct TableColumn {
    std::wstring name, type;
    bool notNull;
    int pk;
};

// The questions asked of every table while a schema is read, each statement
// prepared once for all of them (a model has a hundred tables, and preparing
// takes longer than the answer).
class TableQueries {
public:
    explicit TableQueries(sqlite3* db) : m_db(db) {}

    bool Exists(std::wstring const& name)
    {
        Stmt& s = Prepared(m_exists, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?");
        s.BindText(1, name);
        bool const found = s.Step();
        s.Reset();
        return found;
    }

    std::vector<TableColumn> Columns(std::wstring const& table)
    {
        Stmt& s = Prepared(m_columns, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)");
        s.BindText(1, table);
        std::vector<TableColumn> out;
        while (s.Step())
            out.push_back({s.Text(0), s.Text(1), s.Int(2) != 0, static_cast<int>(s.Int(3))});
        s.Reset();
        return out;
    }

    // The statement that made a table or view; empty when there is none.
    std::wstring Sql(std::wstring const& name)
    {
        Stmt& s = Prepared(m_sql, "SELECT sql FROM sqlite_master WHERE name = ?");
        s.BindText(1, name);
        std::wstring sql = s.Step() ? s.Text(0) : std::wstring();
        s.Reset();
        return sql;
    }

private:
    Stmt& Prepared(Stmt& s, char const* sql)
    {
        if (!s)
            s = Stmt(m_db, sql);
        return s;
    }

    sqlite3* m_db;
    Stmt m_exists, m_columns, m_sql;
};

bool TableExists(sqlite3* db, std::wstring const& name)
{
    return TableQueries(db).Exists(name);
}

std::vector<TableColumn> TableColumns(sqlite3* db, std::wstring const& table)
{
    return TableQueries(db).Columns(table);
}

std::wstring Folded(std::wstring text)
{
    for (auto& ch : text)
        ch = static_cast<wchar_t>(std::towlower(ch));
    return text;
}

// Geometry columns as other writers register them: (table, column), both
// case-folded, since SpatiaLite keeps its names in lower case.
using GeometryColumns = std::set<std::pair<std::wstring, std::wstring>>;

// What a view of a SpatiaLite file declares: its geometry and the column
// that stands for the rowid.
struct ViewGeometry {
    std::wstring geometry, rowid;
};

// Columns of the table that the metadata does not know, described from SQL.
// A view has no rowid of its own: without a declared key column it has no
// identity.
void AddPlainColumns(TableQueries& tables, Class& c, GeometryColumns const& geometryColumns, bool view = false,
                     ViewGeometry const* declared = nullptr)
{
    auto const columns = tables.Columns(c.name);
    std::vector<std::pair<int, std::wstring>> keys;
    bool const fresh = c.props.empty();
    for (auto const& col : columns) {
        // Described by the metadata: only the column's affinity is added.
        int const described = c.Find(col.name);
        if (described >= 0) {
            c.props[size_t(described)].affinity = AffinityOf(col.type);
            continue;
        }
        Prop p;
        p.affinity = AffinityOf(col.type);
        p.name = col.name;
        p.nullable = !col.notNull;
        bool const isGeometry = geometryColumns.count({Folded(c.name), Folded(col.name)}) ||
                                (declared && Folded(declared->geometry) == Folded(col.name));
        if (declared && Folded(declared->rowid) == Folded(col.name)) {
            p.dataType = VexaDataType_Int64;
            p.identity = true;
            p.readOnly = true;
            p.nullable = false;
            keys.emplace_back(1, col.name);
        } else if (isGeometry) {
            p.propertyType = VexaPropertyType_GeometricProperty;
            if (c.mainGeometry.empty())
                c.mainGeometry = col.name;
            c.feature = true;
        } else {
            p.dataType = FromDeclaredType(col.type);
        }
        if (fresh && col.pk > 0 && !view) {
            p.identity = true;
            keys.emplace_back(col.pk, col.name);
            std::wstring t = col.type;
            for (auto& ch : t)
                ch = static_cast<wchar_t>(std::towupper(ch));
            if (t == L"INTEGER") {
                p.autoGenerated = true;
                p.nullable = false;
            }
        }
        c.props.push_back(std::move(p));
    }
    if (fresh && keys.empty() && !view) {
        // A rowid table without a declared key: its rowid is the feature id.
        std::wstring sql = tables.Sql(c.name);
        for (auto& ch : sql)
            ch = static_cast<wchar_t>(std::towupper(ch));
        if (sql.find(L"WITHOUT ROWID") == std::wstring::npos && c.Find(L"rowid") < 0) {
            Prop p;
            p.name = L"rowid";
            p.dataType = VexaDataType_Int64;
            p.identity = p.autoGenerated = p.readOnly = true;
            p.nullable = false;
            c.props.insert(c.props.begin(), std::move(p));
        }
    }
}

} // namespace

void EnsureMetadata(sqlite3* db)
{
    Exec(db, "CREATE TABLE IF NOT EXISTS geometry_columns (f_table_name VARCHAR, f_geometry_column VARCHAR, "
             "geometry_type INTEGER, coord_dimension INTEGER, srid INTEGER, geometry_format VARCHAR);"
             "CREATE TABLE IF NOT EXISTS spatial_ref_sys (srid INTEGER UNIQUE, auth_name TEXT, auth_srid TEXT, "
             "srtext TEXT);"
             "CREATE TABLE IF NOT EXISTS vexa_classes (name TEXT PRIMARY KEY, description TEXT, "
             "class_type INTEGER NOT NULL, main_geometry TEXT, rtree TEXT);"
             "CREATE TABLE IF NOT EXISTS vexa_properties (class TEXT NOT NULL, name TEXT NOT NULL, "
             "position INTEGER NOT NULL, property_type INTEGER NOT NULL, data_type INTEGER, description TEXT, "
             "default_value TEXT, nullable INTEGER, auto_generated INTEGER, read_only INTEGER, length INTEGER, "
             "precision INTEGER, scale INTEGER, geometry_types INTEGER, has_z INTEGER, has_m INTEGER, "
             "spatial_context TEXT, is_identity INTEGER, PRIMARY KEY (class, name));"
             "CREATE TABLE IF NOT EXISTS vexa_spatial_contexts (name TEXT PRIMARY KEY, description TEXT, "
             "cs_name TEXT, cs_wkt TEXT, srid INTEGER, seq INTEGER)");
}

namespace {

// The tables and views of SpatiaLite's own metadata, of every version of
// its layout.
std::vector<wchar_t const*> const& SpatiaLiteOwnNames()
{
    static std::vector<wchar_t const*> const own = {L"spatialite_history",
                                                    L"spatial_ref_sys_aux",
                                                    L"spatial_ref_sys_all",
                                                    L"geom_cols_ref_sys",
                                                    L"geometry_columns_auth",
                                                    L"geometry_columns_statistics",
                                                    L"geometry_columns_field_infos",
                                                    L"geometry_columns_time",
                                                    L"views_geometry_columns",
                                                    L"views_geometry_columns_auth",
                                                    L"views_geometry_columns_statistics",
                                                    L"views_geometry_columns_field_infos",
                                                    L"virts_geometry_columns",
                                                    L"virts_geometry_columns_auth",
                                                    L"virts_geometry_columns_statistics",
                                                    L"virts_geometry_columns_field_infos",
                                                    L"vector_layers",
                                                    L"vector_layers_auth",
                                                    L"vector_layers_statistics",
                                                    L"vector_layers_field_infos",
                                                    L"data_licenses",
                                                    L"sql_statements_log",
                                                    L"SpatialIndex",
                                                    L"ElementaryGeometries",
                                                    L"KNN",
                                                    L"KNN2",
                                                    L"layer_statistics",
                                                    L"views_layer_statistics",
                                                    L"virts_layer_statistics"};
    return own;
}

// SpatiaLite's own tables and views, and the shadow tables of its spatial
// indexes ("idx_<table>_<column>" and their R*Tree parts): not the user's
// classes.
bool IsSpatiaLiteTable(std::wstring const& name, GeometryColumns const& geometryColumns)
{
    std::wstring const folded = Folded(name);
    for (wchar_t const* t : SpatiaLiteOwnNames())
        if (folded == Folded(t))
            return true;
    for (auto const& gc : geometryColumns) {
        std::wstring const index = L"idx_" + gc.first + L"_" + gc.second;
        if (folded == index || folded == index + L"_node" || folded == index + L"_parent" ||
            folded == index + L"_rowid")
            return true;
    }
    return false;
}

} // namespace

namespace {

// The spatial contexts behind the srids of "geometry_columns".
//
// This provider's own contexts live in "vexa_spatial_contexts" with the srid
// it gave their "spatial_ref_sys" row. Other writers register a geometry
// column with only a srid: GDAL's SQLite dialect keeps the system's WKT in
// "spatial_ref_sys"."srtext", SpatiaLite 4 and later in "srtext" too (its
// "spatial_ref_sys_aux" holds no WKT), older SpatiaLite in "srs_wkt". Such a
// srid becomes a context of its own, read-only, named as the OGR-served
// providers name the context of the same system (the system's name,
// "Default" when it has none), so a file gives the same contexts whichever
// of the two providers reads it. Reading them writes nothing.
struct SridContexts {
    // srid -> the name of its context, own or foreign.
    std::map<int64_t, std::wstring> names;
    // The foreign ones, by srid.
    std::vector<SpatialContext> foreign;
};

// Keeps GDAL's error handler from printing what a bad WKT makes it say.
class QuietGdalErrors {
public:
    QuietGdalErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietGdalErrors() { CPLPopErrorHandler(); }
    QuietGdalErrors(QuietGdalErrors const&) = delete;
    QuietGdalErrors& operator=(QuietGdalErrors const&) = delete;
};

class SpatialReference {
public:
    SpatialReference() : m_srs(OSRNewSpatialReference(nullptr)) {}
    ~SpatialReference() { OSRDestroySpatialReference(m_srs); }
    SpatialReference(SpatialReference const&) = delete;
    SpatialReference& operator=(SpatialReference const&) = delete;
    OGRSpatialReferenceH get() const { return m_srs; }

private:
    OGRSpatialReferenceH m_srs;
};

std::wstring FromUtf8Text(char const* text)
{
    return text ? vexadata::FromUtf8(std::string(text)) : std::wstring();
}

// What "spatial_ref_sys" says of one srid, as a context; false when the row
// is missing or names no system that can be read.
bool ForeignContext(sqlite3* db, std::string const& wktColumn, bool hasAuthority, bool hasProj4, int64_t srid,
                    SpatialContext& out)
{
    std::string sql = "SELECT " + (wktColumn.empty() ? std::string("NULL") : "\"" + wktColumn + "\"");
    sql += hasAuthority ? ", auth_name, auth_srid" : ", NULL, NULL";
    sql += hasProj4 ? ", proj4text" : ", NULL";
    Stmt row(db, sql + " FROM spatial_ref_sys WHERE srid = ?");
    row.BindInt(1, srid);
    if (!row.Step())
        return false;
    std::wstring const text = row.Text(0);
    std::wstring const authority = row.Text(1);
    std::wstring const code = row.Text(2);
    std::wstring const proj4 = row.Text(3);

    QuietGdalErrors quiet;
    SpatialReference srs;
    bool read = false;
    // SpatiaLite writes "Undefined" where it knows no WKT.
    if (!text.empty() && text != L"Undefined") {
        std::string wkt = Utf8(text);
        char* cursor = wkt.data();
        read = OSRImportFromWkt(srs.get(), &cursor) == OGRERR_NONE;
    }
    bool const fromText = read;
    if (!read && Folded(authority) == L"epsg" && !code.empty()) {
        int epsg = 0;
        std::string const digits = Utf8(code);
        auto const parsed = std::from_chars(digits.data(), digits.data() + digits.size(), epsg);
        read = parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && epsg > 0 &&
               OSRImportFromEPSG(srs.get(), epsg) == OGRERR_NONE;
    }
    // A PROJ string is read only when it names no file: init files and
    // grids would make PROJ open files that a text in someone's database
    // chose.
    if (!read && !proj4.empty() && proj4.find(L"init=") == std::wstring::npos &&
        proj4.find(L"grids=") == std::wstring::npos)
        read = OSRImportFromProj4(srs.get(), Utf8(proj4).c_str()) == OGRERR_NONE;
    if (!read)
        return false;

    char const* name = OSRGetName(srs.get());
    out.name = name && *name ? FromUtf8Text(name) : std::wstring(L"Default");
    out.description.clear();
    out.cs = !authority.empty() && !code.empty() ? authority + L":" + code : out.name;
    // The WKT as the file wrote it when it reads; else the one made from
    // the code.
    if (fromText) {
        out.wkt = text;
    } else {
        char* wkt = nullptr;
        if (OSRExportToWkt(srs.get(), &wkt) == OGRERR_NONE && wkt)
            out.wkt = FromUtf8Text(wkt);
        CPLFree(wkt);
    }
    return true;
}

SridContexts ContextsBySrid(sqlite3* db)
{
    SridContexts out;
    std::set<std::wstring> taken;
    if (TableExists(db, L"vexa_spatial_contexts")) {
        Stmt own(db, "SELECT srid, name FROM vexa_spatial_contexts");
        while (own.Step()) {
            taken.insert(own.Text(1));
            if (!own.IsNull(0))
                out.names.emplace(own.Int(0), own.Text(1));
        }
    }
    if (!TableExists(db, L"geometry_columns") || !TableExists(db, L"spatial_ref_sys"))
        return out;
    bool hasSrid = false;
    for (auto const& col : TableColumns(db, L"geometry_columns"))
        hasSrid = hasSrid || Folded(col.name) == L"srid";
    if (!hasSrid)
        return out;
    std::set<std::wstring> columns;
    for (auto const& col : TableColumns(db, L"spatial_ref_sys"))
        columns.insert(Folded(col.name));
    if (!columns.count(L"srid"))
        return out;
    std::string const wktColumn = columns.count(L"srtext") ? "srtext" : columns.count(L"srs_wkt") ? "srs_wkt" : "";
    bool const hasAuthority = columns.count(L"auth_name") && columns.count(L"auth_srid");
    bool const hasProj4 = columns.count(L"proj4text") > 0;

    Stmt used(db, "SELECT DISTINCT srid FROM geometry_columns WHERE typeof(srid) = 'integer' ORDER BY srid");
    while (used.Step()) {
        int64_t const srid = used.Int(0);
        if (out.names.count(srid))
            continue;
        SpatialContext sc;
        if (!ForeignContext(db, wktColumn, hasAuthority, hasProj4, srid, sc))
            continue;
        // Two systems of one name (or one that a context of this provider
        // has already) stay apart by their srid.
        if (taken.count(sc.name))
            sc.name += L" (" + std::to_wstring(srid) + L")";
        taken.insert(sc.name);
        out.names.emplace(srid, sc.name);
        out.foreign.push_back(std::move(sc));
    }
    return out;
}

// The srid of each geometry column that "geometry_columns" registers, by
// (table, column) case-folded; a SpatiaLite view's geometry takes the srid
// of the column it shows.
std::map<std::pair<std::wstring, std::wstring>, int64_t> ColumnSrids(sqlite3* db)
{
    std::map<std::pair<std::wstring, std::wstring>, int64_t> out;
    if (!TableExists(db, L"geometry_columns"))
        return out;
    bool hasSrid = false;
    for (auto const& col : TableColumns(db, L"geometry_columns"))
        hasSrid = hasSrid || Folded(col.name) == L"srid";
    if (!hasSrid)
        return out;
    Stmt s(db, "SELECT f_table_name, f_geometry_column, srid FROM geometry_columns WHERE typeof(srid) = 'integer'");
    while (s.Step())
        out.emplace(std::make_pair(Folded(s.Text(0)), Folded(s.Text(1))), s.Int(2));
    if (TableExists(db, L"views_geometry_columns")) {
        Stmt v(db, "SELECT view_name, view_geometry, f_table_name, f_geometry_column FROM views_geometry_columns");
        while (v.Step()) {
            auto const base = out.find({Folded(v.Text(2)), Folded(v.Text(3))});
            if (base != out.end())
                out.emplace(std::make_pair(Folded(v.Text(0)), Folded(v.Text(1))), base->second);
        }
    }
    return out;
}

// Links the geometry properties from first on, which the metadata does not
// describe, to the context of their column's srid. Properties that the
// metadata describes keep the association it gives.
void LinkSpatialContexts(Class& c, size_t first, std::map<std::pair<std::wstring, std::wstring>, int64_t> const& srids,
                         SridContexts const& contexts)
{
    for (size_t i = first; i < c.props.size(); ++i) {
        Prop& p = c.props[i];
        if (p.propertyType != VexaPropertyType_GeometricProperty || !p.spatialContext.empty())
            continue;
        auto const srid = srids.find({Folded(c.name), Folded(p.name)});
        if (srid == srids.end())
            continue;
        auto const name = contexts.names.find(srid->second);
        if (name != contexts.names.end())
            p.spatialContext = name->second;
    }
}

} // namespace

std::shared_ptr<Schema const> LoadSchema(sqlite3* db)
{
    auto schema = std::make_shared<Schema>();
    TableQueries tables(db);
    bool const hasMeta = tables.Exists(L"vexa_classes") && tables.Exists(L"vexa_properties");
    GeometryColumns geometryColumns;
    if (tables.Exists(L"geometry_columns")) {
        Stmt s(db, "SELECT f_table_name, f_geometry_column FROM geometry_columns");
        while (s.Step())
            geometryColumns.emplace(Folded(s.Text(0)), Folded(s.Text(1)));
    }
    // A SpatiaLite file: its metadata tables are hidden, and its views
    // declare their geometry and rowid column.
    // Any of its own tables or views tells one: the older layouts (a
    // "geometry_columns" with a "type" column, "geometry_columns_auth" and
    // the view "geom_cols_ref_sys") have none of the newer ones.
    bool spatiaLite = false;
    for (wchar_t const* t : SpatiaLiteOwnNames())
        spatiaLite = spatiaLite || tables.Exists(t);
    std::map<std::wstring, ViewGeometry> views;
    if (tables.Exists(L"views_geometry_columns")) {
        Stmt s(db, "SELECT view_name, view_geometry, view_rowid FROM views_geometry_columns");
        while (s.Step())
            views[Folded(s.Text(0))] = ViewGeometry{s.Text(1), s.Text(2)};
    }
    std::map<std::wstring, size_t> byName;
    // Per class, the index of its first property that the metadata does
    // not describe.
    std::vector<size_t> plainFrom;
    if (hasMeta) {
        Stmt s(db, "SELECT name, description, class_type, main_geometry, rtree FROM vexa_classes ORDER BY rowid");
        while (s.Step()) {
            Class c;
            c.name = s.Text(0);
            c.hasDescription = !s.IsNull(1);
            c.description = s.Text(1);
            c.feature = s.Int(2) == VexaClassType_FeatureClass;
            c.mainGeometry = s.Text(3);
            c.rtree = s.Text(4);
            c.metadata = true;
            if (!tables.Exists(c.name))
                continue;
            byName[c.name] = schema->classes.size();
            schema->classes.push_back(std::move(c));
        }
        Stmt p(db, "SELECT class, name, property_type, data_type, description, default_value, nullable, "
                   "auto_generated, read_only, length, precision, scale, geometry_types, has_z, has_m, "
                   "spatial_context, is_identity FROM vexa_properties ORDER BY class, position");
        while (p.Step()) {
            auto it = byName.find(p.Text(0));
            if (it == byName.end())
                continue;
            Prop q;
            q.name = p.Text(1);
            // Codes out of range (a damaged or foreign file) are kept inside
            // the enumeration, as the data type is.
            q.propertyType = static_cast<VexaPropertyType>(std::clamp<int64_t>(p.Int(2), 0, 2));
            q.dataType = static_cast<VexaDataType>(std::clamp<int64_t>(p.Int(3), 0, 11));
            q.hasDescription = !p.IsNull(4);
            q.description = p.Text(4);
            q.hasDefault = !p.IsNull(5);
            q.defaultValue = p.Text(5);
            q.nullable = p.Int(6) != 0;
            q.autoGenerated = p.Int(7) != 0;
            q.readOnly = p.Int(8) != 0;
            q.length = static_cast<int>(p.Int(9));
            q.precision = static_cast<int>(p.Int(10));
            q.scale = static_cast<int>(p.Int(11));
            q.geometryTypes = static_cast<int>(p.Int(12));
            q.hasZ = p.Int(13) != 0;
            q.hasM = p.Int(14) != 0;
            q.spatialContext = p.Text(15);
            q.identity = p.Int(16) != 0;
            schema->classes[it->second].props.push_back(std::move(q));
        }
        for (auto& c : schema->classes) {
            size_t const described = c.props.size();
            AddPlainColumns(tables, c, geometryColumns);
            plainFrom.push_back(described);
        }
    }
    Stmt t(db, "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') ORDER BY rowid");
    while (t.Step()) {
        std::wstring const name = t.Text(0);
        if (IsHiddenTable(name) || byName.count(name) || (spatiaLite && IsSpatiaLiteTable(name, geometryColumns)))
            continue;
        bool const view = t.Text(1) == L"view";
        auto const declared = views.find(Folded(name));
        Class c;
        c.name = name;
        AddPlainColumns(tables, c, geometryColumns, view, declared == views.end() ? nullptr : &declared->second);
        schema->classes.push_back(std::move(c));
        plainFrom.push_back(0);
    }
    auto const srids = ColumnSrids(db);
    if (!srids.empty()) {
        SridContexts const contexts = ContextsBySrid(db);
        for (size_t i = 0; i < schema->classes.size(); ++i)
            LinkSpatialContexts(schema->classes[i], plainFrom[i], srids, contexts);
    }
    return schema;
}

VexaClassDefinition* ToClassDefinition(Class const& c)
{
    wchar_t const* description = c.hasDescription ? c.description.c_str() : nullptr;
    VexaPtr<VexaClassDefinition> def(
        c.feature ? static_cast<VexaClassDefinition*>(VexaFeatureClass::Create(c.name.c_str(), description))
                  : VexaClass::Create(c.name.c_str(), description));
    VexaPtr<VexaPropertyDefinitionCollection> props(def->GetProperties());
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(def->GetIdentityProperties());
    for (auto const& p : c.props) {
        wchar_t const* pd = p.hasDescription ? p.description.c_str() : nullptr;
        if (p.propertyType == VexaPropertyType_GeometricProperty) {
            VexaPtr<VexaGeometricPropertyDefinition> g(VexaGeometricPropertyDefinition::Create(p.name.c_str(), pd));
            g->SetGeometryTypes(p.geometryTypes);
            g->SetHasElevation(p.hasZ);
            g->SetHasMeasure(p.hasM);
            g->SetReadOnly(p.readOnly);
            g->SetSpatialContextAssociation(p.spatialContext.empty() ? nullptr : p.spatialContext.c_str());
            props->Add(g.get());
            if (c.feature && p.name == c.mainGeometry)
                static_cast<VexaFeatureClass*>(def.get())->SetGeometryProperty(g.get());
            continue;
        }
        VexaPtr<VexaDataPropertyDefinition> d(VexaDataPropertyDefinition::Create(p.name.c_str(), pd));
        d->SetDataType(p.dataType);
        d->SetDefaultValue(p.hasDefault ? p.defaultValue.c_str() : nullptr);
        d->SetNullable(p.nullable);
        d->SetIsAutoGenerated(p.autoGenerated);
        d->SetReadOnly(p.readOnly);
        d->SetLength(p.length);
        d->SetPrecision(p.precision);
        d->SetScale(p.scale);
        props->Add(d.get());
        if (p.identity)
            ids->Add(d.get());
    }
    return def.Detach();
}

namespace {

bool IsIntegerType(VexaDataType t)
{
    return t == VexaDataType_Int16 || t == VexaDataType_Int32 || t == VexaDataType_Int64 || t == VexaDataType_Byte;
}

Prop FromDefinition(VexaPropertyDefinition* def, bool identity)
{
    Prop p;
    p.name = def->GetName();
    p.hasDescription = def->GetDescription() != nullptr;
    p.description = p.hasDescription ? def->GetDescription() : L"";
    p.identity = identity;
    p.propertyType = def->GetPropertyType();
    if (p.propertyType == VexaPropertyType_DataProperty) {
        auto* d = static_cast<VexaDataPropertyDefinition*>(def);
        p.dataType = d->GetDataType();
        p.hasDefault = d->GetDefaultValue() != nullptr;
        p.defaultValue = p.hasDefault ? d->GetDefaultValue() : L"";
        p.nullable = d->GetNullable();
        p.autoGenerated = d->GetIsAutoGenerated();
        p.readOnly = d->GetReadOnly();
        p.length = d->GetLength();
        p.precision = d->GetPrecision();
        p.scale = d->GetScale();
    } else if (p.propertyType == VexaPropertyType_GeometricProperty) {
        auto* g = static_cast<VexaGeometricPropertyDefinition*>(def);
        p.geometryTypes = g->GetGeometryTypes();
        p.hasZ = g->GetHasElevation();
        p.hasM = g->GetHasMeasure();
        p.readOnly = g->GetReadOnly();
        p.spatialContext = g->GetSpatialContextAssociation() ? g->GetSpatialContextAssociation() : L"";
    } else {
        throw VexaException::Create(
            (L"The property '" + p.name + L"' is an object property; SQLite stores data and geometry only.").c_str());
    }
    return p;
}

void InsertPropertyRow(sqlite3* db, std::wstring const& cls, Prop const& p, int position)
{
    Stmt s(db, "INSERT OR REPLACE INTO vexa_properties (class, name, position, property_type, data_type, description, "
               "default_value, nullable, auto_generated, read_only, length, precision, scale, geometry_types, has_z, "
               "has_m, spatial_context, is_identity) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    s.BindText(1, cls);
    s.BindText(2, p.name);
    s.BindInt(3, position);
    s.BindInt(4, p.propertyType);
    s.BindInt(5, p.dataType);
    if (p.hasDescription)
        s.BindText(6, p.description);
    if (p.hasDefault)
        s.BindText(7, p.defaultValue);
    s.BindInt(8, p.nullable);
    s.BindInt(9, p.autoGenerated);
    s.BindInt(10, p.readOnly);
    s.BindInt(11, p.length);
    s.BindInt(12, p.precision);
    s.BindInt(13, p.scale);
    s.BindInt(14, p.geometryTypes);
    s.BindInt(15, p.hasZ);
    s.BindInt(16, p.hasM);
    if (!p.spatialContext.empty())
        s.BindText(17, p.spatialContext);
    s.BindInt(18, p.identity);
    s.Run();
}

// The OGC geometry type code that GDAL's SQLite driver reads from
// "geometry_columns" (and QGIS shows): a column of one kind of geometry
// gets that kind (point 1, line string 2, polygon 3), a mixed one 0 (any).
int GeometryTypeCode(int geometryTypes)
{
    switch (geometryTypes & 15) {
    case VexaGeometricType_Point: return 1;
    case VexaGeometricType_Curve: return 2;
    case VexaGeometricType_Surface: return 3;
    default: return 0;
    }
}

void RegisterGeometryColumn(sqlite3* db, std::wstring const& cls, Prop const& p)
{
    Stmt del(db, "DELETE FROM geometry_columns WHERE f_table_name = ? AND f_geometry_column = ?");
    del.BindText(1, cls);
    del.BindText(2, p.name);
    del.Run();
    Stmt s(db, "INSERT INTO geometry_columns (f_table_name, f_geometry_column, geometry_type, coord_dimension, srid, "
               "geometry_format) VALUES (?, ?, ?, ?, (SELECT srid FROM vexa_spatial_contexts WHERE name = ?), 'WKB')");
    s.BindText(1, cls);
    s.BindText(2, p.name);
    s.BindInt(3, GeometryTypeCode(p.geometryTypes));
    s.BindInt(4, p.hasZ ? 3 : 2);
    s.BindText(5, p.spatialContext);
    s.Run();
}

void CheckName(std::wstring const& name)
{
    if (IsHiddenTable(name))
        throw VexaException::Create(
            (L"The class name '" + name + L"' is reserved for the provider's own tables.").c_str());
}

} // namespace

void ApplySchema(sqlite3* db, VexaFeatureSchema* schema, Schema const& current)
{
    if (!schema)
        throw VexaException::Create(L"Apply schema needs a schema.");
    EnsureMetadata(db);
    Savepoint sp(db);
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    for (int ci = 0; ci < classes->GetCount(); ++ci) {
        VexaPtr<VexaClassDefinition> def(classes->GetItem(ci));
        std::wstring const name = def->GetName();
        CheckName(name);
        VexaPtr<VexaPropertyDefinitionCollection> props(def->GetProperties());
        VexaPtr<VexaDataPropertyDefinitionCollection> ids(def->GetIdentityProperties());
        std::vector<Prop> wanted;
        std::set<std::wstring> idNames;
        for (int i = 0; i < ids->GetCount(); ++i) {
            VexaPtr<VexaDataPropertyDefinition> id(ids->GetItem(i));
            idNames.insert(id->GetName());
            VexaPtr<VexaPropertyDefinition> inList(props->FindItem(id->GetName()));
            if (!inList)
                wanted.push_back(FromDefinition(id.get(), true));
        }
        for (int i = 0; i < props->GetCount(); ++i) {
            VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
            wanted.push_back(FromDefinition(p.get(), idNames.count(p->GetName()) > 0));
        }
        std::wstring mainGeometry;
        if (def->GetClassType() == VexaClassType_FeatureClass) {
            VexaPtr<VexaGeometricPropertyDefinition> g(
                static_cast<VexaFeatureClass*>(def.get())->GetGeometryProperty());
            if (g)
                mainGeometry = g->GetName();
        }
        if (mainGeometry.empty())
            for (auto const& p : wanted)
                if (p.propertyType == VexaPropertyType_GeometricProperty) {
                    mainGeometry = p.name;
                    break;
                }

        Class const* existing = nullptr;
        for (auto const& c : current.classes)
            if (c.name == name)
                existing = &c;
        std::string const table = QuoteName(name);
        std::wstring const rtreeName = L"vexa_rtree_" + name;
        if (existing) {
            // Idempotent: only what is missing is added.
            int position = static_cast<int>(existing->props.size());
            for (auto const& p : wanted) {
                if (existing->Find(p.name) >= 0)
                    continue;
                std::string sql = "ALTER TABLE " + table + " ADD COLUMN " + QuoteName(p.name) + " " +
                                  (p.propertyType == VexaPropertyType_GeometricProperty ? "BLOB" : SqlType(p.dataType));
                Exec(db, sql);
                if (existing->metadata)
                    InsertPropertyRow(db, name, p, position++);
                if (p.propertyType == VexaPropertyType_GeometricProperty)
                    RegisterGeometryColumn(db, name, p);
            }
            continue;
        }
        // A new table.
        std::vector<Prop const*> keys;
        for (auto const& p : wanted)
            if (p.identity)
                keys.push_back(&p);
        bool const rowidKey = keys.size() == 1 && IsIntegerType(keys[0]->dataType);
        std::string sql = "CREATE TABLE " + table + " (";
        for (size_t i = 0; i < wanted.size(); ++i) {
            Prop const& p = wanted[i];
            if (i)
                sql += ", ";
            sql += QuoteName(p.name);
            if (p.propertyType == VexaPropertyType_GeometricProperty) {
                sql += " BLOB";
                continue;
            }
            if (rowidKey && p.identity) {
                sql += " INTEGER PRIMARY KEY";
                continue;
            }
            sql += " ";
            sql += SqlType(p.dataType);
            if (!p.nullable || p.identity)
                sql += " NOT NULL";
        }
        if (!keys.empty() && !rowidKey) {
            sql += ", PRIMARY KEY (";
            for (size_t k = 0; k < keys.size(); ++k)
                sql += (k ? ", " : "") + QuoteName(keys[k]->name);
            sql += ")";
        }
        if (wanted.empty())
            throw VexaException::Create((L"The class '" + name + L"' has no properties.").c_str());
        Exec(db, sql + ")");
        if (!mainGeometry.empty())
            Exec(db, "CREATE VIRTUAL TABLE " + QuoteName(rtreeName) + " USING rtree(id, minx, maxx, miny, maxy)");
        Stmt c(db, "INSERT OR REPLACE INTO vexa_classes (name, description, class_type, main_geometry, rtree) "
                   "VALUES (?, ?, ?, ?, ?)");
        c.BindText(1, name);
        if (def->GetDescription())
            c.BindText(2, def->GetDescription());
        c.BindInt(3, def->GetClassType());
        if (!mainGeometry.empty()) {
            c.BindText(4, mainGeometry);
            c.BindText(5, rtreeName);
        }
        c.Run();
        Stmt clear(db, "DELETE FROM vexa_properties WHERE class = ?");
        clear.BindText(1, name);
        clear.Run();
        for (size_t i = 0; i < wanted.size(); ++i) {
            Prop p = wanted[i];
            if (rowidKey && p.identity) {
                p.autoGenerated = true;
                p.nullable = false;
            }
            InsertPropertyRow(db, name, p, static_cast<int>(i));
            if (p.propertyType == VexaPropertyType_GeometricProperty)
                RegisterGeometryColumn(db, name, p);
        }
    }
    sp.Release();
}

std::vector<SpatialContext> ReadSpatialContexts(sqlite3* db)
{
    std::vector<SpatialContext> out;
    if (TableExists(db, L"vexa_spatial_contexts")) {
        Stmt s(db, "SELECT name, description, cs_name, cs_wkt FROM vexa_spatial_contexts ORDER BY seq");
        while (s.Step())
            out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    }
    // Then the systems of the geometry columns that other writers made.
    for (auto& sc : ContextsBySrid(db).foreign)
        out.push_back(std::move(sc));
    return out;
}

void CreateSpatialContext(sqlite3* db, SpatialContext const& sc, bool updateExisting)
{
    if (sc.name.empty())
        throw VexaException::Create(L"A spatial context needs a name.");
    EnsureMetadata(db);
    Savepoint sp(db);
    Stmt find(db, "SELECT srid FROM vexa_spatial_contexts WHERE name = ?");
    find.BindText(1, sc.name);
    bool const exists = find.Step();
    if (exists && !updateExisting) {
        sp.Release();
        return;
    }
    int64_t srid = 0;
    bool hasSrid = false;
    if (!sc.wkt.empty()) {
        Stmt next(db, "SELECT coalesce(max(srid), 0) + 1 FROM spatial_ref_sys WHERE srid >= 100000");
        next.Step();
        srid = std::max<int64_t>(next.Int(0), 100000);
        hasSrid = true;
        Stmt ins(db, "INSERT INTO spatial_ref_sys (srid, auth_name, auth_srid, srtext) VALUES (?, NULL, NULL, ?)");
        ins.BindInt(1, srid);
        ins.BindText(2, sc.wkt);
        ins.Run();
    }
    Stmt s(db, exists ? "UPDATE vexa_spatial_contexts SET description = ?2, cs_name = ?3, cs_wkt = ?4, srid = ?5 "
                        "WHERE name = ?1"
                      : "INSERT INTO vexa_spatial_contexts (name, description, cs_name, cs_wkt, srid, seq) VALUES "
                        "(?1, ?2, ?3, ?4, ?5, (SELECT coalesce(max(seq), 0) + 1 FROM vexa_spatial_contexts))");
    s.BindText(1, sc.name);
    s.BindText(2, sc.description);
    s.BindText(3, sc.cs);
    s.BindText(4, sc.wkt);
    if (hasSrid)
        s.BindInt(5, srid);
    s.Run();
    sp.Release();
}

} // namespace vexasqlite
