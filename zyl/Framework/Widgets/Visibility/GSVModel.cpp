/*
 * Presents a city's data sources as a tree of up to three groups, ordered by render priority, and
 * writes changed order and visibility back to the database. init() loads the configurations, sorts
 * them into groups and has addConfigs() build the rows. Edits through moveRow() and setData()
 * touch just the items and raise the dirty flag. commit() then runs writeRecords() as one undoable
 * edit, while reset() reloads and discards. The city is held weakly, so methods that need it lock
 * it first and must cope with it being gone.
 */
#include "Widgets/Visibility/GSVModel.h"

#include "Commands/FeatureEditCommand.h"
#include "Model/ModelCity.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Utils/ModelPicture.h"
#include "Utils/SchemaUtil.h"

#include "CityDatabase.h"
#include "ClassType.h"
#include "DataImportConfig.h"
#include "DataSource.h"
#include "Database.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "Log.h"
#include "ModelFile.h"
#include "SchemaInfo.h"
#include "StringConvert.h"
#include "VexaCatch.h"
#include "wexception.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStandardItem>

#include <algorithm>
#include <map>

namespace zyl {

using api::DataImportConfig;

namespace {

const char* const GroupIconPath = ":/Icons/Common/folder.ico";

// Fills a cell that has no content; without flags it can be neither selected nor edited.
QStandardItem* FillerItem()
{
    auto* item = new QStandardItem();
    item->setFlags(Qt::NoItemFlags);
    return item;
}

// The connection string as the tool tip shows it: the form the record
// stores, with the password's stand-in shown as asterisks (the clear
// password lives only in the process's credential cache).
QString StoredConnectionString(const std::shared_ptr<Database>& db, int64_t id)
{
    DataSource record(db);
    // A record that cannot be read gives an empty string, and so no tool tip.
    if (!record.queryAndRead(id))
        return QString();
    std::wstring text = record.getConnectionString();
    const std::wstring sentinel = DataSource::CONNECTION_PASSWORD_SENTINEL;
    // The search resumes 8 characters on, just past the asterisks put in: a match at 20 continues
    // at 28. It therefore never examines its own replacement.
    for (size_t at = text.find(sentinel); at != std::wstring::npos; at = text.find(sentinel, at + 8))
        text.replace(at, sentinel.size(), L"********");
    return QString::fromStdWString(text);
}

// The icon the schema description names for the class: one of the
// program's own, or a picture inside the model's folder read within the
// picture budget and fitted to an icon; else the class type's default.
QIcon ClassIcon(const Database& db, const std::wstring& className)
{
    const QString fallback = SchemaUtil::GetDefaultIconPath(ClassType(db.GetClassType(className)));
    const QString named = QString::fromStdWString(db.GetSchemaInfo().icon(className));
    if (named.isEmpty())
        return QIcon(fallback);
    if (named.startsWith(QLatin1String(":/")))
        return QIcon(QFile::exists(named) ? named : fallback);
    // An empty result leads to a null picture and so to the default icon, as does a picture that
    // cannot be read.
    const std::string inside = ModelFile::Inside(W2A_SLOW(db.FilesPath()), QFile::encodeName(named).toStdString());
    const QImage picture =
        inside.empty() ? QImage()
                       : ModelPicture::Read(QFile::decodeName(QByteArray::fromStdString(inside)), QSize(32, 32));
    return picture.isNull() ? QIcon(fallback) : QIcon(QPixmap::fromImage(picture));
}

// Boxes that merely touch count as intersecting: 0 to 10 and 10 to 20 give 10 to 10 and pass. On
// false, out may be partly written and must not be used.
bool Intersect(const BBox<2, double>& a, const BBox<2, double>& b, BBox<2, double>& out)
{
    for (int i = 0; i < 2; ++i) {
        out.min[i] = std::max(a.min[i], b.min[i]);
        out.max[i] = std::min(a.max[i], b.max[i]);
        if (!(out.max[i] >= out.min[i]))
            return false;
    }
    return true;
}

} // namespace

GSVModel::GSVModel(const std::shared_ptr<ModelCity>& city) : QStandardItemModel(nullptr)
{
    initModel(city);
    // Changed data and removed rows mark the model dirty. Insertions are not connected, so the
    // appendRow() calls of a load leave it clean, while moveRow() is noticed by its removal.
    connect(this, &QAbstractItemModel::dataChanged, this, qOverload<>(&GSVModel::updateDirty));
    connect(this, &QAbstractItemModel::rowsRemoved, this, qOverload<>(&GSVModel::updateDirty));
}

GSVModel::~GSVModel()
{
    connectCity(false);
}

// Maps a class type to its group; -1 means the class is no base layer, and init() then leaves the
// configuration out.
int GSVModel::GroupOfClassType(int classType)
{
    switch (classType) {
    case ClassTypeTerrainSurfaces: return TerrainSurfaces;
    case ClassTypeTerrainTextures:
    case ClassTypeWaterAreas:
    case ClassTypeCoverages: return GroundImageryAndCoverages;
    case ClassTypeRoads:
    case ClassTypeRailways: return RoadsAndRailways;
    default: return -1;
    }
}

QString GSVModel::GroupTitle(int group)
{
    switch (group) {
    case TerrainSurfaces: return tr("Terrain Surfaces");
    case GroundImageryAndCoverages: return tr("Ground Imagery & Coverages");
    case RoadsAndRailways: return tr("Roads & Railways");
    default: return tr("Unknown");
    }
}

// Drops the existing connection first, whichever way it is called, so a change of city never
// leaves two behind.
void GSVModel::connectCity(bool on)
{
    if (m_cityConnection) {
        disconnect(m_cityConnection);
        m_cityConnection = QMetaObject::Connection();
    }
    if (!on)
        return;
    if (const std::shared_ptr<ModelCity> city = m_city.lock())
        m_cityConnection = connect(city.get(), &ModelCity::DataSourceChanged, this, &GSVModel::onDataSourceChanged);
}

void GSVModel::initModel(const std::shared_ptr<ModelCity>& city)
{
    if (m_dirty)
        ZYL_LOG_WARN(L"Document switched with unsaved changes!");
    connectCity(false);
    clear();
    m_city = city;
    // Set so that init(false) really loads, whatever state the previous city left.
    m_needsReload = true;
    init(false);
    if (city)
        connectCity(true);
}

void GSVModel::init(bool force)
{
    if (!m_needsReload && !force)
        return;
    if (m_dirty)
        ZYL_LOG_DEBUG(L"reloading data while having unsaved changes!");
    // clear() announces a reset, not a removal of rows: loading does not
    // make the model dirty.
    clear();
    const std::shared_ptr<ModelCity> city = m_city.lock();
    // The tree stays empty and m_needsReload stays set, so a later init(false) tries again.
    if (!city)
        return;
    const std::shared_ptr<Database>& db = city->Db();
    std::vector<std::shared_ptr<DataImportConfig>> all;
    if (db) {
        EnumerateIntoPushBackContainer<std::shared_ptr<DataImportConfig>, decltype(all)> sink(all);
        city->getDataImportConfigs(sink);
    }
    ConfigList groups[3];
    for (const std::shared_ptr<DataImportConfig>& config : all) {
        // db is used here without a test because the list has entries only if there was a
        // database. The group numbers index the array, so they must stay within 0 to 2.
        const int group = config ? GroupOfClassType(db->GetClassType(config->m_targetClassName)) : -1;
        if (group >= 0)
            groups[group].append(config);
    }
    // The order of these calls is the order of the groups from top to bottom.
    addConfigs(groups[RoadsAndRailways], RoadsAndRailways);
    addConfigs(groups[GroundImageryAndCoverages], GroundImageryAndCoverages);
    addConfigs(groups[TerrainSurfaces], TerrainSurfaces);
    m_needsReload = false;
    if (m_dirty) {
        m_dirty = false;
        emit dirtyChanged(false);
    }
}

void GSVModel::reset()
{
    if (!m_dirty)
        return;
    // Cleared before the reload, so init() neither logs unsaved changes nor emits dirtyChanged.
    m_dirty = false;
    init(true);
}

void GSVModel::addConfigs(ConfigList configs, BaseLayerGroup group)
{
    // A group without data sources gets no heading, so groupIndex() can return an invalid index.
    if (configs.isEmpty())
        return;
    const std::shared_ptr<ModelCity> city = m_city.lock();
    const std::shared_ptr<Database> db = city ? city->Db() : nullptr;
    if (!db)
        return;
    // Ascending by priority, then by id. As rows are inserted at the top, priorities 1, 2, 3
    // appear as 3, 2, 1, and of two equal priorities the higher id ends above.
    std::stable_sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) {
        return a->m_renderPriority != b->m_renderPriority ? a->m_renderPriority < b->m_renderPriority
                                                          : a->m_id < b->m_id;
    });
    auto* groupItem = new QStandardItem(QIcon(QString::fromLatin1(GroupIconPath)), GroupTitle(group));
    groupItem->setToolTip(groupItem->text());
    groupItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The same role holds the group number on a heading and the record id on a data source row; a
    // valid parent tells the two apart.
    groupItem->setData(static_cast<int>(group), BaseLayerIdRole);
    // Each row goes on top: the highest priority ends first.
    for (const std::shared_ptr<DataImportConfig>& config : configs) {
        auto* name =
            new QStandardItem(ClassIcon(*db, config->m_targetClassName), QString::fromStdWString(config->m_name));
        name->setToolTip(StoredConnectionString(db, config->m_id));
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        name->setData(static_cast<qlonglong>(config->m_id), BaseLayerIdRole);
        // The working copy of the visibility, which writeRecords() reads; the check box beside it
        // is kept in step by setData().
        name->setData(config->m_visible, BaseLayerVisibleRole);
        auto* eye = new QStandardItem();
        eye->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        eye->setCheckState(config->m_visible ? Qt::Checked : Qt::Unchecked);
        groupItem->insertRow(0, QList<QStandardItem*>{name, eye, FillerItem()});
    }
    appendRow(QList<QStandardItem*>{groupItem, FillerItem(), FillerItem()});
}

