/*
 * Presents the libraries and contents of an IContentManager as a Qt item model, a tree of items
 * under m_root whose indexes carry the item in their internal pointer. Changes take a round trip:
 * an edit, drop or removal goes to the manager, and the manager's callbacks then insert, remove or
 * refresh the rows. Methods that create something look the new id up in the tree afterwards, so
 * they count on the callback having run. Copying and moving work on ids, as indexes go stale when
 * rows change. The manager is not owned and must outlive the model.
 */
#include "Content/ContentModel.h"

#include <vector>

#include <QColor>
#include <QDir>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QUrl>

#include "CatalogueType.h"
#include "Color4B.h"
#include "Content/ContentModelItems.h"
#include "Log.h"
#include "StringUtils.h"
#include "Stylization/StyleModel.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

namespace zyl {

// The payload is a list of full ids in UTF-8, one to a line, written by mimeData and split again
// in dropMimeData.
const QString ContentModel::ContentIdMimeType = QStringLiteral("application/x-zylorix-content-id");

namespace {

const QString PlainTextType = QStringLiteral("text/plain");
const QString LibraryIconPath = QStringLiteral(":/qt-project.org/styles/commonstyle/images/dirclosed-128.png");
const QString NoPreviewIconPath = QStringLiteral(":/Icons/StylePalettes/no_preview_image_128.png");

// The style catalogue type whose previews show a content type; -1 for none.
int CatalogueTypeOf(int contentType)
{
    using namespace SmartCity::APIStyles;
    // The content type is used as the position in this table, so an entry inserted or moved here
    // shifts the previews of the others. An unfilled place would hold 0, not -1.
    static const int types[Content::TypeCount] = {BarrierCatalogue,       FacadeCatalogue,        FacadeThemeCatalogue,
                                                  CoverageCatalogue,      MaterialGroupCatalogue, StreetCatalogue,
                                                  MaterialCatalogue,      RailwayCatalogue,       PipelineCatalogue,
                                                  PipeConnectorCatalogue, InstancedModelCatalogue};
    return contentType >= 0 && contentType < Content::TypeCount ? types[contentType] : -1;
}

// "No preview": a light frame crossed out, drawn when the resource is not
// installed.
QIcon NoPreviewIcon()
{
    // An icon made from a missing file need not be null, so the available sizes show whether the
    // picture was found.
    QIcon icon(NoPreviewIconPath);
    if (!icon.availableSizes().isEmpty())
        return icon;
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 4));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRoundedRect(QRectF(6, 6, 116, 116), 10, 10);
    painter.drawLine(QPointF(30, 30), QPointF(98, 98));
    painter.drawLine(QPointF(98, 30), QPointF(30, 98));
    painter.end();
    return QIcon(pixmap);
}

std::wstring WideText(const QString& text)
{
    return text.toStdWString();
}

QString Q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QStringList Decoded(const QString& id)
{
    std::vector<std::wstring> parts;
    IContentManager::Decode(WideText(id), parts);
    QStringList out;
    for (const std::wstring& part : parts)
        out << Q(part);
    return out;
}

QString Encoded(const QStringList& parts)
{
    std::vector<std::wstring> wide;
    for (const QString& part : parts)
        wide.push_back(WideText(part));
    std::wstring id;
    IContentManager::Encode(wide, id);
    return Q(id);
}

// Whether id lies inside the library (below it, at any depth).
bool IsBelow(const QString& id, const QString& library)
{
    // The separator is added before comparing, or Library-10 would count as lying inside
    // Library-1. An empty library id stands for the root, which holds everything.
    return library.isEmpty() || id.startsWith(library + QChar(IContentManager::Separator));
}

} // namespace

ContentModel::ContentModel(IContentManager* manager, QObject* parent) : QAbstractItemModel(parent), m_manager(manager)
{
    // Without a manager there is no root either: the tree is empty and isReadOnly answers true,
    // which the writing methods use as their null check.
    if (m_manager) {
        m_root = std::make_unique<LibraryItem>(m_manager, QString(), nullptr);
        m_manager->registerCallback(this);
    }
    m_libraryIcon = QIcon(LibraryIconPath);
    m_noPreviewIcon = NoPreviewIcon();
}

