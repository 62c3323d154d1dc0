#pragma once

#include <memory>
#include <string>

#include "tezora_export.h"

namespace tezora {

class TzCoordinateSystem;
class TzCoordinateSystemCatalog;
class TzCoordinateSystemDictionary;
class TzCoordinateSystemTransform;

// Makes coordinate systems and transforms over PROJ and the engine's
// dictionary ("LL84", "UTM84-32N", "XY-M", "EPSG:31467", ...; see
// scripts/make-cs-dictionary.py). The dictionary is read once per process
// from the folder that TEZORA_DICTIONARY_PATH names, else "CSDictionaries"
// beside the program. A factory keeps no PROJ state of its own (each thread
// works on its own PROJ context), so any thread may use any factory.
// Failures throw TzCoordinateSystemException.
class TEZORA_EXPORT TzCoordinateSystemFactory {
public:
    TzCoordinateSystemFactory();

    // The system of a dictionary code (letter case ignored when no code
    // matches exactly).
    std::shared_ptr<TzCoordinateSystem> CreateFromCode(const std::string& code) const;
    // The system of a WKT text (WKT 1, its ESRI form, or WKT 2). A text that
    // PROJ identifies with a dictionary system gets that system's code; the
    // text itself stays the definition.
    std::shared_ptr<TzCoordinateSystem> Create(const std::string& wkt) const;
    // Whether the text is a dictionary code or a usable WKT.
    bool IsValid(const std::string& text) const;

    // The transform from source to target; null when there is none (local XY
    // systems convert only among themselves).
    std::shared_ptr<TzCoordinateSystemTransform> GetTransform(const TzCoordinateSystem& source,
                                                              const TzCoordinateSystem& target) const;

    // WKT 1 (GDAL's form; WKT 2 where WKT 1 cannot say it) of a code or system.
    std::string ConvertCoordinateSystemCodeToWkt(const std::string& code) const;
    std::string ConvertCoordinateSystemToWkt(const TzCoordinateSystem& system) const;

    // Null when the dictionary cannot be read.
    std::shared_ptr<TzCoordinateSystemCatalog> GetCatalog() const;

    // Where the dictionary is looked for (asked again on every call; the
    // dictionary itself is read on first use only).
    static std::string GetDictionaryFolder();

private:
    const TzCoordinateSystemDictionary& dictionary() const;
};

} // namespace tezora
