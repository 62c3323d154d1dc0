#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "BBox.h"
#include "TileSetInfo.h"
#include "pvgenerator_export.h"

namespace zyl {

class Database;
class GenerationContext;
class GrafoGraphicsContext;

// The application's entry into tile generation: registers a city's tile
// sets (one per record of the Layer table, the first being the ground of
// all others) with the tile cache updater and the view, rebuilds the layer
// table and the tile cache of a whole city, and refreshes the regions that
// edits changed. Static operations on the calling thread (the GUI thread),
// never two at once; each resumes the updater as often as it paused it.
// A context without graphics context (batch generation without a view)
// skips everything that concerns the view.
class PVGENERATOR_EXPORT CityGenerator {
public:
    enum RefreshType : int32_t { RefreshBatch = 0, RefreshRegions = 1, RefreshTiles = 2 };
    // Class ids to changed boxes in database coordinates.
    using RegionMap = std::map<short, BBox<2, double>>;

    // The folder of the tile cache inside the model's files folder.
    static constexpr const wchar_t* TileCacheFolderName = L"TileCache";

    static bool RegisterTileCache(const std::shared_ptr<GenerationContext>& context);
    static void UnregisterTileCache(GrafoGraphicsContext* gc, const std::wstring& cityPath);
    // Rebuilds the layer table on the WGS 84 UTM projection of the city's
    // extent, deletes the tile cache and registers the new tile sets; with
    // batch, blocks in a forced update. Everything that can make it fail is
    // checked before anything is deleted: false leaves the model, its layers
    // and its tile cache as they were. A city without extent: true, no
    // layers, the cache deleted.
    static bool GenerateCity(const std::shared_ptr<GenerationContext>& context, bool batch);
    // regions maps class ids to changed boxes in database coordinates; null
    // refreshes everything.
    static void RefreshCity(RefreshType type, GrafoGraphicsContext* gc, const RegionMap* regions);
    // Whether the model's extent is no longer the one its layers were
    // planned on (or it has no extent or no layers): only a new generation
    // fits such a change, a refresh of regions does not.
    static bool ExtentChanged(const std::shared_ptr<Database>& db);
    // The regions a refresh of a generated model takes for changed regions:
    // a changed ground region also changes every class placed on the ground
    // (a class tag above 200), whose regions grow by it.
    static RegionMap ExtendGroundRegions(const Database& db, const RegionMap& regions);
    static void SetGeneratorLOD(TileSetInfo::GeneratorLOD lod);
    static TileSetInfo::GeneratorLOD GetGeneratorLOD();

    // The tile cache folder of the model (ends with a separator).
    static std::wstring TileCacheFolder(const GenerationContext& context);

private:
    CityGenerator() = delete;
};

} // namespace zyl
