#pragma once

#include <map>
#include <memory>
#include <string>

#include "StyleBase.h"

namespace SmartCity::APIStyles {

// One catalogue of styles of type T: an id, a name and its styles, filed
// in ascending order of their reference ids. The catalogue owns its
// styles; each style's catalogue id is the catalogue's id.
template <class T>
class StyleCatalog {
public:
    using StyleType = T;
    using StyleMap = std::map<std::wstring, std::unique_ptr<T>>;

    std::wstring id;
    std::wstring name;
    StyleMap styles;

    StyleCatalog() = default;
    StyleCatalog(const std::wstring& catalogueId, const std::wstring& catalogueName)
        : id(catalogueId)
        , name(catalogueName)
    {
    }
    // A deep copy: every style copied.
    StyleCatalog(const StyleCatalog& other) : id(other.id), name(other.name)
    {
        for (const auto& entry : other.styles)
            styles.emplace(entry.first, std::make_unique<T>(*entry.second));
    }
    StyleCatalog& operator=(const StyleCatalog&) = delete;

    // The new id goes to the styles too, which are filed anew under their
    // new reference ids.
    void setID(const std::wstring& newId)
    {
        id = newId;
        StyleMap refiled;
        for (auto& entry : styles) {
            entry.second->setCatID(newId);
            std::wstring key = entry.second->getRefID();
            refiled.emplace(std::move(key), std::move(entry.second));
        }
        styles = std::move(refiled);
    }
    void setName(const std::wstring& newName) { name = newName; }

    // Files the style under its reference id after giving it this
    // catalogue's id. False, and the style is not taken, when the id is
    // taken already.
    bool add(std::unique_ptr<T>& style)
    {
        style->setCatID(id);
        std::wstring key = style->getRefID();
        if (styles.count(key))
            return false;
        styles.emplace(std::move(key), std::move(style));
        return true;
    }
    T* find(const std::wstring& refId) const
    {
        auto it = styles.find(refId);
        return it == styles.end() ? nullptr : it->second.get();
    }
    bool remove(const T* style)
    {
        for (auto it = styles.begin(); it != styles.end(); ++it)
            if (it->second.get() == style) {
                styles.erase(it);
                return true;
            }
        return false;
    }
};

} // namespace SmartCity::APIStyles
