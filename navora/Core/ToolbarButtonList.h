#pragma once

#include "pvnavoraui_export.h"

#include <cstddef>
#include <vector>

namespace Navora {

class ToolbarButton;

// The button records of a toolbar, or the choices behind a flyout button, in
// display order. Holds its records by value: copying the list copies every
// record.
class PVNAVORAUI_EXPORT ToolbarButtonList {
public:
    using iterator = std::vector<ToolbarButton>::iterator;
    using const_iterator = std::vector<ToolbarButton>::const_iterator;

    ToolbarButtonList();
    ToolbarButtonList(const ToolbarButtonList& other);
    ToolbarButtonList& operator=(const ToolbarButtonList& other);
    ~ToolbarButtonList();

    // Appends a copy at the end.
    void Append(const ToolbarButton& button);
    // Inserts a copy before position; a position past the end appends.
    void Insert(std::size_t position, const ToolbarButton& button);
    // Removes the record at position; false when there is none.
    bool Remove(std::size_t position);
    void Clear();

    std::size_t Size() const;
    bool IsEmpty() const;
    // Unchecked, like the array it stands for: 0 <= i < Size().
    ToolbarButton& operator[](std::size_t i);
    const ToolbarButton& operator[](std::size_t i) const;
    // The first record of that id, null when none.
    ToolbarButton* FindById(int id);
    const ToolbarButton* FindById(int id) const;

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

private:
    std::vector<ToolbarButton> buttons;
};

} // namespace Navora
