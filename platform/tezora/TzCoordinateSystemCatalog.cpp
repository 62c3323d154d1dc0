/*
 * Lists the dictionary's systems by category and translates codes between the engine's names and
 * EPSG numbers. The catalogue and the converter it hands out both keep a reference to the same
 * dictionary, which must outlive them. Listing copies the entries' texts into items, so these stay
 * valid on their own.
 */
#include "TzCoordinateSystemCatalog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "TzCoordinateSystemDictionary.h"
#include "TzCoordinateSystemException.h"

namespace tezora {

void TzCoordinateSystemCatalogItem::SetProperty(const std::string& name, const std::string& value)
{
    // A linear search keeps the properties in the order they were first set; setting a name again
    // replaces its value in place.
    for (auto& p : m_properties)
        if (p.first == name) {
            p.second = value;
            return;
        }
    m_properties.emplace_back(name, value);
}

const std::string* TzCoordinateSystemCatalogItem::FindProperty(const std::string& name) const
{
    for (const auto& p : m_properties)
        if (p.first == name)
            return &p.second;
    return nullptr;
}

TzCoordinateSystemFormatConverter::TzCoordinateSystemFormatConverter(const TzCoordinateSystemDictionary& dictionary)
    : m_dictionary(dictionary)
{
}

std::string TzCoordinateSystemFormatConverter::ConvertCode(int sourceFormat, const std::string& code,
                                                           int targetFormat) const
{
    const bool known =
        (sourceFormat == EngineCode || sourceFormat == Epsg) && (targetFormat == EngineCode || targetFormat == Epsg);
    // Formats are checked before the lookup, so a bad format throws even for a code that does not
    // exist.
    if (!known)
        throw TzCoordinateSystemException("Unknown code format",
                                          std::to_string(sourceFormat) + " -> " + std::to_string(targetFormat));
    const TzDictionaryEntry* entry = nullptr;
    if (sourceFormat == Epsg) {
        char* end = nullptr;
        // strtol reports overflow through errno and does not clear it on success, so an old value
        // has to be wiped first.
        errno = 0;
        const long n = std::strtol(code.c_str(), &end, 10);
        // The whole text must be a positive number that fits an int: "4326" passes, while "4326x"
        // stops at the x and is refused, as are "0" and "-5".
        if (code.empty() || errno || !end || *end || n <= 0 || n > INT_MAX)
            throw TzCoordinateSystemException("Not an EPSG code", code);
        entry = m_dictionary.FindEpsg(int(n));
    } else {
        entry = m_dictionary.FindCode(code);
    }
    if (!entry)
        return std::string();
    if (targetFormat == EngineCode)
        return entry->code;
    // A local system has EPSG number 0 and gives an empty string, which callers cannot tell from
    // an unknown code.
    return entry->epsg ? std::to_string(entry->epsg) : std::string();
}

TzCoordinateSystemCatalog::TzCoordinateSystemCatalog(const TzCoordinateSystemDictionary& dictionary)
    : m_dictionary(dictionary)
{
}

std::vector<std::string> TzCoordinateSystemCatalog::EnumerateCategories() const
{
    return m_dictionary.Categories();
}

std::vector<TzCoordinateSystemCatalogItem>
TzCoordinateSystemCatalog::EnumerateCoordinateSystems(const std::string& category) const
{
    std::vector<TzCoordinateSystemCatalogItem> items;
    const auto* systems = m_dictionary.SystemsOf(category);
    if (!systems)
        return items;
    items.reserve(systems->size());
    for (const TzDictionaryEntry* e : *systems) {
        TzCoordinateSystemCatalogItem item;
        item.SetProperty("Code", e->code);
        item.SetProperty("Projection", e->projection);
        item.SetProperty("Description", e->description);
        items.push_back(std::move(item));
    }
    return items;
}

std::shared_ptr<TzCoordinateSystemFormatConverter> TzCoordinateSystemCatalog::GetCodeFormatConverter() const
{
    // The converter's constructor is private and open to this class as a friend, which
    // std::make_shared could not use.
    return std::shared_ptr<TzCoordinateSystemFormatConverter>(new TzCoordinateSystemFormatConverter(m_dictionary));
}

} // namespace tezora
