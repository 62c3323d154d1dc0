/*
 * Builds the description of a data source: its schemas, physical mappings and spatial contexts. It
 * comes either from the driver's catalog, where ReadCatalog turns the tables found by ListTables
 * into classes, or from a configuration text through ReadConfiguration. ResolveClass later
 * combines a class with its mapping into the table, owner and column names that a SELECT needs.
 * Schemas and mappings are joined by name alone, so both sides must use the same schema, class and
 * property names. The catalog way yields data properties only; points need a mapping that names
 * ordinate columns.
 */
#include "OdbcStore.h"

#include "../VexaClass.h"
#include "../VexaClassCollection.h"
#include "../VexaDataPropertyDefinition.h"
#include "../VexaDataPropertyDefinitionCollection.h"
#include "../VexaException.h"
#include "../VexaFeatureSchema.h"
#include "../VexaISpatialContextReader.h"
#include "../VexaOdbcOvClassCollection.h"
#include "../VexaOdbcOvClassDefinition.h"
#include "../VexaOdbcOvColumn.h"
#include "../VexaOdbcOvDataPropertyDefinition.h"
#include "../VexaOdbcOvGeometricPropertyDefinition.h"
#include "../VexaOdbcOvPhysicalSchemaMapping.h"
#include "../VexaOdbcOvPropertyDefinitionCollection.h"
#include "../VexaOdbcOvTable.h"
#include "../VexaPropertyDefinitionCollection.h"
#include "../VexaXmlSchemaSerializer.h"
#include "../VexaXmlSpatialContextSerializer.h"
#include "../data/Utf8.h"
#include "OdbcConnection.h"
#include "OdbcHandle.h"

#include <algorithm>
#include <set>

