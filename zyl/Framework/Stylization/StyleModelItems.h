#pragma once

// The items of the style tree: the catalogue type items, catalogue items
// and style items (class templates over the eleven style types), the root
// item, and the guarded look-up of a style by reference id.

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QIcon>
#include <QStringList>
#include <QVariant>

#include "BuiltInStyles.h"
#include "Log.h"
#include "Stylization/StyleMimeData.h"
#include "Stylization/StyleTypes.h"
#include "Stylization/StylizationItem.h"
#include "Utils/FileExtensionRegistry.h"
#include "Utils/SmartCityUIWrapper.h"

namespace zyl {

// The style of type T with the reference id in the collection; null for an
// empty id or one the collection does not hold.
template <class T>
const T* resolveStyle(const SmartCity::APIStyles::CatalogueCollection& collection, const std::wstring& refId)
{
    if (refId.empty())
        return nullptr;
    return collection.template resolve<T>(refId);
}

// Shared parts of the style items' data, outside the templates.
struct PVFRAMEWORK_EXPORT StyleItemSupport {
    // The tooltip of a style: its name, catalogue name, id and catalogue id
    // (each HTML-escaped) and, when the style is not valid, the report.
    static QString Tooltip(const SmartCity::APIStyles::StyleBase& style, const QString& catalogueName);
    // The preview icon through the registered UI wrapper; an empty icon
    // (with one WARN per process) while none is registered.
    static QIcon Preview(const SmartCity::APIStyles::StyleBase* style, bool refresh);
    // False while the item's model has heard that the manager's catalogues
    // go (the held style pointer may be dangling then).
    static bool Usable(const QStandardItem* item);
    // Has the style model that holds the item save the catalogue path
    // collection (its root item's writeToFile); nothing outside a model.
    static void WriteCollection(const QStandardItem* item);
    // Tells the registered UI wrapper that the style is about to go.
    static void InvalidatePreview(const SmartCity::APIStyles::StyleBase* style);
    // Whether a file or folder (or a link, even a dangling one) is at the path.
    static bool PathExists(const std::wstring& path);
    // "%1 - Copy" in the context "QObject", %1 the name.
    static QString CopyName(const QString& name);
    // "New %1" in the context "zyl::StyleModel", %1 the display name.
    static QString NewStyleName(const QString& displayName);
};

// One style of a catalogue (a leaf). Holds a pointer to the manager's style
// under ObjectRole in its own storage; data() hands out copies instead.
template <class T>
class StyleItem : public AStylizationItem {
public:
    StyleItem() { setEditable(true); }

    int type() const override { return StyleItemType; }
    SmartCity::APIStyles::CatalogueType getStyleType() const override { return T::Catalogue; }
    QString getTypeDisplayName() const override { return StyleTypeDisplayName<T>(); }
    AStylizationItem* child(const QString&) const override { return nullptr; }
    using AStylizationItem::child;

    void writeToFile() override
    {
        ZYL_LOG_WARN(L"writing of style items to file is currently not supported - use the parental catalog item "
                     L"instead!");
    }

    // Loads name, id and style pointer; a built-in style makes the item
    // read-only (never editable again through this call).
    void setStyle(const T* style)
    {
        if (!style)
            return;
        QStandardItem::setData(QString::fromStdWString(style->name), Qt::DisplayRole);
        QStandardItem::setData(QString::fromStdWString(style->id), IdRole);
        QStandardItem::setData(QVariant::fromValue(style), ObjectRole);
        if (BuiltInStyles::IsBuiltIn(style->id))
            setEditable(false);
    }

    // The manager's style the item stands for (null before setStyle).
    const T* heldStyle() const { return qvariant_cast<const T*>(QStandardItem::data(ObjectRole)); }

