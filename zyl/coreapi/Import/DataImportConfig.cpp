/*
 * Holds one data source's settings in memory, moves them to and from its database record, and runs
 * and undoes its imports. The provider-specific parts come from derived kinds through virtual
 * calls; a run itself is done by a DataImporter, which calls back to have the record saved inside
 * its transaction. Features are found again by the source's GUID within the target class, so both
 * must stay stable while imported features exist. Full connection strings pass through a
 * process-wide cache, which read consults after loading a record. The resource paths derive from
 * the GUID and must be refreshed after it changes.
 */
#include "DataImportConfig.h"

#include "CoreCityModel.h"
#include "DataImporter.h"
#include "ImportKind.h"
#include "ImportKinds.h"
#include "SelectionSet.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "DbVersions.h"
#include "DataSource.h"
#include "DateTime.h"
#include "Enumerators.h"
#include "File.h"
#include "Log.h"
#include "ModelFile.h"
#include "PropertyBag.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace zyl {
namespace api {

namespace {

// Marks a position component that is not set. NaN compares unequal even to itself, so test for it
// with std::isnan, as isComplete does.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The process-wide credential cache: one lock, one map, made on first use
// and kept to the end of the process.
struct CredentialCache {
    // Not recursive: code that holds it must not call another function that takes it.
    // credentialCacheKey takes no lock, so it may be called while this is held.
    std::mutex lock;
    std::map<std::wstring, std::wstring> entries;
};

CredentialCache& Credentials()
{
    // The object is never deleted, so no destructor can take the cache away from code that still
    // runs during process exit. The language makes the first initialisation of the static
    // thread-safe.
    static CredentialCache* cache = new CredentialCache();
    return *cache;
}

bool HasPassword(const std::wstring& connection)
{
    bool hasUser = false, hasPassword = false;
    std::wstring user, password;
    DataSource::extractConnectionCredentials(connection, hasUser, user, hasPassword, password);
    return hasPassword;
}

// Text of a box for the usage log: minimum corner, then maximum corner, so a box from (0, 1) to
// (2, 3) gives "{ 0, 1 - 2, 3 }".
std::wstring BoxText(const BBox<2, double>& box)
{
    if (box.isEmpty())
        return L"{ invalid bbox }";
    std::wostringstream text;
    // The classic locale keeps the point as decimal sign and leaves out digit grouping, whatever
    // the global locale is; otherwise a decimal comma would blur with the commas between
    // coordinates.
    text.imbue(std::locale::classic());
    text << L"{ " << box.min[0] << L", " << box.min[1] << L" - " << box.max[0] << L", " << box.max[1] << L" }";
    return text.str();
}

} // namespace

// Offset, rotation and scaling start as values that change nothing, while the position starts as
// not set. The model is held as a plain pointer and must outlive the configuration; without one
// there is no database either. The fresh GUID stands until read replaces it with the stored one.
DataImportConfig::DataImportConfig(const CoreCityModel* model)
    : m_position(kNaN, kNaN, kNaN)
    , m_offset(0.0, 0.0, 0.0)
    , m_rotation(0.0, 0.0, 0.0)
    , m_scaling(1.0, 1.0, 1.0)
    , m_cityModel(model)
    , m_db(model ? model->Db().get() : nullptr)
    , m_guid(StringUtils::CreateGUID())
{
}

// Null is the answer to a null key, a missing application and an unknown key alike, so callers
// have one case to check.
std::shared_ptr<DataImportConfig> DataImportConfig::Create(const CoreCityModel* model, const wchar_t* providerKey)
{
    if (!providerKey)
        return nullptr;
    const ImportKinds* kinds = ImportKinds::OfApplication();
    const std::shared_ptr<const ImportKind> kind = kinds ? kinds->Find(providerKey) : nullptr;
    return kind ? kind->createConfig(model) : nullptr;
}

namespace {

// A kind that only makes configurations (one registered with a factory).
class FactoryKind : public ImportKind {
public:
    // The key is copied into a string of its own, so the text passed in need not outlive the
    // registration.
    FactoryKind(const wchar_t* key, DataImportConfig::Factory factory) : m_key(key), m_factory(factory) {}
    const wchar_t* key() const override { return m_key.c_str(); }
    std::shared_ptr<DataImportConfig> createConfig(const CoreCityModel* model) const override
    {
        return m_factory(model);
    }

private:
    std::wstring m_key;
    DataImportConfig::Factory m_factory;
};

} // namespace

bool DataImportConfig::RegisterKind(const wchar_t* providerKey, Factory factory)
{
    // An empty key or a null factory is refused here, because createConfig calls the factory
    // without testing it.
    if (!providerKey || !*providerKey || !factory)
        return false;
    ImportKinds* kinds = ImportKinds::OfApplication();
    return kinds && kinds->Register(std::make_shared<FactoryKind>(providerKey, factory));
}

const std::shared_ptr<Database>& DataImportConfig::sharedDb() const
{
    // The function returns a reference, so without a model it needs a lasting empty pointer to
    // refer to.
    static const std::shared_ptr<Database> none;
    return m_cityModel ? m_cityModel->Db() : none;
}

// The coordinate system text is a public field that is written directly, so a change is noticed by
// comparing it with the text the cached system was made from. The text is remembered before the
// system is created: a text that yields no system is not tried again until it changes. At the
// start both texts are empty and the cached pointer is null, which is the right answer for an
// empty text.
const std::shared_ptr<SRSCoordSys>& DataImportConfig::srcCS() const
{
    if (m_srcCSCacheText != m_srcCoordSys) {
        m_srcCSCacheText = m_srcCoordSys;
        m_srcCSCache = m_srcCoordSys.empty() ? nullptr : SRSCoordSys::Create(m_srcCoordSys);
    }
    return m_srcCSCache;
}

// Works as srcCS does, with a cache of its own for the system in which m_position is given.
const std::shared_ptr<SRSCoordSys>& DataImportConfig::posCS() const
{
    if (m_posCSCacheText != m_posCoordSys) {
        m_posCSCacheText = m_posCoordSys;
        m_posCSCache = m_posCoordSys.empty() ? nullptr : SRSCoordSys::Create(m_posCoordSys);
    }
    return m_posCSCache;
}

// Null, not an empty text, means never imported; potentialTargetClasses and hasBeenImported decide
// by it.
const wchar_t* DataImportConfig::getDateOfImport() const
{
    return m_dateOfImport.empty() ? nullptr : m_dateOfImport.c_str();
}

void DataImportConfig::setupDefaults()
{
    // A class already chosen is never replaced by the default.
    if (!m_targetClassName.empty())
        return;
    class First : public IEnumerate<const wchar_t*> {
    public:
        bool operator()(const wchar_t* const& name) override
        {
            value = name ? name : L"";
            found = true;
            // False asks the enumeration to stop, as the first candidate is all that is needed.
            return false;
        }
        std::wstring value;
        bool found = false;
    } first;
    potentialTargetClasses(first);
    if (first.found)
        m_targetClassName = first.value;
}

void DataImportConfig::potentialTargetClasses(IEnumerate<const wchar_t*>& sink) const
{
    // Features already written are looked up in the current class, so a switch to another would
    // leave them behind. removeFeatures clears the date, which opens the choice again.
    if (getDateOfImport()) {
        sink(m_targetClassName.c_str());
        return;
    }
    potentialTargetClassesImpl(sink);
}

// The gate for import, queryExtent and the deletion in removeFeatures, and DataImporter::setup
// asks it again. It checks the settings alone; whether the source can be reached is a separate
// question (sourceAvailable).
bool DataImportConfig::isComplete() const
{
    if (m_connectionString.empty() || m_targetClassName.empty())
        return false;
    // Also once imported, when it offers only its own class: a class the
    // model does not have takes nothing.
    if (m_db && m_db->GetClassID(m_targetClassName) < 0)
        return false;
    const std::shared_ptr<SRSCoordSys>& src = srcCS();
    if (!src)
        return false;
    // An arbitrary system says nothing about where on earth the data lies, so a position in a real
    // system is needed. The kind must support that: capabilities of 1 give 1 & 2 = 0 and fail
    // here, 3 gives 2 and goes on.
    if (src->IsArbitrary()) {
        if ((getGeoLocationCapabilities() & 2) == 0)
            return false;
        const std::shared_ptr<SRSCoordSys>& pos = posCS();
        if (!pos || pos->IsArbitrary())
            return false;
        // Only x and y are required; DataImporter::setup takes a height that is not set as 0.
        if (std::isnan(m_position[0]) || std::isnan(m_position[1]))
            return false;
    }
    std::set<std::wstring> candidates;
    class Collect : public IEnumerate<const wchar_t*> {
    public:
        explicit Collect(std::set<std::wstring>& s) : m_s(&s) {}
        bool operator()(const wchar_t* const& name) override
        {
            m_s->insert(name ? name : L"");
            return true;
        }

    private:
        std::set<std::wstring>* m_s;
    } collect(candidates);
    // Before the first import the class must be one the kind offers. Afterwards the current class
    // is the sole candidate, so this test passes by itself.
    potentialTargetClasses(collect);
    return candidates.count(m_targetClassName) != 0;
}

bool DataImportConfig::hasBeenImported() const
{
    return getDateOfImport() != nullptr;
}

// The password is replaced by the same text whatever it was, so the full string and the one read
// back with the sentinel lead to the same entry. A changed GUID or a change elsewhere in the
// connection string leads to another.
std::wstring DataImportConfig::credentialCacheKey() const
{
    return m_guid + L"|" + DataSource::replaceConnectionCredentials(m_connectionString, nullptr, L"");
}

// An m_id of 0 means not stored yet and leads to an insert; any other id must still have its
// record. The method is const but sets m_id after an insert, which is why that field is mutable.
bool DataImportConfig::save() const
{
    DataSource record(sharedDb());
    // An update writes the whole record back by its id.
    const bool stored = m_id != 0 && record.queryAndRead(m_id);
    if (m_id != 0 && !stored) {
        ZYL_LOG_WARN(L"The import configuration's record is gone: " << m_id);
        return false;
    }
    if (!stored)
        record.clear();
    record.setGUID(m_guid);
    record.setDataProviderGUID(providerGuid());
    if (m_dateOfImport.empty())
        record.setNull(DataSource::_DateOfImport());
    else
        record.setDateOfImport(m_dateOfImport);
    record.setName(m_name);
    record.setDescription(m_description);
    if (HasPassword(m_connectionString)) {
        Credentials().lock.lock();
        Credentials().entries[credentialCacheKey()] = m_connectionString;
        Credentials().lock.unlock();
    }
    // The record never holds the password: the sentinel stands in its place.
    record.setConnectionString(m_connectionString);
    record.setTargetClassName(m_targetClassName);
    record.setSourceCS(m_srcCoordSys);
    record.setPosCS(m_posCoordSys);
    record.setAnchorType(static_cast<int>(m_anchorType));
    record.setPosition(m_position[0], m_position[1], m_position[2]);
    record.setOffset(m_offset[0], m_offset[1], m_offset[2]);
    record.setRotation(m_rotation[0], m_rotation[1], m_rotation[2]);
    record.setScaling(m_scaling[0], m_scaling[1], m_scaling[2]);
    record.setValue(DataSource::_RenderPriority(), m_renderPriority);
    record.setVisibility(m_visible);
    record.setLink(m_link);
    record.setToolTip(m_toolTip);
    // Settings of the concrete kind go through its encode into one text column; read hands the
    // same text to decode.
    PropertyBag bag;
    encode(bag);
    record.setConfig(PropertyBag::Encode(bag));
    bool written = true;
    if (stored) {
        record.update();
        // Inside a run the transaction is still open, so the signal is left to import, which sends
        // it after the commit.
        if (m_cityModel && !m_announceAfterRun)
            m_cityModel->signalDataSourceChange(m_id, CoreCityModel::DataSourceChanged);
    } else {
        int64_t id = 0;
        if (record.insert(&id)) {
            m_id = id;
            if (m_cityModel && !m_announceAfterRun)
                m_cityModel->signalDataSourceChange(m_id, CoreCityModel::DataSourceAdded);
        } else {
            ZYL_LOG_ERROR(L"The import configuration could not be stored: " << m_name);
            written = false;
        }
    }
    refreshResPath();
    return written;
}

// An id of 0 or less reads the record of the current m_id again.
bool DataImportConfig::read(int64_t id)
{
    if (id > 0)
        m_id = id;
    DataSource record(sharedDb());
    if (!record.queryAndRead(m_id)) {
        ZYL_LOG_WARN(L"No import configuration with id " << m_id);
        return false;
    }
    // A null column takes the value the constructor gives the field: not set for the position, 0
    // for offset and rotation, 1 for scaling.
    auto component = [&](const wchar_t* column, double nullValue) {
        return record.isNull(column) ? nullValue : record.getDoubleValue(column);
    };
    m_guid = record.getGUID();
    m_dateOfImport = record.getDateOfImport();
    m_name = record.getName();
    m_description = record.getDescription();
    m_connectionString = record.getConnectionString();
    m_targetClassName = record.getTargetClassName();
    m_srcCoordSys = record.getSourceCS();
    m_posCoordSys = record.getPosCS();
    m_anchorType = static_cast<AnchorType>(record.getAnchorType());
    m_position =
        Vec<3, double>(component(L"PositionX", kNaN), component(L"PositionY", kNaN), component(L"PositionZ", kNaN));
    m_offset = Vec<3, double>(component(L"OffsetX", 0.0), component(L"OffsetY", 0.0), component(L"OffsetZ", 0.0));
    m_rotation =
        Vec<3, double>(component(L"RotationX", 0.0), component(L"RotationY", 0.0), component(L"RotationZ", 0.0));
    m_scaling = Vec<3, double>(component(L"ScalingX", 1.0), component(L"ScalingY", 1.0), component(L"ScalingZ", 1.0));
    m_renderPriority = record.getInt(DataSource::_RenderPriority());
    // A priority of 0 counts as none given and becomes the record's id: record 7 stored with 0
    // reads as 7, and the next save writes that 7.
    if (m_renderPriority == 0)
        m_renderPriority = m_id;
    m_visible = record.isVisibilityNull() ? true : record.getVisibility();
    m_link = record.getLink();
    m_toolTip = record.getToolTip();
    PropertyBag bag;
    PropertyBag::Decode(record.getConfig(), bag);
    decode(bag);
    refreshResPath();
    // Must follow the reading of the GUID and the connection string, since the cache key is built
    // from both. Without an entry the string stays as the record holds it.
    retrieveCachedConnectionCredentials();
    return true;
}

// The outputs are written only after success, and assigned rather than added to, unlike those of
// remove and removeFeatures.
bool DataImportConfig::import(BBox<2, double>* affected, uint64_t* inserted, uint64_t* updated, uint64_t* removed,
                              uint64_t* unchanged)
{
    if (!isComplete())
        return false;
    // An import by another program into the model ends first: its write
    // lock on the database would outlast the wait of this one's first
    // write (the record of the configuration).
    const std::shared_ptr<DbVersions> versions = db() ? db()->Versions() : nullptr;
    // Held until this method returns, so it covers the whole run, including the importer's commit
    // and version.
    std::optional<DbVersions::ChangeLock> changes;
    if (versions)
        changes.emplace(*versions);
    m_versionMissing = false;
    // A configuration never stored has the GUID it was made with, which no
    // feature carries yet. Its record is stored by the run, inside its
    // transaction, so that a failed import leaves no record behind. The
    // files go to the resource folder of the GUID the configuration carries
    // now (one made for a run of a stored source is given its GUID after it
    // was made).
    const int64_t idBefore = m_id;
    const bool newSource = m_id < 1;
    refreshResPath();
    std::shared_ptr<DataImporter> importer = createImporter();
    if (!importer) {
        ZYL_LOG_ERROR(L"No importer for sources of the kind " << sourceTypeName() << L" in this build: " << m_name);
        return false;
    }
    // Lets the importer skip its search for earlier features of this GUID: it treats the run as a
    // first one.
    if (newSource)
        importer->setNewSource();
    // The date of import is written inside the run, before its version is
    // committed: a model just imported into has no uncommitted change. A
    // failed run rolls the record back and keeps the old date here too.
    // A run that found the source's features as they were keeps the date
    // of the import that wrote them: an unchanged source makes no version.
    // The record is announced once the run committed: a listener on another
    // connection (the Data Sources dock) reads it as the run left it.
    const std::wstring previous = m_dateOfImport;
    // The importer calls this after the features are written and before it commits. For a new
    // source a failed insert leaves m_id at 0, so the result is false and the whole run is rolled
    // back.
    const bool ok = importer->execute([&] {
        if (previous.empty() || importer->changedFeatures())
            m_dateOfImport = DateTime::Now();
        m_announceAfterRun = true;
        save();
        m_announceAfterRun = false;
        return m_id > 0;
    });
    m_announceAfterRun = false;
    if (!ok) {
        m_dateOfImport = previous;
        // The id given by a rolled-back insert names no record. Kept, it would make the next save
        // look for that record and fail instead of inserting one.
        m_id = idBefore;
        return false;
    }
    m_versionMissing = importer->versionMissing();
    if (m_cityModel) {
        // A new source is announced twice, as added and then as changed, because save held back
        // its own signal during the run.
        if (newSource)
            m_cityModel->signalDataSourceChange(m_id, CoreCityModel::DataSourceAdded);
        m_cityModel->signalDataSourceChange(m_id, CoreCityModel::DataSourceChanged);
    }
    if (affected)
        *affected = importer->affectedArea();
    if (inserted)
        *inserted = importer->inserted();
    if (updated)
        *updated = importer->updated();
    if (removed)
        *removed = importer->removed();
    if (unchanged)
        *unchanged = importer->unchanged();
    logUFP(importer, previous);
    return true;
}

// Called after a successful run, when m_dateOfImport already has its final value; the earlier date
// is therefore passed in.
void DataImportConfig::logUFP(const std::shared_ptr<DataImporter>& importer, const std::wstring& previousDateOfImport)
{
    UFPWaypoint waypoint(L"PVD.DataImported");
    auto state = std::make_shared<UFPState>(L"PVD.DataImported_State", L"PVD.ClassName", m_targetClassName);
    const Database* db = sharedDb().get();
    state->addAttribute(L"PVD.ClassType", static_cast<int64_t>(db ? db->GetClassType(m_targetClassName) : -1));
    state->addAttribute(L"PVD.SourceCoordSystem", m_srcCoordSys);
    state->addAttribute(L"PVD.BBox", BoxText(importer->affectedArea()));
    state->addAttribute(L"PVD.InsertedFeatureCount", static_cast<int64_t>(importer->inserted()));
    state->addAttribute(L"PVD.UpdatedFeatureCount", static_cast<int64_t>(importer->updated()));
    state->addAttribute(L"PVD.RemovedFeatureCount", static_cast<int64_t>(importer->removed()));
    // A first import has no earlier date and gets no such attribute. A repeated run that changed
    // nothing kept its date, so the difference is 0.
    if (!previousDateOfImport.empty()) {
        int64_t before = 0, now = 0;
        DateTime::ParseISO8601(previousDateOfImport.c_str(), before);
        DateTime::ParseISO8601(m_dateOfImport.c_str(), now);
        state->addAttribute(L"PVD.TimeSinceLastImport", now - before);
    }
    waypoint.addState(state);
    UFPLogger::WaypointReached(waypoint);
}

// Measures the features stored in the model, not the source; an incomplete configuration gives an
// empty box.
BBox<2, double> DataImportConfig::queryExtent() const
{
    if (!isComplete())
        return BBox<2, double>();
    CityObject features(sharedDb(), m_targetClassName);
    VexaPtr<VexaFilter> filter(
        CityObject::CreateFilterByDataSourceID(m_guid.c_str(), VexaComparisonOperations_EqualTo));
    return features.queryExtent(filter.get());
}

// Measures the source itself, before any placement in the model. The unit factor is applied to
// each bound: with a factor of 0.3048, a side from 0 to 100 becomes 0 to 30.48. An empty box, or
// one without a source system, is returned unscaled.
BBox<3, double> DataImportConfig::srcExtent() const
{
    std::shared_ptr<DataImporter> importer = createImporter();
    if (!importer)
        return BBox<3, double>();
    BBox<3, double> box = importer->srcExtent();
    const std::shared_ptr<SRSCoordSys>& cs = srcCS();
    if (box.isEmpty() || !cs)
        return box;
    const double scale = cs->GetUnitScale();
    for (int i = 0; i < 3; ++i) {
        box.min[i] *= scale;
        box.max[i] *= scale;
    }
    return box;
}

void DataImportConfig::remove(BBox<2, double>* affected, uint64_t* removed)
{
    if (m_id < 0)
        return;
    // The features go first: removeFeatures still saves the record, so deleting that record has to
    // come after it.
    removeFeatures(affected, removed);
    DataSource record(sharedDb());
    record.remove(m_id);
    if (m_cityModel)
        m_cityModel->signalDataSourceChange(m_id, CoreCityModel::DataSourceRemoved);
}

// Adds to what the caller passes in: the box grows and the count is increased, so one pair of
// variables can sum up several sources. Both must be initialised by the caller.
void DataImportConfig::removeFeatures(BBox<2, double>* affected, uint64_t* removed)
{
    if (m_id < 0)
        return;
    bool featuresRemoved = false;
    if (isComplete()) {
        CityObject features(sharedDb(), m_targetClassName);
        VexaPtr<VexaFilter> filter(
            CityObject::CreateFilterByDataSourceID(m_guid.c_str(), VexaComparisonOperations_EqualTo));
        // The extent has to be read before the deletion; afterwards the filter would find nothing.
        if (affected)
            affected->grow(features.queryExtent(filter.get()));
        const int count = features.remove(filter.get());
        // A negative count means the deletion failed. The flag then stays false and the resource
        // folder is kept for the features that still use it.
        if (count >= 0) {
            featuresRemoved = true;
            if (removed)
                *removed += static_cast<uint64_t>(count);
        }
    }
    // Done also when the configuration is incomplete and no feature was deleted. From here on the
    // source counts as never imported.
    m_dateOfImport.clear();
    save();
    // The resource folder goes only together with the features that point
    // into it, and only when it is this source's own folder: a GUID path
    // that resolves inside the model's files folder.
    if (featuresRemoved && Database::IsGuid(m_guid)) {
        refreshResPath();
        if (!m_absResPath.empty() && File::IsDir(m_absResPath))
            File::DeleteFolder(m_absResPath, true);
    }
}

void DataImportConfig::addFeaturesTo(SelectionSet* set)
{
    const Database* db = sharedDb().get();
    if (!set || !db)
        return;
    // Unlike queryExtent, this needs just a known class, not a complete configuration.
    const int classID = db->GetClassID(m_targetClassName);
    if (classID < 0)
        return;
    VexaPtr<VexaFilter> filter(
        CityObject::CreateFilterByDataSourceID(m_guid.c_str(), VexaComparisonOperations_EqualTo));
    set->combineFilter(FeatureSet::Add, filter.get(), static_cast<short>(classID));
}

const wchar_t* DataImportConfig::getResourcePath() const
{
    // Points into m_resPath, so the pointer may become invalid at the next refreshResPath; copy
    // the text to keep it longer. The same holds for the absolute path.
    return m_resPath.c_str();
}

const wchar_t* DataImportConfig::getAbsResourcePath() const
{
    return m_absResPath.c_str();
}

const wchar_t* DataImportConfig::detectCoordSysWktInSource() const
{
    // The base detects nothing; null is the answer for kinds that do not override this.
    return nullptr;
}

// Stops at the first unreadable file, and skips empty names. DataImporter::setup calls it before
// anything else, so a run ends before such a file is opened.
std::wstring DataImportConfig::sourceFileProblem() const
{
    if (!isFileBased())
        return std::wstring();
    std::vector<std::wstring> files;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> sink(files);
    getSourceFiles(sink);
    for (const std::wstring& file : files) {
        std::string kind;
        if (!file.empty() && ModelFile::LookFileOrFolder(W2A_SLOW(file), &kind) == ModelFile::Status::NotRegular)
            return L"the source file " + file + L" " + A2W_SLOW(kind);
    }
    return std::wstring();
}

bool DataImportConfig::ownWriteFolders() const
{
    // Refreshed first because the GUID may have been set after the paths were last built.
    refreshResPath();
    const Database* db = sharedDb().get();
    if (!db)
        return true;
    std::wstring problem;
    // An empty result is the failure signal; the reason is then in problem.
    if (db->OwnInternalResourceFolder(m_resPath, &problem).empty()) {
        ZYL_LOG_ERROR(L"The import of " << m_name << L" cannot write into the model's folder " << m_resPath << L": "
                                        << problem << L".");
        return false;
    }
    // The call above may have changed what is on the way to the folder, so the absolute path is
    // resolved again before the importer uses it.
    refreshResPath();
    return true;
}

void DataImportConfig::refreshResPath() const
{
    // The closing slash is required: the importer appends a file name directly to both paths, so
    // "a.png" becomes "/Resources/<GUID>/a.png".
    m_resPath = L"/Resources/" + m_guid + L"/";
    const Database* db = sharedDb().get();
    // Without a database the absolute path is empty, and DataImporter::internalResourceName then
    // refuses to name a file.
    m_absResPath = db ? db->ResolveInternalResourcePath(m_resPath) : std::wstring();
}

void DataImportConfig::retrieveCachedConnectionCredentials() const
{
    CredentialCache& cache = Credentials();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.entries.find(credentialCacheKey());
    if (it != cache.entries.end())
        m_connectionString = it->second;
}

// The text with its password hidden is part of the key, so the record must store exactly what
// withHiddenPassword returns; cachedSecretText finds nothing for any other form. The name keeps
// several such texts of one configuration apart.
void DataImportConfig::cacheSecretText(const std::wstring& name, const std::wstring& full) const
{
    CredentialCache& cache = Credentials();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries[m_guid + L"|" + name + L"|" + DataSource::withHiddenPassword(full)] = full;
}

// On a miss, full is left untouched.
bool DataImportConfig::cachedSecretText(const std::wstring& name, const std::wstring& stored, std::wstring& full) const
{
    CredentialCache& cache = Credentials();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.entries.find(m_guid + L"|" + name + L"|" + stored);
    if (it == cache.entries.end())
        return false;
    full = it->second;
    return true;
}

// The cache is asked first, so a password known to this process needs no prompt. A string without
// a password needs none either; only a sentinel that is still there gives true. The user argument
// is left as it was when the string names no user.
bool DataImportConfig::needsConnectionCredentials(std::wstring& user) const
{
    retrieveCachedConnectionCredentials();
    bool hasUser = false, hasPassword = false;
    std::wstring name, password;
    DataSource::extractConnectionCredentials(m_connectionString, hasUser, name, hasPassword, password);
    if (!hasPassword || password != DataSource::CONNECTION_PASSWORD_SENTINEL)
        return false;
    if (hasUser)
        user = name;
    return true;
}

// The base ignores both arguments, stores nothing and reports success; a kind that takes
// credentials has to override it.
bool DataImportConfig::setConnectionCredentials(const std::wstring&, const std::wstring&)
{
    return true;
}

} // namespace api
} // namespace zyl
