// libFuzzer entry for the schema file of the exploded model tree: any bytes
// either read into a definition or are refused leaving the target as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DatabaseDef.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "JsonSchemaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size > (1u << 20))
        return 0;
    static char none = 0;
    FILE* f = fmemopen(size ? const_cast<uint8_t*>(data) : reinterpret_cast<uint8_t*>(&none), size ? size : 1, "rb");
    if (!f)
        return 0;
    if (size == 0)
        std::fgetc(f);
    vexa::DatabaseDef target;
    if (!zyl::DeserializeSchema(&target, f))
        fuzztext::Check(target.Count() == 0, "a refused file leaves the target unchanged");
    else
        for (int i = 0; i < target.Count(); ++i)
            (void)target[i].Name();
    std::fclose(f);
    return 0;
}

// Seeds: schema texts of the shapes the tests read.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    seeds.Add(
        std::string("{ \"name\": \"x\", \"classes\": [ { \"name\": \"T\", \"description\": \"4x\", \"id\": \"Id\", "
                    "\"properties\": [ {\"name\": \"Id\", \"type\": 7}, {\"name\": \"Name\", \"type\": 9, \"length\": "
                    "64} ] } ] }"));
    seeds.Add(
        std::string("{ \"name\": \"x\", \"extra\": {\"name\": \"no\", \"in\": {}}, \"classes\": [ { \"name\": \"T\", "
                    "\"description\": \"4x\", \"id\": \"Id\", \"properties\": [ {\"name\": \"Id\", \"type\": 7, "
                    "\"aliases\": [\"a\", {\"b\": 1}]} ] } ] }"));
}