    QVariant data(int role) const override
    {
        const T* style = nullptr;
        switch (role) {
        case Qt::DecorationRole:
        case Qt::ToolTipRole:
        case ObjectRole:
        case SharedStyleRole:
        case MimeDataRole:
            if (!StyleItemSupport::Usable(this))
                return QVariant();
            style = heldStyle();
            if (!style)
                return QVariant();
            break;
        default: return QStandardItem::data(role);
        }
        // The manager's lock keeps the catalogues from being swapped while
        // the style is read.
        std::lock_guard<std::recursive_mutex> lock(SmartCity::CatalogueManager::GetInstance().mutex());
        if (!StyleItemSupport::Usable(this))
            return QVariant();
        switch (role) {
        case Qt::DecorationRole: {
            const bool refresh = refreshPreview;
            refreshPreview = false;
            return QVariant::fromValue(StyleItemSupport::Preview(style, refresh));
        }
        case Qt::ToolTipRole: {
            const QStandardItem* catalogue = parent();
            return StyleItemSupport::Tooltip(*style,
                                             catalogue ? catalogue->data(Qt::DisplayRole).toString() : QString());
        }
        case ObjectRole: return QVariant::fromValue(SP<T>(new T(*style)));
        case SharedStyleRole: return QVariant::fromValue(SP<SmartCity::APIStyles::StyleBase>(new T(*style)));
        default: // MimeDataRole
            return QVariant::fromValue(new StyleMimeData(style));
        }
    }

    // Display and edit role rename the style (through a copy handed to
    // the manager); the decoration role asks for a new preview; ObjectRole
    // (SP<T>) and SharedStyleRole (SP<StyleBase> holding a T) replace the
    // style's content. Each change is written to the catalogue's file.
    // Other roles are stored as a standard item stores them.
    void setData(const QVariant& value, int role) override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: rename(value.toString()); return;
        case Qt::DecorationRole: refreshPreview = true; return;
        case ObjectRole:
            if (value.userType() == qMetaTypeId<SP<T>>())
                replace(value.value<SP<T>>());
            return;
        case SharedStyleRole: {
            if (value.userType() != qMetaTypeId<SP<SmartCity::APIStyles::StyleBase>>())
                return;
            const auto style = value.value<SP<SmartCity::APIStyles::StyleBase>>();
            if (!style)
                return;
            // A style of another type must not be taken for a T.
            SP<T> typed = std::dynamic_pointer_cast<T>(style);
            if (!typed) {
                ZYL_LOG_ERROR(L"internal error: attempt to replace a style by a style of another type (styleId: "
                              << data(IdRole).toString().toStdWString() << L", given type: "
                              << int(style->getCatalogueType()) << L", expected type: " << int(T::Catalogue) << L").");
                return;
            }
            replace(typed);
            return;
        }
        default: QStandardItem::setData(value, role);
        }
    }

    // Set true to have the next preview query make the preview anew.
    mutable bool refreshPreview = false;

private:
    void rename(const QString& name)
    {
        if (name.isEmpty() || QVariant(name) == QStandardItem::data(Qt::DisplayRole))
            return;
        if (!StyleItemSupport::Usable(this))
            return;
        const T* held = heldStyle();
        if (!held)
            return;
        SP<T> copy(new T(*held));
        copy->setName(name.toStdWString());
        const bool refresh = refreshPreview;
        replace(copy);
        refreshPreview = refresh;
    }

    void replace(const SP<T>& style)
    {
        if (!style || !StyleItemSupport::Usable(this))
            return;
        const T* held = heldStyle();
        if (!held)
            return;
        auto& manager = SmartCity::CatalogueManager::GetInstance();
        const T* resolved = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(manager.mutex());
            manager.updateStyle(held->getRefID(), style.get());
            resolved = resolveStyle<T>(manager, held->getRefID());
        }
        // Without a resolved style the item keeps what it holds, unsaved.
        if (!resolved)
            return;
        setStyle(resolved);
        refreshPreview = true;
        if (auto* catalogue = dynamic_cast<AStylizationItem*>(parent()))
            catalogue->writeToFile();
    }
};

// One catalogue of type T with a style item per style, in the catalogue's
// order (ascending reference id).
template <class T>
class CatalogueItem : public AStylizationItem {
public:
    explicit CatalogueItem(const SmartCity::APIStyles::StyleCatalog<T>* catalogue)
    {
        setEditable(true);
        setCatalogue(catalogue);
    }

    int type() const override { return CatalogueItemType; }
    SmartCity::APIStyles::CatalogueType getStyleType() const override { return T::Catalogue; }
    QString getTypeDisplayName() const override { return StyleTypeDisplayName<T>(); }

