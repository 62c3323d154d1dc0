/*
 * Builds the 3D surface files of corridor and surface rows before the base importer handles the
 * row. processRow picks the route by table name; both routes gather triangles from the row's
 * render regions through regionTriangles, save them as a TIN file and set its name on the target
 * record. That record is reused from row to row, so each route clears its columns first. A
 * corridor walks its regions twice, for boundaries and then for triangles, and trims the mesh with
 * the boundaries. A cancel travels up as a return value and discards the files begun.
 */
#include "ZylicDataImporter.h"

#include "ResourceFileName.h"
#include "ZylicDataImportConfig.h"

#include "CityFeature.h"
#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "Log.h"
#include "Progress.h"
#include "SRSCoordSys.h"
#include "SurfaceMatDb.h"
#include "TerrainSurface.h"

#include "Database.h"
#include "DbHandle.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaComparisonCondition.h"
#include "VexaFilter.h"
#include "VexaIdentifier.h"
#include "VexaInt64Value.h"
#include "VexaPtr.h"

#include <cstring>
#include <map>
#include <vector>

namespace zyl {
namespace api {

namespace {

// Tables and columns of the exchange format.
const wchar_t* const Corridors = L"CORRIDORS";
const wchar_t* const Surfaces = L"SURFACES";
const wchar_t* const RenderRegions = L"RENDER_REGIONS";
const wchar_t* const Triangles = L"TRIANGLES";
const wchar_t* const Materials = L"MATERIALS";

// "REFERENCE_TYPE" of a render region.
enum ReferenceType : int64_t { CorridorReference = 0, SurfaceReference = 1 };

// A triangle's geometry: a 12-byte header, then four points of three
// little-endian doubles; the first three points are the corners.
constexpr int TriangleBytes = 108;
// 12 + 4 * 24 = 108 bytes, so the three corners begin at 12, 36 and 60; the fourth point, at 84,
// is not read.
constexpr int TriangleHeader = 12;

double LittleEndianDouble(const unsigned char* p)
{
    uint64_t bits = 0;
    // Starts with the highest byte, p[7], so the result does not depend on the machine's byte
    // order; memcpy then moves the bits into a double without breaking aliasing or alignment
    // rules.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The named column's value of the row, or null when the table lacks it.
const vexa::Value* Column(const vexa::Row& row, const wchar_t* name)
{
    const int index = row.Def().IndexOf(name);
    return index < 0 ? nullptr : &row[index];
}

bool HasText(const vexa::Value* v)
{
    if (!v)
        return false;
    // Only the low three bits are compared as the basic type. Numbers count as text too, so an
    // integer EXTERNAL_ID is usable.
    switch (v->Type() & 7) {
    case vexa::Value::TypeBool:
    case vexa::Value::TypeInt:
    case vexa::Value::TypeDouble:
    case vexa::Value::TypeString: return v->AsString() != nullptr;
    default: return false;
    }
}

int64_t IntOf(const vexa::Value* v)
{
    // A missing column, an invalid value and a null one all read as 0, so a region without
    // MATERIAL_ID looks up material 0.
    return v && v->IsValid() && !v->IsNull() ? v->AsInt() : 0;
}

Color4B ColourOf(const vexa::Value* v)
{
    return SurfaceMatDb::IntToColor(IntOf(v));
}

// column = value, as a filter with one reference for the caller.
VexaFilter* Equals(const wchar_t* column, int64_t value)
{
    VexaPtr<VexaIdentifier> name(VexaIdentifier::CreateName(column));
    VexaPtr<VexaInt64Value> v(VexaInt64Value::Create(value));
    return VexaComparisonCondition::Create(name.get(), VexaComparisonOperations_EqualTo, v.get());
}

// The render regions of one corridor or surface.
VexaFilter* RegionsOf(int64_t id, ReferenceType type)
{
    // Both conditions are needed: corridor 3 and surface 3 can share the REFERENCE_ID 3, and only
    // the type, 0 or 1, tells their regions apart.
    VexaPtr<VexaFilter> reference(Equals(L"REFERENCE_ID", id));
    VexaPtr<VexaFilter> kind(Equals(L"REFERENCE_TYPE", type));
    return VexaFilter::Combine(reference.get(), VexaBinaryLogicalOperations_And, kind.get());
}

// Ends a table's query however the scope is left.
struct QueryScope {
    vexa::Table* table;
    ~QueryScope() { table->EndQuery(); }
};

// What later regions with the same material need again; the DATA blob is left out because it is
// handed over once.
struct Material {
    std::wstring name;
    Color4B ambient;
    Color4B diffuse;
};

} // namespace

ZylicDataImporter::ZylicDataImporter(const ZylicDataImportConfig* config) : VexaDataImporter(config) {}

bool ZylicDataImporter::adjustsHeight() const
{
    return config()->m_scaling[2] != 1.0 || config()->m_offset[2] != 0.0;
}

double ZylicDataImporter::adjustHeight(double z) const
{
    // The offset is added before scaling: with scale 2 and offset 10, a height of 5 becomes 2 * (5
    // + 10) = 30.
    return adjustsHeight() ? config()->m_scaling[2] * (z + config()->m_offset[2]) : z;
}

bool ZylicDataImporter::externalId(const vexa::Row* row, std::wstring& id) const
{
    const vexa::Value* v = Column(*row, L"EXTERNAL_ID");
    // A false return leaves id untouched.
    if (!HasText(v))
        return false;
    id = v->AsString();
    return true;
}

std::wstring ZylicDataImporter::fileStem(const std::wstring& externalId)
{
    std::wstring relative, folder;
    // An empty name is passed just to learn the folder. Both extensions go to Unique so that a
    // corridor's TIN and material database can share one stem.
    internalResourceName(std::wstring(), relative, folder);
    return ResourceFileName::Unique(folder, ResourceFileName::Safe(externalId), {L".ovix", L".sqlite"});
}

bool ZylicDataImporter::processRow(const vexa::Row* row, const GeometryBuffer* geometry)
{
    const std::wstring& table = vexaConfig()->m_srcFeatureClassName;
    if (table == Corridors) {
        // False from processCorridor means cancelled and nothing else; its failures return true,
        // and the row then goes on without a model.
        if (!processCorridor(row, geometry)) {
            setCancelled();
            return false;
        }
    } else if (table == Surfaces) {
        switch (processSurface(row)) {
        case Outcome::Cancelled: setCancelled(); return false;
        // SkipRow moves to the next row without passing this one to the base importer; Done also
        // covers a surface with no usable id, which goes on without a file.
        case Outcome::SkipRow: return true;
        case Outcome::Done: break;
        }
    }
    return VexaDataImporter::processRow(row, geometry);
}

int64_t ZylicDataImporter::regionTriangles(vexa::Database* db, const vexa::Row& region, ITinSurface& surface)
{
    vexa::Table* triangles = (*db)[Triangles];
    if (!triangles)
        return 0;
    VexaPtr<VexaFilter> filter(Equals(L"RENDER_REGION_ID", region.ID()));
    Progress progress(L"Processing Render Region...", triangles->GetRowCount(nullptr, false), Progress::InterruptCancel,
                      true);
    const int geometryColumn = triangles->Def().IndexOfGeom();
    std::vector<Vec<3, double>> corners;
    {
        triangles->Query(filter.get(), nullptr, true);
        QueryScope scope{triangles};
        while (const vexa::Row* row = triangles->Next()) {
            // -1 cannot be a count, so the callers can tell a cancel from a region with no
            // triangles, which gives 0.
            if (!progress.updateValue(row->ID()))
                return -1;
            if (geometryColumn < 0)
                continue;
            const vexa::Value& g = (*row)[geometryColumn];
            // The exact length is checked before any byte is read; a blob of another size is
            // skipped and not counted.
            if ((g.Type() & 7) != vexa::Value::TypeBlob || g.BlobLen() != TriangleBytes)
                continue;
            const unsigned char* p = g.AsBlob() + TriangleHeader;
            for (int k = 0; k < 3; ++k, p += 24)
                corners.emplace_back(LittleEndianDouble(p), LittleEndianDouble(p + 8),
                                     adjustHeight(LittleEndianDouble(p + 16)));
        }
    }
    // Corners go in as one flat list, three to a triangle, so 6 corners count as 2 triangles.
    if (!corners.empty())
        surface.AddTriangles(corners);
    return static_cast<int64_t>(corners.size() / 3);
}

ZylicDataImporter::Outcome ZylicDataImporter::processSurface(const vexa::Row* row)
{
    CityObject* feature = target();
    // The target record serves every row: what an earlier row set must not
    // stay with this one.
    for (const wchar_t* column : {TerrainBase::_Uri(), TerrainSurface::_SurfaceType(),
                                  TerrainSurface::_NumberOfTriangles(), TerrainBase::_CSCode()}) {
        if (feature->hasColumn(column))
            feature->setNull(column);
    }
    std::wstring id;
    if (!externalId(row, id)) {
        ZYL_LOG_ERROR(L"Invalid surface found.");
        return Outcome::Done;
    }
    vexa::DbHandle db(vexaConfig()->srcDb());
    if (!db)
        return Outcome::Done;
    VexaPtr<VexaFilter> filter(RegionsOf(row->ID(), SurfaceReference));
    std::wstring relative, absolute;
    internalResourceName(fileStem(id) + L".ovix", relative, absolute);
    std::shared_ptr<ITinSurface> surface = ITinSurface::Create(absolute);
    if (!surface) {
        ZYL_LOG_ERROR(L"Failed to create resource file: " << absolute << L".");
        return Outcome::SkipRow;
    }
    int64_t count = 0;
    // Without this table the count stays 0 and a surface with no triangles is saved.
    if (vexa::Table* regions = (*db)[RenderRegions]) {
        regions->Query(filter.get(), nullptr, true);
        QueryScope scope{regions};
        while (const vexa::Row* region = regions->Next()) {
            const int64_t n = regionTriangles(db, *region, *surface);
            if (n < 0) {
                surface->Discard();
                return Outcome::Cancelled;
            }
            count += n;
        }
    }
    // The feature gets its values only after a successful save, so it does not refer to a file
    // whose saving failed.
    if (!surface->Save())
        return Outcome::SkipRow;
    feature->setValue(TerrainBase::_Uri(), relative);
    feature->setValue(TerrainSurface::_SurfaceType(), 1);
    feature->setValue(TerrainSurface::_NumberOfTriangles(), count);
    const std::shared_ptr<SRSCoordSys>& cs = config()->srcCS();
    feature->setValue(TerrainBase::_CSCode(), cs ? cs->GetCode() : std::wstring());
    return Outcome::Done;
}

bool ZylicDataImporter::processCorridor(const vexa::Row* row, const GeometryBuffer* /*geometry*/)
{
    CityObject* feature = target();
    // Cleared before any early return, so a corridor that fails cannot keep the previous
    // corridor's model.
    for (const wchar_t* column : {CityFeature::_ModelUri(), CityFeature::_ModelVisible()}) {
        if (feature->hasColumn(column))
            feature->setNull(column);
    }
    std::wstring id;
    if (!externalId(row, id)) {
        ZYL_LOG_ERROR(L"Corridor with invalid external ID found. Skipped.");
        return true;
    }
    // Taken once for both files: a second call might give another stem once a file exists.
    const std::wstring stem = fileStem(id);
    std::wstring relative, absolute;
    internalResourceName(stem + L".ovix", relative, absolute);
    vexa::DbHandle db(vexaConfig()->srcDb());
    if (!db)
        return true;
    VexaPtr<VexaFilter> filter(RegionsOf(row->ID(), CorridorReference));
    vexa::Table* regions = (*db)[RenderRegions];
    vexa::Table* materials = (*db)[Materials];
    if (!regions)
        return true;
    const int64_t regionCount = regions->GetRowCount(nullptr, false);

    // Boundaries and their materials.
    std::wstring materialRelative, materialPath;
    internalResourceName(stem + L".sqlite", materialRelative, materialPath);
    SurfaceMatDb materialDb(materialPath, true, config()->srcCS());
    if (!materialDb.valid()) {
        ZYL_LOG_ERROR(L"Failed to create resource file: " << materialPath << L".");
        return true;
    }
    // Kept for the whole row, as the trimming at the end tests triangles against them.
    std::vector<GeometryBuffer> boundaries;
    std::map<int64_t, Material> cache;
    {
        Progress progress(L"Processing Boundaries...", regionCount, Progress::InterruptCancel, true);
        regions->Query(filter.get(), nullptr, true);
        QueryScope scope{regions};
        const int geometryColumn = regions->Def().IndexOfGeom();
        while (const vexa::Row* region = regions->Next()) {
            if (!progress.updateValue(region->ID())) {
                materialDb.discard();
                return false;
            }
            if (geometryColumn < 0)
                continue;
            const vexa::Value& g = (*region)[geometryColumn];
            if ((g.Type() & 7) != vexa::Value::TypeBlob || g.BlobLen() <= 0)
                continue;
            GeometryBuffer boundary(8, VexaDimensionality_Z, false);
            if (!boundary.LoadFromVgf(g.AsBlob(), static_cast<unsigned long long>(g.BlobLen())))
                continue;
            // The loop below writes z at 3 * i + 2 and so needs three numbers per point; a flat
            // boundary starts at height 0, and the offset and scale then apply to it.
            if (!boundary.Is3D())
                boundary.To3D(0.0);
            for (int i = 0; i < boundary.point_count(); ++i)
                boundary.points()[3 * i + 2] = adjustHeight(boundary.z_coord(i));
            // Added before the material is looked up, so a region whose material is missing still
            // keeps the triangles inside it from being trimmed.
            boundaries.push_back(boundary);

            const int64_t materialId = IntOf(Column(*region, L"MATERIAL_ID"));
            const auto cached = cache.find(materialId);
            // The blob is passed with the first region of a material only; later ones repeat just
            // the name and colours.
            if (cached != cache.end()) {
                materialDb.add(boundary, nullptr, 0, cached->second.name, cached->second.ambient,
                               cached->second.diffuse);
                continue;
            }
            const vexa::Row* m = materials ? materials->Query(materialId) : nullptr;
            if (!m)
                continue;
            Material material;
            // Row id 7 with EXT "png" gives "7.png"; without EXT the name is "7".
            material.name = std::to_wstring(m->ID());
            const vexa::Value* ext = Column(*m, L"EXT");
            if (HasText(ext))
                material.name += std::wstring(L".") + ext->AsString();
            material.ambient = ColourOf(Column(*m, L"AMBIENT"));
            material.diffuse = ColourOf(Column(*m, L"DIFFUSE"));
            const vexa::Value* data = Column(*m, L"DATA");
            const bool hasData = data && (data->Type() & 7) == vexa::Value::TypeBlob && data->BlobLen() > 0;
            materialDb.add(boundary, hasData ? data->AsBlob() : nullptr,
                           hasData ? static_cast<size_t>(data->BlobLen()) : 0, material.name, material.ambient,
                           material.diffuse);
            cache.emplace(materialId, material);
        }
    }
    if (!materialDb.close()) {
        ZYL_LOG_ERROR(L"Failed to create resource file: " << materialPath << L".");
        return true;
    }

    // Every region's triangles go into one surface.
    std::shared_ptr<ITinSurface> surface = ITinSurface::Create(absolute);
    if (!surface) {
        ZYL_LOG_ERROR(L"Failed to create resource file: " << absolute << L".");
        return true;
    }
    // Both files go, including the material database that was closed above.
    auto cancel = [&]() {
        surface->Discard();
        materialDb.discard();
        return false;
    };
    {
        Progress progress(L"Processing Tins...", regionCount, Progress::InterruptCancel, true);
        regions->Query(filter.get(), nullptr, true);
        QueryScope scope{regions};
        while (const vexa::Row* region = regions->Next()) {
            // Only the sign of the result matters here; the number of triangles is asked from the
            // surface after trimming.
            if (!progress.updateValue(region->ID()) || regionTriangles(db, *region, *surface) < 0)
                return cancel();
        }
    }

    // Triangles outside every boundary go. Removal keeps the indices of the
    // others, so the loop walks the indices counted before it.
    {
        const int64_t n = surface->GetNumberOfTriangles();
        Progress progress(L"Post Processing Tin", n, Progress::InterruptCancel, true);
        for (int64_t i = 0; i < n; ++i) {
            if (!progress.updateValue(i))
                return cancel();
            double x, y, z;
            if (!surface->GetTrianglePoint(i, x, y, z))
                continue;
            // One point per triangle decides, in x and y alone, and the first boundary holding it
            // ends the search. With no boundaries, each triangle that yields a point is removed.
            bool inside = false;
            for (const GeometryBuffer& boundary : boundaries) {
                if (boundary.PointInPolygon(x, y)) {
                    inside = true;
                    break;
                }
            }
            if (!inside)
                surface->RemoveTriangle(i);
        }
    }
    if (!surface->Save())
        return true;
    // A mesh trimmed to nothing leaves the model columns null, so the feature refers to no model.
    if (surface->GetNumberOfTriangles() > 0) {
        feature->setValue(CityFeature::_ModelUri(), relative);
        feature->setValue(CityFeature::_ModelVisible(), true);
    }
    return true;
}

} // namespace api
} // namespace zyl
