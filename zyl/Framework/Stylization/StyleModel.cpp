/*
 * Mirrors the shared style catalogues as an item tree and answers look-ups on it. init() loads the
 * catalogues when needed and builds the tree; look-ups walk by id from type to catalogue to style,
 * and edits are passed to the item behind an index. A change notice raises a counter that is
 * compared with the count stored when the tree was built, which tells a tree older than the notice
 * from a newer one. Items point into the catalogues, so the tree has to go before the catalogues
 * do.
 */
#include "Stylization/StyleModel.h"

#include <QThread>
#include <QtConcurrent>

#include "Model/ModelCity.h"
#include "Stylization/StyleModelItems.h"
#include "Utils/Async.h"
#include "Utils/SmartCityUIWrapper.h"
#include "ZylApplication.h"

namespace zyl {

namespace {

void ResetWrapperStyles()
{
    if (SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance())
        wrapper->resetStyles();
}

} // namespace

StyleModel::StyleModel() : QStandardItemModel(nullptr)
{
    RegisterStyleMetaTypes();
    qRegisterMetaType<StyleMimeData*>("zyl::StyleMimeData*");
    setItemPrototype(nullptr);
    SmartCity::CatalogueManager::GetInstance().addListener(this);
}

StyleModel::~StyleModel()
{
    // Without this the manager would go on notifying a destroyed model.
    SmartCity::CatalogueManager::GetInstance().removeListener(this);
}

// Without a tree nothing can be stale, so the answer is then false.
bool StyleModel::isStale() const
{
    return m_root && m_notices.load() != m_treeNotices;
}

void StyleModel::catalogsWillChange()
{
    // Counted before the thread is looked at, so that the tree is stale at once even when its
    // removal has to wait for the event loop.
    const unsigned notice = ++m_notices;
    if (QThread::currentThread() == thread()) {
        dropTree();
        return;
    }
    // From a loading thread: the items already answer nothing (isStale);
    // the tree goes on the GUI thread unless a newer tree is built by then.
    QMetaObject::invokeMethod(
        this,
        [this, notice] {
            // Example: the tree was built at count 3 and a loading thread sends notice 4. If this
            // call runs first, 3 < 4 drops the tree. If init() has built a new tree at count 4 by
            // then, 4 < 4 is false and the new tree stays. Qt discards the queued call when the
            // model is destroyed first.
            if (m_treeNotices < notice)
                dropTree();
        },
        Qt::QueuedConnection);
}

void StyleModel::dropTree()
{
    if (!m_root)
        return;
    // clear() deletes the items, the root among them, so m_root must be set to null with it.
    clear();
    m_root = nullptr;
}

void StyleModel::init(const std::shared_ptr<ModelCity>& city, bool force)
{
    if (!city)
        return;
    auto& manager = SmartCity::CatalogueManager::GetInstance();
    // Held weakly, so the model does not keep a city alive. A destroyed city locks to null, which
    // cannot equal the non-null argument, and the tree is rebuilt.
    const std::shared_ptr<ModelCity> current = m_city.lock();
    // A model without a tree (reset, or dropped because another document
    // cleared or reloaded the catalogues) builds one again.
    if (city == current && !force && manager.loaded && m_root && !isStale())
        return;

    // The old tree goes before the catalogues are cleared or reloaded below. With m_root null,
    // notices that arrive during loading find nothing to drop.
    clear();
    m_root = nullptr;
    ResetWrapperStyles();

    SmartCity::SmartCityGenerator::Settings settings;
    settings.setCityPath(city->GetCityDataFolder().toStdWString());
    const ZylApplication* application = ZylApplication::Instance();
    settings.setResourcePath(application ? application->GetResourceDataPath().toStdWString() : std::wstring());
    // When another document has already loaded the same two folders, the load is skipped and just
    // the tree is built.
    if (force || !manager.loaded || settings.cityPath() != manager.getLoadedCityPath() ||
        settings.resourcePath() != manager.getLoadedResourcePath()) {
        manager.clearCatalogs();
        // The settings are captured by value because the load runs on a pool thread.
        QFuture<bool> loading = QtConcurrent::run(
            [settings, force] { return SmartCity::CatalogueManager::GetInstance().load(settings, force); });
        Async::WatchFuture(loading, Async::ExcludeUserInput, true, tr("Loading style collection..."));
    }

    // Taken after clearing and loading: with an earlier count, the notices sent by these steps
    // would make the new tree stale from the start.
    m_treeNotices = m_notices.load();
    m_root = new CatalogManagerItem(&manager);
    // The model takes ownership of the root here; m_root is a plain pointer to it.
    invisibleRootItem()->appendRow(m_root);
    m_city = city;
}

// m_city is kept, yet the next init() for the same city builds a tree again, because m_root is
// null.
void StyleModel::reset(bool clearCatalogues)
{
    clear();
    m_root = nullptr;
    if (clearCatalogues)
        SmartCity::CatalogueManager::GetInstance().clearCatalogs();
    ResetWrapperStyles();
}

void StyleModel::refreshCatalogs(const QStringList& catalogues)
{
    if (SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance())
        wrapper->refreshCatalogs(catalogues);
    if (!m_root)
        return;
    // The count is stored before refilling, so a notice that comes during the refill still marks
    // the tree as stale. A drop queued for an earlier notice no longer applies, since its number
    // is not above this count.
    m_treeNotices = m_notices.load();
    m_root->rebuildTypeItems();
}

// The index-based calls reach their item through here. The result is null for an invalid index,
// for one of another model (a proxy's, for instance) and for an item that is no AStylizationItem;
// callers turn that null into their own "nothing" answer.
AStylizationItem* StyleModel::itemAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return dynamic_cast<AStylizationItem*>(itemFromIndex(index));
}