namespace vexaodbc {

// ReadCatalog gives this name to the schema and to its mapping alike, which lets ResolveClass find
// the one from the other.
wchar_t const kSchemaName[] = L"Default";
wchar_t const kDefaultContext[] = L"Default";

namespace {

// The initial values agree with the fallbacks that ListTables uses where the catalog holds null.
struct CatalogColumn {
    std::wstring name;
    int sqlType = SQL_VARCHAR;
    int size = 0;
    int digits = 0;
    bool nullable = true;
};

// One table or view as the driver lists it. An empty owner means the catalog gave none, and then
// the later catalog calls do not restrict the owner.
struct CatalogTable {
    std::wstring owner, name;
    std::vector<CatalogColumn> columns;
    std::vector<std::pair<int, std::wstring>> keys; // key sequence, column
};

// Text of a result column; empty for null.
std::wstring Text(OdbcHandle const& stmt, SQLUSMALLINT column, bool* isNull = nullptr)
{
    std::string out;
    char buffer[512];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN const rc = SQLGetData(stmt.Get(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        stmt.Check(rc, L"The ODBC catalog cannot be read");
        if (indicator == SQL_NULL_DATA) {
            if (isNull)
                *isNull = true;
            return std::wstring();
        }
        // A part that does not fit is cut to 511 bytes and a terminator. A text of 600 bytes first
        // reports 600, so 511 bytes are kept, and the next call reports the other 89. An indicator
        // of exactly 512 is cut too, as the terminator needs room.
        bool const truncated = indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer);
        out.append(buffer, truncated ? sizeof buffer - 1 : size_t(indicator));
        if (!truncated)
            break;
    }
    if (isNull)
        *isNull = false;
    return vexadata::FromUtf8(out);
}

// Reads a whole number from the current catalog row; only null gives the fallback, while a failed
// read throws.
int Int(OdbcHandle const& stmt, SQLUSMALLINT column, int fallback)
{
    SQLINTEGER v = 0;
    SQLLEN indicator = 0;
    SQLRETURN const rc = SQLGetData(stmt.Get(), column, SQL_C_SLONG, &v, 0, &indicator);
    stmt.Check(rc, L"The ODBC catalog cannot be read");
    return indicator == SQL_NULL_DATA ? fallback : int(v);
}

std::string Arg(std::wstring const& s)
{
    return vexadata::ToUtf8(s);
}

// ODBC's catalog calls take writable text, so the argument must be a named string that lives
// through the call, not the temporary result of Arg.
SQLCHAR* P(std::string& s)
{
    return reinterpret_cast<SQLCHAR*>(s.data());
}

VexaDataType DataTypeOf(int sqlType)
{
    switch (sqlType) {
    case SQL_BIT: return VexaDataType_Boolean;
    // A tiny integer may be signed or unsigned depending on the database; 16 bits hold both -128
    // and 255.
    case SQL_TINYINT:
    case SQL_SMALLINT: return VexaDataType_Int16;
    case SQL_INTEGER: return VexaDataType_Int32;
    case SQL_BIGINT: return VexaDataType_Int64;
    case SQL_REAL: return VexaDataType_Single;
    // SQL_FLOAT is a double precision type in ODBC; the single precision one is SQL_REAL.
    case SQL_FLOAT:
    case SQL_DOUBLE: return VexaDataType_Double;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return VexaDataType_Decimal;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return VexaDataType_BLOB;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    // These are the date and time codes of ODBC 2, which older drivers may still report.
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP: return VexaDataType_DateTime;
    // Character types and types not named above become strings, which OdbcReader fetches as text.
    default: return VexaDataType_String;
    }
}

std::vector<CatalogTable> ListTables(OdbcConnection& conn)
{
    std::vector<CatalogTable> tables;
    {
        // The inner block frees this statement before the columns are queried, since some drivers
        // allow only one active statement on a connection. For the same reason the tables are
        // gathered first and described afterwards.
        OdbcHandle stmt(SQL_HANDLE_STMT, conn.Dbc());
        std::string types = "TABLE,VIEW";
        // The null arguments leave catalog, owner and table name open, so the list is limited only
        // by the types. System tables have a type of their own and stay out.
        stmt.Check(SQLTables(stmt.Get(), nullptr, 0, nullptr, 0, nullptr, 0, P(types), SQL_NTS),
                   L"The tables of the ODBC data source cannot be listed",
                   [&](std::string const& m) { return conn.Sanitize(m); });
        for (;;) {
            SQLRETURN const rc = SQLFetch(stmt.Get());
            if (rc == SQL_NO_DATA)
                break;
            stmt.Check(rc, L"The tables of the ODBC data source cannot be listed");
            CatalogTable t;
            // Columns 2 and 3 of this result are the owner and the table name. Rows are read in
            // ascending column order throughout this loop, because many drivers cannot go back to
            // an earlier column with SQLGetData.
            t.owner = Text(stmt, 2);
            t.name = Text(stmt, 3);
            if (!t.name.empty())
                tables.push_back(std::move(t));
        }
    }
    for (auto& t : tables) {
        std::string owner = Arg(t.owner), name = Arg(t.name);
        {
            OdbcHandle stmt(SQL_HANDLE_STMT, conn.Dbc());
            // Catalog arguments are patterns ("_" and "%" match anything), so
            // only rows of exactly this table count.
            stmt.Check(SQLColumns(stmt.Get(), nullptr, 0, t.owner.empty() ? nullptr : P(owner),
                                  t.owner.empty() ? 0 : SQL_NTS, P(name), SQL_NTS, nullptr, 0),
                       L"The columns of '" + t.name + L"' cannot be read");
            std::vector<std::pair<int, CatalogColumn>> ordered;
            for (;;) {
                SQLRETURN const rc = SQLFetch(stmt.Get());
                if (rc == SQL_NO_DATA)
                    break;
                stmt.Check(rc, L"The columns of '" + t.name + L"' cannot be read");
                std::wstring const rowOwner = Text(stmt, 2);
                std::wstring const rowTable = Text(stmt, 3);
                // For a table "A_B" the driver may also return the columns of "AXB"; without this
                // test they would be mixed into the class. The owner is compared only when the
                // table has one.
                if (rowTable != t.name || (!t.owner.empty() && rowOwner != t.owner))
                    continue;
                CatalogColumn c;
                c.name = Text(stmt, 4);
                c.sqlType = Int(stmt, 5, SQL_VARCHAR);
                c.size = Int(stmt, 7, 0);
                c.digits = Int(stmt, 9, 0);
                // Only a definite "no nulls" makes the column required; an unknown answer or a
                // null counts as nullable.
                c.nullable = Int(stmt, 11, SQL_NULLABLE) != SQL_NO_NULLS;
                // Without a position from the driver the column takes the next place: after two
                // kept columns it gets 3, so the order of the rows is kept.
                int const position = Int(stmt, 17, int(ordered.size()) + 1);
                if (!c.name.empty())
                    ordered.emplace_back(position, std::move(c));
            }
            // Positions decide the order of the class's properties. The stable sort leaves columns
            // of equal position in the order the driver gave.
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](auto const& a, auto const& b) { return a.first < b.first; });
            for (auto& c : ordered)
                t.columns.push_back(std::move(c.second));
        }
        {
            OdbcHandle stmt(SQL_HANDLE_STMT, conn.Dbc());
            // Not every driver knows primary keys; such tables have no identity.
            SQLRETURN const rc = SQLPrimaryKeys(stmt.Get(), nullptr, 0, t.owner.empty() ? nullptr : P(owner),
                                                t.owner.empty() ? 0 : SQL_NTS, P(name), SQL_NTS);
            // A refused call is no error here and leaves the keys empty. A failing fetch likewise
            // just ends the list.
            if (Succeeded(rc)) {
                for (;;) {
                    SQLRETURN const f = SQLFetch(stmt.Get());
                    if (!Succeeded(f))
                        break;
                    if (Text(stmt, 3) != t.name)
                        continue;
                    t.keys.emplace_back(Int(stmt, 5, 0), Text(stmt, 4));
                }
                // Pairs compare by sequence first, so (2, "B") and (1, "A") become A, B, and
                // ReadCatalog adds the identity properties in key order.
                std::stable_sort(t.keys.begin(), t.keys.end());
            }
        }
    }
    return tables;
}

} // namespace

