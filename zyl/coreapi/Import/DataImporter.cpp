#include "DataImporter.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <malloc.h>

#include "DataImportConfig.h"
#include "ITileCacheUpdater.h"

#include "City.h"
#include "CityDatabase.h"
#include "CityObject.h"
#include "CompositeTransform.h"
#include "Database.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "File.h"
#include "GeometryBuffer.h"
#include "GitInterface.h"
#include "Log.h"
#include "ModelExtent.h"
#include "ModelPlace.h"
#include "VexaConnectionString.h"
#include "Mat.h"
#include "MatrixTransform.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "VexaException.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaComparisonCondition.h"
#include "VexaFilter.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaInCondition.h"
#include "VexaInt64Value.h"
#include "VexaValueExpressionCollection.h"
#include "Vgf.h"
#include "VgfError.h"

#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>

namespace zyl {
namespace api {

namespace {

// Serialises import runs; private to execute. Made once, never destroyed.
std::recursive_mutex& ImportLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}

using Mat4 = Mat<4, double>;

// Products of matrices that act on column vectors.
Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 r(0.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

Mat4 Translation(double x, double y, double z)
{
    Mat4 t;
    t[0][3] = x;
    t[1][3] = y;
    t[2][3] = z;
    return t;
}

Mat4 Scaling(double x, double y, double z)
{
    Mat4 s;
    s[0][0] = x;
    s[1][1] = y;
    s[2][2] = z;
    return s;
}

// The transform of a column-vector matrix: MatrixTransform applies row
// vectors, so it takes the transpose.
std::shared_ptr<const ITransform> MatrixOf(const Mat4& columnMatrix)
{
    Mat4 rows;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            rows[i][j] = columnMatrix[j][i];
    return std::make_shared<MatrixTransform>(rows);
}

bool Finite(double v)
{
    return std::isfinite(v);
}

// Grows the extent of the model's item over the area, inside the caller's
// transaction (the calling thread's pooled connection). The extent only
// grows: a user's larger extent stays, a model without an extent gets the
// area. An extent that is no place (an earlier import of broken
// coordinates) is computed anew from the features instead, which this run
// may just have mended. False when the item cannot be written or the area
// is no place a model can hold; true when there is nothing to do (an empty
// area, a model without its item).
bool GrowModelExtent(const std::shared_ptr<Database>& model, const BBox<2, double>& area, const std::wstring& name)
{
    if (!model || area.isEmpty())
        return true;
    const ModelPlace place(model->GetCoordinateSystem());
    if (!place.holds(area)) {
        ZYL_LOG_ERROR(L"The features of " << name << L" lie at " << ModelExtent::Text(area)
                                          << L", which is no place a model can hold (" << ModelPlace::Reason << L").");
        return false;
    }
    City city(model);
    if (!city.read())
        return true;
    BBox<2, double> extent = city.getExtent();
    if (!extent.isEmpty() && !place.holds(extent))
        return ModelExtent::Recompute(model);
    const BBox<2, double> before = extent;
    extent.grow(area);
    if (extent == before)
        return true;
    return city.setExtent(extent) && city.write();
}

bool HasVersion(DbVersions& versions)
{
    std::wstring head;
    return versions.RawGit() && versions.RawGit()->HeadCommit(head) == 0 && !head.empty();
}

// True when the model holds changes that its journals name and no version
// holds yet.
bool HasPendingChanges(const Database* model)
{
    vexa::Database* connection = model ? model->GetPooledConnection() : nullptr;
    if (!connection)
        return false;
    bool pending = false;
    try {
        pending = DbJournal::IsDirty(connection);
    } catch (const std::exception&) {
        pending = true; // the commit says what is wrong
    }
    vexa::DbPool::ReleaseConnection(connection, false);
    return pending;
}

// The run's transaction on the calling thread's pooled connection to the
// model. Every record accessor made on this thread for the model shares
// that connection, so everything the run and its importer write is in it.
// Rolled back unless committed.
class ModelTransaction {
public:
    explicit ModelTransaction(const Database* model) : m_connection(model ? model->GetPooledConnection() : nullptr)
    {
        m_open = m_connection && m_connection->BeginTransaction();
    }
    ~ModelTransaction()
    {
        if (m_open)
            m_connection->RollbackTransaction();
        if (m_connection)
            vexa::DbPool::ReleaseConnection(m_connection, false);
    }
    ModelTransaction(const ModelTransaction&) = delete;
    ModelTransaction& operator=(const ModelTransaction&) = delete;

    bool isOpen() const { return m_open; }
    vexa::Database* connection() const { return m_connection; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_connection->CommitTransaction();
    }
    void rollback()
    {
        if (m_open)
            m_connection->RollbackTransaction();
        m_open = false;
    }

private:
    vexa::Database* m_connection;
    bool m_open = false;
};

std::filesystem::path ToPath(const std::wstring& text)
{
    return std::filesystem::path(W2A_SLOW(text.c_str()));
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec)
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    char p[65536], q[65536];
    while (x && y) {
        x.read(p, sizeof p);
        y.read(q, sizeof q);
        if (x.gcount() != y.gcount() || std::memcmp(p, q, static_cast<size_t>(x.gcount())) != 0)
            return false;
    }
    return x.eof() && y.eof();
}

// Whether every file below a has a twin of the same bytes at the same place
// below b.
bool SameTree(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(a, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const std::filesystem::path twin = b / std::filesystem::relative(it->path(), a, ec);
        if (it->is_directory(ec)) {
            if (!std::filesystem::is_directory(twin, ec))
                return false;
        } else if (!std::filesystem::is_regular_file(twin, ec) || !SameBytes(it->path(), twin)) {
            return false;
        }
    }
    return !ec;
}

bool SameFolders(const std::wstring& folderA, const std::wstring& folderB)
{
    const std::filesystem::path a = ToPath(folderA), b = ToPath(folderB);
    std::error_code ec;
    const bool hasA = std::filesystem::is_directory(a, ec), hasB = std::filesystem::is_directory(b, ec);
    if (!hasA || !hasB)
        return hasA == hasB;
    return SameTree(a, b) && SameTree(b, a);
}

// The source's resource folder during a run: the earlier folder is moved
// aside (to "<folder>.previous") before the importer writes a new one, and
// put back unless the run keeps the new one. A ".previous" folder found at
// the start is the leftover of a run that ended without cleaning up; the
// run replaces the folder anyway, so it goes.
class ResourceFolderSwap {
public:
    explicit ResourceFolderSwap(const std::wstring& folder)
    {
        if (folder.empty())
            return;
        m_folder = folder;
        while (!m_folder.empty() && (m_folder.back() == L'/' || m_folder.back() == L'\\'))
            m_folder.pop_back();
        if (m_folder.empty())
            return;
        m_aside = m_folder + L".previous";
        if (File::IsDir(m_aside))
            File::DeleteFolder(m_aside, true);
        if (File::IsDir(m_folder)) {
            m_moved = File::Rename(m_folder, m_aside);
            if (!m_moved) {
                // Cannot keep it: the run replaces it as before.
                ZYL_LOG_WARN(L"The resource folder could not be set aside, it is deleted: " << m_folder);
                File::DeleteFolder(m_folder, true);
            }
        }
    }
    ~ResourceFolderSwap() { restore(); }
    ResourceFolderSwap(const ResourceFolderSwap&) = delete;
    ResourceFolderSwap& operator=(const ResourceFolderSwap&) = delete;