    const SmartCity::APIStyles::StyleCatalog<T>* catalogue() const
    {
        return qvariant_cast<const SmartCity::APIStyles::StyleCatalog<T>*>(QStandardItem::data(ObjectRole));
    }

    // Writes the catalogue to its file through the manager.
    void writeToFile() override
    {
        const SmartCity::APIStyles::StyleCatalog<T>* held = catalogue();
        if (!held) {
            ZYL_LOG_ERROR(L"internal error: could not save catalog -- invalid catalog reference.");
            return;
        }
        if (!SmartCity::CatalogueManager::GetInstance().saveCatalog(held))
            ZYL_LOG_ERROR(L"Could not write catalog '" << held->name << L"' to file.");
    }

    // Rebuilds the item from the catalogue: name, id, pointer and one style
    // item per style; nothing in the manager changes.
    void setCatalogue(const SmartCity::APIStyles::StyleCatalog<T>* catalogue)
    {
        QStandardItem::removeRows(0, rowCount());
        if (!catalogue)
            return;
        QStandardItem::setData(QString::fromStdWString(catalogue->name), Qt::DisplayRole);
        QStandardItem::setData(QString::fromStdWString(catalogue->id), IdRole);
        QStandardItem::setData(QVariant::fromValue(catalogue), ObjectRole);
        for (const auto& entry : catalogue->styles)
            appendRow(createStyleItem(entry.second.get()));
    }

    // A new style item for the style, not inserted anywhere.
    StyleItem<T>* createStyleItem(const T* style) const
    {
        auto* item = new StyleItem<T>();
        item->setStyle(style);
        return item;
    }

    // The edit (and display) role renames the catalogue in the manager and
    // writes it before the row shows the new name; an empty name is
    // refused. Other roles are stored as a standard item stores them.
    void setData(const QVariant& value, int role) override
    {
        if (role == Qt::EditRole || role == Qt::DisplayRole) {
            const QString text = value.toString();
            if (text.isEmpty())
                return;
            if (QVariant(text) != QStandardItem::data(Qt::DisplayRole))
                rename(text);
        }
        QStandardItem::setData(value, role);
    }

    // count new styles ("New <type>", numbered when taken) from row on.
    bool insertChildItems(int row, int count) override
    {
        if (!checkInsertRow(row))
            return false;
        if (count <= 0)
            return true;
        const std::wstring typeName = T::GetTypeName();
        const QString name = StyleItemSupport::NewStyleName(StyleTypeDisplayName<T>());
        const T model(typeName, name.toStdWString());
        bool result = true;
        int added = 0;
        for (int i = 0; i < count; ++i) {
            // Consecutive rows from row on, also after a refused addition.
            if (addExistingStyle(&model, row + added))
                ++added;
            else
                result = false;
        }
        return result;
    }