// Makes one schema and one mapping side by side: each class added to the first gets a table
// override of the same name in the second. A failure while the tables are listed or their columns
// read passes to the caller, so a partial store is never returned.
OdbcStore ReadCatalog(OdbcConnection& conn)
{
    OdbcStore store;
    store.schemas = VexaPtr<VexaFeatureSchemaCollection>(VexaFeatureSchemaCollection::Create());
    store.mappings = VexaPtr<VexaPhysicalSchemaMappingCollection>(VexaPhysicalSchemaMappingCollection::Create());
    VexaPtr<VexaFeatureSchema> schema(VexaFeatureSchema::Create(kSchemaName, nullptr));
    VexaPtr<VexaOdbcOvPhysicalSchemaMapping> mapping(VexaOdbcOvPhysicalSchemaMapping::Create(kSchemaName));
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    VexaPtr<VexaOdbcOvClassCollection> overrides(mapping->GetClasses());
    std::set<std::wstring> names;
    for (auto const& t : ListTables(conn)) {
        // Tables of the same name in two owners: the later one is named
        // with its owner.
        std::wstring name = t.name;
        if (!names.insert(name).second) {
            name = t.owner + L"." + t.name;
            // When the name with owner is taken as well, the table is left out, since class names
            // must be unique for ResolveClass. With owners a and b that both have "Roads", the
            // classes are "Roads" and "b.Roads"; another "Roads" of owner b would be skipped.
            if (!names.insert(name).second)
                continue;
        }
        VexaPtr<VexaClass> cls(VexaClass::Create(name.c_str(), nullptr));
        VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
        VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
        VexaPtr<VexaOdbcOvClassDefinition> ov(VexaOdbcOvClassDefinition::Create(name.c_str()));
        // The mapping keeps the plain table name and the owner apart, even where the class is
        // called "b.Roads", so that the SELECT can quote each part by itself.
        VexaPtr<VexaOdbcOvTable> table(VexaOdbcOvTable::Create(t.name.c_str()));
        table->SetOwner(t.owner.c_str());
        ov->SetTable(table.get());
        VexaPtr<VexaOdbcOvPropertyDefinitionCollection> ovProps(ov->GetProperties());
        std::set<std::wstring> seen;
        for (auto const& c : t.columns) {
            // A column name listed twice gives one property, made from its first occurrence.
            if (!seen.insert(c.name).second)
                continue;
            VexaPtr<VexaDataPropertyDefinition> d(VexaDataPropertyDefinition::Create(c.name.c_str(), nullptr));
            VexaDataType const type = DataTypeOf(c.sqlType);
            d->SetDataType(type);
            d->SetNullable(c.nullable);
            // Length is set for strings and binary values only. A negative size from the driver
            // becomes 0.
            if (type == VexaDataType_String || type == VexaDataType_BLOB)
                d->SetLength(std::max(0, c.size));
            // For exact numbers the catalog's size is the total number of digits: NUMERIC(10,2)
            // gives precision 10 and scale 2.
            if (type == VexaDataType_Decimal) {
                d->SetPrecision(std::max(0, c.size));
                d->SetScale(std::max(0, c.digits));
            }
            props->Add(d.get());
            VexaPtr<VexaOdbcOvDataPropertyDefinition> dp(VexaOdbcOvDataPropertyDefinition::Create(c.name.c_str()));
            // Property and column have the same name here, yet the column is written out so that
            // the mapping is complete by itself.
            VexaPtr<VexaOdbcOvColumn> column(VexaOdbcOvColumn::Create(c.name.c_str()));
            dp->SetColumn(column.get());
            ovProps->Add(dp.get());
        }
        for (auto const& key : t.keys) {
            // A key column without a property of exactly that name is passed over. A table without
            // keys ends up as a class without identity properties.
            for (int i = 0; i < props->GetCount(); ++i) {
                VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
                if (key.second == p->GetName()) {
                    // The cast is sound because props received nothing but data properties in the
                    // loop above.
                    ids->Add(static_cast<VexaDataPropertyDefinition*>(p.get()));
                    break;
                }
            }
        }
        classes->Add(cls.get());
        overrides->Add(ov.get());
    }
    store.schemas->Add(schema.get());
    store.mappings->Add(mapping.get());
    // The catalog tells nothing of coordinate systems, so the store gets a single context with
    // empty description and system.
    store.contexts.push_back({kDefaultContext, L"", L"", L""});
    return store;
}