ContentModel::~ContentModel()
{
    // Stops the callbacks before the object goes; the manager would otherwise call a deleted
    // model.
    if (m_manager)
        m_manager->unregisterCallback(this);
}

bool ContentModel::isReadOnly() const
{
    return !m_manager || m_manager->isReadOnly();
}

// Finds the item behind an index. An invalid index means the root, an index of a sort proxy is
// mapped through that one proxy, and an index that then still belongs to another model gives null.
// With no manager the root itself is null, so callers test the result.
AContentModelItem* ContentModel::getItem(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root.get();
    QModelIndex source = index;
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model()))
        source = proxy->mapToSource(index);
    if (!source.isValid())
        return m_root.get();
    if (source.model() != this)
        return nullptr;
    auto* item = static_cast<AContentModelItem*>(source.internalPointer());
    return item ? item : m_root.get();
}

AContentModelItem* ContentModel::getChildItem(int row, const QModelIndex& parent) const
{
    auto* library = dynamic_cast<LibraryItem*>(getItem(parent));
    return library ? library->child(row) : nullptr;
}

// Only column 0 carries children, as usual for Qt trees; rowCount follows the same rule. The child
// item goes into the index as its internal pointer, where getItem reads it.
QModelIndex ContentModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    AContentModelItem* child = getChildItem(row, parent);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ContentModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    AContentModelItem* item = getItem(index);
    AContentModelItem* up = item ? item->parent() : nullptr;
    // The root has no index of its own, so top-level items report an invalid parent.
    if (!up || up == m_root.get())
        return {};
    return createIndex(up->index(), 0, up);
}

int ContentModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    auto* library = dynamic_cast<LibraryItem*>(getItem(parent));
    return library ? library->childCount() : 0;
}

int ContentModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool ContentModel::hasChildren(const QModelIndex& parent) const
{
    AContentModelItem* item = getItem(parent);
    if (!item)
        return false;
    // The root is tested apart because its invalid index has column -1, not 0.
    if (item == m_root.get() || (item->isLibrary() && parent.column() == 0))
        return rowCount(parent) > 0;
    return false;
}

Qt::ItemFlags ContentModel::flags(const QModelIndex& index) const
{
    // The invalid index is the empty space of a view, where a drop goes to the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (isReadOnly())
        return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    AContentModelItem* item = getItem(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    if (item->isLibrary()) {
        flags |= Qt::ItemIsDropEnabled;
        if (index.column() == NameColumn)
            flags |= Qt::ItemIsEditable;
    } else if (index.column() == NameColumn || index.column() == FavoriteColumn) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant ContentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    AContentModelItem* item = getItem(index);
    if (!item)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (item->isLibrary())
            return column == NameColumn ? QVariant(item->name()) : QVariant();
        switch (column) {
        case NameColumn: return item->name();
        case FavoriteColumn: return item->isFavorite();
        case TypeColumn: return contentTypeAsString(item->type());
        default: qWarning("ContentModel::data() : invalid column %d", column); return {};
        }
    case Qt::DecorationRole: {
        if (item->isLibrary())
            return column == NameColumn ? QVariant(m_libraryIcon) : QVariant();
        const QIcon icon = getItemIcon(index, column);
        if (!icon.isNull())
            return icon;
        return column == NameColumn ? QVariant(m_noPreviewIcon) : QVariant();
    }
    case Qt::ToolTipRole:
        // The form of arg with several values replaces the markers in one pass, so a name that
        // contains %2 is not filled in a second time.
        if (item->isLibrary())
            return tr("Name: %1\nId: %2").arg(item->name(), item->id());
        return tr("Name: %1\nType: %2\nId: %3").arg(item->name(), contentTypeAsString(item->type()), item->id());
    case IdRole: return item->id();
    case NameRole: return item->name();
    case TypeRole: return int(item->type());
    case FavoriteRole: return item->isFavorite();
    case IsLibraryRole: return item->isLibrary();
    default: return {};
    }
}