QModelIndex StyleModel::rootIndex() const
{
    return m_root ? m_root->index() : QModelIndex();
}

QModelIndex StyleModel::catalogTypeIndex(CatalogueType type) const
{
    if (!m_root)
        return {};
    // A type's id is its enum value as decimal text, so the look-up does not depend on the order
    // of the rows.
    AStylizationItem* item = m_root->child(QString::number(int(type)));
    return item ? item->index() : QModelIndex();
}

QModelIndex StyleModel::catalogIndex(CatalogueType type, const QString& catalogueId) const
{
    if (catalogueId.isEmpty())
        return {};
    // An unknown type gives an invalid index, which itemAt() turns into null, so a failed step
    // simply runs through to an invalid result.
    AStylizationItem* typeItem = itemAt(catalogTypeIndex(type));
    AStylizationItem* item = typeItem ? typeItem->child(catalogueId) : nullptr;
    return item ? item->index() : QModelIndex();
}

QModelIndex StyleModel::styleIndex(CatalogueType type, const QString& catalogueId, const QString& styleId) const
{
    if (catalogueId.isEmpty() || styleId.isEmpty())
        return {};
    AStylizationItem* catalogue = itemAt(catalogIndex(type, catalogueId));
    AStylizationItem* item = catalogue ? catalogue->child(styleId) : nullptr;
    return item ? item->index() : QModelIndex();
}

// Splits in two steps: "Facade:Brick7;0.5" is first cut at ';' into "Facade:Brick7" and "0.5",
// then the first part at ':' into catalogue "Facade" and style "Brick7". The rest after ';' is not
// handed on.
void StyleModel::DecodeStyle(const QString& encodedStyle, QString& catalogueId, QString& styleId)
{
    std::wstring refId, rest, catalogue, style;
    SmartCity::CatalogueManager::DecodeStyle(encodedStyle.toStdWString(), refId, rest, L';');
    SmartCity::CatalogueManager::DecodeStyleRefID(refId, catalogue, style, L':');
    catalogueId = QString::fromStdWString(catalogue);
    styleId = QString::fromStdWString(style);
}

QModelIndex StyleModel::styleIndex(CatalogueType type, const QString& encodedStyle) const
{
    QString catalogueId, styleId;
    DecodeStyle(encodedStyle, catalogueId, styleId);
    return styleIndex(type, catalogueId, styleId);
}

