/*
 * Turns one 3D model file into one committed feature. The mesh comes from the cache, takes the
 * configuration's settings, is measured, and is written out as an .sff resource that the feature
 * then refers to. The box measured on the way supplies the feature's geometry: a footprint polygon
 * with a roof height for building classes, a single point for the others. A missing class, an
 * unreadable model or a failed write ends the run before anything is committed.
 */
#include "YbxDataImporter.h"

#include "YbxDataImportConfig.h"

#include "Building.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "File.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "RS_BufferOutputStream.h"
#include "YbxMesh.h"
#include "YbxMeshCache.h"

#include "DatabaseDef.h"
#include "TableDef.h"

namespace zyl {
namespace api {

namespace {

Vec<3, float> Floats(const Vec<3, double>& v)
{
    return Vec<3, float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// The type code of a class of the model; -1 when the model has no such class.
int TargetClassType(const std::shared_ptr<Database>& db, const std::wstring& className)
{
    // Without a database the answer is -1, the same as for an unknown class, so the caller falls
    // into its point branch.
    if (!db)
        return -1;
    const vexa::TableDef* def = db->Schema()[className.c_str()];
    return def ? def->Tag() : -1;
}

} // namespace

YbxDataImporter::YbxDataImporter(const YbxDataImportConfig* config) : DataImporter(config), m_configuration(config) {}

BBox<3, double> YbxDataImporter::srcExtent() const
{
    // The cache resets the placement, so the box is in the file's own
    // coordinates.
    const std::shared_ptr<YbxMesh> mesh = YbxMeshCache::Get(m_configuration->m_connectionString.c_str(), true);
    // An unreadable file gives a default-constructed box, not an error.
    return mesh ? mesh->getBounds() : BBox<3, double>();
}

bool YbxDataImporter::impl()
{
    const YbxDataImportConfig& config = *m_configuration;
    CityFeature feature(config.sharedDb(), config.m_targetClassName);
    // Checked before the mesh is fetched, so a wrong class name fails without reading the model.
    if (!feature.isValid()) {
        ZYL_LOG_ERROR(L"Cannot import the 3D model " << config.m_connectionString << L": the model has no class "
                                                     << config.m_targetClassName << L".");
        return false;
    }
    feature.clear();

    const std::shared_ptr<YbxMesh> mesh = YbxMeshCache::Get(config.m_connectionString.c_str(), true);
    if (!mesh) {
        ZYL_LOG_ERROR(L"Cannot import the 3D model " << config.m_connectionString << L": it cannot be read.");
        return false;
    }
    // The axis settings go in before getBounds and the anchor, scaling and rotation after it. The
    // box thus reflects flipped axes but is still unscaled and unrotated; moving a setter across
    // that call changes the footprint, the point and the roof height computed below.
    mesh->setFlipYZ(config.m_flipYZ);
    mesh->setInvertAxisSign(config.m_invertAxisSign);
    mesh->setInvertWindingOrder(config.m_invertOrientation);
    mesh->setOverrideTextureBlendMode(static_cast<OverrideTextureBlendMode>(config.m_texBlendMode));
    const BBox<3, double> box = mesh->getBounds();
    mesh->setAnchorType(static_cast<AnchorType>(config.m_anchorType));
    mesh->setScaling(Floats(config.m_scaling));
    mesh->setRotation(Floats(config.m_rotation));

    const std::wstring name = File::BaseName(config.m_connectionString) + L".sff";
    std::wstring relative, absolute;
    internalResourceName(name, relative, absolute);
    // Despite its name, this receives the failure text of createSffFile, which the log message
    // prints.
    std::wstring empty;
    if (!mesh->createSffFile(absolute, true, false, &empty)) {
        ZYL_LOG_ERROR(L"Cannot import the 3D model " << config.m_connectionString << L": " << empty << L".");
        return false;
    }

    const bool threeD = is3D();
    GeometryBuffer geometry(8, threeD ? VexaDimensionality_Z : VexaDimensionality_XY, !threeD);
    if (TargetClassType(config.sharedDb(), config.m_targetClassName) == ClassTypeBuildings) {
        // The footprint is the box's rectangle with all four corners at the lowest z, running
        // min/min, min/max, max/max, max/min in x and y; Close joins the last corner to the first.
        geometry.SetGeometryType(tezora::GeometryType_Polygon);
        geometry.MoveTo(box.min.x, box.min.y, box.min.z);
        geometry.LineTo(box.min.x, box.max.y, box.min.z);
        geometry.LineTo(box.max.x, box.max.y, box.min.z);
        geometry.LineTo(box.max.x, box.min.y, box.min.z);
        // For a box from z 2 to 12 and a z scaling of 1.5, the roof height is (12 - 2) * 1.5 = 15.
        geometry.Close();
        // Only the configured z scaling: the unit of the model's system does
        // not scale the roof height.
        feature.setValue(Building::_RoofHeight(), (box.max.z - box.min.z) * config.m_scaling[2]);
    } else {
        // The bottom centre of the box, where the re-centred model has its
        // origin.
        geometry.SetGeometryType(tezora::GeometryType_Point);
        // A box of x 0 to 10, y 0 to 6 and lowest z -1 gives the point (5, 3, -1).
        geometry.MoveTo((box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, box.min.z);
    }
    // Both branches build their geometry in the box's coordinates, so the transformation is
    // applied once here, before the bytes are made.
    geoTransform(geometry);
    tezora::RS_BufferOutputStream vgf(256);
    geometry.ToVgf(&vgf);
    feature.setGeometry(vgf.data(), static_cast<int>(vgf.length()));

    // The file was written under the absolute name, while the feature keeps the relative one.
    feature.setModelUri(relative);
    feature.setModelVisible(true);
    feature.setName(name);
    // The id comes from the file's base name alone, so equally named models from different folders
    // get the same external id.
    feature.setExternalID(name);
    commit(feature);
    return true;
}

} // namespace api
} // namespace zyl
