/*
 * Mirrors the libraries and contents of a content manager as a tree of items that a model can walk
 * by row. Building a library item reads its level from the manager and builds the child libraries
 * the same way, so one constructor call yields the whole subtree. Each library owns its children
 * through raw pointers and keeps libraries ahead of contents; the insert methods enforce that
 * order. Items cache nothing but the id, and edits take a copy from modifyContent(), change it and
 * hand it to saveContent().
 */
#include "Content/ContentModelItems.h"

#include <memory>
#include <vector>

#include "IContentManager.h"
#include "Log.h"

namespace zyl {

AContentModelItem::AContentModelItem(IContentManager* manager, const QString& id, AContentModelItem* parent)
    : m_manager(manager)
    , m_parent(parent)
    , m_id(id.toStdWString())
{
    // A constructor cannot refuse, so a bad id is logged and kept; setId() logs one and drops it.
    if (!IContentManager::IsValidID(m_id))
        ZYL_LOG_ERROR(L"AContentModelItem : Invalid Content ID specified = '" << m_id << L"'");
}

AContentModelItem::~AContentModelItem() = default;

QString AContentModelItem::id() const
{
    return QString::fromStdWString(m_id);
}

void AContentModelItem::setId(const QString& id)
{
    const std::wstring text = id.toStdWString();
    if (!IContentManager::IsValidID(text)) {
        ZYL_LOG_ERROR(L"AContentModelItem::setId : Invalid Content ID specified = " << text);
        return;
    }
    m_id = text;
}

AContentModelItem* AContentModelItem::parent() const
{
    return m_parent;
}

int AContentModelItem::index() const
{
    // The cast gives null for a null parent as well as for a parent that is no library, so one
    // test covers both.
    const auto* library = dynamic_cast<const LibraryItem*>(m_parent);
    return library ? library->indexOf(this) : 0;
}

const Content* AContentModelItem::content() const
{
    return m_manager ? m_manager->getContent(m_id) : nullptr;
}

QString AContentModelItem::name() const
{
    // Libraries have no record to take a name from: "Styles:Urban" is shown as "Urban".
    if (isLibrary()) {
        std::vector<std::wstring> parts;
        IContentManager::Decode(m_id, parts);
        return parts.empty() ? QString() : QString::fromStdWString(parts.back());
    }
    const Content* record = content();
    return record ? QString::fromStdWString(record->name) : QString();
}

bool AContentModelItem::setName(const QString& name)
{
    // The manager is tested first because the later checks call it. An unchanged name gives false
    // without a save.
    if (!m_manager || m_manager->isReadOnly() || isLibrary() || name == this->name() || !content())
        return false;
    // The unique_ptr frees the copy on every way out; the record that content() lends is const and
    // is not touched here.
    std::unique_ptr<Content> copy(m_manager->modifyContent(m_id));
    if (!copy)
        return false;
    copy->name = name.toStdWString();
    return m_manager->saveContent(*copy);
}

Content::ContentType AContentModelItem::type() const
{
    const Content* record = content();
    return record ? record->type : Content::ContentType(-1);
}

bool AContentModelItem::isFavorite() const
{
    const Content* record = content();
    // The key's presence is the mark; its value is not read.
    return record && record->attributes.count(Content::FavoriteKey) > 0;
}

bool AContentModelItem::setAsFavorite(bool on)
{
    // Asking for the state the item already has gives false, and so does marking a library, which
    // has no record.
    if (!m_manager || m_manager->isReadOnly() || on == isFavorite() || !content())
        return false;
    std::unique_ptr<Content> copy(m_manager->modifyContent(m_id));
    if (!copy)
        return false;
    if (on)
        copy->attributes[Content::FavoriteKey] = std::wstring();
    else
        copy->attributes.erase(Content::FavoriteKey);
    return m_manager->saveContent(*copy);
}

LibraryItem::LibraryItem(IContentManager* manager, const QString& id, AContentModelItem* parent)
    : AContentModelItem(manager, id, parent)
{
    // Virtual calls made from here reach LibraryItem's own versions, not overrides in a derived
    // class.
    populateChildren();
}

LibraryItem::~LibraryItem()
{
    qDeleteAll(m_children);
}

void LibraryItem::refresh()
{
    // Pointers to any item below this one are dead afterwards. qDeleteAll() leaves the list
    // filled, so it must be cleared before childCount() serves as the insert row again.
    qDeleteAll(m_children);
    m_children.clear();
    populateChildren();
}

bool LibraryItem::populateChildren()
{
    if (!manager())
        return true;
    // Libraries go in first: with 2 of them at rows 0 and 1, the contents follow from row 2. A
    // child that cannot be inserted is logged and the rest still go in.
    IContentManager::IdSet ids;
    manager()->enumerateLibraries(ids, id().toStdWString());
    for (const std::wstring& child : ids)
        if (!insertChildLibrary(childCount(), QString::fromStdWString(child)))
            ZYL_LOG_ERROR(L"LibraryItem::populateChildren : Unable to insert child library with Id = " << child);
    manager()->enumerateContent(ids, id().toStdWString(), false);
    for (const std::wstring& child : ids)
        if (!insertChildContent(childCount(), QString::fromStdWString(child)))
            ZYL_LOG_ERROR(L"LibraryItem::populateChildren : Unable to insert child content with Id = " << child);
    return true;
}

int LibraryItem::childCount() const
{
    return m_children.size();
}

int LibraryItem::childLibraryCount() const
{
    int count = 0;
    // Stopping at the first content is right only while no library stands behind a content.
    while (count < m_children.size() && m_children[count]->isLibrary())
        ++count;
    return count;
}

AContentModelItem* LibraryItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children[row] : nullptr;
}

LibraryItem* LibraryItem::insertChildLibrary(int row, const QString& id)
{
    // A row past the last library would put this one among the contents.
    if (row < 0 || row > childLibraryCount())
        return nullptr;
    auto* item = new LibraryItem(manager(), id, this);
    m_children.insert(row, item);
    return item;
}

ContentItem* LibraryItem::insertChildContent(int row, const QString& id)
{
    // With 2 libraries and 3 contents, rows 2 to 5 are accepted; 5 appends.
    if (row < childLibraryCount() || row > childCount())
        return nullptr;
    auto* item = new ContentItem(manager(), id, this);
    m_children.insert(row, item);
    return item;
}

bool LibraryItem::removeChild(int row)
{
    if (row < 0 || row >= m_children.size())
        return false;
    delete m_children.takeAt(row);
    return true;
}

int LibraryItem::indexOf(const AContentModelItem* item) const
{
    // Compares addresses, not ids.
    for (int i = 0; i < m_children.size(); ++i)
        if (m_children[i] == item)
            return i;
    return -1;
}

} // namespace zyl