    // The run keeps what the importer wrote.
    void keep()
    {
        if (m_moved)
            File::DeleteFolder(m_aside, true);
        m_moved = false;
        m_folder.clear();
    }
    // True when the importer wrote the folder as it was before the run:
    // the same files with the same bytes (both absent counts as the same).
    bool unchanged() const
    {
        if (m_folder.empty())
            return true;
        return m_moved ? SameFolders(m_aside, m_folder) : !File::IsDir(m_folder);
    }
    // The folder as it was before the run.
    void restore()
    {
        if (m_folder.empty())
            return;
        if (File::IsDir(m_folder))
            File::DeleteFolder(m_folder, true);
        if (m_moved && !File::Rename(m_aside, m_folder))
            ZYL_LOG_ERROR(L"The resource folder could not be put back; it is kept as " << m_aside);
        m_moved = false;
        m_folder.clear();
    }

private:
    std::wstring m_folder;
    std::wstring m_aside;
    bool m_moved = false;
};

} // namespace

bool DataImporter::SameFiles(const std::wstring& folderA, const std::wstring& folderB)
{
    return SameFolders(folderA, folderB);
}

DataImporter::DataImporter(const DataImportConfig* config) : m_config(config) {}

DataImporter::~DataImporter() = default;

std::shared_ptr<SRSCoordSys> DataImporter::sourceCS() const
{
    return m_config->srcCS();
}

double DataImporter::scale(double value) const
{
    const std::shared_ptr<SRSCoordSys>& cs = m_config->srcCS();
    return cs ? value * cs->GetUnitScale() : value;
}

bool DataImporter::setup()
{
    if (const std::wstring problem = m_config->sourceFileProblem(); !problem.empty()) {
        ZYL_LOG_ERROR(L"The source of " << m_config->m_name << L" cannot be read: " << problem << L".");
        return false;
    }
    if (!m_config->isComplete())
        return false;
    if (!m_config->sourceAvailable()) {
        ZYL_LOG_ERROR(L"Failed to access source data. Aborting import.");
        return false;
    }
    auto transform = std::make_shared<CompositeTransform>();
    m_transform = transform;
    const std::shared_ptr<SRSCoordSys> src = m_config->srcCS();
    const std::shared_ptr<SRSCoordSys> pos = m_config->posCS();
    const std::shared_ptr<SRSCoordSys> model = m_config->db() ? m_config->db()->GetCoordinateSystem() : nullptr;
    const Vec<3, double>& position = m_config->m_position;
    const Vec<3, double>& offset = m_config->m_offset;
    const Vec<3, double>& scaling = m_config->m_scaling;
    m_3d = !std::isnan(position[2]) || offset[2] != 0.0;

    if (src && src->IsArbitrary()) {
        Vec<3, double> p(position[0], position[1], std::isnan(position[2]) ? 0.0 : position[2]);
        std::shared_ptr<SRSCoordSys> placement = pos;
        if (pos && pos->IsGeographic()) {
            BBox<2, double> at(Vec<2, double>(p[0], p[1]), Vec<2, double>(p[0], p[1]));
            placement = pos->GetBestFittingUTM84Projection(at);
            if (auto toUtm = SRSTransform::Create(pos, placement))
                toUtm->Transform(p);
        }
        Vec<3, double> a(0.0, 0.0, 0.0);
        if (m_config->m_anchorType != DataImportConfig::LocalOrigin) {
            const BBox<3, double> e = srcExtent();
            for (int i = 0; i < 3; ++i) {
                if (!(e.max[i] >= e.min[i]) || !Finite(e.min[i]) || !Finite(e.max[i]))
                    return false;
            }
            switch (m_config->m_anchorType) {
            case DataImportConfig::Center2D:
                a = Vec<3, double>((e.min[0] + e.max[0]) * 0.5, (e.min[1] + e.max[1]) * 0.5, e.min[2]);
                break;
            case DataImportConfig::Center3D:
                a = Vec<3, double>((e.min[0] + e.max[0]) * 0.5, (e.min[1] + e.max[1]) * 0.5,
                                   (e.min[2] + e.max[2]) * 0.5);
                break;
            case DataImportConfig::LowerLeftFront: a = e.min; break;
            default: break;
            }
        }
        const double u = src->GetUnitScale();
        const double angle = m_config->m_rotation[2] * 0.017453292519943295;
        Mat4 rz;
        if (angle != 0.0) {
            rz[0][0] = std::cos(angle);
            rz[0][1] = -std::sin(angle);
            rz[1][0] = std::sin(angle);
            rz[1][1] = std::cos(angle);
        }
        const Mat4 m =
            Multiply(Multiply(Multiply(Translation(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]), rz),
                              Scaling(u * scaling[0], u * scaling[1], u * scaling[2])),
                     Translation(-a[0], -a[1], -a[2]));
        transform->add(MatrixOf(m));
        if (placement && model) {
            if (auto toModel = SRSTransform::Create(placement, model))
                transform->add(toModel);
        }
        return true;
    }
    if (scaling[2] != 1.0 || offset[0] != 0.0 || offset[1] != 0.0 || offset[2] != 0.0)
        transform->add(MatrixOf(Multiply(Scaling(1.0, 1.0, scaling[2]), Translation(offset[0], offset[1], offset[2]))));
    if (src && model) {
        if (auto toModel = SRSTransform::Create(src, model))
            transform->add(toModel);
    }
    return true;
}