// Sends an edit on to the manager or the item; blanks around the text are cut and an empty name is
// refused. isReadOnly is false only with a manager present, so m_manager needs no further test
// here.
bool ContentModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || isReadOnly())
        return false;
    AContentModelItem* item = getItem(index);
    if (!item || item == m_root.get())
        return false;
    const QString text = value.toString().trimmed();
    if (item->isLibrary()) {
        if (index.column() != NameColumn || text.isEmpty())
            return false;
        // Renaming a library changes its id, and libraryRenamed takes the old row out and puts a
        // new one in, so index and item may be gone when this returns.
        return m_manager->renameLibrary(WideText(item->id()), WideText(text));
    }
    switch (index.column()) {
    case NameColumn: return !text.isEmpty() && item->setName(text);
    case FavoriteColumn: return item->setAsFavorite(value.toBool());
    default: return false;
    }
}

QVariant ContentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_root)
        return {};
    switch (section) {
    case NameColumn: return tr("Name");
    case FavoriteColumn: return tr("Favorite");
    case TypeColumn: return tr("Type");
    default: return {};
    }
}

bool ContentModel::isLibrary(const QModelIndex& index) const
{
    AContentModelItem* item = getItem(index);
    return item && item->isLibrary();
}

QModelIndex ContentModel::childIndex(const QString& id, const QModelIndex& parent) const
{
    auto* library = dynamic_cast<LibraryItem*>(getItem(parent));
    if (!library)
        return {};
    // The parent as an index of this model (a proxy's index is mapped).
    QModelIndex sourceParent;
    if (library != m_root.get())
        sourceParent = createIndex(library->index(), 0, library);
    for (int row = 0; row < library->childCount(); ++row)
        if (library->child(row)->id() == id)
            return index(row, 0, sourceParent);
    return {};
}

// Walks down from the root, one component at a time. For Library-0:Library-0-1:Barrier-1 it looks
// up Library-0, then Library-0:Library-0-1, then the whole id, each among the children of the last
// hit. The invalid index comes back for an unknown id and also for an id without components, which
// is the root.
QModelIndex ContentModel::index(const QString& id) const
{
    if (!m_manager || !IContentManager::IsValidID(WideText(id)))
        return {};
    const QStringList parts = Decoded(id);
    QModelIndex current;
    QStringList prefix;
    for (const QString& part : parts) {
        prefix << part;
        current = childIndex(Encoded(prefix), current);
        if (!current.isValid())
            return {};
    }
    return current;
}

// Drops the last component: Library-0:Barrier-1 gives Library-0, and a top-level id gives the
// encoding of an empty list.
QString ContentModel::parentId(const QString& id)
{
    QStringList parts = Decoded(id);
    if (!parts.isEmpty())
        parts.removeLast();
    return Encoded(parts);
}

// Works out an item's row from the manager, not from the tree, so it can be asked before the item
// is inserted. Libraries are counted first, then contents: with two libraries, the second content
// is row 3. The children of a LibraryItem must keep this same order.
bool ContentModel::contentIdIndex(const QString& id, int& row) const
{
    row = -1;
    if (!m_manager)
        return false;
    const std::wstring library = WideText(parentId(id));
    IContentManager::IdSet libraries, contents;
    m_manager->enumerateLibraries(libraries, library);
    m_manager->enumerateContent(contents, library, false);
    int position = 0;
    for (const IContentManager::IdSet* set : {&libraries, &contents})
        for (const std::wstring& entry : *set) {
            if (Q(entry) == id) {
                row = position;
                return true;
            }
            ++position;
        }
    return false;
}

