#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "tezora_export.h"

namespace tezora {

// One system of the dictionary file (see scripts/make-cs-dictionary.py for
// the file's columns).
struct TzDictionaryEntry {
    std::string code;
    int epsg = 0; // 0 for local XY systems
    std::string projection;
    int projectionCode = 0;
    int unitCode = 0;
    std::string unitName;
    double unitScale = 1.0;
    double west = 0, south = 0, east = 0, north = 0;
    std::vector<std::string> categories;
    std::string description;

    bool isLocal() const { return epsg == 0; }
};

// The process-wide dictionary, read once from the dictionary folder on first
// use and read-only afterwards (so any thread may read it without a lock).
class TzCoordinateSystemDictionary {
public:
    static const char* FileName;

    // The loaded dictionary, or null when the file could not be read; error
    // then says why (the same answer for the life of the process).
    TEZORA_EXPORT static const TzCoordinateSystemDictionary* Get(std::string* error = nullptr);
    // The folder that TEZORA_DICTIONARY_PATH names, else "CSDictionaries"
    // beside the program.
    static std::string Folder();

    // Exact code first, then ignoring ASCII letter case.
    const TzDictionaryEntry* FindCode(const std::string& code) const;
    const TzDictionaryEntry* FindEpsg(int epsg) const;
    // The local XY system whose unit has this many metres (relative 1e-9).
    const TzDictionaryEntry* FindLocalByScale(double metresPerUnit) const;

    // Category names, sorted, each once.
    const std::vector<std::string>& Categories() const { return m_categories; }
    // The systems of a category in file order; null for an unknown category.
    const std::vector<const TzDictionaryEntry*>* SystemsOf(const std::string& category) const;

    // Parses the file at path; throws TzCoordinateSystemException.
    explicit TzCoordinateSystemDictionary(const std::string& path);

private:
    std::vector<TzDictionaryEntry> m_entries;
    std::unordered_map<std::string, size_t> m_byCode;
    std::unordered_map<std::string, size_t> m_byUpperCode;
    std::unordered_map<int, size_t> m_byEpsg;
    std::vector<std::string> m_categories;
    std::unordered_map<std::string, std::vector<const TzDictionaryEntry*>> m_byCategory;
};

} // namespace tezora
