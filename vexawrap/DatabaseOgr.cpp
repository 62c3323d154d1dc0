/*
 * Opens a vector data source through GDAL and describes each layer as a TableDef with a TableOgr
 * over it; layer i, definition i and table i belong together. The source is first opened
 * read-only. OpenForUpdate later opens it a second time for writing, moves the tables to the new
 * dataset and closes the old one, and BeginTransaction goes through it. m_transaction records a
 * running transaction, which Disconnect rolls back before it releases the tables and closes the
 * dataset.
 */
#include "DatabaseOgr.h"

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "DateTimeText.h"
#include "GdalSources.h"
#include "NumberText.h"
#include "OgrErrorScope.h"
#include "ReportError.h"
#include "ShapeFileCheck.h"
#include "TableDef.h"
#include "TableOgr.h"
#include "TextConvert.h"
#include "VexaCatch.h"
#include "VexaConnectionString.h"
#include "VexaGdal.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vexa {

namespace {

// A message that names a connection string (one given to the data access
// layer first, with a provider's password in it) shows it masked. Texts
// that are no connection string, such as file names, stay as they are.
std::wstring HidePasswords(std::wstring message, std::wstring const& connection)
{
    VexaCatch([&] {
        VexaConnectionString const cs(connection.c_str());
        std::wstring const masked = cs.ToMaskedString();
        // An empty string would be found at every position, and one whose masked form equals its
        // plain form has nothing to hide.
        if (connection.empty() || masked == cs.ToString())
            return;
        // The search goes on behind the inserted text, so the replacement is never searched again
        // and the loop ends even if the masked form contains the original.
        for (size_t at = message.find(connection); at != std::wstring::npos;
             at = message.find(connection, at + masked.size()))
            message.replace(at, connection.size(), masked);
    });
    return message;
}

// The geometry kinds of a layer's geometry type. Curves count as lines and
// curved surfaces, triangles and polyhedral surfaces as polygons, since they
// are read linearised (m is kept).
int GeometryKinds(OGRwkbGeometryType layerType)
{
    // wkbFlatten drops the Z and M variants, so a point layer with heights also lands on wkbPoint.
    switch (wkbFlatten(layerType)) {
    case wkbUnknown:
    case wkbNone: return 0;
    case wkbPoint:
    case wkbMultiPoint: return ColumnDef::GeomPoint;
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbMultiCurve: return ColumnDef::GeomCurve;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
    case wkbTriangle:
    case wkbTIN:
    case wkbPolyhedralSurface: return ColumnDef::GeomSurface;
    // Types not listed, such as geometry collections, may hold any kind.
    default: return ColumnDef::GeomAll;
    }
}

// Field types without a case here, such as the list types, become Unset.
ColumnDef::DataType ColumnType(OGRFieldType type)
{
    switch (type) {
    case OFTInteger: return ColumnDef::Int32;
    case OFTInteger64: return ColumnDef::Int64;
    case OFTReal: return ColumnDef::Double;
    case OFTString:
    case OFTWideString: return ColumnDef::String;
    case OFTBinary: return ColumnDef::BLOB;
    case OFTDate:
    case OFTTime:
    case OFTDateTime: return ColumnDef::DateTime;
    default: return ColumnDef::Unset;
    }
}

// The text of an SQL string literal ('it''s' gives it's); false when the
// default is no literal (CURRENT_TIMESTAMP and the like).
bool StringLiteral(char const* text, std::string& out)
{
    size_t n = std::strlen(text);
    if (n < 2 || text[0] != '\'' || text[n - 1] != '\'')
        return false;
    out.clear();
    // Runs between the outer quotes. A doubled quote is added once and its second half skipped;
    // looking at text[i + 1] stays in bounds because the closing quote is still there.
    for (size_t i = 1; i + 1 < n; ++i) {
        out += text[i];
        if (text[i] == '\'' && text[i + 1] == '\'')
            ++i;
    }
    return true;
}

// GDAL gives defaults as SQL texts: numbers as they are, strings and
// date-times as quoted literals ('YYYY/MM/DD HH:MM:SS[.sss]').
Value DefaultOf(OGRFieldDefn const& field)
{
    // An empty Value stands for "no default" here and wherever the text below cannot be read as
    // the field's type.
    char const* text = field.GetDefault();
    if (!text || !*text)
        return Value();
    std::wstring wide = Utf8ToWideString(text);
    std::string literal;
    switch (field.GetType()) {
    case OFTInteger:
    case OFTInteger64: {
        int64_t v;
        return numtext::ParseLeadingInt(wide.c_str(), v) ? Value(v) : Value();
    }
    case OFTReal: {
        double v;
        return numtext::ParseLeadingReal(wide.c_str(), v) ? Value(v) : Value();
    }
    case OFTString:
    case OFTWideString:
        if (!StringLiteral(text, literal))
            return Value();
        return Value(Utf8ToWideString(literal.c_str()).c_str());
    case OFTDate:
    case OFTTime:
    case OFTDateTime: {
        if (!StringLiteral(text, literal))
            return Value();
        DateTimeFields dt;
        int y, mo, d, h, mi;
        float s = 0.0f;
        if (field.GetType() == OFTTime) {
            // Hour and minute are required and seconds may be missing: '12:30' fills two fields
            // and gives 12:30 with 0 seconds.
            if (std::sscanf(literal.c_str(), "%d:%d:%f", &h, &mi, &s) < 2)
                return Value();
            dt.hour = h, dt.minute = mi, dt.seconds = s;
        } else {
            // The starred sets accept / or - and are not counted. '2024/05/06 07:08:09.5' fills
            // six fields and '2024-05-06' three, the least accepted.
            int n = std::sscanf(literal.c_str(), "%d%*[/-]%d%*[/-]%d %d:%d:%f", &y, &mo, &d, &h, &mi, &s);
            if (n < 3)
                return Value();
            dt.year = y, dt.month = mo, dt.day = d;
            // The time is taken only for a date-time field with both hour and minute: '2024/05/06
            // 07' fills four fields and keeps just the date.
            if (field.GetType() == OFTDateTime && n >= 5)
                dt.hour = h, dt.minute = mi, dt.seconds = s;
        }
        wchar_t buf[64];
        return DateTimeFieldsToText(dt, buf) ? Value(buf) : Value();
    }
    default: return Value();
    }
}

// Lays the columns out as id, then geometry if the layer has one, then the fields in layer order.
// TableDef gets the position of the geometry column, or -1.
void BuildTableDef(OGRLayer* layer, TableDef& def)
{
    OGRFeatureDefn* featureDefn = layer->GetLayerDefn();
    std::wstring name = Utf8ToWideString(featureDefn->GetName());

    std::wstring wkt;
    OGRSpatialReference const* srs = layer->GetSpatialRef();
    OGRSpatialReferenceH handle = OGRSpatialReference::ToHandle(const_cast<OGRSpatialReference*>(srs));
    // srs is tested first because a layer may have no spatial reference, and then handle is null.
    // An undefined system is treated like a missing one and leaves wkt empty.
    if (srs && !IsUndefinedSystem(OSRGetName(handle), OSRGetAuthorityName(handle, nullptr))) {
        char* text = nullptr;
        if (srs->exportToWkt(&text) == OGRERR_NONE && text)
            wkt = Utf8ToWideString(text);
        // GDAL allocates the text, so it must be released with CPLFree, which also accepts null.
        CPLFree(text);
    }
    // A layer "roads" names its system "roads_srs". Without well-known text the geometry column
    // still gets a CoordSys, with its texts empty.
    CoordSys coordSys = wkt.empty() ? CoordSys() : CoordSys((name + L"_srs").c_str(), L"", wkt.c_str());

    // A layer without a geometry field (a plain table of a GeoPackage, a
    // CSV file) gets no geometry column: its fields follow the id.
    bool const hasGeometry = featureDefn->GetGeomFieldCount() > 0;
    // The column of the first field. With geometry and three fields there are five columns, and
    // field 0 goes to column 2.
    int const first = hasGeometry ? 2 : 1;
    int const fields = featureDefn->GetFieldCount();
    std::vector<ColumnDef> columns(static_cast<size_t>(fields + first));
    char const* fid = layer->GetFIDColumn();
    // Drivers may give no name for the id column, or an empty one; a fixed name then takes its
    // place, as for the geometry column below.
    columns[0].Initialize(fid && *fid ? Utf8ToWideString(fid).c_str() : L"OGR_FID", ColumnDef::Int64, 0, Value(),
                          nullptr);
    if (hasGeometry) {
        char const* geometry = layer->GetGeometryColumn();
        columns[1].Initialize(geometry && *geometry ? Utf8ToWideString(geometry).c_str() : L"OGR_GEOMETRY",
                              ColumnDef::Geometry, GeometryKinds(layer->GetGeomType()), Value(), &coordSys);
    }
    for (int i = 0; i < fields; ++i) {
        OGRFieldDefn const* field = featureDefn->GetFieldDefn(i);
        columns[static_cast<size_t>(i + first)].Initialize(Utf8ToWideString(field->GetNameRef()).c_str(),
                                                           ColumnType(field->GetType()), 0, DefaultOf(*field), nullptr);
    }
    def.Initialize(L"", name.c_str(), columns.data(), fields + first, 0, hasGeometry ? 1 : -1, 0);
}

} // namespace

