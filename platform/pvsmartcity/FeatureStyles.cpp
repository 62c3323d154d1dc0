/*
 * Turns the style text in a feature's record into a private copy of a catalogue style. The path
 * runs from of, which picks the columns and catalogue types, to resolve, which answers from
 * m_found or looks the style up in the source that open chose on the first lookup.
 * FolderCatalogues holds the folders read so far for all runs and compares file stamps to decide
 * whether to read again. Lookup results, misses included, stay for the life of the object, so a
 * repeated lookup gives the same answer even if the catalogues change meanwhile.
 */
#include "FeatureStyles.h"

#include <filesystem>
#include <mutex>

#include "APIStyles.h"
#include "AssetName.h"
#include "CatalogueCollection.h"
#include "CatalogueManager.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "DatabaseObject.h"
#include "StringUtils.h"

namespace SmartCity {

using namespace APIStyles;

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::wstring& path)
{
    return fs::path(zyl::StringUtils::WString2Utf8String(path));
}

// The folder as one text whatever the way it was written (links, "..",
// repeated separators), to tell whether two settings name one folder.
std::wstring Canonical(const std::wstring& folder)
{
    // weakly_canonical accepts a path whose last parts do not exist. If it fails for another
    // reason, the text is compared as written.
    std::error_code ec;
    const fs::path path = fs::weakly_canonical(PathOf(folder), ec);
    return ec ? folder : zyl::StringUtils::Utf8String2WString(path.string());
}

// What a file looked like when its catalogues were read: a change of any
// of these reads the folder again.
struct Stamp {
    bool exists = false;
    fs::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const Stamp& o) const { return exists == o.exists && time == o.time && size == o.size; }
};

Stamp StampOf(const fs::path& path)
{
    // A missing or unreachable file gives the default stamp. Two such stamps are equal, so an
    // absent collection file counts as unchanged until it appears.
    Stamp stamp;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return stamp;
    stamp.exists = true;
    stamp.time = fs::last_write_time(path, ec);
    // Size is asked of regular files only, as it has no portable meaning for a folder; a folder's
    // change shows in its time.
    if (fs::is_regular_file(status))
        stamp.size = fs::file_size(path, ec);
    return stamp;
}

// The catalogues of the folders runs have read, by folder, for the process.
class FolderCatalogues {
public:
    static FolderCatalogues& Instance()
    {
        // Never destroyed: pool threads may still generate while the
        // process ends.
        static FolderCatalogues* instance = new FolderCatalogues();
        return *instance;
    }

    std::shared_ptr<const CatalogueCollection> get(const std::wstring& base)
    {
        // Held during the read as well, so runs that ask for the same folder at once read it only
        // once. Runs asking for other folders wait too.
        std::lock_guard<std::mutex> lock(m_mutex);
        // A base not seen before gets an empty entry here, whose null catalogues force the first
        // read.
        Entry& entry = m_entries[base];
        if (entry.catalogues && current(entry))
            return entry.catalogues;
        bool complete = true;
        std::vector<std::wstring> files;
        std::shared_ptr<const CatalogueCollection> read = CatalogueManager::ReadFolder(base, complete, &files);
        entry.catalogues = read;
        entry.stamps.clear();
        // The folder (catalogues added or renamed over), its collection file
        // and every catalogue read.
        entry.stamps.emplace_back(PathOf(base), StampOf(PathOf(base)));
        const fs::path collection = PathOf(base + CatalogueManager::CollectionFileName);
        entry.stamps.emplace_back(collection, StampOf(collection));
        for (const std::wstring& file : files)
            entry.stamps.emplace_back(PathOf(file), StampOf(PathOf(file)));
        // A run keeps its shared pointer, so replacing the entry later does not take the old
        // collection away from it.
        return entry.catalogues;
    }

private:
    struct Entry {
        std::shared_ptr<const CatalogueCollection> catalogues;
        std::vector<std::pair<fs::path, Stamp>> stamps;
    };

    static bool current(const Entry& entry)
    {
        for (const auto& stamp : entry.stamps)
            if (!(StampOf(stamp.first) == stamp.second))
                return false;
        return true;
    }

    std::mutex m_mutex;
    std::map<std::wstring, Entry> m_entries;
};

// The reference id of an encoded style text: what comes before a ";".
std::wstring RefIdOf(const std::wstring& encoded)
{
    std::wstring refId, rest;
    CatalogueManager::DecodeStyle(encoded, refId, rest, L';');
    return zyl::StringUtils::Trim(refId);
}

// A missing column, a null and a blank reference all come out as empty text, which the caller
// treats as naming no style.
std::wstring ColumnText(const zyl::DatabaseObject& record, const wchar_t* column)
{
    return record.hasColumn(column) && !record.isNull(column) ? RefIdOf(record.getStringValue(column)) : std::wstring();
}

} // namespace

