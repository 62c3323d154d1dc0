// libFuzzer entry for the style catalogue files and the catalogue path
// collection file (CatalogueFile), as a model's "styles/" folder may hold
// anything a version or another user put there. The input is the bytes of
// one file, read both as a catalogue and as a collection.
//
// Properties: reading never crashes and never leaves the input; a catalogue
// that reads is assigned to the style type it names, and when that
// succeeds, writing it and reading it back gives the same styles, value for
// value (the writer's escaping and number forms round-trip).
#include <cstddef>
#include <cstdint>
#include <string>

#include "APIStyles.h"
#include "CatalogueCollection.h"
#include "CatalogueFile.h"
#include "DefaultStyles.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"

using namespace SmartCity::APIStyles;
using fuzztext::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::vector<CatalogueFile::Entry> entries;
    std::wstring error;
    CatalogueFile::ParseCollection(bytes, size, entries, error);

    CatalogueFile::RawCatalogue raw;
    if (!CatalogueFile::ParseRaw(bytes, size, raw, error))
        return 0;
    CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        if (raw.type != T::Catalogue)
            return;
        std::vector<std::unique_ptr<T>> styles;
        std::vector<const StyleBase*> plain;
        for (const CatalogueFile::RawStyle& rs : raw.styles) {
            auto style = std::make_unique<T>();
            style->id = rs.id;
            style->name = rs.name;
            if (!CatalogueFile::Assign(rs, *style, error))
                return;
            plain.push_back(style.get());
            styles.push_back(std::move(style));
        }
        const std::string written = CatalogueFile::Serialize(raw.type, raw.id, raw.name, plain);
        CatalogueFile::RawCatalogue again;
        Check(CatalogueFile::ParseRaw(written.data(), written.size(), again, error), "a written catalogue reads");
        Check(again.id == raw.id && again.name == raw.name && again.styles.size() == styles.size(),
              "the catalogue's identity round-trips");
        for (size_t i = 0; i < styles.size() && i < again.styles.size(); ++i) {
            T copy;
            copy.id = again.styles[i].id;
            copy.name = again.styles[i].name;
            Check(CatalogueFile::Assign(again.styles[i], copy, error), "written values read back");
            copy.catID = styles[i]->catID;
            Check(copy.sameAs(*styles[i]), "a style round-trips value for value");
        }
    });
    return 0;
}

// Seeds: the default catalogues of every type and their collection file.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    std::vector<CatalogueFile::Entry> entries;
    CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        const auto catalogue = SmartCity::DefaultStyles::Make<T>();
        std::vector<const StyleBase*> plain;
        for (const auto& entry : catalogue->styles)
            plain.push_back(entry.second.get());
        seeds.Add(CatalogueFile::Serialize(T::Catalogue, catalogue->id, catalogue->name, plain));
        entries.push_back({T::Catalogue, SmartCity::DefaultStyles::FileName<T>()});
    });
    std::string collection = "<CatalogueCollection format=\"1\">";
    for (const auto& e : entries)
        collection += "<Catalogue type=\"" + std::to_string(e.type) + "\" path=\"x.xml\"/>";
    seeds.Add(collection + "</CatalogueCollection>");
}