bool DataImporter::execute(const std::function<bool()>& bookkeeping)
{
    m_cancelled = false;
    if (!setup())
        return false;
    if (const Database* model = m_config->db(); model && model->ReadOnly()) {
        ZYL_LOG_ERROR(L"Nothing can be imported into a model opened read-only: " << model->ReadOnlyReason() << L".");
        return false;
    }
    UpdaterPause pause;
    std::lock_guard<std::recursive_mutex> guard(ImportLock());
    // Another program's import into the model, or a change of its versions,
    // ends first: this one then writes and makes its version alone.
    const std::shared_ptr<DbVersions> versionsOfModel = m_config->db() ? m_config->db()->Versions() : nullptr;
    std::optional<DbVersions::ChangeLock> changes;
    if (versionsOfModel)
        changes.emplace(*versionsOfModel);
    // What the import writes goes into the model's own folders only.
    if (!m_config->ownWriteFolders())
        return false;
    m_versionMissing = false;
    // Changes stored earlier whose version was not made get it first, under
    // their own message: this run's version holds this run's changes alone.
    if (versionsOfModel && !versionsOfModel->MakePendingVersions()) {
        ZYL_LOG_ERROR(L"The import of " << m_config->m_name
                                        << L" waits for the version of changes stored earlier, which cannot be made "
                                           L"now; nothing was imported.");
        return false;
    }
    // So do the changes made before the run (edits, the first layers of a
    // model) since the model's last version: a version of their own. (A
    // model without one yet has what it was made with in its first.)
    if (versionsOfModel && HasVersion(*versionsOfModel) && HasPendingChanges(m_config->db()) &&
        !versionsOfModel->CommitChanges(
            false, (L"Commit the changes made before the import of " + m_config->m_name + L".").c_str())) {
        ZYL_LOG_ERROR(L"The import of " << m_config->m_name
                                        << L" waits for the version of the changes made before it, which cannot be "
                                           L"made now; nothing was imported.");
        return false;
    }
    ModelTransaction transaction(m_config->db());
    if (!transaction.isOpen()) {
        ZYL_LOG_ERROR(L"The import of " << m_config->m_name
                                        << L" cannot begin a transaction on the model; nothing was imported.");
        return false;
    }
    // What the caller reads back stays as before a run that fails.
    const BBox<2, double> areaBefore = m_affectedArea;
    const uint64_t insertedBefore = m_inserted, updatedBefore = m_updated, unchangedBefore = m_unchanged,
                   removedBefore = m_removed;
    m_changed = false;
    m_changedFiles = false;
    m_refusedWrite = false;

    VexaPtr<VexaFilter> source(
        CityObject::CreateFilterByDataSourceID(m_config->guid(), VexaComparisonOperations_EqualTo));
    CityObject features(m_config->sharedDb(), m_config->m_targetClassName);
    m_earlier.clear();
    m_firstInserted = 0;
    m_insertedExtent = BBox<2, double>();
    m_insertedExtentKnown = true;
    m_reimport = !m_newSource && !features.queryIsEmpty(source.get());
    m_newSource = false;
    BBox<2, double> earlierExtent;
    bool result = true;
    if (m_reimport) {
        earlierExtent = features.queryExtent(source.get());
        m_affectedArea.grow(earlierExtent);
        result = indexEarlier(source.get());
        if (!result)
            ZYL_LOG_ERROR(L"The earlier features of " << m_config->m_name << L" could not be read.");
    }
    ResourceFolderSwap resources(m_config->getAbsResourcePath());

    // A first run of the source inserts all it writes: the class's journal
    // takes the new rows at once after them rather than a trigger run per
    // row.
    std::optional<DeferredInsertJournal> journal;
    if (result && !m_reimport) {
        journal.emplace(transaction.connection(), m_config->m_targetClassName.c_str());
        m_journal = &*journal;
    }
    if (result)
        result = runImpl();
    m_journal = nullptr;
    if (journal && !journal->Finish()) {
        ZYL_LOG_ERROR(L"The change journal of " << m_config->m_targetClassName << L" could not take the features of "
                                                << m_config->m_name << L".");
        result = false;
    }
    if (result && m_refusedWrite) {
        // A feature the model refused (a constraint, a trigger) is no
        // feature imported: the run fails rather than report fewer.
        ZYL_LOG_ERROR(L"The model refused to store a feature of " << m_config->m_name << L" (class "
                                                                  << m_config->m_targetClassName << L").");
        result = false;
    }
    if (result && m_reimport) {
        const int64_t count = removeUnkept(features);
        if (count < 0) {
            ZYL_LOG_ERROR(L"The features that " << m_config->m_name << L" no longer holds could not be removed.");
            result = false;
        } else {
            m_removed += static_cast<uint64_t>(count);
            m_changed = m_changed || count > 0;
        }
    }
    // The extent of the source's features after the run: read once, for the
    // model's extent and for the area the caller reads back (what follows
    // writes no feature). A run that changed no feature left the earlier
    // ones as they were, and their extent. When there were none, the
    // source's features are those the run inserted: their extent grew as
    // they were inserted, else it is read from the ids from the first of
    // them on (the class's other features are not read).
    BBox<2, double> imported;
    if (result && m_changed) {
        if (m_reimport) {
            imported = features.queryExtent(source.get());
        } else if (m_firstInserted != 0 && m_insertedExtentKnown) {
            imported = m_insertedExtent;
        } else if (m_firstInserted != 0 && features.isValid() && features.table()->Def().HasID()) {
            VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(features.table()->Def().ID().Name()));
            VexaPtr<VexaInt64Value> first(VexaInt64Value::Create(m_firstInserted));
            VexaPtr<VexaFilter> inserted(
                VexaComparisonCondition::Create(id.get(), VexaComparisonOperations_GreaterThanOrEqualTo, first.get()));
            VexaPtr<VexaFilter> filter(
                VexaFilter::Combine(inserted.get(), VexaBinaryLogicalOperations_And, source.get()));
            imported = features.queryExtent(filter.get());
        } else if (m_firstInserted != 0) {
            imported = features.queryExtent(source.get());
        }
    } else if (result) {
        imported = earlierExtent;
    }
    // A source whose features reach past an area on purpose grows the
    // model's extent inside that area only.
    BBox<2, double> grown = imported;
    if (!m_extentLimit.isEmpty() && !grown.isEmpty())
        grown = BBox<2, double>(vmax(grown.min, m_extentLimit.min), vmin(grown.max, m_extentLimit.max));
    if (result && !GrowModelExtent(m_config->sharedDb(), grown, m_config->m_name)) {
        ZYL_LOG_ERROR(L"The extent of the model could not be grown over the features of " << m_config->m_name << L".");
        result = false;
    }
    // Files the importer wrote for its features (raster tiles, textures)
    // are part of what it changed. The features whose rows it found as they
    // were may be those whose files changed: they count as updated then.
    if (result && !m_changedFiles && (!m_changed || m_unchanged > unchangedBefore) && !resources.unchanged())
        m_changedFiles = true;
    if (result && m_changedFiles) {
        m_changed = true;
        m_updated += m_unchanged - unchangedBefore;
        m_unchanged = unchangedBefore;
    }
    if (result && bookkeeping && !bookkeeping()) {
        ZYL_LOG_ERROR(L"The record of " << m_config->m_name << L" could not be stored.");
        result = false;
    }
    // The version's text: the title stays as it was; the body names the
    // source (a file by its path, any other connection with its passwords
    // masked) and what it changed.
    const Database* model = m_config->db();
    const std::shared_ptr<DbVersions> versions = model ? model->Versions() : nullptr;
    std::wostringstream body;
    {
        const std::wstring& connection = m_config->m_connectionString;
        const std::wstring from =
            File::IsFile(connection) ? connection : VexaConnectionString::Mask(connection.c_str());
        body << L"Commit imported data.\n\nSource: " << m_config->m_name << L" (" << from << L")\nInto: "
             << m_config->m_targetClassName << L"\nFeatures: " << (m_inserted - insertedBefore) << L" inserted, "
             << (m_updated - updatedBefore) << L" updated, " << (m_removed - removedBefore) << L" removed";
    }
    // Announced before the rows are committed: a process killed between
    // them and the version leaves the record, and the next open of the
    // model makes the version.
    if (result && versions && !versions->AnnounceCommit(body.str().c_str())) {
        ZYL_LOG_ERROR(L"The import of " << m_config->m_name
                                        << L" cannot write the record of its version, so it stores nothing.");
        result = false;
    }
    if (result && !transaction.commit()) {
        ZYL_LOG_ERROR(L"The import of " << m_config->m_name << L" could not be committed to the model.");
        if (versions)
            versions->WithdrawCommit();
        result = false;
    }
    m_earlier.clear();
    m_reimport = false;
    if (!result) {
        transaction.rollback();
        resources.restore();
        m_affectedArea = areaBefore;
        m_inserted = insertedBefore;
        m_updated = updatedBefore;
        m_unchanged = unchangedBefore;
        m_removed = removedBefore;
        if (m_cancelled)
            ZYL_LOG_WARN(L"The import of " << m_config->m_name << L" was cancelled; the model is unchanged.");
        else
            ZYL_LOG_ERROR(L"The import of " << m_config->m_name << L" failed; the model is unchanged.");
        return false;
    }
    resources.keep();
    // The rows' buffers are free again, but the allocator keeps their pages:
    // they go back to the system before the version takes its own memory,
    // so that a large import peaks once, not twice.
    malloc_trim(0);
    // The features are stored. A version that cannot be made now (a full
    // disk) keeps its record: it is made under this run's message before
    // the next change is stored, or at the next open.
    if (versions && !versions->CommitAnnounced(body.str().c_str())) {
        m_versionMissing = true;
        ZYL_LOG_ERROR(L"The features of " << m_config->m_name
                                          << L" are stored in the model, but their version could not be made.");
    }
    m_affectedArea.grow(imported);
    return true;
}

