#pragma once

#include <memory>

#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>

#include "Content.h"
#include "IContentManager.h"
#include "pvframework_export.h"

Q_DECLARE_INTERFACE(zyl::IContentManagerCallback, "IContentManagerCallback")

namespace zyl {

class AContentModelItem;
class LibraryItem;

// The item model over one content manager: its libraries and contents as a
// tree, three columns (name, favourite mark, type). The rows follow the
// manager through its callbacks, inside the manager's changing calls, so
// edits made here (and by anyone else through the same manager) are shown
// when the call returns. Copies, moves, drops and new items go to the
// manager; ids in drag data are ids of this model's manager.
//
// Every operation that takes an index accepts one of this model or of a
// QSortFilterProxyModel over it. GUI thread only.
class PVFRAMEWORK_EXPORT ContentModel : public QAbstractItemModel, public IContentManagerCallback {
    Q_OBJECT
    Q_INTERFACES(zyl::IContentManagerCallback)
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole = Qt::UserRole + 2,
        TypeRole = Qt::UserRole + 3, // -1 for libraries
        FavoriteRole = Qt::UserRole + 4,
        IsLibraryRole = Qt::UserRole + 5,
    };
    enum Columns { NameColumn = 0, FavoriteColumn = 1, TypeColumn = 2, ColumnCount = 3 };
    // Which contents a view shows (bits; libraries are always shown).
    // FilterStyles: every style type; FilterTextures / FilterColors:
    // materials whose texture is a file / a colour text; FilterModels: 3D
    // models; FilterFavorites: favourites; FilterInUse: the contents the
    // active model's features name as their style; FilterAll: every content.
    enum ContentFilter {
        FilterStyles = 1,
        FilterTextures = 2,
        FilterColors = 4,
        FilterModels = 8,
        FilterFavorites = 16,
        FilterInUse = 32,
        FilterAll = 255,
    };
    // What a new id must not collide with.
    enum UniqueIdFilter { LibraryIdFilter = 1, ContentIdFilter = 2 };

    // The drag data's own type: ids joined by "\n", UTF-8.
    static const QString ContentIdMimeType;

    // manager may be null (an empty, read-only model); it is not owned and
    // must outlive the model.
    explicit ContentModel(IContentManager* manager, QObject* parent = nullptr);
    ~ContentModel() override;

    IContentManager* contentManager() const { return m_manager; }
    bool isReadOnly() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool isLibrary(const QModelIndex& index) const;
    QModelIndex childIndex(const QString& id, const QModelIndex& parent) const;
    // The index of the item with the id anywhere in the tree.
    QModelIndex index(const QString& id) const;
    static QString parentId(const QString& id);
    // The style preview of a content (column 0) from the active document's
    // style catalogue model; null when there is none.
    QIcon getItemIcon(const QModelIndex& index, int column) const;
    static QString contentTypeAsString(Content::ContentType type);

    // Copies (or copies and removes) the items into the target library.
    bool copyItems(const QModelIndexList& indexes, const QModelIndex& target);
    bool moveItems(const QModelIndexList& indexes, const QModelIndex& target);
    // A free id under parentId for name ("name", "name-0", "name-1", ...);
    // fills name and id on success.
    bool generateUniqueId(UniqueIdFilter filter, const QString& parentId, QString& name, QString& id) const;
    // A name no content of the library has ("name", then "name - qualifier",
    // "name - qualifier (2)", ..., or "name (1)", ... without a qualifier).
    bool generateUniqueName(const QString& libraryId, const QString& qualifier, QString& name) const;
    QModelIndex createLibrary(const QString& id);
    QModelIndex createContent(const Content& content);
    bool remove(const QString& id);
    // A new empty record of the type's class, null for another type.
    static std::shared_ptr<Content> contentFactory(Content::ContentType type, const QString& id, const QString& name);

    // The manager's notifications.
    void contentAdded(const std::wstring& id) override;
    void contentModified(const std::wstring& id) override;
    void contentWillBeRemoved(const std::wstring& id) override;
    void contentRemoved(const std::wstring& id) override;
    void libraryAdded(const std::wstring& id) override;
    void libraryWillBeRemoved(const std::wstring& id) override;
    void libraryRemoved(const std::wstring& id) override;
    void libraryRenamed(const std::wstring& oldId, const std::wstring& newId) override;
    void managerReset() override;

protected:
    // The item of an index (of this model or a sort proxy over it); the
    // root for an invalid index; null for an index of another model.
    AContentModelItem* getItem(const QModelIndex& index) const;
    AContentModelItem* getChildItem(int row, const QModelIndex& parent) const;
    bool contentIdIndex(const QString& id, int& row) const;
    bool saveContent(const Content& content);
    void itemAdded(const std::wstring& id);
    void itemRemoved(const std::wstring& id);
    void itemModified(const std::wstring& id);
    void itemIdRenamed(const std::wstring& oldId, const std::wstring& newId);

    bool copyItems(const QStringList& ids, const QModelIndex& target);
    bool moveItems(const QStringList& ids, const QModelIndex& target);

private:
    bool checkTarget(const QModelIndex& target) const;
    // The ids of the items of indexes, appended to ids; false at an index
    // without an item.
    bool itemIds(const QModelIndexList& indexes, QStringList& ids) const;
    QString assetPath(const QString& file) const;

    IContentManager* m_manager;
    std::unique_ptr<LibraryItem> m_root;
    QIcon m_libraryIcon;
    QIcon m_noPreviewIcon;
};

} // namespace zyl
