// libFuzzer entry for the wrapper's date-time and number texts: any text
// either reads or is refused with nothing changed; a date-time read writes
// a text that reads back to the same fields, and numbers read from any text
// (with or without digits) never fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "DateTimeText.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "NumberText.h"

namespace {

bool Same(const vexa::DateTimeFields& a, const vexa::DateTimeFields& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           (a.seconds == b.seconds || (std::isnan(a.seconds) && std::isnan(b.seconds)));
}

bool InRange(const vexa::DateTimeFields& f)
{
    const bool date =
        f.year == -1 || (f.year >= 0 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31);
    const bool time = f.hour == -1 || (f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
                                       f.seconds >= 0 && f.seconds < 61);
    return date && time;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::wstring text = fuzztext::Wide(data, size);

    vexa::DateTimeFields dt;
    const vexa::DateTimeFields untouched = dt;
    if (vexa::TextToDateTimeFields(dt, text.c_str())) {
        wchar_t buf[64];
        // Like sscanf, the reader takes fields out of their ranges (hour 99,
        // seconds 1e30); the text round trip holds for values in range.
        if (InRange(dt) && vexa::DateTimeFieldsToText(dt, buf)) {
            vexa::DateTimeFields back;
            fuzztext::Check(vexa::TextToDateTimeFields(back, buf), "a written date-time reads back");
            wchar_t again[64];
            fuzztext::Check(vexa::DateTimeFieldsToText(back, again) && std::wstring(again) == buf,
                            "a written date-time writes the same text again");
        }
    } else {
        fuzztext::Check(Same(dt, untouched), "a refused date-time leaves the fields unchanged");
    }

    int64_t i = 0;
    if (vexa::numtext::ParseLeadingInt(text.c_str(), i)) {
        wchar_t buf[32];
        vexa::numtext::FormatInt(i, buf, 32);
        int64_t back = 0;
        fuzztext::Check(vexa::numtext::ParseLeadingInt(buf, back) && back == i, "a written integer reads back");
    }
    double d = 0.0;
    if (vexa::numtext::ParseLeadingReal(text.c_str(), d)) {
        wchar_t buf[64];
        vexa::numtext::FormatReal(d, buf, 64);
        double back = 0.0;
        // "%.16g" keeps 16 significant digits: the value reads back that close.
        if (std::isfinite(d))
            fuzztext::Check(vexa::numtext::ParseLeadingReal(buf, back) && std::fabs(back - d) <= std::fabs(d) * 1e-15,
                            "a written real reads back to 16 digits");
    }
    return 0;
}

// Seeds: date-time and number texts of every form.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    static const char* const texts[] = {"2011-05-04T13:07:09.500",
                                        "2011-05-04",
                                        "13:07:09.5",
                                        "2011-05-04 13:07:09",
                                        " -42abc",
                                        "+7",
                                        "9223372036854775808",
                                        "-1.5e-3x",
                                        "  .5",
                                        "1e400",
                                        "0x1p3"};
    for (const char* t : texts)
        seeds.Add(std::string(t));
}