bool DataImporter::runImpl()
{
    std::wstring failure;
    try {
        return impl();
    } catch (VexaException* e) {
        const wchar_t* text = e->GetExceptionMessage();
        failure = text ? text : L"";
        e->Release();
    } catch (const std::exception& e) {
        failure = A2W_SLOW(e.what());
    } catch (...) {
        failure = L"unknown exception";
    }
    ZYL_LOG_ERROR(L"The importer of " << m_config->m_name << L" stopped: " << failure);
    return false;
}

namespace {

// The text an external id value matches: booleans, numbers and texts have
// one; any other kind (and null) matches nothing.
const wchar_t* MatchText(const vexa::Value* value)
{
    if (!value || !value->IsValid() || value->IsNull())
        return nullptr;
    const int kind = value->Type() & 7;
    const bool hasText = kind == vexa::Value::TypeBool || kind == vexa::Value::TypeInt ||
                         kind == vexa::Value::TypeDouble || kind == vexa::Value::TypeString;
    return hasText ? value->AsString() : nullptr;
}

} // namespace

bool DataImporter::indexEarlier(VexaFilter* source)
{
    CityObject earlier(m_config->sharedDb(), m_config->m_targetClassName);
    if (!earlier.isValid())
        return false;
    vexa::Table& table = *earlier.table();
    const vexa::TableDef& def = table.Def();
    if (!def.HasID())
        return false;
    const int idColumn = def.IndexOfID();
    const int external = def.IndexOf(CityObject::_ExternalID());
    // Only the id and the external id are read.
    int columns[2] = {std::min(idColumn, external), std::max(idColumn, external)};
    if (external >= 0)
        table.SetDesiredFields(columns, 2);
    else
        table.SetDesiredFields(&idColumn, 1);
    // What an interrupted run of the source left marked belongs to it too.
    const std::wstring marker = std::wstring(InvalidMarker()) + L":" + m_config->guid();
    VexaPtr<VexaFilter> marked(
        CityObject::CreateFilterByDataSourceID(marker.c_str(), VexaComparisonOperations_EqualTo));
    VexaPtr<VexaFilter> filter(VexaFilter::Combine(source, VexaBinaryLogicalOperations_Or, marked.get()));
    table.Query(filter.get(), nullptr, true);
    while (const vexa::Row* row = table.Next())
        m_earlier.add((*row)[idColumn].AsInt(), external >= 0 ? MatchText(&(*row)[external]) : nullptr);
    const bool read = !table.Failed();
    table.EndQuery();
    table.SetDesiredFields(static_cast<const int*>(nullptr), 0);
    return read;
}