// GDAL can open only formats whose drivers are registered, so this comes before any Connect.
DatabaseOgr::DatabaseOgr() : m_dataSource(nullptr), m_writable(false), m_forUpdate(false)
{
    vexa::RegisterGdalDrivers();
}

// Must happen here and not be left to the base destructor, which clears the schema but knows
// nothing of the dataset.
DatabaseOgr::~DatabaseOgr()
{
    Disconnect();
}

// The provider and configuration arguments are ignored. The old connection is dropped before the
// new one is tried, so after a failure the object is disconnected.
bool DatabaseOgr::Connect(wchar_t const* connection, wchar_t const*, wchar_t const*, bool readOnly, bool loadSchema)
{
    Disconnect();
    std::string name = WideToUtf8String(connection);
    // A zip file is read through the source it holds.
    std::string problem;
    name = vexa::PathToOpen(name, problem);
    if (!problem.empty()) {
        ReportError(Utf8ToWideString(problem.c_str()).c_str());
        return false;
    }
    OgrErrorScope errors;
    // Opened read-only even when writing is allowed; m_writable only remembers the permission
    // until OpenForUpdate needs it.
    m_dataSource = static_cast<GDALDataset*>(
        GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!m_dataSource) {
        ReportError(HidePasswords(errors.Describe(L"OGR cannot open " + std::wstring(connection ? connection : L"")),
                                  connection ? connection : L"")
                        .c_str());
        return false;
    }
    m_writable = !readOnly;
    m_forUpdate = false;
    if (std::strcmp(m_dataSource->GetDriverName(), "ESRI Shapefile") == 0)
        ShapeFileCheck::Report(name);
    m_providerName = Utf8ToWideString(m_dataSource->GetDriverName());
    m_connectionString = connection ? connection : L"";
    if (loadSchema)
        BuildSchema();
    return true;
}

