#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StyleCatalog.h"
#include "pvsmartcity_export.h"

namespace SmartCity::APIStyles {

// The files of the style catalogues, read and written in one place.
//
// A catalogue file (UTF-8 XML, one catalogue):
//   <StyleCatalogue format="1" type="8" id="Street_CATALOG" name="Roads">
//     <Style id="Street_1" name="Two lanes">
//       <Value key="LaneWidth">3.5</Value>
//       <Value key="Color">#5C5C62FF</Value>     (colours: #RRGGBBAA)
//       <Item key="Material">Materials:Wall</Item> (list entries, in order)
//     </Style>
//   </StyleCatalogue>
// "type" is the catalogue type number; a style's keys are its type's
// fields (StyleBase::fields). A key the type does not have is ignored (a
// later version's), a missing key keeps the type's default, a value that
// is not of the key's kind refuses the file.
//
// The catalogue path collection file:
//   <CatalogueCollection format="1">
//     <Catalogue type="8" path="Street.xml"/>
//   </CatalogueCollection>
//
// Files are read through the hardened XML reader (no DOCTYPE, no external
// anything) and written to a temporary file beside the target that is
// renamed over it, so a reader never finds half a file.
class PVSMARTCITY_EXPORT CatalogueFile {
public:
    static constexpr int Format = 1;

    struct RawStyle {
        std::wstring id;
        std::wstring name;
        std::map<std::wstring, std::wstring> values;
        std::map<std::wstring, std::vector<std::wstring>> items;
    };
    struct RawCatalogue {
        int type = -1;
        std::wstring id;
        std::wstring name;
        std::vector<RawStyle> styles;
    };
    struct Entry {
        int type = -1;
        std::wstring path;
    };

    // The catalogue of type T in the file; null with the reason in error
    // when it cannot be read, is damaged or holds another type.
    template <class T>
    static std::unique_ptr<StyleCatalog<T>> Read(const std::wstring& path, std::wstring& error)
    {
        RawCatalogue raw;
        if (!ReadRaw(path, raw, error))
            return nullptr;
        if (raw.type != T::Catalogue) {
            error = L"the file holds a catalogue of another type";
            return nullptr;
        }
        auto catalogue = std::make_unique<StyleCatalog<T>>(raw.id, raw.name);
        for (const RawStyle& rs : raw.styles) {
            auto style = std::make_unique<T>();
            style->id = rs.id;
            style->name = rs.name;
            if (!Assign(rs, *style, error))
                return nullptr;
            if (!catalogue->add(style)) {
                error = L"the style id \"" + rs.id + L"\" occurs twice";
                return nullptr;
            }
        }
        return catalogue;
    }
    template <class T>
    static bool Write(const StyleCatalog<T>& catalogue, const std::wstring& path, std::wstring& error)
    {
        std::vector<const StyleBase*> styles;
        for (const auto& entry : catalogue.styles)
            styles.push_back(entry.second.get());
        return WriteText(path, Serialize(T::Catalogue, catalogue.id, catalogue.name, styles), error);
    }

    static bool ReadRaw(const std::wstring& path, RawCatalogue& out, std::wstring& error);
    // The same over bytes in memory (tests and fuzzing).
    static bool ParseRaw(const char* data, size_t size, RawCatalogue& out, std::wstring& error);
    static bool ParseCollection(const char* data, size_t size, std::vector<Entry>& entries, std::wstring& error);
    static std::string Serialize(int type, const std::wstring& id, const std::wstring& name,
                                 const std::vector<const StyleBase*>& styles);
    // Sets the style's fields from the raw values.
    static bool Assign(const RawStyle& raw, StyleBase& style, std::wstring& error);

    static bool ReadCollection(const std::wstring& path, std::vector<Entry>& entries, std::wstring& error);
    static bool WriteCollection(const std::wstring& path, const std::vector<Entry>& entries, std::wstring& error);

    // Writes the bytes through a temporary file renamed over the target.
    static bool WriteText(const std::wstring& path, const std::string& text, std::wstring& error);

    static std::wstring ColorText(const zyl::Color4B& color);
    static bool ParseColor(const std::wstring& text, zyl::Color4B& color);
};

} // namespace SmartCity::APIStyles
