/*
 * Turns a locale text into its numeric id by a linear search through a constant table, ignoring
 * letter case.
 */
#include "Utils/LocaleIds.h"

#include <QString>

namespace zyl {

namespace {

// Lookup reads the text as Latin-1, so an entry has to stay within that character set.
struct Entry {
    const char* text;
    int id;
};

// Language and region as the installation writes them, with their ids.
constexpr Entry Table[] = {
    {"ar-SA", 1025}, {"bg-BG", 1026}, {"ca-ES", 1027},      {"zh-TW", 1028},  {"cs-CZ", 1029}, {"da-DK", 1030},
    {"de-DE", 1031}, {"el-GR", 1032}, {"en-US", 1033},      {"fi-FI", 1035},  {"fr-FR", 1036}, {"he-IL", 1037},
    {"hu-HU", 1038}, {"is-IS", 1039}, {"it-IT", 1040},      {"ja-JP", 1041},  {"ko-KR", 1042}, {"nl-NL", 1043},
    {"nb-NO", 1044}, {"pl-PL", 1045}, {"pt-BR", 1046},      {"ro-RO", 1048},  {"ru-RU", 1049}, {"hr-HR", 1050},
    {"sk-SK", 1051}, {"sv-SE", 1053}, {"th-TH", 1054},      {"tr-TR", 1055},  {"id-ID", 1057}, {"uk-UA", 1058},
    {"sl-SI", 1060}, {"et-EE", 1061}, {"lv-LV", 1062},      {"lt-LT", 1063},  {"vi-VN", 1066}, {"hi-IN", 1081},
    {"zh-CN", 2052}, {"de-CH", 2055}, {"en-GB", 2057},      {"es-MX", 2058},  {"fr-BE", 2060}, {"it-CH", 2064},
    {"nl-BE", 2067}, {"pt-PT", 2070}, {"sr-Latn-RS", 2074}, {"zh-HK", 3076},  {"de-AT", 3079}, {"en-AU", 3081},
    {"es-ES", 3082}, {"fr-CA", 3084}, {"zh-SG", 4100},      {"de-LU", 4103},  {"en-CA", 4105}, {"fr-CH", 4108},
    {"en-NZ", 5129}, {"en-IE", 6153}, {"en-ZA", 7177},      {"en-IN", 16393},
};

} // namespace

// The whole text has to match: "DE-de" gives 1031, but "de" and "de_DE" are not found. The same
// holds for the entry with a script part, where "sr-Latn-RS" gives 2074 and "sr-RS" gives nothing.
bool LocaleIds::Lookup(const QString& localeText, int& id)
{
    // The first match wins, so a second entry with the same text would never be reached; the order
    // of the entries has no other effect.
    for (const Entry& entry : Table) {
        if (localeText.compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0) {
            id = entry.id;
            return true;
        }
    }
    return false;
}

} // namespace zyl
