#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tezora_export.h"

namespace tezora {

class TzCoordinateSystemDictionary;

// One system of a catalogue listing: named string properties ("Code",
// "Projection", "Description").
class TEZORA_EXPORT TzCoordinateSystemCatalogItem {
public:
    void SetProperty(const std::string& name, const std::string& value);
    // Null when the item has no property of that name.
    const std::string* FindProperty(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::string>> m_properties;
};

// Converts codes between formats: 0 the engine's codes, 1 EPSG numbers.
class TEZORA_EXPORT TzCoordinateSystemFormatConverter {
public:
    enum Format { EngineCode = 0, Epsg = 1 };

    // The code of the same system in the other format; empty when the
    // dictionary has no such system. Throws TzCoordinateSystemException for
    // an unknown format or an EPSG text that is not a number.
    std::string ConvertCode(int sourceFormat, const std::string& code, int targetFormat) const;

private:
    friend class TzCoordinateSystemCatalog;
    explicit TzCoordinateSystemFormatConverter(const TzCoordinateSystemDictionary& dictionary);
    const TzCoordinateSystemDictionary& m_dictionary;
};

// The systems of the dictionary grouped by category. Read-only; any thread.
class TEZORA_EXPORT TzCoordinateSystemCatalog {
public:
    // Category names, sorted, each once.
    std::vector<std::string> EnumerateCategories() const;
    // The systems of a category in the dictionary's order (none for an
    // unknown category).
    std::vector<TzCoordinateSystemCatalogItem> EnumerateCoordinateSystems(const std::string& category) const;
    std::shared_ptr<TzCoordinateSystemFormatConverter> GetCodeFormatConverter() const;

private:
    friend class TzCoordinateSystemFactory;
    explicit TzCoordinateSystemCatalog(const TzCoordinateSystemDictionary& dictionary);
    const TzCoordinateSystemDictionary& m_dictionary;
};

} // namespace tezora
