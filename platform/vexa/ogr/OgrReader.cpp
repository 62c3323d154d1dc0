/*
 * Reads one layer feature by feature and turns each into a row of cells for the CellReader base.
 * FetchRow takes the next feature and calls Read for each column with the source of the same
 * index, so m_sources and m_columns must run in parallel. The reader owns its dataset handle; the
 * layer belongs to that handle and is unusable once CloseSource has run.
 */
#include "OgrReader.h"

#include "../VexaDateTime.h"
#include "../VexaException.h"

#include <cpl_error.h>

namespace vexaogr {

using vexadata::Cell;
using vexadata::Column;

namespace {

Cell Read(OGRFeatureH f, Source const& s, Column const& c)
{
    if (s.kind == Source::Fid)
        return Cell::OfInt(OGR_F_GetFID(f));
    if (s.kind == Source::GeomField) {
        OGRGeometryH g = OGR_F_GetGeomFieldRef(f, s.index);
        // A missing geometry and an empty one both read as null.
        if (!g || OGR_G_IsEmpty(g))
            return Cell();
        std::vector<uint8_t> wkb(size_t(OGR_G_WkbSize(g)));
        if (OGR_G_ExportToIsoWkb(g, wkbNDR, wkb.data()) != OGRERR_NONE)
            return Cell();
        return Cell::OfBytes(Cell::Wkb, std::move(wkb));
    }
    // A field never set and one explicitly null both read as a null cell, so zero or empty text is
    // not mistaken for a missing value.
    if (!OGR_F_IsFieldSetAndNotNull(f, s.index))
        return Cell();
    switch (c.dataType) {
    case VexaDataType_Boolean:
    case VexaDataType_Int16:
    case VexaDataType_Int32:
    case VexaDataType_Int64: return Cell::OfInt(OGR_F_GetFieldAsInteger64(f, s.index));
    case VexaDataType_Single:
    case VexaDataType_Double: return Cell::OfReal(OGR_F_GetFieldAsDouble(f, s.index));
    case VexaDataType_DateTime: {
        int y, mo, d, h, mi, tz;
        float sec;
        if (!OGR_F_GetFieldAsDateTimeEx(f, s.index, &y, &mo, &d, &h, &mi, &sec, &tz))
            return Cell();
        OGRFieldType const t = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(f, s.index));
        VexaDateTime v;
        // Only the parts the field type holds are copied: a date field fills year, month and day,
        // a time field fills hour, minute and seconds, and the rest keep the defaults of
        // VexaDateTime.
        if (t != OFTTime) {
            v.year = static_cast<short>(y);
            v.month = static_cast<signed char>(mo);
            v.day = static_cast<signed char>(d);
        }
        if (t != OFTDate) {
            v.hour = static_cast<signed char>(h);
            v.minute = static_cast<signed char>(mi);
            v.seconds = sec;
        }
        return Cell::OfText(vexadata::DateTimeText(v));
    }
    case VexaDataType_BLOB: {
        int n = 0;
        GByte const* b = OGR_F_GetFieldAsBinary(f, s.index, &n);
        // The bytes are copied because GDAL's buffer belongs to the feature, which FetchRow
        // destroys after the row is filled.
        return Cell::OfBytes(Cell::Blob, std::vector<uint8_t>(b, b + n));
    }
    default: return Cell::OfText(W(OGR_F_GetFieldAsString(f, s.index)));
    }
}

} // namespace

OgrReader::OgrReader(GDALDatasetH ds, OGRLayerH layer, std::vector<Column> columns, std::vector<Source> sources,
                     VexaClassDefinition* def, VexaFilter* residual, int visible)
    : CellReader(std::move(columns), def, residual, visible)
    , m_ds(ds)
    , m_layer(layer)
    , m_sources(std::move(sources))
{
    OGR_L_ResetReading(m_layer);
}

OgrReader::~OgrReader()
{
    // The base destructor could no longer reach this class's CloseSource, so the handle is closed
    // here.
    CloseSource();
}

bool OgrReader::FetchRow()
{
    if (!m_layer)
        return false;
    // GDAL ends a layer it cannot read on (a damaged page, a cut file) as it
    // ends a whole one, or hands out a feature without what it could not
    // read: only its error state tells. Its messages are kept from standard
    // error here; the exception carries the message.
    CPLErrorReset();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    OGRFeatureH f = OGR_L_GetNextFeature(m_layer);
    CPLPopErrorHandler();
    // Checked before the null test, as a failed read can also return no feature and would pass for
    // the normal end of the layer.
    if (CPLGetLastErrorType() >= CE_Failure) {
        // The message is copied before CPLErrorReset clears it.
        std::wstring const message = W(CPLGetLastErrorMsg());
        CPLErrorReset();
        if (f)
            OGR_F_Destroy(f);
        throw VexaException::Create(
            (L"The data source cannot be read on" + (message.empty() ? std::wstring() : L": " + message)).c_str());
    }
    if (!f)
        return false;
    m_row.resize(m_columns.size());
    for (size_t i = 0; i < m_sources.size(); ++i)
        m_row[i] = Read(f, m_sources[i], m_columns[i]);
    OGR_F_Destroy(f);
    return true;
}

void OgrReader::CloseSource()
{
    if (m_ds)
        GDALClose(m_ds);
    // Both are cleared so that a second call does nothing and FetchRow reports no more rows.
    m_ds = nullptr;
    m_layer = nullptr;
}

} // namespace vexaogr