    // Adds a copy of the style (id and name made unique among the rows) to
    // the catalogue at row (row == rowCount() appends) and writes it.
    bool addExistingStyle(const T* style, int row)
    {
        if (!style)
            return false;
        if (!checkInsertRow(row))
            return false;
        const SmartCity::APIStyles::StyleCatalog<T>* held = catalogue();
        if (!held || !StyleItemSupport::Usable(this))
            return false;
        std::unique_ptr<T> copy(new T(*style));
        QString id = QString::fromStdWString(style->id);
        if (!isUniqueChildId(id, nullptr))
            copy->setID(id.toStdWString());
        QString name = QString::fromStdWString(style->name);
        if (!isUniqueChildName(name, nullptr))
            copy->setName(name.toStdWString());
        const std::wstring catalogueId = QStandardItem::data(IdRole).toString().toStdWString();
        const std::wstring refId = SmartCity::APIStyles::StyleBase::MakeRefID(catalogueId, copy->id);
        auto& manager = SmartCity::CatalogueManager::GetInstance();
        const T* added = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(manager.mutex());
            if (resolveStyle<T>(manager, refId)) {
                ZYL_LOG_ERROR(L"internal error: attempt to add a style with an id that is already assigned in this "
                              L"referenced catalog (styleRefId: "
                              << refId << L").");
                return false;
            }
            manager.addStyle(catalogueId, copy.release());
            added = resolveStyle<T>(manager, refId);
        }
        if (!added) {
            ZYL_LOG_ERROR(L"internal error: the catalog did not take the new style (styleRefId: " << refId << L").");
            return false;
        }
        insertRow(row, createStyleItem(added));
        writeToFile();
        return true;
    }

    // Removes the styles of count rows from row on. A style that cannot be
    // removed is passed over (the result is then false) and the next row
    // tried.
    bool removeChildItems(int row, int count) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        const QString catalogueId = QStandardItem::data(IdRole).toString();
        const int rows = rowCount();
        bool result = true;
        int at = row;
        for (int i = 0; i < count && row + i < rows && at < rowCount(); ++i) {
            AStylizationItem* item = child(at, 0);
            if (!item) {
                ++at;
                continue;
            }
            if (!removeExistingStyle(QStringLiteral("%1:%2").arg(catalogueId, item->data(IdRole).toString()))) {
                result = false;
                ++at;
            }
        }
        return result;
    }

    // Removes the style with the reference id from the catalogue and the
    // tree and writes the catalogue.
    bool removeExistingStyle(const QString& styleRefId)
    {
        if (styleRefId.isEmpty()) {
            ZYL_LOG_ERROR(L"internal error: cannot remove existing style -- given style id is empty.");
            return false;
        }
        if (!StyleItemSupport::Usable(this))
            return false;
        const std::wstring catalogueId = QStandardItem::data(IdRole).toString().toStdWString();
        const std::wstring refId = styleRefId.toStdWString();
        const auto parts = SmartCity::APIStyles::CatalogueCollection::SplitID(refId);
        if (parts.first != catalogueId) {
            ZYL_LOG_ERROR(L"internal error: attempt to remove a style that is not part of this referenced catalog "
                          L"(styleRefId: "
                          << refId << L", catalogId: " << catalogueId << L").");
            return false;
        }
        auto& manager = SmartCity::CatalogueManager::GetInstance();
        const T* style = resolveStyle<T>(manager, refId);
        AStylizationItem* item = child(QString::fromStdWString(parts.second));
        if (!style || !item) {
            ZYL_LOG_ERROR(L"internal error: attempt to remove a style that was not found in this referenced catalog "
                          L"(styleRefId: "
                          << refId << L", catalogId: " << catalogueId << L").");
            return false;
        }
        StyleItemSupport::InvalidatePreview(style);
        // The row goes before the manager frees the style: views and proxies
        // that read the row while it is removed still find the style.
        QStandardItem::removeRow(item->row());
        manager.removeStyle(style);
        writeToFile();
        return true;
    }

private:
    bool checkInsertRow(int row) const
    {
        if (row >= 0 && row <= rowCount())
            return true;
        ZYL_LOG_ERROR(L"internal error: could not add style -- row "
                      << row << L" is outside 0.." << rowCount() << L" (catalogId: "
                      << QStandardItem::data(IdRole).toString().toStdWString() << L").");
        return false;
    }

    void rename(const QString& text)
    {
        const std::wstring id = QStandardItem::data(IdRole).toString().toStdWString();
        const QStandardItem* typeItem = parent();
        const auto* list = typeItem ? qvariant_cast<const SmartCity::PtrVector<SmartCity::APIStyles::StyleCatalog<T>>*>(
                                          typeItem->data(ObjectRole))
                                    : nullptr;
        if (!list || !StyleItemSupport::Usable(this))
            return;
        {
            std::lock_guard<std::recursive_mutex> lock(SmartCity::CatalogueManager::GetInstance().mutex());
            for (const SmartCity::APIStyles::StyleCatalog<T>* held : *list)
                if (held->id == id) {
                    const_cast<SmartCity::APIStyles::StyleCatalog<T>*>(held)->setName(text.toStdWString());
                    break;
                }
        }
        writeToFile();
    }
};

// The style type T: one catalogue item per catalogue of the manager's list.
template <class T>
class CatalogueTypeItem : public ACatalogueTypeItem {
public:
    using List = SmartCity::PtrVector<SmartCity::APIStyles::StyleCatalog<T>>;

    CatalogueTypeItem() { setEditable(false); }