// Does nothing once the source is open for update. Until the new dataset has passed its checks the
// old one stays open and bound, so after a failure the tables can go on reading.
bool DatabaseOgr::OpenForUpdate()
{
    if (m_forUpdate)
        return true;
    if (!m_dataSource)
        return false;
    if (!m_writable) {
        ReportError((L"The data source " + m_connectionString + L" was opened read-only").c_str());
        return false;
    }
    // Readers of the read-only source let go first (a SQLite-based driver
    // keeps a read transaction while a statement runs).
    for (int i = 0; i < Count(); ++i)
        m_dataSource->GetLayer(i)->ResetReading();
    OgrErrorScope errors;
    std::string const name = WideToUtf8String(m_connectionString.c_str());
    auto* updated =
        static_cast<GDALDataset*>(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    if (!updated) {
        ReportError(HidePasswords(errors.Describe(L"OGR cannot open " + m_connectionString + L" for update"),
                                  m_connectionString)
                        .c_str());
        return false;
    }
    // Tables are bound to layers by number, so a different layer count would pair them wrongly.
    if (updated->GetLayerCount() != m_dataSource->GetLayerCount()) {
        GDALClose(updated);
        ReportError(
            HidePasswords(L"The layers of " + m_connectionString + L" changed since it was opened", m_connectionString)
                .c_str());
        return false;
    }
    for (int i = 0; i < Count(); ++i)
        static_cast<TableOgr*>(m_tables[static_cast<size_t>(i)].get())->Rebind(updated->GetLayer(i));
    // Closed only after the tables are rebound, because closing a dataset destroys the layers they
    // pointed to.
    GDALClose(m_dataSource);
    m_dataSource = updated;
    m_forUpdate = true;
    return true;
}

// A source without layers leaves m_def null, and Def() then gives the empty definition.
void DatabaseOgr::BuildSchema()
{
    int const n = m_dataSource->GetLayerCount();
    if (n <= 0)
        return;
    // Made with new[] because DatabaseDef::Initialize adopts the array and releases it with
    // delete[].
    TableDef* defs = new TableDef[n];
    // A layer whose description GDAL could not read (a damaged file: its
    // fields are learnt from rows) keeps the failure: its queries fail
    // with it instead of reading a table that lost columns or rows.
    std::vector<std::wstring> damage(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // One scope per layer, so that a failure is charged to the layer that caused it.
        OgrErrorScope errors;
        BuildTableDef(m_dataSource->GetLayer(i), defs[i]);
        if (!errors.Failure().empty())
            damage[static_cast<size_t>(i)] =
                L"OGR cannot describe the layer " + std::wstring(defs[i].Name()) + L": " + errors.Failure();
    }
    m_def = std::make_unique<DatabaseDef>();
    m_def->Initialize(L"OGRDefaultSchema", defs, n);
    m_tables.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The table keeps company with a definition inside m_def's array, so m_def must be filled
        // before this loop and must not be initialised again while tables exist.
        auto table = std::make_unique<TableOgr>(&(*m_def)[i], m_dataSource->GetLayer(i), this);
        if (!damage[static_cast<size_t>(i)].empty())
            table->SetDamage(damage[static_cast<size_t>(i)]);
        m_tables.push_back(std::move(table));
    }
}