// Searches the types in row order and takes the first that holds this catalogue and style. If the
// same pair of ids exists under two types, the upper row wins. The type argument is written only
// on a hit.
QModelIndex StyleModel::styleIndex(const QString& catalogueId, const QString& styleId, CatalogueType& type) const
{
    if (catalogueId.isEmpty() || styleId.isEmpty() || !m_root)
        return {};
    for (int row = 0; row < m_root->rowCount(); ++row) {
        AStylizationItem* typeItem = m_root->child(row, 0);
        AStylizationItem* catalogue = typeItem ? typeItem->child(catalogueId) : nullptr;
        AStylizationItem* style = catalogue ? catalogue->child(styleId) : nullptr;
        if (style) {
            // Reverses the conversion in catalogTypeIndex(): the id text is read back as the enum
            // value.
            type = static_cast<CatalogueType>(typeItem->data(IdRole).toString().toInt());
            return style->index();
        }
    }
    return {};
}

QModelIndex StyleModel::styleIndex(const QString& encodedStyle, CatalogueType& type) const
{
    QString catalogueId, styleId;
    DecodeStyle(encodedStyle, catalogueId, styleId);
    return styleIndex(catalogueId, styleId, type);
}

bool StyleModel::isCatalogTypeIndex(const QModelIndex& index) const
{
    const AStylizationItem* item = itemAt(index);
    return item && item->type() == CatalogueTypeItemType;
}

bool StyleModel::isCatalogIndex(const QModelIndex& index) const
{
    const AStylizationItem* item = itemAt(index);
    return item && item->type() == CatalogueItemType;
}

bool StyleModel::isStyleIndex(const QModelIndex& index) const
{
    const AStylizationItem* item = itemAt(index);
    return item && item->type() == StyleItemType;
}

StyleModel::CatalogueType StyleModel::getStyleType(const QModelIndex& index) const
{
    const AStylizationItem* item = itemAt(index);
    return item ? item->getStyleType() : SmartCity::APIStyles::NoCatalogue;
}

// Without an item there are no children to clash with, so the id counts as unique; the three
// checks below follow the same rule.
bool StyleModel::isUniqueChildId(const QModelIndex& index, QString& text) const
{
    const AStylizationItem* item = itemAt(index);
    return item ? item->isUniqueChildId(text, nullptr) : true;
}

bool StyleModel::isUniqueChildName(const QModelIndex& index, QString& text) const
{
    const AStylizationItem* item = itemAt(index);
    return item ? item->isUniqueChildName(text, nullptr) : true;
}

bool StyleModel::isUniqueSiblingId(const QModelIndex& index, QString& text) const
{
    const AStylizationItem* item = itemAt(index);
    return item ? item->isUniqueSiblingId(text) : true;
}

bool StyleModel::isUniqueSiblingName(const QModelIndex& index, QString& text) const
{
    const AStylizationItem* item = itemAt(index);
    return item ? item->isUniqueSiblingName(text) : true;
}

// Replaces the base class's version, which would insert empty rows: the parent item makes its own
// kind of children. The default, invalid parent has no item, so no rows can be added at the top
// level.
bool StyleModel::insertRows(int row, int count, const QModelIndex& parent)
{
    AStylizationItem* item = itemAt(parent);
    return item ? item->insertChildItems(row, count) : false;
}

bool StyleModel::removeRows(int row, int count, const QModelIndex& parent)
{
    AStylizationItem* item = itemAt(parent);
    return item ? item->removeChildItems(row, count) : false;
}

bool StyleModel::addNewCatalog(const QString& path, const QModelIndex& typeIndex, const QModelIndex& sourceCatalogue)
{
    // The cast also fails for the root, a catalogue or a style, so an index of the wrong level
    // returns false and changes nothing.
    auto* item = dynamic_cast<ACatalogueTypeItem*>(itemAt(typeIndex));
    return item ? item->addNewCatalog(path, sourceCatalogue) : false;
}

