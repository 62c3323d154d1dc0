/*
 * Searches the children of a style tree item and settles whether an id or name is still free among
 * them. The public checks differ only in role and starting point: sibling checks go up to the
 * parent and pass this item as the exception. They end in isUniqueChildText, which may rewrite the
 * caller's text. Only column 0 is looked at.
 */
#include "Stylization/StylizationItem.h"

#include <string>
#include <vector>

#include "IDataArray.h"
#include "StringUtils.h"

namespace zyl {

bool AStylizationItem::insertChildItems(int, int)
{
    return false;
}

bool AStylizationItem::removeChildItems(int, int)
{
    return false;
}

AStylizationItem* AStylizationItem::child(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (int row = 0; row < rowCount(); ++row) {
        AStylizationItem* item = child(row, 0);
        if (item && item->data(IdRole).toString() == id)
            return item;
    }
    return nullptr;
}

AStylizationItem* AStylizationItem::child(int row, int column) const
{
    return dynamic_cast<AStylizationItem*>(QStandardItem::child(row, column));
}

bool AStylizationItem::isUniqueChildText(int role, QString& text, const AStylizationItem* except) const
{
    // An empty text starts from the type display name, so with a non-empty display name the result
    // differs from the input and the call returns false with the text filled in.
    std::wstring candidate = (text.isEmpty() ? getTypeDisplayName() : text).toStdWString();
    std::vector<std::wstring> texts;
    for (int row = 0; row < rowCount(); ++row) {
        const AStylizationItem* item = child(row, 0);
        if (item && item != except)
            texts.push_back(item->data(role).toString().toStdWString());
    }
    // These pointers refer into the strings of texts, so texts must not change until IsNameUnique
    // has returned.
    std::vector<const wchar_t*> pointers;
    pointers.reserve(texts.size());
    for (const std::wstring& t : texts)
        pointers.push_back(t.c_str());
    IDataArray<const wchar_t*> names(pointers.data(), pointers.size());
    StringUtils::IsNameUnique(names, candidate);
    const QString result = QString::fromStdWString(candidate);
    if (result == text)
        return true;
    text = result;
    return false;
}

bool AStylizationItem::isUniqueChildId(QString& id, const AStylizationItem* except) const
{
    return isUniqueChildText(IdRole, id, except);
}

bool AStylizationItem::isUniqueChildName(QString& name, const AStylizationItem* except) const
{
    return isUniqueChildText(Qt::DisplayRole, name, except);
}

bool AStylizationItem::isUniqueSiblingText(int role, QString& text) const
{
    const auto* parentItem = dynamic_cast<const AStylizationItem*>(parent());
    if (!parentItem) {
        // Without a parent there is nothing to compare with: a given text stays as it is, yet the
        // answer is false.
        if (text.isEmpty())
            text = getTypeDisplayName();
        return false;
    }
    return parentItem->isUniqueChildText(role, text, this);
}

bool AStylizationItem::isUniqueSiblingId(QString& id) const
{
    return isUniqueSiblingText(IdRole, id);
}

bool AStylizationItem::isUniqueSiblingName(QString& name) const
{
    return isUniqueSiblingText(Qt::DisplayRole, name);
}

} // namespace zyl
