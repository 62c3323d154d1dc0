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
        default:
            return QStandardItem::data(role);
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
            return StyleItemSupport::Tooltip(*style, catalogue ? catalogue->data(Qt::DisplayRole).toString() : QString());
        }
        case ObjectRole:
            return QVariant::fromValue(SP<T>(new T(*style)));
        case SharedStyleRole:
            return QVariant::fromValue(SP<SmartCity::APIStyles::StyleBase>(new T(*style)));
        default: // MimeDataRole
            return QVariant::fromValue(new StyleMimeData(style));
        }
    }

    // Set true to have the next preview query make the preview anew.
    mutable bool refreshPreview = false;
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

    // Editing catalogues through the tree (adding new or existing
    // catalogues, removing them) is not offered by this item yet.
    bool addNewCatalog(const QString&, const QModelIndex&) override { return false; }
    bool addExistingCatalog(const QString&) override { return false; }
    bool removeCatalog(const QString&) override { return false; }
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
