/*
 * Keeps one city model's database and folders, and reads and writes the single record that
 * describes the model. A getter reads that record afresh from the database, while a setter goes
 * through writeItem, which updates one column and then notifies the subclass. create wraps
 * createSteps, which builds the files on disk and ends by calling open, so a new model and an
 * existing one fill the members in the same place. Until open has got that far there is no
 * database behind the properties. Texts leave through sinks, and the pointer a sink receives
 * belongs to the model or to the running call.
 */
#include "CoreCityModel.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "NewCityModelConfig.h"
#include "SchemaUpgrade.h"

#include "City.h"
#include "CityDatabase.h"
#include "DataSource.h"
#include "DateTime.h"
#include "File.h"
#include "GroundHeightSampler.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SchemaInfo.h"
#include "StringConvert.h"
#include "StringUtils.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zyl {
namespace api {

namespace {

// Keeps the last text it is given. A null becomes an empty string, so callers here can concatenate
// and test the value without a null check of their own.
class StoreText : public IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& text) override
    {
        value = text ? text : L"";
        return true;
    }
    std::wstring value;
};

// The sink's answer is ignored, since there is one text and nothing to stop; the result is true
// even when the text is empty. The pointer refers to the member itself, so a sink that wants the
// text later has to copy it.
bool Deliver(IEnumerate<const wchar_t*>& sink, const std::wstring& text)
{
    sink(text.c_str());
    return true;
}

// The model item, read; throws when the model has none.
std::unique_ptr<City> ReadItem(const std::shared_ptr<Database>& db)
{
    // A new accessor for each call means nothing is cached between getters: a value changed
    // through another connection shows at the next read.
    auto city = std::make_unique<City>(db);
    if (!city->read())
        throw std::runtime_error("Could not access model item in database.");
    return city;
}

// A text column of the model item: false (sink given null) when null.
bool ReadText(const std::shared_ptr<Database>& db, const wchar_t* column, IEnumerate<const wchar_t*>& sink)
{
    auto city = ReadItem(db);
    if (city->isNull(column)) {
        sink(nullptr);
        return false;
    }
    // The local copy keeps the characters alive while the sink runs; the pointer is dead once this
    // function returns.
    const std::wstring text = city->getStringValue(column);
    sink(text.c_str());
    return true;
}

} // namespace

CoreCityModel::CoreCityModel() = default;

CoreCityModel::~CoreCityModel()
{
    // A closed model leaves none of its files open: its database (the last
    // owner closes every connection to it) and the terrain grids that tile
    // generation keeps open from one tile to the next.
    m_db.reset();
    SmartCity::GroundHeightSampler::CloseGridsUnder(m_cityDataFolder);
}

// Returns a reference to the member. Whoever needs the database beyond the model's life has to
// copy the pointer, and such a copy also keeps the connections open after the destructor has let
// go of its own.
const std::shared_ptr<Database>& CoreCityModel::Db() const
{
    return m_db;
}

bool CoreCityModel::getCityUri(IEnumerate<const wchar_t*>& sink) const
{
    return Deliver(sink, m_cityUri);
}
bool CoreCityModel::getCityDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    return Deliver(sink, m_cityDataFolder);
}
bool CoreCityModel::getResourceDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    return Deliver(sink, m_resourceDataFolder);
}
bool CoreCityModel::getAssetsDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    return Deliver(sink, m_assetsDataFolder);
}
bool CoreCityModel::getStylesDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    return Deliver(sink, m_stylesDataFolder);
}
bool CoreCityModel::getSkiesDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    return Deliver(sink, m_skiesDataFolder);
}

// The setters share this path: lock, empty accessor, one value set, update, notification. The set
// function returns whether it could store its value; on false nothing is written and nobody is
// notified.
template <typename Set>
void CoreCityModel::writeItem(const wchar_t* column, Set set)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    City city(m_db);
    // Cleared so that the accessor carries just what the set function puts into it and the other
    // columns of the item stay out of the update.
    city.clear();
    if (!set(city))
        return;
    // A count of zero means no record was changed, so there is no notification. The hook runs with
    // the model's lock held; because the lock is recursive, an override may call the getters on
    // the same thread.
    if (city.update(nullptr) > 0)
        signalPropertyUpdate(column);
}

bool CoreCityModel::getName(IEnumerate<const wchar_t*>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ReadText(m_db, DatabaseObject::_Name(), sink);
}

void CoreCityModel::setName(const wchar_t* name)
{
    writeItem(DatabaseObject::_Name(), [&](City& c) {
        return name ? c.setValue(DatabaseObject::_Name(), name) : c.setNull(DatabaseObject::_Name());
    });
}