bool DatabaseOgr::BeginTransaction()
{
    if (m_transaction) {
        ReportError(L"A transaction is running already");
        return false;
    }
    // The dataset from Connect is read-only, so the switch has to come before the transaction
    // starts; it also replaces m_dataSource.
    if (!OpenForUpdate())
        return false;
    OgrErrorScope errors;
    // FALSE refuses GDAL's slow emulated transactions, so a store without efficient ones of its
    // own fails here.
    if (m_dataSource->StartTransaction(FALSE) != OGRERR_NONE) {
        ReportError(errors.Describe(L"OGR cannot begin a transaction on " + m_connectionString).c_str());
        return false;
    }
    m_transaction = true;
    return true;
}

bool DatabaseOgr::CommitTransaction()
{
    if (!m_transaction) {
        ReportError(L"No transaction to commit");
        return false;
    }
    // Cleared before the call: a failed commit also ends the transaction for this object, and a
    // later RollbackTransaction reports that none is running.
    m_transaction = false;
    OgrErrorScope errors;
    if (m_dataSource->CommitTransaction() != OGRERR_NONE) {
        ReportError(errors.Describe(L"OGR cannot commit the transaction on " + m_connectionString).c_str());
        return false;
    }
    return true;
}

bool DatabaseOgr::RollbackTransaction()
{
    if (!m_transaction) {
        ReportError(L"No transaction to roll back");
        return false;
    }
    // Cleared whether or not the rollback succeeds, so Disconnect can carry on and a new
    // transaction can be tried.
    m_transaction = false;
    OgrErrorScope errors;
    if (m_dataSource->RollbackTransaction() != OGRERR_NONE) {
        ReportError(errors.Describe(L"OGR cannot roll back the transaction on " + m_connectionString).c_str());
        return false;
    }
    return true;
}

// The order matters: the rollback needs the open dataset, and the tables must go before the layers
// they use are closed. A second call finds nothing left to release, which lets both Connect and
// the destructor call it freely.
void DatabaseOgr::Disconnect()
{
    if (m_transaction && m_dataSource)
        RollbackTransaction();
    ClearSchema();
    if (m_dataSource) {
        GDALClose(m_dataSource);
        m_dataSource = nullptr;
    }
    m_writable = false;
    m_forUpdate = false;
}

bool DatabaseOgr::SetSchema(DatabaseDef const&)
{
    std::fputs("vexawrap error: Ogr::SetSchema not implemented\n\n", stderr);
    return false;
}

// No second table over a layer is made here, so callers must expect null, and DestroyTable has
// nothing to release.
Table* DatabaseOgr::DuplicateTable(Table*)
{
    return nullptr;
}

void DatabaseOgr::DestroyTable(Table*) {}

} // namespace vexa