bool StyleModel::addExistingCatalog(const QString& path, const QModelIndex& typeIndex)
{
    auto* item = dynamic_cast<ACatalogueTypeItem*>(itemAt(typeIndex));
    return item ? item->addExistingCatalog(path) : false;
}

void StyleModel::writeToFile(const QModelIndex& index)
{
    if (AStylizationItem* item = itemAt(index))
        item->writeToFile();
}

bool StyleModel::catalogExists(CatalogueType type, const QString& catalogueId) const
{
    return catalogIndex(type, catalogueId).isValid();
}

bool StyleModel::styleExists(CatalogueType type, const QString& catalogueId, const QString& styleId) const
{
    return styleIndex(type, catalogueId, styleId).isValid();
}

bool StyleModel::styleExists(CatalogueType type, const QString& encodedStyle) const
{
    return styleIndex(type, encodedStyle).isValid();
}

SP<SmartCity::APIStyles::StyleBase> StyleModel::getStyle(CatalogueType type, const QString& encodedStyle) const
{
    const QModelIndex found = styleIndex(type, encodedStyle);
    if (!found.isValid())
        return {};
    // The cast gives an empty pointer when the item returns no value for this role, as a stale
    // item does.
    return qvariant_cast<SP<SmartCity::APIStyles::StyleBase>>(data(found, SharedStyleRole));
}

SP<SmartCity::APIStyles::StyleBase> StyleModel::getStyle(const QModelIndex& index) const
{
    // This overload takes an index from any level, hence the test that it is a style.
    if (!isStyleIndex(index))
        return {};
    return qvariant_cast<SP<SmartCity::APIStyles::StyleBase>>(data(index, SharedStyleRole));
}

// Appends to the list without emptying it first. The entries have the form "Facade:Brick7", the
// part of an encoded style before ';', so they can be passed to the look-ups that take one.
void StyleModel::getStyleIDs(CatalogueType type, QStringList& ids) const
{
    const QModelIndex typeIndex = catalogTypeIndex(type);
    if (!typeIndex.isValid())
        return;
    for (int c = 0; c < rowCount(typeIndex); ++c) {
        const QModelIndex catalogue = index(c, 0, typeIndex);
        const QString catalogueId = catalogue.data(IdRole).toString();
        for (int s = 0; s < rowCount(catalogue); ++s)
            ids.append(QStringLiteral("%1:%2").arg(catalogueId, index(s, 0, catalogue).data(IdRole).toString()));
    }
}

void StyleModel::getStyleIDs(CatalogueType type, const QString& catalogueId, QStringList& ids, bool withCatalogue) const
{
    const QModelIndex typeIndex = catalogTypeIndex(type);
    if (!typeIndex.isValid())
        return;
    for (int c = 0; c < rowCount(typeIndex); ++c) {
        const QModelIndex catalogue = index(c, 0, typeIndex);
        // The loop goes on after a match, so catalogues sharing the id would all contribute their
        // styles.
        if (catalogue.data(IdRole).toString() != catalogueId)
            continue;
        for (int s = 0; s < rowCount(catalogue); ++s) {
            const QString styleId = index(s, 0, catalogue).data(IdRole).toString();
            ids.append(withCatalogue ? QStringLiteral("%1:%2").arg(catalogueId, styleId) : styleId);
        }
    }
}

void StyleModel::getCatalogIDs(CatalogueType type, QVector<QString>& ids) const
{
    const QModelIndex typeIndex = catalogTypeIndex(type);
    if (!typeIndex.isValid())
        return;
    for (int c = 0; c < rowCount(typeIndex); ++c)
        ids.append(index(c, 0, typeIndex).data(IdRole).toString());
}

// An unknown style leaves icon untouched, so a default set by the caller survives.
void StyleModel::getStylePreview(CatalogueType type, const QString& encodedStyle, QIcon& icon) const
{
    const QModelIndex found = styleIndex(type, encodedStyle);
    if (found.isValid())
        icon = qvariant_cast<QIcon>(data(found, Qt::DecorationRole));
}

} // namespace zyl
