#pragma once

#include <atomic>
#include <memory>

#include <QIcon>
#include <QStandardItemModel>
#include <QStringList>
#include <QVector>

#include "CatalogueManager.h"
#include "DocumentItemModels.h"
#include "Stylization/StyleTypes.h"
#include "pvframework_export.h"

namespace zyl {

class AStylizationItem;
class CatalogManagerItem;
class ModelCity;

// The style catalogues of the process-wide catalogue manager as a tree:
// root, the eleven style types, their catalogues, their styles. Each
// document owns one; all of them mirror the same manager.
//
// The manager may be cleared or reloaded by another document's model (or
// on a pool thread while one loads). Every model listens to the manager's
// change notice and drops its tree first, so no item keeps pointing into
// catalogues that are gone: on the GUI thread at once, from another thread
// the tree is marked stale (items then answer nothing) and dropped on the
// GUI thread right after.
class PVFRAMEWORK_EXPORT StyleModel : public QStandardItemModel,
                                      public IStyleModel,
                                      private SmartCity::CatalogueManager::Listener {
    Q_OBJECT
public:
    using CatalogueType = SmartCity::APIStyles::CatalogueType;

    StyleModel();
    ~StyleModel() override;

    // Rebuilds the tree for the city model when it is another one than
    // before, force asks or the manager has nothing loaded; loads the
    // catalogues first (on the pool, behind a progress window) when force
    // asks, nothing is loaded or the folders differ from the last load.
    void init(const std::shared_ptr<ModelCity>& city, bool force) override;
    // Drops the tree (and the manager's catalogues when asked).
    void reset(bool clearCatalogues) override;
    // Tells the UI wrapper and refills the type items from the manager.
    void refreshCatalogs(const QStringList& catalogues);

    QModelIndex rootIndex() const;
    QModelIndex catalogTypeIndex(CatalogueType type) const;
    QModelIndex catalogIndex(CatalogueType type, const QString& catalogueId) const;
    QModelIndex styleIndex(CatalogueType type, const QString& catalogueId, const QString& styleId) const;
    QModelIndex styleIndex(CatalogueType type, const QString& encodedStyle) const;
    QModelIndex styleIndex(const QString& catalogueId, const QString& styleId, CatalogueType& type) const;
    QModelIndex styleIndex(const QString& encodedStyle, CatalogueType& type) const;

    bool isCatalogTypeIndex(const QModelIndex& index) const;
    bool isCatalogIndex(const QModelIndex& index) const;
    bool isStyleIndex(const QModelIndex& index) const;
    CatalogueType getStyleType(const QModelIndex& index) const;

    bool isUniqueChildId(const QModelIndex& index, QString& text) const;
    bool isUniqueChildName(const QModelIndex& index, QString& text) const;
    bool isUniqueSiblingId(const QModelIndex& index, QString& text) const;
    bool isUniqueSiblingName(const QModelIndex& index, QString& text) const;

    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool addNewCatalog(const QString& path, const QModelIndex& typeIndex, const QModelIndex& sourceCatalogue);
    bool addExistingCatalog(const QString& path, const QModelIndex& typeIndex);
    void writeToFile(const QModelIndex& index);

    bool catalogExists(CatalogueType type, const QString& catalogueId) const;
    bool styleExists(CatalogueType type, const QString& catalogueId, const QString& styleId) const;
    bool styleExists(CatalogueType type, const QString& encodedStyle) const;

    SP<SmartCity::APIStyles::StyleBase> getStyle(CatalogueType type, const QString& encodedStyle) const;
    SP<SmartCity::APIStyles::StyleBase> getStyle(const QModelIndex& index) const;
    void getStyleIDs(CatalogueType type, QStringList& ids) const;
    void getStyleIDs(CatalogueType type, const QString& catalogueId, QStringList& ids, bool withCatalogue) const;
    void getCatalogIDs(CatalogueType type, QVector<QString>& ids) const;
    void getStylePreview(CatalogueType type, const QString& encodedStyle, QIcon& icon) const;

    // True between a change notice from another thread and the dropping of
    // the tree: the items answer nothing meanwhile.
    bool isStale() const;

    // The catalogue and style ids of an encoded style
    // ("<catalogue>:<style>;<rest>").
    static void DecodeStyle(const QString& encodedStyle, QString& catalogueId, QString& styleId);

private:
    void catalogsWillChange() override;
    void dropTree();
    AStylizationItem* itemAt(const QModelIndex& index) const;

    CatalogManagerItem* m_root = nullptr;
    std::weak_ptr<ModelCity> m_city;
    // Change notices heard, and the count at which the current tree was
    // built: the tree is stale when a notice came after it was built.
    std::atomic<unsigned> m_notices{0};
    unsigned m_treeNotices = 0;
};

} // namespace zyl
