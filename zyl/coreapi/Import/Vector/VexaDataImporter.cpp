#include "VexaDataImporter.h"

#include "IPropertyMapping.h"
#include "PropertyMappingRegistry.h"
#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "GeometryBuffer.h"
#include "Log.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include "RS_BufferOutputStream.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>

namespace zyl {
namespace api {

namespace {

// Gives the geometry to the object as VGF.
void SetGeometry(CityObject& object, const GeometryBuffer& geometry, tezora::RS_BufferOutputStream& bytes)
{
    bytes.reset();
    geometry.ToVgf(&bytes);
    object.setGeometry(bytes.data(), static_cast<int>(bytes.length()));
}

// The text of an identity value: booleans and numbers as text, texts as
// they are, nothing for other kinds.
const wchar_t* IdentityText(const vexa::Value& v)
{
    switch (v.Type() & 7) {
    case vexa::Value::TypeBool:
    case vexa::Value::TypeInt:
    case vexa::Value::TypeDouble:
    case vexa::Value::TypeString: return v.AsString();
    default: return nullptr;
    }
}

// What the heights of a KML placemark's coordinates are, as GDAL's KML
// readers give it in the field "altitudeMode".
enum class KmlHeights { Absolute, OnGround, AboveGround };

KmlHeights KmlHeightsOf(const vexa::Row& row, int column)
{
    const vexa::Value& v = row[column];
    const wchar_t* mode = (v.Type() & 7) == vexa::Value::TypeString ? v.AsString() : nullptr;
    // KML's default (no altitudeMode) is clampToGround.
    if (!mode)
        return KmlHeights::OnGround;
    if (std::wcscmp(mode, L"absolute") == 0)
        return KmlHeights::Absolute;
    if (std::wcscmp(mode, L"relativeToGround") == 0 || std::wcscmp(mode, L"relativeToSeaFloor") == 0)
        return KmlHeights::AboveGround;
    return KmlHeights::OnGround;
}

bool IsKmlSource(const std::wstring& connection)
{
    std::wstring lower = connection;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
    for (const wchar_t* extension : {L".kml", L".kmz"}) {
        const size_t at = lower.rfind(extension);
        if (at != std::wstring::npos && (at + 4 == lower.size() || !std::iswalnum(lower[at + 4])))
            return true;
    }
    return false;
}

} // namespace

VexaDataImporter::VexaDataImporter(const VexaDataImportConfig* config)
    : BaseVexaDataImporter(config)
    , m_bytes(std::make_unique<tezora::RS_BufferOutputStream>(256))
    , m_placed(std::make_unique<GeometryBuffer>(8, VexaDimensionality_Z, false))
{
}

VexaDataImporter::~VexaDataImporter() = default;

bool VexaDataImporter::impl()
{
    const VexaDataImportConfig* config = vexaConfig();
    vexa::DbHandle db(config->srcDb());
    const int index = db ? db->Def().IndexOf(config->m_srcFeatureClassName.c_str()) : -1;
    if (index < 0) {
        ZYL_LOG_ERROR(L"Failed to access source data.");
        return false;
    }
    vexa::Table* table = &(*db)[index];
    CityObject object(config->sharedDb(), config->m_targetClassName);
    if (!object.isValid()) {
        ZYL_LOG_ERROR(L"The model has no class " << config->m_targetClassName << L" to import into.");
        return false;
    }
    // The run's transaction holds the writes; the table keeps its write
    // commands between rows. The target and the mapping live only while
    // this call runs, also when a row throws.
    struct Scope {
        VexaDataImporter& importer;
        CityObject& object;
        const vexa::Table* table;
        bool initialised = false;
        ~Scope()
        {
            if (initialised)
                importer.m_mapping->cleanup(table, &object.row());
            object.table()->CommitWrite();
            importer.m_target = nullptr;
            importer.m_mapping.reset();
        }
    } scope{*this, object, table};
    object.table()->BeginWrite();
    m_target = &object;
    m_mapping = PropertyMappingRegistry::GetMapper();
    if (!m_mapping->init(config, config->sharedDb()->GetSchemaInfo(), table, &object.row()))
        return false;
    scope.initialised = true;
    // The columns every row needs, looked up once: the source's rows and
    // the target record keep their definitions for the whole run.
    const vexa::TableDef& targetDef = object.row().Def();
    m_externalColumn = targetDef.IndexOf(CityObject::_ExternalID());
    m_offsetColumn = targetDef.IndexOf(CityObject::_ElevationOffset());
    m_modeColumn = IsKmlSource(config->m_connectionString) ? table->Def().IndexOf(L"altitudeMode") : -1;
    return BaseVexaDataImporter::impl();
}

bool VexaDataImporter::processRow(const vexa::Row* row, const GeometryBuffer* geometry)
{
    CityObject& object = *m_target;
    vexa::Row& record = object.row();
    const vexa::TableDef& targetDef = record.Def();
    if (m_mapping->map(row, &record)) {
        const int externalColumn = m_externalColumn;
        bool defaulted = false;
        if (row->Def().HasID() && externalColumn >= 0 && record[externalColumn].IsNull()) {
            if (const wchar_t* text = IdentityText((*row)[row->Def().IndexOfID()]))
                record[externalColumn].Reset(text, true);
            defaulted = true;
        }
        tezora::RS_BufferOutputStream& bytes = *m_bytes;
        const int geometryColumn = targetDef.IndexOfGeom();
        const vexa::Value* mapped = geometryColumn >= 0 ? &record[geometryColumn] : nullptr;
        // The geometry written: the source row's, unless the mapping gave
        // one or its heights change; those are made in the reused buffer.
        GeometryBuffer& own = *m_placed;
        const GeometryBuffer* placed = geometry;
        if (mapped && (mapped->Type() & 7) == vexa::Value::TypeBlob && mapped->BlobLen() > 0) {
            own.Reset(VexaDimensionality_Z, false);
            if (own.LoadFromVgf(mapped->AsBlob(), static_cast<unsigned long long>(mapped->BlobLen()))) {
                geoTransform(own);
                if (own.point_count() > 0)
                    own.OrientPolygons(false);
                placed = &own;
            }
        }
        // A KML placemark's heights are absolute only where its altitudeMode
        // says so (the model then keeps them, as for any 3D source). Else it
        // lies on the model's terrain: clamped (KML's default) with no
        // height of its own, relative to the ground with its lowest height
        // as its elevation offset over it, unless the mapping gave one.
        bool offsetSet = false;
        const int offsetColumn = m_offsetColumn;
        const KmlHeights heights = m_modeColumn >= 0 ? KmlHeightsOf(*row, m_modeColumn) : KmlHeights::Absolute;
        if (heights != KmlHeights::Absolute && placed->Is3D() && !is3D()) {
            if (placed != &own)
                own = *placed;
            placed = &own;
            double lowest = std::numeric_limits<double>::infinity();
            for (int i = 0; i < own.point_count(); ++i)
                lowest = std::min(lowest, own.GetPoint(i).z);
            own.To2D();
            if (heights == KmlHeights::AboveGround && std::isfinite(lowest) && offsetColumn >= 0 &&
                (!record[offsetColumn].IsValid() || record[offsetColumn].IsNull())) {
                record[offsetColumn].Reset(lowest);
                offsetSet = true;
            }
        }
        SetGeometry(object, *placed, bytes);
        commit(object);
        if (defaulted)
            record[externalColumn].Invalidate();
        if (offsetSet)
            record[offsetColumn].Invalidate();
    }
    if (!vexaConfig()->m_script.empty()) {
        record.Invalidate();
    } else {
        const int geometryColumn = targetDef.IndexOfGeom();
        if (geometryColumn >= 0)
            record[geometryColumn].Invalidate();
    }
    return !m_mapping->failed();
}

} // namespace api
} // namespace zyl
