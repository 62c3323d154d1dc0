#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TileSetInfo.h"
#include "pvgenerator_export.h"

namespace zyl {

class Database;
class GrafoGraphicsContext;
class SRSCoordSys;

// What a generation run needs: the view's graphics context, the city model
// database, the model's resource folder, the database's coordinate system
// and the preferred level of detail. One per loaded model, shared by the
// tile cache updater, the tile generator and the split criterion; read on
// their threads, changed only on the GUI thread while generation is
// paused. Copies take the same graphics context and share the database and
// the coordinate system.
class PVGENERATOR_EXPORT GenerationContext {
public:
    // The database's coordinate system is that of the geometry column of
    // the model item's class; empty when the schema has no such class or
    // its column names no system.
    GenerationContext(const std::shared_ptr<Database>& featureDb, const std::wstring& resourcePath,
                      GrafoGraphicsContext* gc);
    GenerationContext(const GenerationContext&);
    GenerationContext& operator=(const GenerationContext&);
    virtual ~GenerationContext();

    GrafoGraphicsContext* GC() { return m_gc; }
    const std::shared_ptr<Database>& FeatureDb() { return m_featureDb; }
    const std::wstring& ResourcePath() const { return m_resourcePath; }
    std::shared_ptr<SRSCoordSys> DatabaseSRS() const { return m_databaseSRS; }
    // The model's files folder, asked of the database at each call; it ends
    // with a separator ("TileCache/" is appended directly).
    std::wstring CityDataPath() const;

    // The name of the tile cache folder inside the files folder: "TileCache"
    // unless a generation writes a new cache beside the one in use (the
    // name is a plain folder name, never a path).
    const std::wstring& TileCacheFolderName() const { return m_tileCacheFolderName; }
    void SetTileCacheFolderName(const std::wstring& name) { m_tileCacheFolderName = name; }

    TileSetInfo::GeneratorLOD PreferredLOD() const { return m_preferredLOD; }
    void SetPreferredLOD(TileSetInfo::GeneratorLOD lod) { m_preferredLOD = lod; }

private:
    GrafoGraphicsContext* m_gc;
    std::shared_ptr<Database> m_featureDb;
    std::wstring m_resourcePath;
    std::shared_ptr<SRSCoordSys> m_databaseSRS;
    TileSetInfo::GeneratorLOD m_preferredLOD = TileSetInfo::GeneratorLOD1;
    std::wstring m_tileCacheFolderName = L"TileCache";
};

// The layer-type bits of a tile set made of these classes: the ground value
// 0x309E when any class is of a ground type, otherwise the bit of the first
// class's type (0 with a WARN for a type that has none).
// The ground value holds the ground classes' own bits (water, coverages,
// terrain, roads, railways) and the bits 4 and 8.
enum LayerTypeBits : int32_t {
    LayerTypeBuildings = 1,
    LayerTypeWaterAreas = 2,
    LayerTypeCoverages = 16,
    LayerTypeTrees = 32,
    LayerTypeCityFurniture = 64,
    LayerTypeTerrainTexture = 128,
    LayerTypePipes = 512,
    LayerTypePipeConnectors = 1024,
    LayerTypeBarriers = 2048,
    LayerTypeRoads = 4096,
    LayerTypeRailways = 8192,
    LayerTypeMarkups = 0x4000,
    LayerTypeGround = 0x309E,
};
PVGENERATOR_EXPORT TileSetInfo::TileSetType layerTypeMask(const Database& database,
                                                          const std::vector<int16_t>& classIDs);

} // namespace zyl