QIcon ContentModel::getItemIcon(const QModelIndex& index, int column) const
{
    AContentModelItem* item = getItem(index);
    if (!item || item == m_root.get() || !item->content() || column != NameColumn)
        return {};
    const int catalogueType = CatalogueTypeOf(item->type());
    if (catalogueType < 0)
        return {};
    ZylApplication* application = ZylApplication::Instance();
    ZylDocument* document = application ? application->ActiveDocument() : nullptr;
    const auto styles =
        document ? std::dynamic_pointer_cast<StyleModel>(document->GetStyleModel()) : std::shared_ptr<StyleModel>();
    if (!styles)
        return {};
    // A style's reference id is its catalogue id and its own id: the last
    // two components of the content's id.
    const QStringList parts = Decoded(item->id());
    if (parts.size() < 2)
        return {};
    // For Library-0:Facades:Brick the reference id is Facades:Brick. An id of one component has no
    // catalogue part and was turned away above.
    const QString refId = parts[parts.size() - 2] + QChar(IContentManager::Separator) + parts.back();
    const QModelIndex style = styles->styleIndex(SmartCity::APIStyles::CatalogueType(catalogueType), refId);
    return style.isValid() ? qvariant_cast<QIcon>(style.data(Qt::DecorationRole)) : QIcon();
}

// The names are translated and also serve as the start of new ids, so ids made under another
// language may begin differently. An unknown type gives an empty string.
QString ContentModel::contentTypeAsString(Content::ContentType type)
{
    switch (type) {
    case Content::BarrierType: return tr("Barrier");
    case Content::FacadeType: return tr("Facade");
    case Content::FacadeThemeType: return tr("FacadeTheme");
    case Content::CoverageType: return tr("Coverage");
    case Content::MaterialGroupType: return tr("MaterialGroup");
    case Content::StreetType: return tr("Road");
    case Content::MaterialType: return tr("Material");
    case Content::RailwayType: return tr("Railway");
    case Content::PipelineType: return tr("Pipeline");
    case Content::PipeConnectorType: return tr("PipeConnector");
    case Content::InstancedModelType: return tr("InstancedModel");
    default: return QString();
    }
}

bool ContentModel::saveContent(const Content& content)
{
    return m_manager && m_manager->saveContent(content);
}

// --- following the manager -------------------------------------------------

void ContentModel::contentAdded(const std::wstring& id)
{
    itemAdded(id);
}

void ContentModel::contentModified(const std::wstring& id)
{
    itemModified(id);
}

void ContentModel::contentWillBeRemoved(const std::wstring&) {}

void ContentModel::contentRemoved(const std::wstring& id)
{
    itemRemoved(id);
}

void ContentModel::libraryAdded(const std::wstring& id)
{
    itemAdded(id);
}

void ContentModel::libraryWillBeRemoved(const std::wstring&) {}

void ContentModel::libraryRemoved(const std::wstring& id)
{
    itemRemoved(id);
}

void ContentModel::libraryRenamed(const std::wstring& oldId, const std::wstring& newId)
{
    itemIdRenamed(oldId, newId);
}

void ContentModel::managerReset()
{
    // The manager may hold something else entirely now: the tree is made
    // again from it.
    beginResetModel();
    // Must stay between beginResetModel and endResetModel, because views may hold indexes that
    // point to the old items.
    if (m_root)
        m_root->refresh();
    endResetModel();
}

// Puts a new row where the manager lists the id. The manager already knows the item while the tree
// does not yet, so the row comes from contentIdIndex and the parent from the tree.
void ContentModel::itemAdded(const std::wstring& wideId)
{
    if (wideId.empty() || !m_root)
        return;
    const QString id = Q(wideId);
    const QModelIndex parentIndex = index(parentId(id));
    auto* parentItem = dynamic_cast<LibraryItem*>(getItem(parentIndex));
    int row = -1;
    if (!contentIdIndex(id, row) || !parentItem) {
        ZYL_LOG_ERROR(L"ContentModel::itemAdded : Unable to find new Id = " << wideId);
        return;
    }
    // A row equal to the child count is valid: it appends.
    if (row < 0 || row > parentItem->childCount()) {
        ZYL_LOG_ERROR(L"ContentModel::createContent : Row is invalid for new Id = " << wideId);
        return;
    }
    // Views must hear of the insertion before the child is added, with the parent as an index of
    // this model and the final row as both first and last.
    beginInsertRows(parentIndex, row, row);
    if (m_manager->libraryExists(wideId))
        parentItem->insertChildLibrary(row, id);
    else
        parentItem->insertChildContent(row, id);
    endInsertRows();
}

