/*
 * Keeps button records in one vector and passes calls on to it, with range checks on insertion and
 * removal but not on indexing. Records are stored by value, so pointers, references and iterators
 * handed out here may go stale as soon as the list is changed.
 */
#include "ToolbarButtonList.h"

#include "ToolbarButton.h"

namespace Navora {

// Copying and destroying the vector need the complete ToolbarButton, which the header only
// declares forward, so these are defined here.
ToolbarButtonList::ToolbarButtonList() = default;
ToolbarButtonList::ToolbarButtonList(const ToolbarButtonList& other) = default;
ToolbarButtonList& ToolbarButtonList::operator=(const ToolbarButtonList& other) = default;
ToolbarButtonList::~ToolbarButtonList() = default;

void ToolbarButtonList::Append(const ToolbarButton& button)
{
    buttons.push_back(button);
}

void ToolbarButtonList::Insert(std::size_t position, const ToolbarButton& button)
{
    if (position >= buttons.size()) {
        buttons.push_back(button);
        return;
    }
    buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(position), button);
}

bool ToolbarButtonList::Remove(std::size_t position)
{
    if (position >= buttons.size())
        return false;
    // Later records move down by one, so an index kept from before then names a neighbour.
    buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

void ToolbarButtonList::Clear()
{
    buttons.clear();
}

std::size_t ToolbarButtonList::Size() const
{
    return buttons.size();
}

bool ToolbarButtonList::IsEmpty() const
{
    return buttons.empty();
}

ToolbarButton& ToolbarButtonList::operator[](std::size_t i)
{
    return buttons[i];
}

const ToolbarButton& ToolbarButtonList::operator[](std::size_t i) const
{
    return buttons[i];
}

// A linear search; ids need not be unique, and a later record with the same id is not reached.
ToolbarButton* ToolbarButtonList::FindById(int id)
{
    for (ToolbarButton& b : buttons) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

const ToolbarButton* ToolbarButtonList::FindById(int id) const
{
    for (const ToolbarButton& b : buttons) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

ToolbarButtonList::iterator ToolbarButtonList::begin()
{
    return buttons.begin();
}
ToolbarButtonList::iterator ToolbarButtonList::end()
{
    return buttons.end();
}
ToolbarButtonList::const_iterator ToolbarButtonList::begin() const
{
    return buttons.begin();
}
ToolbarButtonList::const_iterator ToolbarButtonList::end() const
{
    return buttons.end();
}

} // namespace Navora