QModelIndex GSVModel::groupIndex(BaseLayerGroup group) const
{
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex row = index(r, NameColumn);
        if (row.data(BaseLayerIdRole).toInt() == group)
            return row;
    }
    return QModelIndex();
}

// Moves a data source within its group. The row is taken out and inserted again, so indexes to it
// become invalid and callers must fetch them anew. An index out of range changes nothing.
void GSVModel::moveRow(const QModelIndex& parent, int from, int to)
{
    if (!parent.isValid() || from == to)
        return;
    QStandardItem* groupItem = itemFromIndex(parent.sibling(parent.row(), NameColumn));
    // to counts positions after the removal: in a group of 4, moving row 0 to 3 leaves 3 rows and
    // inserts at 3, the end.
    if (!groupItem || from < 0 || from >= groupItem->rowCount() || to < 0 || to > groupItem->rowCount() - 1)
        return;
    // takeRow() hands over the cells without deleting them, and insertRow() gives them back to the
    // group. Its removal signal is what marks the model dirty.
    const QList<QStandardItem*> cells = groupItem->takeRow(from);
    groupItem->insertRow(to, cells);
}

QVariant GSVModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole && index.column() == VisibilityColumn && index.parent().isValid()) {
        const bool visible = index.sibling(index.row(), NameColumn).data(BaseLayerVisibleRole).toBool();
        return visible ? tr("Hide data source contents") : tr("Show data source contents");
    }
    return QStandardItemModel::data(index, role);
}