// Takes a row out after the manager has dropped the item. The manager no longer lists the id, so
// the row is found through the tree.
void ContentModel::itemRemoved(const std::wstring& wideId)
{
    if (wideId.empty() || !m_root)
        return;
    const QString id = Q(wideId);
    const QModelIndex itemIndex = index(id);
    if (!itemIndex.isValid()) {
        ZYL_LOG_ERROR(L"ContentModel::itemRemoved : Invalid Id = " << wideId);
        return;
    }
    const QModelIndex parentIndex = index(parentId(id));
    auto* parentItem = dynamic_cast<LibraryItem*>(getItem(parentIndex));
    const int row = itemIndex.row();
    if (!parentItem || row < 0 || row >= parentItem->childCount()) {
        ZYL_LOG_ERROR(L"ContentModel::itemRemoved : Row in model is invalid.  Id = " << wideId);
    } else {
        beginRemoveRows(parentIndex, row, row);
        const bool removed = parentItem->removeChild(row);
        endRemoveRows();
        if (removed)
            return;
        ZYL_LOG_ERROR(L"ContentModel::remove : Unable to remove item from model.  Id = " << wideId);
    }
    // Reached when the row could not be found or removed: tree and views may disagree, and a reset
    // makes the views read everything again.
    beginResetModel();
    endResetModel();
}

void ContentModel::itemModified(const std::wstring& wideId)
{
    const QModelIndex itemIndex = index(Q(wideId));
    if (!itemIndex.isValid())
        return;
    emit dataChanged(itemIndex, itemIndex.sibling(itemIndex.row(), ColumnCount - 1));
}

// A rename is treated as a removal and an addition because the manager may list the new id at
// another row. Selections and persistent indexes on the old row are lost with it.
void ContentModel::itemIdRenamed(const std::wstring& oldId, const std::wstring& newId)
{
    itemRemoved(oldId);
    itemAdded(newId);
}

// --- transfer --------------------------------------------------------------

QStringList ContentModel::mimeTypes() const
{
    // Plain text is for pasting ids into other programs; dropMimeData reads only the id format.
    return {PlainTextType, ContentIdMimeType};
}

Qt::DropActions ContentModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QString ContentModel::assetPath(const QString& file) const
{
    // A file named with its whole path stays as it is; the assets folder
    // goes only before a relative name.
    if (QDir::isAbsolutePath(file))
        return QDir::cleanPath(file);
    const ZylApplication* application = ZylApplication::Instance();
    const QString assets = (application ? application->GetResourceDataPath() : QString()) + QStringLiteral("/assets/");
    return QDir::cleanPath(assets + file);
}

