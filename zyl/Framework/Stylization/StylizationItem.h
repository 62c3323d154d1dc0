#pragma once

#include <QModelIndex>
#include <QStandardItem>
#include <QString>

#include "CatalogueType.h"
#include "pvframework_export.h"

namespace zyl {

// The item data roles of the style tree.
enum StyleItemRole : int {
    // Root: the catalogue path collection file; type item: the decimal
    // CatalogueType value; catalogue and style: their ids.
    IdRole = Qt::UserRole + 1,
    // The manager, a catalogue list, a catalogue or a style (not owning);
    // a style item gives a shared copy instead.
    ObjectRole = Qt::UserRole + 2,
    // Style items: a new copy of the style, SP<StyleBase>.
    SharedStyleRole = Qt::UserRole + 3,
    // Style items: a new drag payload, StyleMimeData*, owned by the reader.
    MimeDataRole = Qt::UserRole + 4,
};

// The item type numbers of the style tree (QStandardItem::type()).
enum StyleItemType : int {
    CatalogManagerItemType = 1001,
    CatalogueTypeItemType = 1002,
    CatalogueItemType = 1003,
    StyleItemType = 1004,
};

// The base of every item of the style tree: the item's style type, the
// display name of that type, writing what the item stands for to its file,
// child look-up by id and uniqueness of ids and names among children.
class PVFRAMEWORK_EXPORT AStylizationItem : public QStandardItem {
public:
    AStylizationItem() = default;
    AStylizationItem(const AStylizationItem&) = default;
    AStylizationItem& operator=(const AStylizationItem&) = default;
    ~AStylizationItem() override = default;

    int type() const override = 0;

    virtual SmartCity::APIStyles::CatalogueType getStyleType() const = 0;
    virtual QString getTypeDisplayName() const = 0;
    virtual void writeToFile() = 0;
    // Inserting and removing child rows through the model; refused here.
    virtual bool insertChildItems(int row, int count);
    virtual bool removeChildItems(int row, int count);
    // The first child (column 0, lowest row) whose IdRole text is id; null
    // for an empty id or when none matches.
    virtual AStylizationItem* child(const QString& id) const;
    // The child at (row, column) when it is a style tree item, else null.
    virtual AStylizationItem* child(int row, int column = 0) const;

    // True when no other child (except may be null) has the id (IdRole) or
    // name (DisplayRole). Otherwise false, and the text is replaced by a
    // numbered variant ("text (2)", ...) that no other child has; an empty
    // text becomes this item's type display name or a numbered variant.
    bool isUniqueChildId(QString& id, const AStylizationItem* except) const;
    bool isUniqueChildName(QString& name, const AStylizationItem* except) const;
    // The same among this item's siblings (its own text does not count);
    // false without a style tree parent, an empty text then becoming the
    // type display name.
    bool isUniqueSiblingId(QString& id) const;
    bool isUniqueSiblingName(QString& name) const;

private:
    bool isUniqueChildText(int role, QString& text, const AStylizationItem* except) const;
    bool isUniqueSiblingText(int role, QString& text) const;
};

// The base of the catalogue type items: adds the catalogue operations.
class PVFRAMEWORK_EXPORT ACatalogueTypeItem : public AStylizationItem {
public:
    ACatalogueTypeItem() = default;

    int type() const override = 0;

    virtual bool addNewCatalog(const QString& path, const QModelIndex& source) = 0;
    virtual bool addExistingCatalog(const QString& path) = 0;
    virtual bool removeCatalog(const QString& catalogueId) = 0;
};

} // namespace zyl
