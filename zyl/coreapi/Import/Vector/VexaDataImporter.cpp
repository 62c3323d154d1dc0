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

} // namespace

VexaDataImporter::VexaDataImporter(const VexaDataImportConfig* config)
    : BaseVexaDataImporter(config)
    , m_bytes(std::make_unique<tezora::RS_BufferOutputStream>(256))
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
    return BaseVexaDataImporter::impl();
}

bool VexaDataImporter::processRow(const vexa::Row* row, const GeometryBuffer* geometry)
{
    CityObject& object = *m_target;
    vexa::Row& record = object.row();
    const vexa::TableDef& targetDef = record.Def();
    if (m_mapping->map(row, &record)) {
        const int externalColumn = targetDef.IndexOf(CityObject::_ExternalID());
        bool defaulted = false;
        if (row->Def().HasID() && externalColumn >= 0 && record[externalColumn].IsNull()) {
            if (const wchar_t* text = IdentityText((*row)[row->Def().IndexOfID()]))
                record[externalColumn].Reset(text, true);
            defaulted = true;
        }
        tezora::RS_BufferOutputStream& bytes = *m_bytes;
        const int geometryColumn = targetDef.IndexOfGeom();
        const vexa::Value* mapped = geometryColumn >= 0 ? &record[geometryColumn] : nullptr;
        if (mapped && (mapped->Type() & 7) == vexa::Value::TypeBlob && mapped->BlobLen() > 0) {
            GeometryBuffer own(8, VexaDimensionality_Z, false);
            if (own.LoadFromVgf(mapped->AsBlob(), static_cast<unsigned long long>(mapped->BlobLen()))) {
                geoTransform(own);
                if (own.point_count() > 0)
                    own.OrientPolygons(false);
                SetGeometry(object, own, bytes);
            } else {
                SetGeometry(object, *geometry, bytes);
            }
        } else {
            SetGeometry(object, *geometry, bytes);
        }
        commit(object);
        if (defaulted)
            record[externalColumn].Invalidate();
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