// Packs the selection for the clipboard or a drag in several forms at once: ids for this model,
// and text, HTML, file links or a colour for other programs. The caller owns the returned object.
QMimeData* ContentModel::mimeData(const QModelIndexList& indexes) const
{
    auto* data = new QMimeData();
    QStringList ids, html;
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        // A selected row can bring one index for each column; keeping the name column gives the
        // item once.
        if (!index.isValid() || index.column() != NameColumn)
            continue;
        AContentModelItem* item = getItem(index);
        if (!item || item == m_root.get())
            continue;
        ids << item->id();
        if (item->isLibrary() || !m_manager)
            continue;
        const Content* content = m_manager->getContent(WideText(item->id()));
        if (!content)
            continue;
        QString file;
        if (const auto* material = dynamic_cast<const Material*>(content)) {
            Color4B colour;
            if (StringUtils::IsColor(material->texture) && StringUtils::String2Color(colour, material->texture)) {
                const QColor opaque(colour.r, colour.g, colour.b);
                // The data holds one colour, so of several the last one stays, while html lists
                // them all.
                data->setColorData(opaque);
                html << opaque.name();
                continue;
            }
            file = Q(material->texture);
        } else if (const auto* model = dynamic_cast<const InstancedModel*>(content)) {
            file = Q(model->modelFile);
        }
        if (file.isEmpty())
            continue;
        const QUrl url = QUrl::fromLocalFile(assetPath(file));
        urls << url;
        // Both values go in with a single arg call: the encoded link may contain sequences such as
        // %20, which a second call would take for markers.
        html << QStringLiteral("<a href=\"%1\" title=\"%2\" />")
                    .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), Q(content->name).toHtmlEscaped());
    }
    const QString joined = ids.join(QLatin1Char('\n'));
    data->setData(ContentIdMimeType, joined.toUtf8());
    if (!ids.isEmpty())
        data->setText(joined);
    if (!html.isEmpty())
        data->setHtml(html.join(QStringLiteral("<br />\n")));
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}

bool ContentModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent)
{
    // Only our own drag data names contents: plain text from elsewhere is
    // never read as ids (a move would remove what it names).
    if (isReadOnly() || !data || !data->hasFormat(ContentIdMimeType))
        return false;
    if (action == Qt::IgnoreAction)
        return true;
    if (column > 0 || (action != Qt::CopyAction && action != Qt::MoveAction))
        return false;
    QModelIndex target = parent;
    // A row of 0 or more names a child of parent, which must be a library to take the drop; with
    // -1 the drop is on parent itself.
    if (row >= 0) {
        AContentModelItem* child = getChildItem(row, parent);
        if (!child || !child->isLibrary()) {
            ZYL_LOG_WARN(L"ContentModel::dropMimeData : Drop on a non-library content item.");
            return false;
        }
        target = index(row, 0, parent);
    }
    const QStringList ids = QString::fromUtf8(data->data(ContentIdMimeType)).split(QLatin1Char('\n'));
    return action == Qt::CopyAction ? copyItems(ids, target) : moveItems(ids, target);
}

bool ContentModel::checkTarget(const QModelIndex& target) const
{
    AContentModelItem* item = getItem(target);
    return item && item->isLibrary() && !isReadOnly();
}