bool CoreCityModel::getDescription(IEnumerate<const wchar_t*>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ReadText(m_db, DatabaseObject::_Description(), sink);
}

void CoreCityModel::setDescription(const wchar_t* description)
{
    writeItem(DatabaseObject::_Description(), [&](City& c) {
        return description ? c.setValue(DatabaseObject::_Description(), description)
                           : c.setNull(DatabaseObject::_Description());
    });
}

bool CoreCityModel::hasUserExtent() const
{
    // The lock is taken inside getExtent. An extent given at creation counts like one set later,
    // because both end up in the same column.
    return !getExtent(false).isEmpty();
}

BBox<2, double> CoreCityModel::getExtent(bool) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ReadItem(m_db)->getExtent();
}

void CoreCityModel::setExtent(const BBox<2, double>& extent)
{
    writeItem(City::_Geometry(), [&](City& c) { return c.setExtent(extent); });
}

bool CoreCityModel::hasGenerationTime() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return !ReadItem(m_db)->isNull(City::_GenerateDateTime());
}

VexaDateTime CoreCityModel::getGenerationTime() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto city = ReadItem(m_db);
    // The -1 fields are the mark for "no time". They are what the caller gets for a null column,
    // and setGenerationTime turns them back into null, so a value read from one model can be
    // written to another unchanged in meaning.
    VexaDateTime time(-1, -1, -1, -1, -1, 0.0f);
    if (!city->isNull(City::_GenerateDateTime()))
        DateTime::ParseISO8601(city->getGenerateDateTime().c_str(), time);
    return time;
}

void CoreCityModel::setGenerationTime(const VexaDateTime& time)
{
    writeItem(City::_GenerateDateTime(), [&](City& c) {
        // Year and hour stand for the date part and the time part. A date with hour -1 is
        // therefore stored as null, not as midnight, and hasGenerationTime is false afterwards.
        if (time.year == -1 || time.hour == -1)
            return c.setNull(City::_GenerateDateTime());
        return c.setGenerateDateTime(DateTime::ToISO8601(time));
    });
}

std::shared_ptr<SRSCoordSys> CoreCityModel::getUserCS() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto city = ReadItem(m_db);
    if (!city->isNull(City::_UserCoordSysWkt())) {
        // Stored text that yields no system falls through to the database's own system, so the
        // caller gets the same result as with a null column.
        if (auto cs = SRSCoordSys::Create(city->getStringValue(City::_UserCoordSysWkt())))
            return cs;
    }
    return m_db->GetCoordinateSystem();
}

void CoreCityModel::setUserCS(const std::shared_ptr<SRSCoordSys>& cs)
{
    // The user's system has a column of its own: the model's own system
    // (CoordSysWkt) is the one its geometry is stored in and must not move.
    writeItem(City::_UserCoordSysWkt(), [&](City& c) {
        return cs ? c.setValue(City::_UserCoordSysWkt(), cs->GetWkt()) : c.setNull(City::_UserCoordSysWkt());
    });
}

Unit CoreCityModel::getUnitSystem() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto city = ReadItem(m_db);
    if (city->isNull(City::_LengthUnit()))
        return Undefined;
    // The column holds one of two spellings: a number, as setUnitSystem writes it, or an English
    // unit name. The number is tried first and accepted from 0 up to Undefined; "-1" or a number
    // above that range gives Undefined instead of an invalid enum value.
    const std::wstring text = city->getLengthUnit();
    int64_t code = -1;
    if (StringUtils::String2IntC(text, code))
        return code >= 0 && code <= Undefined ? static_cast<Unit>(code) : Undefined;
    return UnitConverter::EnglishToUnit(text);
}

void CoreCityModel::setUnitSystem(Unit unit)
{
    // Written as decimal text of the enum value, so the order of the Unit enumerators is part of
    // the file format. Undefined is stored as its number too, not as null.
    writeItem(City::_LengthUnit(),
              [&](City& c) { return c.setLengthUnit(StringUtils::Int2String(static_cast<int64_t>(unit))); });
}

CoreCityModel::SkyType CoreCityModel::getSkyType() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The column holds the enumerator's number, for example 2 for Box. Renumbering SkyType would
    // change the sky of models already saved.
    return static_cast<SkyType>(ReadItem(m_db)->getSkyType());
}

void CoreCityModel::setSkyType(SkyType type)
{
    writeItem(City::_SkyType(), [&](City& c) { return c.setSkyType(static_cast<int>(type)); });
}