// Reads the same text twice, once for schemas and mappings and once for the spatial contexts.
// Errors of either pass are wrapped with a message that names the configuration.
OdbcStore ReadConfiguration(std::string const& utf8)
{
    OdbcStore store;
    store.schemas = VexaPtr<VexaFeatureSchemaCollection>(VexaFeatureSchemaCollection::Create());
    store.mappings = VexaPtr<VexaPhysicalSchemaMappingCollection>(VexaPhysicalSchemaMappingCollection::Create());
    try {
        VexaXmlSchemaSerializer::Read(utf8, store.schemas.get(), store.mappings.get());
        VexaPtr<VexaISpatialContextReader> reader(VexaXmlSpatialContextSerializer::XmlDeserialize(utf8));
        while (reader->ReadNext())
            store.contexts.push_back({reader->GetName(), reader->GetDescription(), reader->GetCoordinateSystem(),
                                      reader->GetCoordinateSystemWkt()});
    } catch (VexaException* e) {
        // The message and the cause are taken from the caught exception before its reference is
        // released; the other way round the text could be gone.
        VexaException* outer = VexaException::Create(
            (L"The configuration of Tesmo.ODBC cannot be read: " + std::wstring(e->GetExceptionMessage())).c_str(), e);
        e->Release();
        throw outer;
    }
    // This test stands after the try block, so its message is thrown as it is and not wrapped a
    // second time.
    if (store.schemas->GetCount() == 0)
        throw VexaException::Create(L"The configuration of Tesmo.ODBC holds no feature schema.");
    return store;
}