int64_t DataImporter::removeUnkept(CityObject& features)
{
    const std::vector<int64_t> ids = m_earlier.unkept();
    if (ids.empty())
        return 0;
    if (!features.isValid() || !features.table()->Def().HasID())
        return -1;
    const wchar_t* idName = features.table()->Def().ID().Name();
    // A few hundred ids to a statement: a delete per feature would parse
    // its SQL each time.
    const size_t chunk = 500;
    int64_t removed = 0;
    for (size_t first = 0; first < ids.size(); first += chunk) {
        VexaPtr<VexaValueExpressionCollection> values(VexaValueExpressionCollection::Create());
        for (size_t i = first; i < ids.size() && i < first + chunk; ++i) {
            VexaPtr<VexaInt64Value> value(VexaInt64Value::Create(ids[i]));
            values->Add(value.get());
        }
        VexaPtr<VexaFilter> filter(VexaInCondition::Create(idName, values.get()));
        const int count = features.remove(filter.get());
        if (count < 0)
            return -1;
        removed += count;
    }
    return removed;
}

void DataImporter::commit(CityObject& object)
{
    // After a refused feature the run fails: the rest need not be written.
    if (m_refusedWrite)
        return;
    object.setDataSourceID(m_config->guid());
    if (m_reimport && object.isValid()) {
        const int column = object.table()->Def().IndexOf(CityObject::_ExternalID());
        // The earlier features with the object's external id take its values
        // and keep their ids; a second object with the id is inserted.
        const size_t first = m_earlier.take(MatchText(column >= 0 ? &object.row()[column] : nullptr));
        if (first != EarlierFeatures::None) {
            vexa::Table& table = *object.table();
            uint64_t kept = 0, written = 0;
            for (size_t feature = first; feature != EarlierFeatures::None; feature = m_earlier.next(feature)) {
                // A feature that the update would leave as it is is not
                // written: its change journal stays empty, the version the
                // run makes serialises only what changed, and it counts as
                // unchanged, not as updated.
                bool changed = true;
                if (!table.UpdateIfChanged(object.row(), m_earlier.id(feature), {}, &changed))
                    continue;
                m_earlier.keep(feature);
                ++kept;
                if (changed)
                    ++written;
            }
            if (kept > 0) {
                m_updated += written;
                m_unchanged += kept - written;
                m_changed = m_changed || written > 0;
                return;
            }
        }
    }
    int64_t id = 0;
    if (!object.insert(&id)) {
        m_refusedWrite = true;
        return;
    }
    if (id != 0 && (m_firstInserted == 0 || id < m_firstInserted))
        m_firstInserted = id;
    if (m_journal && m_journal->Wants(id) && object.table()->Def().Name() == m_config->m_targetClassName)
        m_journal->Note(id);
    ++m_inserted;
    m_changed = true;
    growInsertedExtent(object);
}

