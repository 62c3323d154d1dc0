#pragma once

// Files written by other tools (GDAL's ogr2ogr, the sqlite3 shell) in a
// scratch folder, for the tests that read third-party data: SQLite and
// SpatiaLite files, GeoPackages and shape files of one small GeoJSON source.

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace thirdparty {

// A text in single quotes for the shell (embedded quotes closed and escaped).
inline std::string ShellQuote(std::string const& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs a command line quietly; true when it exits with 0.
inline bool Run(std::string const& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line with its standard output into a file.
inline bool RunInto(std::string const& command, std::string const& output)
{
    return std::system((command + " >" + ShellQuote(output) + " 2>/dev/null").c_str()) == 0;
}

inline bool HasTool(char const* tool)
{
    return Run(std::string("command -v ") + tool);
}

// The value of feature k's real field: 0.114, 1.114, ... (not exact as a float).
inline double RealOf(int k)
{
    return 0.114 + k;
}

// A GeoJSON file of n features: "name" ("f<k>"), "dist" (RealOf(k)), "n"
// (k), with the dotted field "dist.m" (RealOf(k) too) when asked, and a unit
// square at (k, k) as geometry (none for every feature k where k % 10 == 9
// when nullEvery10 is set).
inline void WriteGeoJson(std::string const& path, int n, bool dotted, bool nullEvery10 = false)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
    for (int k = 0; k < n; ++k) {
        out << (k ? ",\n" : "") << "{\"type\":\"Feature\",\"properties\":{\"name\":\"f" << k
            << "\",\"dist\":" << RealOf(k) << ",\"n\":" << k;
        if (dotted)
            out << ",\"dist.m\":" << RealOf(k);
        out << "},\"geometry\":";
        if (nullEvery10 && k % 10 == 9) {
            out << "null}";
            continue;
        }
        out << "{\"type\":\"Polygon\",\"coordinates\":[[[" << k << "," << k << "],[" << k + 1 << "," << k << "],["
            << k + 1 << "," << k + 1 << "],[" << k << "," << k + 1 << "],[" << k << "," << k << "]]]}}";
    }
    out << "\n]}\n";
    std::ofstream(path, std::ios::binary) << out.str();
}

// ogr2ogr with the given options from source to target; the layer is named
// "roads".
inline bool Ogr2Ogr(std::string const& target, std::string const& source, std::string const& options)
{
    return Run("ogr2ogr " + options + " -nln roads " + ShellQuote(target) + " " + ShellQuote(source));
}

inline std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a folder with its bytes (the side files of SQLite, such as
// "-wal" and "-shm", included when they exist).
inline std::map<std::string, std::string> Snapshot(std::string const& folder)
{
    std::map<std::string, std::string> out;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            out[entry.path().filename().string()] = ReadAll(entry.path().string());
    return out;
}

inline std::wstring Wide(std::string const& s)
{
    return std::wstring(s.begin(), s.end());
}

} // namespace thirdparty