    int type() const override { return CatalogueTypeItemType; }
    SmartCity::APIStyles::CatalogueType getStyleType() const override { return T::Catalogue; }
    QString getTypeDisplayName() const override { return StyleTypeDisplayName<T>(); }

    // Saves every catalogue of the type.
    void writeToFile() override
    {
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row)
            if (AStylizationItem* item = child(row, 0))
                item->writeToFile();
    }

    // Refills the rows from the manager's list, in its order.
    void fill(const List* list)
    {
        QStandardItem::removeRows(0, rowCount());
        QStandardItem::setData(StyleTypeDisplayText(T::Catalogue), Qt::DisplayRole);
        QStandardItem::setData(QVariant::fromValue(list), ObjectRole);
        QStandardItem::setData(QString::number(int(T::Catalogue)), IdRole);
        if (!list)
            return;
        for (const SmartCity::APIStyles::StyleCatalog<T>* catalogue : *list)
            appendRow(new CatalogueItem<T>(catalogue));
    }

    // A new empty catalogue ("<Type>_CATALOG", "New <Type> Catalog") or,
    // for a valid source index, a copy of that catalogue of this type
    // ("<name> - Copy"), with id and name made unique among the rows, filed
    // under path (relative to the catalogue base folder), shown as the last
    // row and written, then the path collection written.
    bool addNewCatalog(const QString& path, const QModelIndex& source) override
    {
        if (path.isEmpty()) {
            ZYL_LOG_ERROR(L"internal error: could not add new catalog -- given path is empty.");
            return false;
        }
        if (!StyleItemSupport::Usable(this))
            return false;
        std::unique_ptr<SmartCity::APIStyles::StyleCatalog<T>> created;
        if (source.isValid()) {
            const auto* sourceItem = model() && source.model() == model()
                                         ? dynamic_cast<const CatalogueItem<T>*>(model()->itemFromIndex(source))
                                         : nullptr;
            const SmartCity::APIStyles::StyleCatalog<T>* original = sourceItem ? sourceItem->catalogue() : nullptr;
            if (!original || sourceItem->parent() != this) {
                ZYL_LOG_ERROR(L"internal error: could not add new catalog -- the source is not a catalog of this "
                              L"type.");
                return false;
            }
            std::lock_guard<std::recursive_mutex> lock(SmartCity::CatalogueManager::GetInstance().mutex());
            created.reset(new SmartCity::APIStyles::StyleCatalog<T>(*original));
            created->setName(StyleItemSupport::CopyName(QString::fromStdWString(original->name)).toStdWString());
        } else {
            const std::wstring typeName = T::GetTypeName();
            created.reset(
                new SmartCity::APIStyles::StyleCatalog<T>(typeName + L"_CATALOG", L"New " + typeName + L" Catalog"));
        }
        QString id = QString::fromStdWString(created->id);
        if (!isUniqueChildId(id, nullptr))
            created->setID(id.toStdWString());
        QString name = QString::fromStdWString(created->name);
        if (!isUniqueChildName(name, nullptr))
            created->setName(name.toStdWString());
        auto& manager = SmartCity::CatalogueManager::GetInstance();
        const std::wstring fullPath = manager.getCatalogueBasePath() + path.toStdWString();
        if (StyleItemSupport::PathExists(fullPath)) {
            ZYL_LOG_ERROR(L"internal error: attempt to add a catalog with a file path that already exists "
                          L"(fullCatPath: "
                          << fullPath << L").");
            return false;
        }
        SmartCity::APIStyles::StyleCatalog<T>* added = created.release();
        if (!manager.addCatalog(path.toStdWString(), added)) // takes the catalogue, also when refusing it
            return false;
        auto* item = new CatalogueItem<T>(added);
        insertRow(rowCount(), item);
        item->writeToFile();
        StyleItemSupport::WriteCollection(this);
        return true;
    }

    // Reads the catalogue file at path (relative to the catalogue base
    // folder) and takes it in as the last row, unless a row has its id; the
    // path collection is written, the catalogue's file only read.
    bool addExistingCatalog(const QString& path) override
    {
        if (path.isEmpty()) {
            ZYL_LOG_ERROR(L"internal error: could not add existing catalog -- given path is empty.");
            return false;
        }
        if (!StyleItemSupport::Usable(this))
            return false;
        auto& manager = SmartCity::CatalogueManager::GetInstance();
        std::unique_ptr<SmartCity::APIStyles::StyleCatalog<T>> loaded(
            manager.loadSingleCatalog<T>(manager.getCatalogueBasePath() + path.toStdWString()));
        if (!loaded) {
            ZYL_LOG_ERROR(L"internal error: could not load catalog " << path.toStdWString() << L".");
            return false;
        }
        QString id = QString::fromStdWString(loaded->id);
        if (!isUniqueChildId(id, nullptr)) {
            ZYL_LOG_ERROR(L"internal error: attempt to add a catalog with an id that is already assigned in the "
                          L"current catalog collection (catID: "
                          << loaded->id);
            return false;
        }
        SmartCity::APIStyles::StyleCatalog<T>* added = loaded.release();
        if (!manager.addCatalog(path.toStdWString(), added)) // takes the catalogue, also when refusing it
            return false;
        insertRow(rowCount(), new CatalogueItem<T>(added));
        StyleItemSupport::WriteCollection(this);
        return true;
    }

    // Removes the catalogues of count rows from row on; a catalogue that
    // cannot be removed is passed over (the result is then false) and the
    // next row tried.
    bool removeChildItems(int row, int count) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        bool result = true;
        int at = row;
        for (int i = 0; i < count && at < rowCount(); ++i) {
            AStylizationItem* item = child(at, 0);
            if (!item) {
                ++at;
                continue;
            }
            if (!removeCatalog(item->data(IdRole).toString())) {
                result = false;
                ++at;
            }
        }
        return result;
    }

    // Removes the catalogue with the id from the manager and the tree and
    // writes the path collection; the catalogue's file stays.
    bool removeCatalog(const QString& catalogId) override
    {
        if (catalogId.isEmpty()) {
            ZYL_LOG_ERROR(L"internal error: could not remove existing catalog -- given catalog id is empty.");
            return false;
        }
        if (!StyleItemSupport::Usable(this))
            return false;
        auto& manager = SmartCity::CatalogueManager::GetInstance();
        std::lock_guard<std::recursive_mutex> lock(manager.mutex());
        const SmartCity::APIStyles::StyleCatalog<T>* held = nullptr;
        manager.getAPICatalog(catalogId.toStdWString(), held);
        AStylizationItem* item = child(catalogId);
        if (!held || !item) {
            ZYL_LOG_ERROR(L"internal error: attempt to remove a catalog that was not found in the current catalog "
                          L"collection (catalogId: "
                          << catalogId.toStdWString());
            return false;
        }
        // The row leaves the tree before the manager frees the catalogue, so
        // no view reads a freed catalogue or style while it goes; it comes
        // back when the manager keeps the catalogue after all.
        const int at = item->row();
        QList<QStandardItem*> taken = takeRow(at);
        if (!manager.removeCatalog(held)) {
            insertRow(at, taken);
            return false;
        }
        qDeleteAll(taken);
        StyleItemSupport::WriteCollection(this);
        return true;
    }
};

// The root: stands for the catalogue manager and holds the eleven type
// items in their fixed order.
class PVFRAMEWORK_EXPORT CatalogManagerItem : public AStylizationItem {
public:
    explicit CatalogManagerItem(SmartCity::CatalogueManager* manager);

    int type() const override { return CatalogManagerItemType; }
    SmartCity::APIStyles::CatalogueType getStyleType() const override { return SmartCity::APIStyles::NoCatalogue; }
    QString getTypeDisplayName() const override { return QStringLiteral("CatalogManagerItem"); }
    // Saves the catalogue path collection file.
    void writeToFile() override;

    // Refills every type item from the manager's current lists; the type
    // items stay.
    void rebuildTypeItems();

    SmartCity::CatalogueManager* manager() const { return m_manager; }

private:
    SmartCity::CatalogueManager* m_manager;
#define PLENVIA_STYLE_TYPE_MEMBER(Type, Value, Text, Resolve) CatalogueTypeItem<SmartCity::APIStyles::Type>* m_##Type;
    PLENVIA_STYLE_TYPES(PLENVIA_STYLE_TYPE_MEMBER)
#undef PLENVIA_STYLE_TYPE_MEMBER
};

} // namespace zyl