// Copies the ids into the target library, going down into libraries by calling itself with their
// children. It stops at the first failure and does not undo the copies made before it. checkTarget
// has made sure of a writable model, so m_manager is not null.
bool ContentModel::copyItems(const QStringList& ids, const QModelIndex& target)
{
    if (!checkTarget(target))
        return false;
    const QString targetId = getItem(target)->id();
    for (const QString& id : ids) {
        if (id.isEmpty())
            continue;
        const std::wstring wideId = WideText(id);
        if (!IContentManager::IsValidID(wideId)) {
            ZYL_LOG_ERROR(L"ContentModel::copyItems : Invalid content Id specified = " << wideId);
            return false;
        }
        if (m_manager->libraryExists(wideId)) {
            // Into itself or below itself the copy would never end.
            if (id == targetId || IsBelow(targetId, id)) {
                ZYL_LOG_ERROR(L"ContentModel::copyItems : Cannot copy a library into itself or a library inside "
                              L"it.  Id = "
                              << wideId);
                return false;
            }
            // Starts from the old last component and adds a suffix only if it is taken. Copying
            // Library-0 to the top level beside itself gives Library-0-0, and its children keep
            // their components, as the new library is empty.
            QString name = Decoded(id).value(Decoded(id).size() - 1);
            QString newId;
            if (!generateUniqueId(LibraryIdFilter, targetId, name, newId)) {
                ZYL_LOG_ERROR(L"ContentModel::copyItems : Failed to create unique id for Library Id = " << wideId);
                return false;
            }
            // The children are listed before the copy exists.
            QStringList children;
            IContentManager::IdSet set;
            m_manager->enumerateLibraries(set, wideId);
            for (const std::wstring& child : set)
                children << Q(child);
            m_manager->enumerateContent(set, wideId, false);
            for (const std::wstring& child : set)
                children << Q(child);
            const QModelIndex created = createLibrary(newId);
            // The index is the target of the next step; an invalid one would send the children to
            // the root.
            if (!created.isValid()) {
                ZYL_LOG_ERROR(L"ContentModel::copyItems : Failed to create new Library with Id = " << WideText(newId));
                return false;
            }
            if (!copyItems(children, created)) {
                ZYL_LOG_ERROR(L"ContentModel::copyItems : Failed to copy children from Library with Id = " << wideId);
                return false;
            }
            continue;
        }
        std::unique_ptr<Content> copy(m_manager->modifyContent(wideId));
        if (!copy) {
            ZYL_LOG_ERROR(L"ContentModel::copyItems : Failed to access Content with Id = " << wideId);
            return false;
        }
        QString key = Decoded(id).value(Decoded(id).size() - 1);
        QString newId;
        if (!generateUniqueId(ContentIdFilter, targetId, key, newId)) {
            ZYL_LOG_ERROR(L"ContentModel::copyItems : Failed to create unique id for Content Id = " << wideId);
            return false;
        }
        // With the new id set before saving, the copy becomes an item of its own beside the
        // original.
        copy->id = WideText(newId);
        // A name already used in the target gets the qualifier: Barrier 1 becomes Barrier 1 -
        // Copy, then Barrier 1 - Copy (2). If no name is found the old one is kept, since names
        // may repeat.
        QString name = Q(copy->name);
        if (generateUniqueName(targetId, tr("Copy"), name))
            copy->name = WideText(name);
        else
            ZYL_LOG_WARN(L"ContentModel::copyItems : Failed to create unique name for Content Id = " << wideId);
        if (!saveContent(*copy)) {
            ZYL_LOG_ERROR(L"ContentModel::copyItems : Failed to save the copy of Content with Id = " << wideId);
            return false;
        }
        ZYL_LOG_INFO(L"ContentModel::copyItems : Copied content\nFrom: " << wideId << L"\n  To: " << copy->id);
    }
    return true;
}

// Copies everything first and removes the originals afterwards, so a failed copy costs no
// original, though copies already made remain. The moved items get ids under the target; with
// Barrier-1 taken there, the moved one becomes Barrier-1-0.
bool ContentModel::moveItems(const QStringList& ids, const QModelIndex& target)
{
    if (!checkTarget(target))
        return false;
    const QString targetId = getItem(target)->id();
    // A move onto the library that holds the item already would only
    // rename it to a copy: refused before anything changes.
    for (const QString& id : ids)
        if (!id.isEmpty() && parentId(id) == targetId) {
            ZYL_LOG_WARN(L"ContentModel::moveItems : The item is in the target library already.  Id = "
                         << WideText(id));
            return false;
        }
    if (!copyItems(ids, target))
        return false;
    for (const QString& id : ids) {
        if (!remove(id)) {
            ZYL_LOG_ERROR(L"ContentModel::moveItems : Failed to remove original item that was copied.  Id = "
                          << WideText(id));
            return false;
        }
        ZYL_LOG_INFO(L"ContentModel::moveItems : Moved content\nFrom: " << WideText(id) << L"\n  To: "
                                                                        << WideText(targetId));
    }
    return true;
}

bool ContentModel::itemIds(const QModelIndexList& indexes, QStringList& ids) const
{
    for (const QModelIndex& index : indexes) {
        AContentModelItem* item = index.isValid() ? getItem(index) : nullptr;
        if (!item)
            return false;
        ids << item->id();
    }
    return true;
}

bool ContentModel::copyItems(const QModelIndexList& indexes, const QModelIndex& target)
{
    QStringList ids;
    // The indexes are turned into ids before anything is copied, because inserting rows can leave
    // them pointing at the wrong row.
    return checkTarget(target) && itemIds(indexes, ids) && copyItems(ids, target);
}