bool CoreCityModel::getSkyTextureFileName(IEnumerate<const wchar_t*>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ReadText(m_db, City::_SkyTex(), sink);
}

void CoreCityModel::setSkyTextureFileName(const wchar_t* name)
{
    writeItem(City::_SkyTex(),
              [&](City& c) { return name ? c.setValue(City::_SkyTex(), name) : c.setNull(City::_SkyTex()); });
}

double CoreCityModel::getMaxTileSize() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ReadItem(m_db)->getDoubleValue(City::_MaxTileSize());
}

void CoreCityModel::setMaxTileSize(double size)
{
    writeItem(City::_MaxTileSize(), [&](City& c) { return c.setValue(City::_MaxTileSize(), size); });
}

int64_t CoreCityModel::bytesOnDisk() const
{
    class Sum : public IEnumerate<const wchar_t*> {
    public:
        bool operator()(const wchar_t* const& path) override
        {
            const int64_t size = path ? File::Size(path) : 0;
            // A size that is not positive adds nothing, so one unreadable file cannot lower the
            // total: 4096 for the database, then 100 and -1 for two files, gives 4196.
            total += size > 0 ? size : 0;
            return true;
        }
        int64_t total = 0;
    } sum;
    const int64_t own = File::Size(m_cityUri);
    sum.total = own > 0 ? own : 0;
    // Every name counts (a Windows "*.*" matches names without a dot too).
    File::MatchingEntries(sum, m_cityDataFolder, L"",
                          FileOptions::AbsolutePaths | FileOptions::IncludeFiles | FileOptions::Recursive |
                              FileOptions::IncludeHidden);
    return sum.total;
}

std::shared_ptr<DataImportConfig> CoreCityModel::getDataImportConfig(int64_t id) const
{
    // The record is read just for its provider key, which selects the kind of configuration to
    // make; the configuration then reads its own values by the same id.
    DataSource record(m_db);
    if (!record.queryAndRead(id) || record.isNull(DataSource::_DataProviderGUID()))
        return nullptr;
    const std::wstring key = record.getDataProviderGUID();
    std::shared_ptr<DataImportConfig> config = DataImportConfig::Create(this, key.c_str());
    if (config)
        config->read(id);
    return config;
}

// Works in two passes over a snapshot of ids. The sink runs with no query of this method open, and
// a data source added by the sink does not turn up in the same listing.
void CoreCityModel::getDataImportConfigs(IEnumerate<std::shared_ptr<DataImportConfig>>& sink) const
{
    // The ids and keys first: reading a configuration uses an accessor of
    // the same class on this thread.
    std::vector<std::pair<int64_t, std::wstring>> records;
    {
        DataSource record(m_db);
        record.querySequential(nullptr, nullptr, true);
        while (record.readNext()) {
            if (!record.isNull(DataSource::_DataProviderGUID()))
                records.emplace_back(record.getID(), record.getDataProviderGUID());
        }
        record.endQuery();
    }
    for (const auto& [id, key] : records) {
        // A key that no configuration can be made for skips that record and the listing goes on;
        // only the sink ends it early.
        std::shared_ptr<DataImportConfig> config = DataImportConfig::Create(this, key.c_str());
        if (!config)
            continue;
        config->read(id);
        if (!sink(config))
            return;
    }
}

void CoreCityModel::signalDataSourceChange(int64_t, DataSourceChangeType) const {}

void CoreCityModel::signalPropertyUpdate(const wchar_t*) {}

// Spaces are dropped for the test alone: "   " is refused as empty, while "My City" passes and
// keeps its space when it is stored. One reason is reported at most, in the order of the invalid
// list and not of the name: "a?b:c" reports the colon, because it stands before the question mark
// in that list.
bool CoreCityModel::ValidateCityName(const wchar_t* name, IEnumerate<const wchar_t*>& errors)
{
    std::wstring text = name ? name : L"";
    std::wstring compact;
    for (wchar_t c : text) {
        if (c != L' ')
            compact += c;
    }
    if (compact.empty()) {
        errors(L"model name is empty");
        return false;
    }
    static const wchar_t invalid[] = L"\"\\/:*?<>|";
    for (const wchar_t* c = invalid; *c; ++c) {
        if (compact.find(*c) != std::wstring::npos) {
            const std::wstring message = std::wstring(L"model name contains an invalid character: \"") + *c + L"\"";
            errors(message.c_str());
            return false;
        }
    }
    return true;
}