bool GSVModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Copies the new check state to the name cell before the base class stores it. Calling
    // setCheckState() on the item itself would bypass this, and the change would not reach the
    // database.
    if (role == Qt::CheckStateRole && index.column() == VisibilityColumn && index.parent().isValid()) {
        if (QStandardItem* name = itemFromIndex(index.sibling(index.row(), NameColumn)))
            name->setData(value.toInt() == Qt::Checked, BaseLayerVisibleRole);
    }
    return QStandardItemModel::setData(index, value, role);
}

// Merely notes that the data is stale. Reloading here would throw away edits in progress; the next
// init(false) does it.
void GSVModel::onDataSourceChanged(qint64, int)
{
    m_needsReload = true;
}

// Emits on a real change of the flag only, so repeated edits signal once.
void GSVModel::updateDirty(bool dirty)
{
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged(dirty);
}

void GSVModel::updateDirty()
{
    updateDirty(true);
}

// Writes both fields of each row's record and, if asked, collects the areas whose tiles must be
// made again. The first record that fails ends the work with false; undoing the earlier ones is
// left to the caller's edit.
bool GSVModel::writeRecords(const ModelCity& city, bool regenerate, FeatureEditCommand::Rows& rows)
{
    const std::shared_ptr<Database>& db = city.Db();
    const short records = static_cast<short>(db->GetClassID(DataSource::ClassName()));
    for (int g = 0; g < rowCount(); ++g) {
        const QModelIndex group = index(g, NameColumn);
        // In the roads and railways group a change of order needs no new tiles; a change of
        // visibility still does.
        const bool reorderRegenerates = group.data(BaseLayerIdRole).toInt() != RoadsAndRailways;
        const int n = rowCount(group);
        std::vector<std::shared_ptr<DataImportConfig>> configs(static_cast<size_t>(n));
        std::vector<bool> visible(static_cast<size_t>(n));
        // Read before any write: the old priorities and visibilities.
        std::vector<int64_t> oldPriority(static_cast<size_t>(n));
        std::vector<bool> oldVisible(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            const QModelIndex row = index(j, NameColumn, group);
            configs[j] = city.getDataImportConfig(row.data(BaseLayerIdRole).toLongLong());
            visible[j] = row.data(BaseLayerVisibleRole).toBool();
            if (configs[j]) {
                oldPriority[j] = configs[j]->m_renderPriority;
                oldVisible[j] = configs[j]->m_visible;
            }
        }
        for (int j = 0; j < n; ++j) {
            const std::shared_ptr<DataImportConfig>& c = configs[j];
            // A record deleted meanwhile keeps its number unused.
            if (!c)
                continue;
            const short classId = static_cast<short>(db->GetClassID(c->m_targetClassName));
            const BBox<2, double> box = c->queryExtent();
            // The top row gets the highest number: three rows receive 3, 2, 1.
            const int64_t priority = n - j;
            // The record's two fields only, through the edit's transaction.
            rows.Touch(records, c->m_id);
            DataSource record(db);
            const bool written = record.queryAndRead(c->m_id) && record.setRenderPriority(static_cast<int>(priority)) &&
                                 record.setVisibility(visible[j]) && record.update();
            // Read back through a second object, so a write that reported success but did not
            // store both values also counts as a failure.
            DataSource stored(db);
            if (!written || !stored.queryAndRead(c->m_id) || stored.getRenderPriority() != priority ||
                stored.getVisibility() != visible[j]) {
                ZYL_LOG_ERROR(L"The data source record " << c->m_id << L" (" << c->m_name
                                                         << L") could not be written.");
                return false;
            }
            if (!regenerate)
                continue;
            // Showing or hiding affects the whole extent, which already includes any overlap, so
            // the comparison with other rows is skipped.
            if (oldVisible[j] != visible[j]) {
                rows.Regenerate(classId, box);
                continue;
            }
            if (!reorderRegenerates)
                continue;
            // Finds sources now below this one that used to be above it. If B (old priority 1) was
            // moved over A (old priority 2), the pair is met at B, because 2 > 1, and their
            // overlap is regenerated. Rows that kept their relative order add nothing.
            for (int k = j + 1; k < n; ++k) {
                const std::shared_ptr<DataImportConfig>& d = configs[k];
                // A source that was hidden is passed over; if it is now shown, its own turn
                // regenerates its whole extent.
                if (!d || !oldVisible[k] || oldPriority[k] <= oldPriority[j])
                    continue;
                BBox<2, double> overlap;
                if (Intersect(box, d->queryExtent(), overlap))
                    rows.Regenerate(classId, overlap);
            }
        }
    }
    return true;
}

