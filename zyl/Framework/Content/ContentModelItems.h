#pragma once

// The items of the content model: one per library and content of a content
// manager. An item keeps only its id; name, type and favourite mark are
// read from the manager on every request.

#include <QList>
#include <QString>

#include "Content.h"
#include "pvframework_export.h"

namespace zyl {

class IContentManager;

class PVFRAMEWORK_EXPORT AContentModelItem {
public:
    AContentModelItem(IContentManager* manager, const QString& id, AContentModelItem* parent);
    virtual ~AContentModelItem();
    AContentModelItem(const AContentModelItem&) = delete;
    AContentModelItem& operator=(const AContentModelItem&) = delete;

    virtual QString id() const;
    // Keeps the id unless the manager's id rules accept the new one.
    virtual void setId(const QString& id);
    virtual AContentModelItem* parent() const;
    // The position in the parent's list: 0 without a library parent, -1
    // when the parent does not list the item.
    virtual int index() const;
    // The manager's record (borrowed), or null.
    virtual const Content* content() const;
    virtual void refresh() = 0;
    virtual bool isLibrary() const = 0;
    // A library's last id component, a content's record name.
    virtual QString name() const;
    // Renames a content through a copy saved by the manager; false for a
    // library, a read-only manager, the current name or no record.
    virtual bool setName(const QString& name);
    // The record's type, -1 without a record (every library).
    virtual Content::ContentType type() const;
    virtual bool isFavorite() const;
    virtual bool setAsFavorite(bool on);

    IContentManager* manager() const { return m_manager; }

private:
    IContentManager* m_manager;
    AContentModelItem* m_parent;
    std::wstring m_id;
};

class PVFRAMEWORK_EXPORT ContentItem : public AContentModelItem {
public:
    using AContentModelItem::AContentModelItem;
    void refresh() override {}
    bool isLibrary() const override { return false; }
};

// A library: its child libraries first, then its contents, each group in
// the manager's sorted order. Made filled with its whole subtree.
class PVFRAMEWORK_EXPORT LibraryItem : public AContentModelItem {
public:
    LibraryItem(IContentManager* manager, const QString& id, AContentModelItem* parent);
    ~LibraryItem() override;

    void refresh() override;
    bool isLibrary() const override { return true; }

    virtual int childCount() const;
    // The number of libraries at the start of the list.
    virtual int childLibraryCount() const;
    // The child at the position, or null.
    virtual AContentModelItem* child(int row) const;
    // A new library (filled) at row, 0 <= row <= childLibraryCount(); null
    // for another row.
    virtual LibraryItem* insertChildLibrary(int row, const QString& id);
    // A new content at row, childLibraryCount() <= row <= childCount();
    // null for another row.
    virtual ContentItem* insertChildContent(int row, const QString& id);
    // Deletes the child at the position with its subtree.
    virtual bool removeChild(int row);

    // The position of the child, -1 when not listed.
    int indexOf(const AContentModelItem* item) const;

protected:
    bool populateChildren();

private:
    QList<AContentModelItem*> m_children;
};

} // namespace zyl
