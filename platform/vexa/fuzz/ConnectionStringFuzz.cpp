// libFuzzer entry for connection strings: any text either parses or throws
// VexaException*; a parsed string prints a normalised text that parses into
// the same pairs, and masking never throws.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "VexaConnectionString.h"
#include "VexaException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::wstring text = fuzztext::Wide(data, size);
    (void)VexaConnectionString::Mask(text.c_str());
    try {
        VexaConnectionString parsed(text.c_str());
        const std::wstring printed = parsed.ToString();
        (void)parsed.ToMaskedString();
        try {
            VexaConnectionString back(printed.c_str());
            fuzztext::Check(back.Items() == parsed.Items(), "the normalised text gives the same pairs");
        } catch (VexaException* e) {
            e->Release();
            fuzztext::Check(false, "the normalised text parses again");
        }
    } catch (VexaException* e) {
        e->Release();
    }
    return 0;
}

// Seeds: connection strings of the providers.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    static const char* const texts[] = {"File=\"/tmp/model.sqlite\";UseVexaMetadata=TRUE",
                                        "File=/data/a.shp;ReadOnly=TRUE", "DataSource='a;b=c';Password='it''s'",
                                        " Name = value ; Other=\"x\"\"y\" ", "Host=db:5432;User=u;password=secret"};
    for (const char* t : texts)
        seeds.Add(std::string(t));
}
