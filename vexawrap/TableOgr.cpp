/*
 * Reads and writes the features of one OGR layer as rows of a table definition. A query sets
 * filters on the layer, then Next pulls features and ReadFeature converts them into the shared
 * m_row, with geometry going from OGR through WKB to VGF. Writes take the opposite way through
 * WriteFeature and VgfToGeometry. Writes by filter first collect the ids and then change them in
 * one transaction. The layer has one cursor and one set of filters, so counts, extents and
 * selections borrow them through SavedFilters, and m_filterText mirrors the attribute filter so
 * that it can be set again.
 */
#include "TableOgr.h"

#include "DatabaseOgr.h"

#include "DateTimeText.h"
#include "OgrErrorScope.h"
#include "OgrFilterText.h"
#include "ReportError.h"
#include "TableDef.h"
#include "TextConvert.h"
#include "Vgf.h"
#include "VgfError.h"
#include "VgfFormat.h"

#include <ogrsf_frmts.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vexa {

namespace {

// Deeper collections than this are refused (the walkers recurse).
int const MaxNesting = 64;

// Keeps a layer's attribute filter (as this table set it) and its spatial
// filter across an operation that needs other filters (a count, the extent,
// the selection of a write), and clears the spatial filter meanwhile.
class SavedFilters {
public:
    SavedFilters(OGRLayer* layer, std::string& text, bool& failed)
        : m_layer(layer)
        , m_text(text)
        , m_failed(failed)
        , m_savedText(text)
        , m_savedFailed(failed)
    {
        // The layer owns its spatial filter and deletes it when another is set, so a clone is kept
        // for the destructor.
        if (OGRGeometry* spatial = layer->GetSpatialFilter())
            m_spatial.reset(spatial->clone());
        if (m_spatial)
            layer->SetSpatialFilter(nullptr);
    }
    ~SavedFilters()
    {
        // Both filters go back from the saved copies, the text through m_text as well so that it
        // agrees with the layer again. The reset means that a read in progress starts over at the
        // first feature.
        m_layer->SetSpatialFilter(m_spatial.get());
        m_layer->SetAttributeFilter(m_savedText.empty() ? nullptr : m_savedText.c_str());
        m_text = m_savedText;
        m_failed = m_savedFailed;
        m_layer->ResetReading();
    }
    SavedFilters(SavedFilters const&) = delete;
    SavedFilters& operator=(SavedFilters const&) = delete;

private:
    OGRLayer* m_layer;
    std::string& m_text;
    bool& m_failed;
    std::string m_savedText;
    bool m_savedFailed;
    std::unique_ptr<OGRGeometry> m_spatial;
};

// A write of several features: one transaction where the driver has them
// (elsewhere OGR's calls do nothing), rolled back unless committed.
class LayerTransaction {
public:
    explicit LayerTransaction(OGRLayer* layer) : m_layer(layer), m_open(layer->StartTransaction() == OGRERR_NONE) {}
    ~LayerTransaction()
    {
        if (m_open)
            m_layer->RollbackTransaction();
    }
    bool Commit()
    {
        // Where no transaction could be started the changes went straight to the layer, so there
        // is nothing left to commit and this counts as success.
        if (!m_open)
            return true;
        // Cleared before the commit, so that the destructor does not roll back after a commit that
        // failed.
        m_open = false;
        return m_layer->CommitTransaction() == OGRERR_NONE;
    }
    LayerTransaction(LayerTransaction const&) = delete;
    LayerTransaction& operator=(LayerTransaction const&) = delete;

private:
    OGRLayer* m_layer;
    bool m_open;
};

void AppendInt32(std::vector<unsigned char>& out, int32_t v)
{
    // The bytes are in the machine's own order, as VgfToGeometry reads them back with memcpy.
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

bool IsBlobValue(Value const& v)
{
    // The mask keeps the low three bits of the type, so a blob is recognised whatever the higher
    // bits hold.
    return (v.Type() & 7) == Value::TypeBlob;
}

std::wstring LayerName(OGRLayer* layer)
{
    return Utf8ToWideString(layer->GetName());
}

// Applies change to each feature id in one layer transaction: the number of
// features, or -1 (reported, nothing kept where the driver has transactions)
// when a change or the commit fails.
template <class Change>
int ChangeEach(OGRLayer* layer, std::vector<int64_t> const& ids, wchar_t const* verb, wchar_t const* what,
               Change change)
{
    OgrErrorScope errors;
    LayerTransaction transaction(layer);
    for (int64_t id : ids) {
        if (!change(id)) {
            // The message is built before the return, while the errors are still those of the
            // failed change; the rollback runs afterwards, in the transaction's destructor.
            ReportError(errors
                            .Describe(L"OGR cannot " + std::wstring(verb) + L" feature " + std::to_wstring(id) +
                                      L" of " + LayerName(layer))
                            .c_str());
            return -1;
        }
    }
    if (!transaction.Commit()) {
        ReportError(errors.Describe(L"OGR cannot commit " + std::wstring(what) + LayerName(layer)).c_str());
        return -1;
    }
    // An empty list gives 0, which callers can tell from the -1 of a failure.
    return static_cast<int>(ids.size());
}

} // namespace

// Without a database there is nothing to reopen, and Writable answers true.
TableOgr::TableOgr(TableDef const* def, OGRLayer* layer) : TableOgr(def, layer, nullptr) {}

TableOgr::TableOgr(TableDef const* def, OGRLayer* layer, DatabaseOgr* database)
    : m_row(def)
    , m_layer(layer)
    , m_database(database)
    , m_failedQuery(false)
    , m_range(false)
    , m_rangeFirst(0)
    , m_rangeEnd(0)
{
    m_def = def;
}

// Moves the table to another layer and carries its filters over. The old layer must still exist
// here, because its spatial filter is cloned from it; the attribute filter comes from
// m_filterText. Reading starts again at the first feature.
void TableOgr::Rebind(OGRLayer* layer)
{
    std::unique_ptr<OGRGeometry> spatial;
    if (OGRGeometry* g = m_layer->GetSpatialFilter())
        spatial.reset(g->clone());
    m_layer = layer;
    m_layer->SetSpatialFilter(spatial.get());
    m_layer->SetAttributeFilter(m_filterText.empty() ? nullptr : m_filterText.c_str());
    m_layer->ResetReading();
}

// Gives the column that holds OGR field 0. Column 0 is the feature id, and the geometry, if there
// is one, has to be column 1, so field i is column i + 2 or i + 1. With a geometry, column 4 is
// field 2.
int TableOgr::FirstField() const
{
    return m_def->HasGeom() ? 2 : 1;
}

// The writing methods ask this before they touch the layer, so a database that cannot be opened
// for update stops them with nothing changed.
bool TableOgr::Writable()
{
    return !m_database || m_database->OpenForUpdate();
}

TableOgr::~TableOgr() = default;

bool TableOgr::CheckRow(Row const& row) const
{
    // Insert and WriteFeature index the row by this table's positions, so the counts must agree.
    // Names and types are not compared.
    if (row.Def().ColumnCount() == m_def->ColumnCount())
        return true;
    ReportError((L"A row of another schema cannot be written to " + std::wstring(m_def->Name())).c_str());
    return false;
}

// Translates the filter to OGR's text and sets it on the layer. A null filter, or one that gives
// empty text, removes the attribute filter. A failure goes into the string if the caller passes
// one, as StartQuery does to keep it for the query's error state, and is reported otherwise.
bool TableOgr::SetFilter(VexaFilter* filter, std::wstring* failure)
{
    auto fail = [&](std::wstring const& message) {
        if (failure)
            *failure = message;
        else
            ReportError(message.c_str());
        return false;
    };
    std::string text;
    if (filter) {
        std::wstring error;
        if (!OgrFilterText::Make(filter, text, error)) {
            // The layer and m_filterText are cleared together, so that no filter of an earlier
            // query is put back later by Rebind or SavedFilters.
            m_layer->SetAttributeFilter(nullptr);
            m_filterText.clear();
            return fail(error);
        }
    }
    OgrErrorScope errors;
    OGRErr err = m_layer->SetAttributeFilter(text.empty() ? nullptr : text.c_str());
    if (err != OGRERR_NONE) {
        // OGR has dropped the layer's filter; the caller must not read.
        m_filterText.clear();
        return fail(errors.Describe(L"OGR refuses the filter " + Utf8ToWideString(text.c_str())));
    }
    // Recorded after OGR has accepted it, since Rebind and SavedFilters set this text again
    // without checking the result.
    m_filterText = text;
    return true;
}

void TableOgr::StartQuery(VexaFilter* filter)
{
    ClearError();
    m_range = false;
    std::wstring failure;
    // A refused filter must not turn into a read of the whole layer, so the flag makes Next return
    // null until another query starts.
    m_failedQuery = !SetFilter(filter, &failure);
    // The failure of the filter takes precedence; the damage text is used when the filter itself
    // was accepted.
    if (!m_failedQuery && !m_damage.empty()) {
        m_failedQuery = true;
        failure = m_damage;
    }
    if (m_failedQuery)
        SetError(failure);
}

void TableOgr::ReadFeature(OGRFeature& feature)
{
    // Everything starts undefined, so a column of a type that the switch below does not handle
    // stays so instead of keeping the previous feature's value.
    m_row.Invalidate();
    Value* values = m_row.ValPtr();
    // The id is set before the geometry is read, because ReadGeometry takes it from here for its
    // error message.
    values[0].Reset(static_cast<int64_t>(feature.GetFID()));
    if (m_def->HasGeom()) {
        if (OGRGeometry const* geometry = feature.GetGeometryRef())
            ReadGeometry(*geometry);
        else
            values[m_def->IndexOfGeom()].Reset();
    }

    int const fields = feature.GetFieldCount();
    int const first = FirstField();
    for (int c = first; c < m_def->ColumnCount(); ++c) {
        int const i = c - first;
        Value& v = values[c];
        // A column beyond the layer's fields reads as null, as does a field that is unset or null.
        if (i >= fields || !feature.IsFieldSetAndNotNull(i)) {
            v.Reset();
            continue;
        }
        switch ((*m_def)[c].Type()) {
        case ColumnDef::DateTime: {
            int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, tz = 0;
            DateTimeFields dt;
            wchar_t text[64];
            if (!feature.GetFieldAsDateTime(i, &year, &month, &day, &hour, &minute, &second, &tz)) {
                v.Reset();
                break;
            }
            OGRFieldType type = feature.GetFieldDefnRef(i)->GetType();
            // A time field gives no date and a date field no time, so the parts it lacks keep the
            // initial values of DateTimeFields.
            if (type != OFTTime) {
                dt.year = year;
                dt.month = month;
                dt.day = day;
            }
            if (type != OFTDate) {
                dt.hour = hour;
                dt.minute = minute;
                // OGR delivers whole seconds through this call, so 12.7 arrives as 12.
                dt.seconds = static_cast<float>(second);
            }
            if (DateTimeFieldsToText(dt, text))
                v.Reset(text, true);
            else
                v.Reset();
            break;
        }
        case ColumnDef::Double: v.Reset(feature.GetFieldAsDouble(i)); break;
        // Both integer widths are read and stored as 64 bits.
        case ColumnDef::Int32:
        case ColumnDef::Int64: v.Reset(static_cast<int64_t>(feature.GetFieldAsInteger64(i))); break;
        case ColumnDef::String: v.Reset(Utf8ToWideString(feature.GetFieldAsString(i)).c_str(), true); break;
        case ColumnDef::BLOB: {
            int n = 0;
            GByte const* bytes = feature.GetFieldAsBinary(i, &n);
            v.Reset(bytes, n, true);
            break;
        }
        default: break; // list types stay undefined
        }
    }
}

void TableOgr::ReadGeometry(OGRGeometry const& geometry)
{
    Value& v = m_row.ValPtr()[m_def->IndexOfGeom()];
    // The buffer is emptied but keeps its capacity for the next feature. AppendVgf only appends,
    // so without this the previous geometry would stay in front.
    m_vgf.clear();
    try {
        AppendVgf(geometry, 0);
    } catch (VgfError const& e) {
        // A value that cannot be read is no null: it stays undefined and
        // the read counts as failed.
        SetError(L"Geometry of feature " + std::to_wstring(m_row.ValPtr()[0].AsInt()) + L" in " + LayerName(m_layer) +
                 L" not read: " + Utf8ToWideString(e.what()));
        v.Invalidate();
        return;
    }
    // The bytes belong to m_vgf, which the next geometry read clears and refills.
    v.Reset(m_vgf.data(), static_cast<int>(m_vgf.size()), false);
}

// VGF carries points, lines and polygons (and collections of them) in 2D,
// with z, m or both; OGR also has curves and surfaces of other kinds. Curves
// are linearised, triangles and surfaces made polygons, and a collection
// becomes a VGF multi-geometry of its converted parts.
void TableOgr::AppendVgf(OGRGeometry const& geometry, int depth)
{
    // The outermost geometry has depth 0, so depth 64 is still accepted and 65 is refused.
    if (depth > MaxNesting)
        throw VgfError("Geometry collections nested too deeply");
    // Flattening removes the z and m marks from the type, so a point with z compares equal to
    // wkbPoint in the tests below.
    OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
    if (type == wkbGeometryCollection) {
        auto const* collection = geometry.toGeometryCollection();
        // A collection is its type, the number of parts and then the parts themselves, with no
        // lengths between them. Two points give the type, 2 and two point streams, which is why
        // VgfToGeometry needs VgfSkip to find where a part ends.
        AppendInt32(m_vgf, VexaGeometryType_MultiGeometry);
        AppendInt32(m_vgf, collection->getNumGeometries());
        for (int i = 0; i < collection->getNumGeometries(); ++i)
            AppendVgf(*collection->getGeometryRef(i), depth + 1);
        return;
    }

    std::unique_ptr<OGRGeometry> linear;
    OGRGeometry const* use = &geometry;
    // The codes 1 to 6, point to multipolygon, pass unchanged. Others, such as a circular string
    // with code 8, are converted first.
    if (type < wkbPoint || type > wkbMultiPolygon) {
        linear.reset(geometry.getLinearGeometry());
        if (!linear)
            throw VgfError("Geometry cannot be linearised");
        type = wkbFlatten(linear->getGeometryType());
        // The conversion takes ownership of what release gives up and returns the object to keep,
        // which may be null and is tested below.
        if (type == wkbTriangle)
            linear.reset(OGRGeometryFactory::forceToPolygon(linear.release()));
        else if (type == wkbTIN || type == wkbPolyhedralSurface)
            linear.reset(OGRGeometryFactory::forceToMultiPolygon(linear.release()));
        if (!linear)
            throw VgfError("Geometry cannot be converted");
        type = wkbFlatten(linear->getGeometryType());
        // A conversion may itself yield a collection, which goes round again one level deeper so
        // that the nesting limit still holds.
        if (type == wkbGeometryCollection) {
            AppendVgf(*linear, depth + 1);
            return;
        }
        if (type < wkbPoint || type > wkbMultiPolygon)
            throw VgfError(std::string("Geometry type not carried: ") +
                           OGRGeometryTypeToName(linear->getGeometryType()));
        use = linear.get();
    }

    if (use->IsMeasured()) {
        // VGF holds m; the converter of the wrapper's WKB does not, so such
        // a geometry goes through the data access layer's ISO WKB reader,
        // as it does on the provider's route: one file gives one geometry
        // whatever the route.
        AppendMeasuredVgf(*use);
        return;
    }

    // The output buffer is twice this size and its length is passed as an int, hence the limit of
    // half of INT_MAX.
    size_t const size = use->WkbSize();
    if (size == 0 || size > INT_MAX / 2)
        throw VgfError("Geometry too large");
    // The scratch buffer grows but is not shrunk here, so its own size may exceed this geometry's;
    // the calls below use size.
    if (m_wkb.size() < size)
        m_wkb.resize(size);
    if (use->exportToWkb(wkbNDR, m_wkb.data(), wkbVariantOldOgc) != OGRERR_NONE)
        throw VgfError("Geometry cannot be exported");
    // Parts of an enclosing collection may already be in the buffer, so the new bytes go behind
    // them. For a 2D point of 21 WKB bytes behind an 8 byte collection header, the buffer grows to
    // 50, the converter may fill 42 bytes from offset 8, and the rest is cut off again afterwards.
    size_t const offset = m_vgf.size();
    m_vgf.resize(offset + 2 * size);
    int n = WkbToVgf(m_wkb.data(), static_cast<int>(size), m_vgf.data() + offset, static_cast<int>(2 * size));
    m_vgf.resize(offset + static_cast<size_t>(n));
}

void TableOgr::AppendMeasuredVgf(OGRGeometry const& geometry)
{
    size_t const size = geometry.WkbSize();
    if (size == 0 || size > INT_MAX / 2)
        throw VgfError("Geometry too large");
    if (m_wkb.size() < size)
        m_wkb.resize(size);
    // The ISO variant states m in the type code, for example 2001 for a point with m, which the
    // old OGC variant used in AppendVgf cannot do.
    if (geometry.exportToWkb(wkbNDR, m_wkb.data(), wkbVariantIso) != OGRERR_NONE)
        throw VgfError("Geometry cannot be exported");
    std::vector<unsigned char> const vgf = IsoWkbToVgf(m_wkb.data(), size);
    // Appended, not assigned, because this may be one part of a collection whose header and
    // earlier parts are already there.
    m_vgf.insert(m_vgf.end(), vgf.begin(), vgf.end());
}

// Builds an OGR geometry from a VGF stream, and the caller owns the result. A multi-geometry is
// split into its parts, which come back through this method; other types are converted to WKB in
// m_wkb and parsed by OGR. Bad input throws VgfError, which WriteFeature turns into a report.
OGRGeometry* TableOgr::VgfToGeometry(unsigned char const* vgf, int len, int depth)
{
    if (depth > MaxNesting || len < 4)
        throw VgfError("Invalid VGF stream!");
    int32_t type;
    std::memcpy(&type, vgf, 4);
    if (type == VexaGeometryType_MultiGeometry) {
        // A multi-geometry: its parts one by one into a collection.
        if (len < 8)
            throw VgfError("Invalid VGF stream!");
        int32_t count;
        std::memcpy(&count, vgf + 4, 4);
        // The pointer owns the collection while it is filled, so an exception from a later part
        // also frees the parts already added. A count of zero or less gives an empty collection.
        std::unique_ptr<OGRGeometryCollection> collection(new OGRGeometryCollection);
        unsigned char const* pos = vgf + 8;
        unsigned char const* end = vgf + len;
        for (int32_t i = 0; i < count; ++i) {
            if (pos >= end)
                throw VgfError("Invalid VGF stream!");
            unsigned char const* start = pos;
            VgfSkip(pos, end);
            // A part must take up at least one byte and end within the stream. Otherwise a false
            // count could keep the loop at one place, or the length passed on would reach past the
            // end.
            if (pos > end || pos <= start)
                throw VgfError("Invalid VGF stream!");
            collection->addGeometryDirectly(VgfToGeometry(start, static_cast<int>(pos - start), depth + 1));
        }
        return collection.release();
    }
    int n = 0;
    int32_t dimensionality = 0;
    // A stream of 4 to 7 bytes has no dimensionality; it then counts as having no m and is left to
    // the plain converter.
    if (len >= 8)
        std::memcpy(&dimensionality, vgf + 4, 4);
    if (dimensionality & VexaDimensionality_M) {
        // With m: the data access layer's ISO WKB, which OGR reads.
        std::vector<unsigned char> const iso = VgfToIsoWkb(vgf, static_cast<size_t>(len));
        m_wkb.assign(iso.begin(), iso.end());
        n = static_cast<int>(iso.size());
    } else {
        // The first call has no buffer and asks for the size, the second one writes.
        int need = VgfToWkb(vgf, len, nullptr, 0);
        if (m_wkb.size() < static_cast<size_t>(need))
            m_wkb.resize(static_cast<size_t>(need));
        n = VgfToWkb(vgf, len, m_wkb.data(), need);
    }
    OGRGeometry* geometry = nullptr;
    if (OGRGeometryFactory::createFromWkb(m_wkb.data(), m_layer->GetSpatialRef(), &geometry, static_cast<size_t>(n)) !=
        OGRERR_NONE) {
        // OGR may have left a partly built geometry; deleting null does nothing.
        delete geometry;
        throw VgfError("OGR cannot read the geometry");
    }
    return geometry;
}

// Puts the row's values into a feature without storing it; Insert and UpdateFeature do that. An
// undefined value leaves the feature's content as it is, a null clears it. The id column is not
// looked at here.
bool TableOgr::WriteFeature(OGRFeature& feature, Row const& row)
{
    static Value const none;
    Value const& geometry = m_def->HasGeom() ? row[m_def->IndexOfGeom()] : none;
    if (geometry.IsValid()) {
        OGRGeometry* g = nullptr;
        // A valid value without blob bytes, such as a null, leaves g null, and setting that below
        // removes the feature's geometry.
        if (IsBlobValue(geometry) && geometry.BlobLen() > 0) {
            try {
                g = VgfToGeometry(geometry.AsBlob(), geometry.BlobLen(), 0);
            } catch (VgfError const& e) {
                ReportError(
                    (L"Geometry not written to " + LayerName(m_layer) + L": " + Utf8ToWideString(e.what())).c_str());
                return false;
            }
        }
        if (g && feature.GetGeomFieldCount() == 0) {
            // The feature has not taken the geometry over yet, so it must be freed here.
            delete g;
            ReportError((LayerName(m_layer) + L" has no geometry field").c_str());
            return false;
        }
        if (feature.GetGeomFieldCount() > 0)
            feature.SetGeometryDirectly(g);
    }

    int const fields = feature.GetFieldCount();
    int const first = FirstField();
    // Stops at the end of the columns or of the layer's fields, whichever comes first; further
    // columns are not written.
    for (int c = first; c < m_def->ColumnCount() && c - first < fields; ++c) {
        int const i = c - first;
        Value const& v = row[c];
        if (!v.IsValid())
            continue; // not given: the field is left as it is
        if (v.IsNull()) {
            feature.SetFieldNull(i);
            continue;
        }
        switch ((*m_def)[c].Type()) {
        case ColumnDef::DateTime: {
            DateTimeFields dt;
            wchar_t const* text = v.AsString();
            // Text that is no date or time is stored as null.
            if (!text || !TextToDateTimeFields(dt, text)) {
                feature.SetFieldNull(i);
                break;
            }
            // A part that the text lacks is marked by -1 and written as zeros, so a time alone
            // gets year, month and day 0.
            bool date = dt.year != -1;
            bool time = dt.hour != -1;
            // The fraction of a second is cut off, 12.7 becoming 12, which matches the whole
            // seconds that ReadFeature delivers.
            feature.SetField(i, date ? dt.year : 0, date ? dt.month : 0, date ? dt.day : 0, time ? dt.hour : 0,
                             time ? dt.minute : 0, time ? static_cast<float>(static_cast<int>(dt.seconds)) : 0.0f, 0);
            break;
        }
        case ColumnDef::Double: feature.SetField(i, v.AsReal()); break;
        case ColumnDef::Int32:
        case ColumnDef::Int64: feature.SetField(i, static_cast<GIntBig>(v.AsInt())); break;
        case ColumnDef::String:
            if (wchar_t const* text = v.AsString())
                feature.SetField(i, WideToUtf8String(text).c_str());
            break;
        case ColumnDef::BLOB:
            if (IsBlobValue(v))
                feature.SetField(i, v.BlobLen(), v.AsBlob());
            break;
        default: break;
        }
    }
    return true;
}

bool TableOgr::Insert(Row const& row, int64_t* newId, bool autoId)
{
    // Set before the checks, so that it is 0 after a failure too.
    if (newId)
        *newId = 0;
    if (!CheckRow(row) || !Writable())
        return false;
    OgrErrorScope errors;
    OGRFeatureUniquePtr feature(OGRFeature::CreateFeature(m_layer->GetLayerDefn()));
    Value const& id = row[0];
    // The null id leaves the choice to the driver. It is used when the caller asks for it or when
    // the row's id is undefined or null.
    feature->SetFID(autoId || !id.IsValid() || id.IsNull() ? OGRNullFID : static_cast<GIntBig>(id.AsInt()));
    if (!WriteFeature(*feature, row))
        return false;
    if (m_layer->CreateFeature(feature.get()) != OGRERR_NONE) {
        ReportError(errors.Describe(L"OGR cannot insert into " + LayerName(m_layer)).c_str());
        return false;
    }
    // CreateFeature stores the id that the driver assigned in the feature, where there is one.
    if (newId && feature->GetFID() != OGRNullFID)
        *newId = feature->GetFID();
    return true;
}

bool TableOgr::UpdateFeature(Row const& row, int64_t id)
{
    // The stored feature is read first and then overlaid, so columns that the row leaves undefined
    // keep their stored values. False stands for a missing feature, a value that cannot be written
    // or a refusal by the driver.
    OGRFeatureUniquePtr feature(m_layer->GetFeature(id));
    if (!feature)
        return false;
    if (!WriteFeature(*feature, row))
        return false;
    return m_layer->SetFeature(feature.get()) == OGRERR_NONE;
}

bool TableOgr::SelectIds(VexaFilter* filter, std::vector<int64_t>& ids)
{
    // The write selects by its own filter alone: the query's box is off meanwhile, and its filters
    // are back before the changes begin. Collecting the ids first also keeps the changes from
    // disturbing the cursor that finds them.
    SavedFilters saved(m_layer, m_filterText, m_failedQuery);
    if (!SetFilter(filter))
        return false;
    m_layer->ResetReading();
    while (OGRFeatureUniquePtr feature{m_layer->GetNextFeature()})
        ids.push_back(feature->GetFID());
    return true;
}

int TableOgr::Update(Row const& row, VexaFilter* filter)
{
    if (!CheckRow(row) || !Writable())
        return -1;
    std::vector<int64_t> ids;
    if (!SelectIds(filter, ids))
        return -1;
    return ChangeEach(m_layer, ids, L"update", L"the update of ", [&](int64_t id) { return UpdateFeature(row, id); });
}

bool TableOgr::Update(Row const& row, int64_t id)
{
    if (!CheckRow(row) || !Writable())
        return false;
    OgrErrorScope errors;
    if (UpdateFeature(row, id))
        return true;
    // A feature that does not exist gives false without a report unless OGR recorded an error for
    // it.
    if (!errors.Failure().empty())
        ReportError(errors.Describe(L"OGR cannot update feature " + std::to_wstring(id) + L" of " + LayerName(m_layer))
                        .c_str());
    return false;
}

int TableOgr::Delete(VexaFilter* filter)
{
    // The result is -1 when nothing could be opened or selected, 0 when no feature matches.
    if (!Writable())
        return -1;
    std::vector<int64_t> ids;
    if (!SelectIds(filter, ids))
        return -1;
    return ChangeEach(m_layer, ids, L"delete", L"the deletion in ",
                      [this](int64_t id) { return m_layer->DeleteFeature(id) == OGRERR_NONE; });
}

bool TableOgr::Delete(int64_t id)
{
    if (!Writable())
        return false;
    OgrErrorScope errors;
    // A failure shows in the result alone; nothing is reported here.
    return m_layer->DeleteFeature(id) == OGRERR_NONE;
}

void TableOgr::Query(VexaFilter* filter, wchar_t const*, bool)
{
    StartQuery(filter);
    m_layer->ResetReading();
}

Row const* TableOgr::Query(int64_t id)
{
    ClearError();
    // Damage stops the read by id just as it stops a query.
    if (!m_damage.empty()) {
        SetError(m_damage);
        return nullptr;
    }
    OgrErrorScope errors;
    OGRFeatureUniquePtr feature(m_layer->GetFeature(id));
    // A null return with an error set means that the read failed, one without an error that there
    // is no such feature.
    if (!errors.Failure().empty()) {
        SetError(errors.Describe(L"OGR cannot read feature " + std::to_wstring(id) + L" of " + LayerName(m_layer)));
        return nullptr;
    }
    if (!feature)
        return nullptr;
    // This fills the same m_row as Next, so it replaces the row that a running query delivered
    // last.
    ReadFeature(*feature);
    return &m_row;
}

void TableOgr::Query(double const* box, VexaFilter* filter)
{
    StartQuery(filter);
    // The box is given as minimum x, minimum y, maximum x and maximum y.
    m_layer->SetSpatialFilterRect(box[0], box[1], box[2], box[3]);
    m_layer->ResetReading();
}

void TableOgr::Query()
{
    ClearError();
    m_range = false;
    m_failedQuery = false;
    m_filterText.clear();
    m_layer->SetAttributeFilter(nullptr);
    m_layer->SetSpatialFilter(nullptr);
    m_layer->ResetReading();
    if (!m_damage.empty()) {
        // Set after the reset above, so that Next delivers no rows from a damaged source.
        m_failedQuery = true;
        SetError(m_damage);
    }
}

void TableOgr::QueryRange(int64_t first, int64_t end)
{
    // Query switches the range off, so the range has to be set after it. The end is exclusive: 10
    // and 20 let the ids 10 to 19 through in Next.
    Query();
    m_range = true;
    m_rangeFirst = first;
    m_rangeEnd = end;
}

void TableOgr::EndQuery()
{
    m_layer->ResetReading();
}

bool TableOgr::IsEmpty(VexaFilter* filter)
{
    SavedFilters saved(m_layer, m_filterText, m_failedQuery);
    // A refused filter is reported and the table then counts as empty.
    if (!SetFilter(filter))
        return true;
    m_layer->ResetReading();
    OGRFeatureUniquePtr first(m_layer->GetNextFeature());
    return !first;
}

int64_t TableOgr::GetRowCount(VexaFilter* filter, bool allowScan)
{
    SavedFilters saved(m_layer, m_filterText, m_failedQuery);
    if (!SetFilter(filter))
        return -1;
    // Without a scan OGR may answer -1 when the driver does not know the count cheaply, the same
    // value as for a refused filter.
    return m_layer->GetFeatureCount(allowScan ? TRUE : FALSE);
}

void TableOgr::GetExtent(double* const box, VexaFilter* filter)
{
    if (filter) {
        Table::GetExtent(box, filter);
        return;
    }
    // The box starts inside out, minimum above maximum, and stays so on the early returns below;
    // that is how a caller recognises that there is no extent.
    box[0] = DBL_MAX;
    box[1] = DBL_MAX;
    box[2] = -DBL_MAX;
    box[3] = -DBL_MAX;
    if (m_layer->GetLayerDefn()->GetGeomFieldCount() == 0)
        return;
    SavedFilters saved(m_layer, m_filterText, m_failedQuery);
    // SavedFilters has already removed the spatial filter, so the extent is that of the whole
    // layer.
    m_layer->SetAttributeFilter(nullptr);
    OgrErrorScope errors;
    // Some drivers report zeros (a file header) for a layer without features.
    if (m_layer->GetFeatureCount(FALSE) == 0)
        return;
    OGREnvelope envelope;
    if (m_layer->GetExtent(&envelope, TRUE) != OGRERR_NONE)
        return;
    // Written as negations so that a NaN bound, for which comparisons are false, is refused as
    // well.
    if (!(envelope.MinX <= envelope.MaxX) || !(envelope.MinY <= envelope.MaxY))
        return;
    box[0] = envelope.MinX;
    box[1] = envelope.MinY;
    box[2] = envelope.MaxX;
    box[3] = envelope.MaxY;
}

Row const* TableOgr::Next()
{
    if (m_failedQuery)
        return nullptr;
    // The loop goes on past features outside the range of QueryRange; they are skipped before the
    // cost of converting them.
    for (;;) {
        // GDAL ends a layer it cannot read on (a damaged page, a cut file)
        // as it ends a whole one, or hands out a feature without what it
        // could not read: its error state tells them apart.
        OgrErrorScope errors;
        OGRFeatureUniquePtr feature(m_layer->GetNextFeature());
        // Tested before the null feature, which alone would look like the normal end. A feature
        // delivered together with an error is dropped, and the flag keeps later calls from reading
        // on.
        if (!errors.Failure().empty()) {
            m_failedQuery = true;
            SetError(errors.Describe(L"OGR cannot read the next feature of " + LayerName(m_layer)));
            return nullptr;
        }
        if (!feature)
            return nullptr;
        if (m_range && (feature->GetFID() < m_rangeFirst || feature->GetFID() >= m_rangeEnd))
            continue;
        ReadFeature(*feature);
        return &m_row;
    }
}

Row const& TableOgr::At()
{
    // The row is the one that the last read filled, and the next read overwrites it.
    return m_row;
}

// The choice of fields has no effect, since ReadFeature goes through all columns.
void TableOgr::SetDesiredFields(int const*, int) {}

void TableOgr::FetchCurrentValue(Value& value, int) const
{
    value.Reset();
    throw std::runtime_error("not implemented yet");
}

} // namespace vexa
