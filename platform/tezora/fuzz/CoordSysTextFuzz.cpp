// libFuzzer entry for coordinate-system texts: dictionary codes and WKT (1,
// its ESRI form, 2). Any text either makes a system or throws
// TzCoordinateSystemException; a system made from a text writes WKT, which
// is read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "TzCoordinateSystem.h"
#include "TzCoordinateSystemException.h"
#include "TzCoordinateSystemFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const std::string text = fuzztext::Narrow(data, size);
    static const tezora::TzCoordinateSystemFactory factory;
    (void)factory.IsValid(text);
    try {
        std::shared_ptr<tezora::TzCoordinateSystem> cs = factory.CreateFromCode(text);
        if (cs)
            (void)factory.ConvertCoordinateSystemToWkt(*cs);
    } catch (const tezora::TzCoordinateSystemException&) {
    }
    try {
        std::shared_ptr<tezora::TzCoordinateSystem> cs = factory.Create(text);
        if (cs) {
            // The written WKT is read again, but not required to read: PROJ
            // takes some malformed names (a quote inside) and writes them in
            // a form its own reader refuses.
            const std::string wkt = factory.ConvertCoordinateSystemToWkt(*cs);
            try {
                (void)factory.Create(wkt);
            } catch (const tezora::TzCoordinateSystemException&) {
            }
        }
    } catch (const tezora::TzCoordinateSystemException&) {
    }
    return 0;
}

// Seeds: dictionary codes and the WKT the factory writes for them.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    static const char* const codes[] = {"LL84", "UTM84-32N", "XY-M", "EPSG:31467", "EPSG:3857", "XY-FT"};
    tezora::TzCoordinateSystemFactory factory;
    for (const char* code : codes) {
        seeds.Add(std::string(code));
        try {
            seeds.Add(factory.ConvertCoordinateSystemCodeToWkt(code));
        } catch (const tezora::TzCoordinateSystemException&) {
        }
    }
}