bool ContentModel::moveItems(const QModelIndexList& indexes, const QModelIndex& target)
{
    QStringList ids;
    return checkTarget(target) && itemIds(indexes, ids) && moveItems(ids, target);
}

// Looks for a free id in the library and returns it with the name that made it. Both outputs
// change only on success. The suffix starts at 0 and is put on the original name, so Material
// leads to Material-0 and Material-1, not Material-0-1; after 1000 tries it gives up.
bool ContentModel::generateUniqueId(UniqueIdFilter filter, const QString& parentId, QString& name, QString& id) const
{
    if (!m_manager)
        return false;
    const QStringList parts = Decoded(parentId);
    QString candidate = name;
    for (int k = 0; k < 1000; ++k) {
        const QString encoded = Encoded(QStringList(parts) << candidate);
        const std::wstring wide = WideText(encoded);
        const bool free = filter == LibraryIdFilter ? !m_manager->libraryExists(wide) : !m_manager->getContent(wide);
        // Neither kind may take the other's id: one id names one item.
        if (free && IContentManager::IsValidID(wide) && !m_manager->libraryExists(wide) &&
            !m_manager->getContent(wide)) {
            name = candidate;
            id = encoded;
            return true;
        }
        candidate = QStringLiteral("%1-%2").arg(name).arg(k);
    }
    ZYL_LOG_WARN(L"ContentModel::generateUniqueId - Unable to create a unique Id.");
    return false;
}

// Compares with the names of contents in one library; the names are read from the tree's items, so
// a content without a row is not counted.
bool ContentModel::generateUniqueName(const QString& libraryId, const QString& qualifier, QString& name) const
{
    if (!m_manager || !IContentManager::IsValidID(WideText(libraryId)) || name.isEmpty())
        return false;
    QStringList taken;
    IContentManager::IdSet contents;
    m_manager->enumerateContent(contents, WideText(libraryId), false);
    for (const std::wstring& content : contents) {
        const QModelIndex found = index(Q(content));
        if (found.isValid())
            taken << getItem(found)->name();
    }
    QString candidate = name;
    for (int k = 0; k < 1000; ++k) {
        if (!taken.contains(candidate)) {
            name = candidate;
            return true;
        }
        // The number runs one ahead of k. Without a qualifier Road is followed by Road (1) and
        // Road (2); with Copy the first try has no number, so numbering starts at Road - Copy (2).
        const int n = k + 1;
        if (qualifier.isEmpty())
            candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        else if (k == 0)
            candidate = QStringLiteral("%1 - %2").arg(name, qualifier);
        else
            candidate = QStringLiteral("%1 - %2 (%3)").arg(name, qualifier).arg(n);
    }
    ZYL_LOG_WARN(L"ContentModel::generateUniqueName : Unable to create a unique name.");
    return false;
}

std::shared_ptr<Content> ContentModel::contentFactory(Content::ContentType type, const QString& id, const QString& name)
{
    return std::shared_ptr<Content>(Content::Create(type, WideText(id), WideText(name)).release());
}

QModelIndex ContentModel::createLibrary(const QString& id)
{
    if (!m_manager || id.isEmpty() || !IContentManager::IsValidID(WideText(id)))
        return {};
    m_manager->createLibrary(WideText(id));
    // Finds the row that the libraryAdded callback has inserted meanwhile.
    return index(id);
}

QModelIndex ContentModel::createContent(const Content& content)
{
    if (content.id.empty() || !IContentManager::IsValidID(content.id))
        return {};
    saveContent(content);
    return index(Q(content.id));
}

// Asks the tree whether the id exists and the manager which kind it is. The row itself is taken
// out by the removed callback, not here.
bool ContentModel::remove(const QString& id)
{
    if (!index(id).isValid()) {
        ZYL_LOG_ERROR(L"ContentModel::remove : Invalid Id = " << WideText(id));
        return false;
    }
    const std::wstring wide = WideText(id);
    return m_manager->libraryExists(wide) ? m_manager->removeLibrary(wide) : m_manager->removeContent(wide);
}

} // namespace zyl
