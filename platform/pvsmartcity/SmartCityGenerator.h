#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BBox.h"
#include "Vec.h"
#include "pvsmartcity_export.h"

namespace vexa {
class bvh;
class bvh_primitive_intersector;
} // namespace vexa

namespace zyl {
class AtlasReplacer;
class Database;
class SRSCoordSys;
class SRSTransform;
class TextureCache;
} // namespace zyl

namespace SmartCity {

class IModelProcessor;

// The city generator: reads the features of the given classes that meet a
// region from the model database and reports what it makes of them to a
// model processor, in the target coordinate system, absolute (the processor
// moves them to its own origin).
//
// The work itself is done by the installed engine (SetEngine), at first the
// city engine (CityEngine). generate is
// re-entrant: worker threads call it at once, each with its own processor
// and settings; the engine in force when a call starts serves that call
// to its end, even when another is installed meanwhile.
class PVSMARTCITY_EXPORT SmartCityGenerator {
public:
    // What one generation run needs besides the region and the classes.
    // Copies share the database, transforms, caches and ground hierarchy.
    class PVSMARTCITY_EXPORT Settings {
    public:
        Settings();
        Settings(const Settings&);
        Settings& operator=(const Settings&);
        ~Settings();

        std::shared_ptr<zyl::Database> featureDb;

        void setResourcePath(const std::wstring& path) { m_resourcePath = path; }
        const std::wstring& resourcePath() const { return m_resourcePath; }
        void setCityPath(const std::wstring& path) { m_cityPath = path; }
        const std::wstring& cityPath() const { return m_cityPath; }

        // The database's system and the output's; the transforms between
        // them are empty when either is missing or they are the same.
        void setSrs(const std::shared_ptr<zyl::SRSCoordSys>& source, const std::shared_ptr<zyl::SRSCoordSys>& target);
        const std::shared_ptr<zyl::SRSCoordSys>& sourceSrs() const { return m_source; }
        const std::shared_ptr<zyl::SRSCoordSys>& targetSrs() const { return m_target; }
        const std::shared_ptr<zyl::SRSTransform>& db2target() const { return m_db2target; }
        const std::shared_ptr<zyl::SRSTransform>& target2db() const { return m_target2db; }

        // 0 to 2: the user's low, medium and high detail of leaf tiles;
        // 3 and 4: composed tiles above their children.
        int lod = 1;
        // The scale of the run in target units: the extent that one output
        // is meant to cover at its finest (a tile's generation passes 125).
        double sizeHint = 0.0;
        std::shared_ptr<zyl::TextureCache> textureCache;
        // The ground under the output, relative to origin; both empty when
        // the run has no ground to stand on.
        std::shared_ptr<vexa::bvh> groundBVH;
        std::shared_ptr<vexa::bvh_primitive_intersector> groundIntersector;
        std::shared_ptr<zyl::AtlasReplacer> atlasReplacer;
        zyl::Vec<3, double> origin;
        // Polled by the engine, at least once per feature; the run returns
        // early once it reads true. May be null.
        const std::atomic<bool>* cancelFlag = nullptr;

        bool cancelled() const { return cancelFlag && cancelFlag->load(std::memory_order_relaxed); }

        // The features a run is limited to, by class id; classes without an
        // entry are not limited. Null: every feature of the region.
        using FeatureSelection = std::map<short, std::set<int64_t>>;
        std::shared_ptr<const FeatureSelection> selection;
        // Whether the feature of the class takes part in the run.
        bool selected(short classID, int64_t featureID) const;

    private:
        std::wstring m_resourcePath;
        std::wstring m_cityPath;
        std::shared_ptr<zyl::SRSCoordSys> m_source;
        std::shared_ptr<zyl::SRSCoordSys> m_target;
        std::shared_ptr<zyl::SRSTransform> m_db2target;
        std::shared_ptr<zyl::SRSTransform> m_target2db;
    };

    // The generation behind generate. Engines throw only std::exception.
    class PVSMARTCITY_EXPORT Engine {
    public:
        virtual ~Engine();
        virtual void generate(IModelProcessor& processor, const Settings& settings, const zyl::BBox<2, double>& region,
                              const wchar_t* dateText, const std::vector<short>& classIDs) = 0;
    };

    // Reports the content of the region to the processor: BeginModel first,
    // EndModel last, every feature as nested objects (class id, feature id).
    // Without an installed engine the model is empty.
    static void generate(IModelProcessor& processor, const Settings& settings, const zyl::BBox<2, double>& region,
                         const wchar_t* dateText, const std::vector<short>& classIDs);
    // The same for chosen features only: the classes of the map, and of each
    // only the features it lists (that meet the region).
    static void generate(IModelProcessor& processor, const Settings& settings, const zyl::BBox<2, double>& region,
                         const wchar_t* dateText, const std::map<short, std::vector<int64_t>>& featureIDs);

    // Installs the engine for later calls; null restores the empty model.
    // Returns the engine that was installed before.
    static std::shared_ptr<Engine> SetEngine(const std::shared_ptr<Engine>& engine);
    static std::shared_ptr<Engine> GetEngine();

private:
    SmartCityGenerator() = delete;
};

} // namespace SmartCity
