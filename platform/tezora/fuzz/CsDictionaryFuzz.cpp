// libFuzzer entry for the coordinate-system dictionary file (the table that
// scripts/make-cs-dictionary.py writes): any bytes either load or throw
// TzCoordinateSystemException; a loaded dictionary answers every look-up of
// its own codes, EPSG numbers and categories.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fstream>
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "TzCoordinateSystemDictionary.h"
#include "TzCoordinateSystemException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = fuzztext::File(data, size, "Coordsys.tsv");
    try {
        tezora::TzCoordinateSystemDictionary dictionary(path);
        for (const std::string& category : dictionary.Categories()) {
            const auto* systems = dictionary.SystemsOf(category);
            fuzztext::Check(systems != nullptr, "every category lists its systems");
            for (const tezora::TzDictionaryEntry* e : *systems) {
                fuzztext::Check(dictionary.FindCode(e->code) != nullptr, "every code is found");
                if (e->epsg)
                    fuzztext::Check(dictionary.FindEpsg(e->epsg) != nullptr, "every EPSG number is found");
                if (e->isLocal())
                    (void)dictionary.FindLocalByScale(e->unitScale);
            }
        }
    } catch (const tezora::TzCoordinateSystemException&) {
    }
    return 0;
}

// Seeds: the first lines of the dictionary the build generates.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    std::ifstream in(tezora::TzCoordinateSystemDictionary::Folder() + "/" +
                     tezora::TzCoordinateSystemDictionary::FileName);
    std::string line, head;
    for (int n = 0; n < 40 && std::getline(in, line); ++n) {
        head += line + "\n";
        if (n == 5 || n == 39)
            seeds.Add(head);
    }
}