// Returns true at once when nothing was changed. On failure the dirty flag stays set, so the same
// edits can be committed again.
bool GSVModel::commit(bool regenerate)
{
    if (!m_dirty)
        return true;
    const std::shared_ptr<ModelCity> city = m_city.lock();
    if (!city) {
        ZYL_LOG_WARN(L"missing model.");
        return false;
    }
    if (!city->Db()) {
        ZYL_LOG_WARN(L"missing database.");
        return false;
    }
    // One edit of the model: Edit > Undo puts the records back and makes
    // the same tiles again; the tiles are made once the records are in
    // place.
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    // The active document may show another city; the edit then runs without a document instead of
    // being attached to the wrong one.
    if (document && document->City() != city)
        document = nullptr;
    // VexaCatch() turns an exception into a message, which is thrown on as a wexception. A plain
    // false from writeRecords() is returned as it is.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        bool written = false;
        std::wstring message;
        if (!VexaCatch([&] { written = writeRecords(*city, regenerate, rows); }, message))
            throw wexception(message);
        return written;
    };
    if (!FeatureEditCommand::Run(city, document, tr("Base Layers"), change)) {
        ZYL_LOG_ERROR(L"The base layer changes were not applied; no data source record changed.");
        return false;
    }
    if (m_dirty) {
        m_dirty = false;
        emit dirtyChanged(false);
    }
    return true;
}

} // namespace zyl