void DataImporter::growInsertedExtent(CityObject& object)
{
    if (!m_insertedExtentKnown)
        return;
    const vexa::TableDef& def = object.table()->Def();
    if (def.Name() != m_config->m_targetClassName || !def.HasGeom()) {
        m_insertedExtentKnown = false;
        return;
    }
    // As the model's extent query takes it: no box from a feature without
    // geometry or one without positions. A geometry that is no VGF, or a
    // box that is no number, is left to that query.
    const vexa::Value& value = object.row()[def.IndexOfGeom()];
    if (!value.IsValid() || value.IsNull())
        return;
    if ((value.Type() & 7) != vexa::Value::TypeBlob || value.BlobLen() <= 0) {
        m_insertedExtentKnown = false;
        return;
    }
    double box[4];
    try {
        vexa::VgfBBox(value.AsBlob(), value.BlobLen(), box);
    } catch (const vexa::VgfError&) {
        m_insertedExtentKnown = false;
        return;
    }
    if (box[0] > box[2] || box[1] > box[3])
        return;
    if (!std::isfinite(box[0]) || !std::isfinite(box[1]) || !std::isfinite(box[2]) || !std::isfinite(box[3])) {
        m_insertedExtentKnown = false;
        return;
    }
    m_insertedExtent.grow(BBox<2, double>(Vec<2, double>(box[0], box[1]), Vec<2, double>(box[2], box[3])));
}

void DataImporter::geoTransform(GeometryBuffer& geometry) const
{
    if (m_3d && !geometry.Is3D())
        geometry.To3D(0.0);
    if (m_transform)
        m_transform->Transform(geometry);
}

void DataImporter::internalResourceName(const std::wstring& name, std::wstring& relative, std::wstring& absolute)
{
    const std::wstring folder = m_config->getAbsResourcePath();
    relative = std::wstring(m_config->getResourcePath()) + name;
    // Without a folder of the model there is nowhere to write: never the
    // current folder of the process.
    if (folder.empty()) {
        ZYL_LOG_ERROR(L"The import of " << m_config->m_name << L" has no folder inside the model for " << name << L".");
        absolute.clear();
        return;
    }
    File::CheckCreateDirectory(folder);
    absolute = folder + name;
}

} // namespace api
} // namespace zyl