// Finds the class and works out where its data comes from. The result has one property source for
// each class property, in the order of the definition, which OdbcReader::Open relies on when it
// looks them up by index.
ClassSource ResolveClass(OdbcStore const& store, std::wstring const& qualified)
{
    std::wstring schemaName, className = qualified;
    // The text is split at the first colon: "Land:Parcel" gives schema "Land" and class "Parcel".
    // Both "Parcel" and ":Parcel" leave the schema name empty.
    size_t const colon = qualified.find(L':');
    if (colon != std::wstring::npos) {
        schemaName = qualified.substr(0, colon);
        className = qualified.substr(colon + 1);
    }
    ClassSource src;
    VexaPtr<VexaFeatureSchema> schema;
    // With an empty schema name the schemas are searched in their order, and the first that has
    // the class wins.
    for (int i = 0; i < store.schemas->GetCount() && !src.definition; ++i) {
        VexaPtr<VexaFeatureSchema> s(store.schemas->GetItem(i));
        if (!schemaName.empty() && schemaName != s->GetName())
            continue;
        VexaPtr<VexaClassCollection> classes(s->GetClasses());
        src.definition = VexaPtr<VexaClassDefinition>(classes->FindItem(className.c_str()));
        if (src.definition)
            schema = s;
    }
    if (!src.definition)
        throw VexaException::Create((L"The data source has no class '" + qualified + L"'.").c_str());

    VexaPtr<VexaOdbcOvClassDefinition> ov;
    // The name comes from the schema that was found, as the caller's text may not have named one.
    VexaPtr<VexaPhysicalSchemaMapping> mapping(store.mappings->FindItem(L"Tesmo.ODBC", schema->GetName()));
    // A missing mapping, or one of another kind, leaves ov empty, and the names below fall back to
    // those of the class and its properties.
    if (auto* odbc = dynamic_cast<VexaOdbcOvPhysicalSchemaMapping*>(mapping.get())) {
        VexaPtr<VexaOdbcOvClassCollection> overrides(odbc->GetClasses());
        ov = VexaPtr<VexaOdbcOvClassDefinition>(overrides->FindItem(className.c_str()));
    }
    VexaPtr<VexaOdbcOvTable> table(ov ? ov->GetTable() : nullptr);
    // Without a table override the class name is used as the table name, with no owner before it.
    src.table = table ? table->GetName() : className;
    src.owner = table ? table->GetOwner() : L"";
    VexaPtr<VexaOdbcOvPropertyDefinitionCollection> ovProps(ov ? ov->GetProperties() : nullptr);

    VexaPtr<VexaPropertyDefinitionCollection> props(src.definition->GetProperties());
    for (int i = 0; i < props->GetCount(); ++i) {
        VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
        VexaPtr<VexaOdbcOvPropertyDefinition> pov(ovProps ? ovProps->FindItem(p->GetName()) : nullptr);
        PropertySource ps;
        if (p->GetPropertyType() == VexaPropertyType_DataProperty) {
            ps.kind = PropertySource::Column;
            // The property's own name stands for the column unless the override names another one.
            ps.column = p->GetName();
            if (auto* d = dynamic_cast<VexaOdbcOvDataPropertyDefinition*>(pov.get())) {
                VexaPtr<VexaOdbcOvColumn> column(d->GetColumn());
                if (column)
                    ps.column = column->GetName();
            }
        } else if (auto* g = dynamic_cast<VexaOdbcOvGeometricPropertyDefinition*>(pov.get());
                   g && g->GetGeometricContentType() == VexaSmOvGeometricContentType_Ordinates) {
            ps.kind = PropertySource::Ordinates;
            ps.x = g->GetXColumnName();
            ps.y = g->GetYColumnName();
            ps.z = g->GetZColumnName();
            // Z may stay empty, which makes a 2D point, but a point without X or Y cannot be
            // built. This is found while the class is resolved, before a statement runs.
            if (ps.x.empty() || ps.y.empty())
                throw VexaException::Create((L"The geometry '" + std::wstring(p->GetName()) + L"' of the class '" +
                                             className + L"' names no X or no Y column.")
                                                .c_str());
        }
        // Properties that are neither data nor ordinates are added too, since leaving one out
        // would shift the index of those after it.
        src.properties.push_back(std::move(ps));
    }
    return src;
}

} // namespace vexaodbc
