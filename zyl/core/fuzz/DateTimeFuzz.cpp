// libFuzzer entry for date texts of the core (ISO 8601 dates and times of
// values and file names): any text either parses or throws wexception, and
// the shape check never fails on any text.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "DateTime.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "wexception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    if (size > 4096)
        return 0;
    const std::wstring text = fuzztext::Wide(data, size);
    zyl::DateTime::Validate(text, true);
    zyl::DateTime::Validate(text, false);
    try {
        int64_t seconds = 0;
        zyl::DateTime::ParseISO8601(text.c_str(), seconds);
        (void)zyl::DateTime::ToISO8601(seconds);
        (void)zyl::DateTime::ToISO8601(seconds, true);
    } catch (const zyl::wexception&) {
    }
    try {
        struct tm t {};
        zyl::DateTime::ParseISO8601(text.c_str(), t);
        VexaDateTime v;
        zyl::DateTime::ParseISO8601(text.c_str(), v);
        (void)zyl::DateTime::ToISO8601(v);
    } catch (const zyl::wexception&) {
    }
    return 0;
}

// Seeds: dates and times as the writer gives them and as values hold them.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    for (int64_t s : {int64_t(0), int64_t(951782400), int64_t(-86400), int64_t(253402300799)}) {
        for (bool dateOnly : {false, true}) {
            const std::wstring t = zyl::DateTime::ToISO8601(s, dateOnly);
            seeds.Add(std::string(t.begin(), t.end()));
        }
    }
    for (const char* t : {"2011-05-04T13:07:09Z", "2011-05-04 13:07:09.5", "2000-02-29", "1999-12-31T23:59:60"})
        seeds.Add(std::string(t));
}