// Fills the members only after the database has opened, holds a model item and has its columns up
// to date.
bool CoreCityModel::open(const wchar_t* path, const wchar_t*)
{
    if (!path)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    StoreText resource, assets;
    // The application takes its own lock to answer. It calls open with that lock already held by
    // this thread, which keeps the order application first, model second; a call from elsewhere
    // has to keep that order too.
    if (CoreApplication* app = CoreApplication::Instance()) {
        app->getResourceDataFolder(resource);
        app->getAssetsDataFolder(assets);
    }
    auto db = std::make_shared<Database>();
    if (!db->Open(path, true, nullptr))
        return false;
    {
        // A database without a model item is refused before the upgrade can touch it. The block
        // ends the accessor's life before the database may be reset below.
        City city(db);
        if (!city.read())
            return false;
    }
    // A model made by an older program gets the columns the program's
    // template has since grown; it is opened again to see them.
    const std::wstring templatePath = File::ConcatPaths(resource.value, SchemaInfo::DefaultSchemaFileName);
    if (File::IsFile(templatePath)) {
        bool upgraded = false;
        SchemaUpgrade::Apply(*db, templatePath, &upgraded, nullptr);
        if (upgraded) {
            // Lets go of the first database object before the same file is opened again, so this
            // function does not hold both at once.
            db.reset();
            db = std::make_shared<Database>();
            if (!db->Open(path, true, nullptr))
                return false;
        }
    }
    // The members are set before the folder checks, so a false from those checks leaves m_db
    // pointing at an open database. It is released with the object, or by create before it deletes
    // the files.
    m_cityUri = path;
    m_db = db;
    m_cityDataFolder = db->FilesPath();
    m_resourceDataFolder = resource.value;
    m_assetsDataFolder = assets.value;
    // The names are appended without a separator, so the files path has to end in one.
    m_stylesDataFolder = m_cityDataFolder + L"styles/";
    m_skiesDataFolder = m_cityDataFolder + L"skies/";
    if (!File::IsDir(m_resourceDataFolder)) {
        ZYL_LOG_ERROR(L"resource data folder is not valid: " << m_resourceDataFolder);
        return false;
    }
    if (!File::IsDir(m_assetsDataFolder)) {
        ZYL_LOG_ERROR(L"assets data folder is not valid: " << m_assetsDataFolder);
        return false;
    }
    // The styles folder is required; the skies folder is not tested, and a model lacking it still
    // opens.
    if (!File::IsDir(m_stylesDataFolder)) {
        ZYL_LOG_ERROR(L"styles data folder is not valid: " << m_stylesDataFolder);
        return false;
    }
    return true;
}

// Runs createSteps and undoes its files on failure. The state of the disk is noted first, because
// afterwards a leftover of this call could not be told from something that was already there.
bool CoreCityModel::create(const NewCityModelConfig& config, const wchar_t* path, const wchar_t* extra)
{
    if (!path)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::wstring file = path;
    // What exists before the first write is never removed on failure.
    const fs::path filePath(W2A_SLOW(file));
    // For "Town.db" this is "Town.files" in the same folder. It has to name the same folder as the
    // database's FilesPath, since the cleanup below works from this path.
    const fs::path filesFolder = filePath.parent_path() / (filePath.stem().string() + ".files");
    std::error_code ec;
    const bool existed = fs::exists(filePath, ec);
    const bool folderExisted = fs::exists(filesFolder, ec);
    if (createSteps(config, file, extra))
        return true;
    // Both conditions matter: a file that stood here before makes createSteps refuse and must
    // survive, and with no file now the steps failed before the database was written, so there is
    // nothing to undo.
    if (!existed && fs::exists(filePath, ec)) {
        // Let go of the model before its files go.
        m_db.reset();
        // The empty suffix is the database itself, the others are SQLite's side files. The error
        // code overload neither throws nor stops the loop when one of them is absent.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(fs::path(filePath.string() + suffix), ec);
        if (!folderExisted)
            fs::remove_all(filesFolder, ec);
    }
    return false;
}