// Keeps a reference to the settings, so they must outlive this object. The fallback city path is
// set on a local copy, leaving the caller's settings unchanged.
FeatureStyles::FeatureStyles(const SmartCityGenerator::Settings& settings) : m_settings(settings)
{
    SmartCityGenerator::Settings where = settings;
    if (where.cityPath().empty() && settings.featureDb)
        where.setCityPath(settings.featureDb->FilesPath());
    m_base = CatalogueManager::BaseFor(where);
}

FeatureStyles::~FeatureStyles() = default;

// Order matters: of tries the types from first to last and takes the first that resolves.
std::vector<CatalogueType> FeatureStyles::CatalogueTypes(int classType)
{
    switch (classType) {
    case zyl::ClassTypeWaterAreas: return {WaterAreaCatalogue};
    case zyl::ClassTypeCoverages: return {CoverageCatalogue, MaterialCatalogue};
    case zyl::ClassTypeVegetation:
    case zyl::ClassTypeCityFurniture: return {InstancedModelCatalogue};
    // A road or a railway may stand for a model of the instanced-model
    // catalogue (a bridge, a tunnel portal).
    case zyl::ClassTypeRoads: return {StreetCatalogue, InstancedModelCatalogue};
    case zyl::ClassTypeRailways: return {RailwayCatalogue, InstancedModelCatalogue};
    case zyl::ClassTypeBarriers: return {BarrierCatalogue};
    case zyl::ClassTypeBuildings: return {FacadeCatalogue, FacadeThemeCatalogue};
    case zyl::ClassTypePipelines: return {PipelineCatalogue};
    case zyl::ClassTypePipeConnectors: return {PipeConnectorCatalogue};
    default: return {};
    }
}

void FeatureStyles::open()
{
    if (m_opened)
        return;
    // Set before the work, so that an empty base is also decided once; every lookup then finds no
    // source and gives null.
    m_opened = true;
    if (m_base.empty())
        return;
    CatalogueManager& manager = CatalogueManager::GetInstance();
    m_fromManager = manager.loaded && Canonical(manager.getCatalogueBasePath()) == Canonical(m_base);
    if (!m_fromManager)
        m_folder = FolderCatalogues::Instance().get(m_base);
}

std::shared_ptr<const StyleBase> FeatureStyles::resolve(CatalogueType type, const std::wstring& refId)
{
    if (refId.empty() || type == NoCatalogue)
        return nullptr;
    // The type is part of the key because one reference may be tried under several types: a
    // coverage's is looked up as a coverage style, then as a material.
    const auto key = std::make_pair(int(type), refId);
    const auto known = m_found.find(key);
    // Tests for the entry and not for its pointer, so a reference that was not found is also
    // answered from here.
    if (known != m_found.end())
        return known->second;
    open();
    std::shared_ptr<const StyleBase> copy;
    if (m_fromManager) {
        CatalogueManager& manager = CatalogueManager::GetInstance();
        // The lock must last until the clone is made, since the raw pointer belongs to the manager
        // and a reload could invalidate it.
        std::lock_guard<std::recursive_mutex> lock(manager.mutex());
        if (const StyleBase* style = manager.resolveAny(type, refId))
            copy.reset(style->clone());
    } else if (m_folder) {
        // No lock is taken here: the collection is const and m_folder keeps it alive.
        if (const StyleBase* style = m_folder->resolveAny(type, refId))
            copy.reset(style->clone());
    }
    m_found.emplace(key, copy);
    return copy;
}

std::shared_ptr<const StyleBase> FeatureStyles::of(const zyl::DatabaseObject& record, int classType)
{
    const std::vector<CatalogueType> types = CatalogueTypes(classType);
    if (types.empty())
        return nullptr;
    for (const wchar_t* column : {zyl::CityFeature::_ManualStyle(), zyl::CityFeature::_RuleStyle()}) {
        const std::wstring refId = ColumnText(record, column);
        if (refId.empty())
            continue;
        for (const CatalogueType type : types)
            if (std::shared_ptr<const StyleBase> style = resolve(type, refId))
                return style;
        // A manual style the class cannot take is no reason to pass over
        // the rule's.
    }
    return nullptr;
}

bool FeatureStyles::hasFile(const std::wstring& name) const
{
    // A refused name is neither joined to a folder nor remembered.
    if (!AssetName::IsSafe(name))
        return false;
    const auto known = m_files.find(name);
    if (known != m_files.end())
        return known->second;
    std::vector<fs::path> candidates;
    if (!m_settings.resourcePath().empty())
        candidates.push_back(PathOf(m_settings.resourcePath()) / "assets" / zyl::StringUtils::WString2Utf8String(name));
    if (m_settings.featureDb)
        candidates.push_back(PathOf(m_settings.featureDb->FilesPath()) / zyl::StringUtils::WString2Utf8String(name));
    bool found = false;
    for (const fs::path& file : candidates) {
        // A file that cannot be examined counts as absent, without an exception.
        std::error_code ec;
        found = found || fs::is_regular_file(file, ec);
    }
    // The answer is kept, so a file added later goes unnoticed by this object once its name has
    // been asked for.
    m_files.emplace(name, found);
    return found;
}

} // namespace SmartCity
