#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QStandardItem>
#include <QString>

namespace zyl {

// The item data roles of the model explorer tree. Every setting of a node
// lives under one of them on the node's column-0 item; the file of the
// model explorer (ModelExplorerSerializerDeserializer) stores them.
enum ModelExplorerRole : int {
    ClassNameRole = Qt::UserRole + 1,         // QString: the feature class
    HighlightColorRole = Qt::UserRole + 2,    // QColor
    SelectableRole = Qt::UserRole + 3,        // bool
    HighlightedRole = Qt::UserRole + 4,       // bool
    ToolTipDefinitionRole = Qt::UserRole + 5, // QString
    ProposalKeyRole = Qt::UserRole + 6,       // QString: proposal name and creation second
    VisibleRole = Qt::UserRole + 7,           // bool
    AdaptiveLodRole = Qt::UserRole + 8,       // bool: false is the finest level always
    ItemTypeRole = Qt::UserRole + 9,          // int: type(), computed, never stored
    LayerControlledRole = Qt::UserRole + 10,  // bool: switched by the category's layer
    SubsetIdRole = Qt::UserRole + 11,         // qulonglong: unique among siblings
    LinkRole = Qt::UserRole + 12,             // QString
};

// The item types of the tree's nodes. A category or a feature type is
// recognised bit-wise (IsCategoryType, IsFeatureType), a subset exactly.
enum ModelExplorerItemType : int {
    FeatureTypeItemType = QStandardItem::UserType + 1,
    SubTypeItemType = QStandardItem::UserType + 6,
    CategoryItemType = QStandardItem::UserType + 8,
};

inline bool IsCategoryType(int type)
{
    return (type & CategoryItemType) == CategoryItemType;
}
inline bool IsFeatureType(int type)
{
    return (type & FeatureTypeItemType) == FeatureTypeItemType;
}

// The cells of a tree row: the node itself and its switches.
enum ModelExplorerColumn : int {
    NameColumn = 0,
    VisibilityColumn = 1,
    LodColumn = 2,
    SelectabilityColumn = 3,
    HighlightingColumn = 4,
    SubsetColumn = 5,
    ModelExplorerColumnCount = 6,
};

// The generic icon of a feature class, also the fallback of every node.
extern PVFRAMEWORK_EXPORT const char* const FeatureClassIconPath;

// A node of the model explorer tree (a category, a feature type or a
// subset): a display text, an icon kept by path, and settings as item data.
// Owned by its QStandardItemModel; GUI thread only.
class PVFRAMEWORK_EXPORT AModelExplorerItem : public QStandardItem {
public:
    AModelExplorerItem(const QString& text, const QString& iconPath);

    QVariant data(int role = Qt::UserRole + 1) const override;
    int type() const override = 0;

    // The six cells of the node's row, column 0 being the item itself; the
    // caller hands them to insertRow/appendRow, which takes them over.
    virtual void createRow(QList<QStandardItem*>& row) = 0;

    QString iconPath() const { return m_iconPath; }

protected:
    void setIconPath(const QString& path);
    // A user-checkable cell checked when the role of this item is true.
    QStandardItem* checkCell(int role) const;
    static QStandardItem* plainCell() { return new QStandardItem(); }

private:
    QString m_iconPath;
};

} // namespace zyl