// The steps up to db->Create only check and choose, so a bad folder, name or coordinate system
// fails with nothing on disk. From Create on, a false relies on create for the cleanup.
bool CoreCityModel::createSteps(const NewCityModelConfig& config, const std::wstring& path, const wchar_t* extra)
{
    StoreText resource, assets;
    if (CoreApplication* app = CoreApplication::Instance()) {
        app->getResourceDataFolder(resource);
        app->getAssetsDataFolder(assets);
    }
    if (!File::IsDir(resource.value)) {
        ZYL_LOG_ERROR(L"resource data folder is not valid: " << resource.value);
        return false;
    }
    if (!File::IsDir(assets.value)) {
        ZYL_LOG_ERROR(L"assets data folder is not valid: " << assets.value);
        return false;
    }
    if (File::Exists(path)) {
        ZYL_LOG_ERROR(L"Model database already exists at the given location: " << path);
        return false;
    }
    {
        StoreText reason;
        if (!ValidateCityName(config.m_name.c_str(), reason)) {
            ZYL_LOG_ERROR(L"invalid model name: " << config.m_name << L": " << reason.value);
            return false;
        }
    }
    // The configuration's template comes first, then the one in the resource folder. A missing
    // template is a warning, not a failure: the path is emptied, Create is given no template and
    // the copy into the model folder is skipped.
    std::wstring templatePath = config.m_schemaTemplate;
    if (templatePath.empty())
        templatePath = File::ConcatPaths(resource.value, SchemaInfo::DefaultSchemaFileName);
    if (!File::IsFile(templatePath)) {
        ZYL_LOG_WARN(L"Schema template file not found: " << templatePath);
        templatePath.clear();
    }
    const std::wstring csText = config.m_coordSys.empty() ? std::wstring(L"LL84") : config.m_coordSys;
    std::shared_ptr<SRSCoordSys> cs = SRSCoordSys::Create(csText);
    if (!cs) {
        ZYL_LOG_ERROR(L"initialization of model coord system failed: " << csText);
        return false;
    }

    auto db = std::make_shared<Database>();
    std::wstring reason;
    if (!db->Create(path, cs, templatePath, &reason)) {
        ZYL_LOG_ERROR(L"Unable to create DB: " << path);
        return false;
    }
    const std::wstring filesPath = db->FilesPath();
    if (!File::IsDir(filesPath)) {
        ZYL_LOG_ERROR(L"initialization of the model database folder failed: " << filesPath);
        return false;
    }
    if (templatePath.empty() || !File::Copy(templatePath, db->SchemaInfoPath(), false))
        ZYL_LOG_WARN(L"Failed to copy schema info into model folder.");

    const std::wstring stylesTarget = filesPath + L"styles/";
    // Into the model's own folders only (a files folder left from an
    // earlier model may hold links out of it).
    if (db->OwnFolder(L"styles", true).empty() || db->OwnFolder(L"skies", true).empty()) {
        ZYL_LOG_ERROR(L"the styles and skies folders of the new model could not be made in " << filesPath);
        return false;
    }
    // The target is the files folder, not stylesTarget: the copy brings the "styles" folder with
    // it. open refuses a model without that folder, so a failed copy ends the creation here.
    if (!File::CopyDir(resource.value + L"styles", filesPath,
                       FileOptions::IncludeFiles | FileOptions::IncludeSubfolders | FileOptions::Recursive |
                           FileOptions::IncludeHidden)) {
        ZYL_LOG_ERROR(L"styles could not be copied to the new model styles folder: " << stylesTarget);
        return false;
    }
    {
        // Copies can carry over the read-only attribute of the installed resource files, which
        // would keep the model's own styles from being edited.
        class MakeWritable : public IEnumerate<const wchar_t*> {
        public:
            bool operator()(const wchar_t* const& file) override
            {
                if (file)
                    File::RemoveReadOnlyAttribute(file);
                return true;
            }
        } writable;
        File::MatchingEntries(writable, stylesTarget, L"",
                              FileOptions::AbsolutePaths | FileOptions::IncludeFiles | FileOptions::Recursive |
                                  FileOptions::IncludeHidden);
    }

    {
        // The data library writes the model item when it creates the file;
        // it is completed here (one model item, never two).
        City city(db);
        if (!city.read())
            city.clear();
        city.setName(config.m_name);
        city.setDescription(config.m_description);
        city.setExtent(config.m_extent);
        city.setSkyType(static_cast<int>(Box));
        city.setSkyTex(L":/Resources/DefaultSky.dds");
        // What the drawing tools sketch shows in the view.
        city.setValue(City::_Sketch(), City::Sketch2D());
        if (!city.write()) {
            ZYL_LOG_ERROR(L"Unable to create DB: " << path);
            return false;
        }
    }
    // The accessor's block has ended and this drops the local database pointer, so open begins
    // with a connection of its own. It locks again on the same thread, which the recursive lock
    // allows, and its false sends create into the cleanup.
    db.reset();
    return open(path.c_str(), extra);
}

} // namespace api
} // namespace zyl
