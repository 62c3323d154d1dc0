#pragma once

#include "pvdata_export.h"

#include "Color4B.h"
#include "GeometryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class Database;
class Table;
} // namespace vexa

namespace zyl {

class SRSCoordSys;

// The surface material database of one corridor surface: an SQLite file
// (through the "Tesmo.SQLite" provider) beside the surface's TIN file that
// says which material covers which part of the surface. Each entry holds a
// boundary polygon (in the surface's coordinate system), a material name, the
// material's texture image bytes (only in the first entry that uses the
// material; later entries refer to it by name) and the ambient and diffuse
// colours.
//
// Layout: the table "SURFACE_MATERIALS" (FeatId, Geometry, MATERIAL,
// TEXTURE, AMBIENT, DIFFUSE; colours as integers 0xAARRGGBB) and the table
// "SURFACE_MATERIAL_FORMAT" with one row whose VERSION is "1". A database
// being written keeps its entries in one transaction until close, so that a
// reader sees all of them or none.
//
// One object belongs to one thread.
class PVDATA_EXPORT SurfaceMatDb {
public:
    struct Entry {
        GeometryBuffer boundary;
        std::wstring material;
        std::vector<unsigned char> texture; // empty when another entry holds it
        Color4B ambient;
        Color4B diffuse;
    };

    // With create, makes a new database at path in the coordinate system cs
    // (none: the geometry column has none); a file already there is left
    // alone and the object is not valid. Without create, opens the database
    // at path read-only.
    SurfaceMatDb(const std::wstring& path, bool create, const std::shared_ptr<SRSCoordSys>& cs);
    // Closes (a new database is complete from then on).
    ~SurfaceMatDb();
    SurfaceMatDb(const SurfaceMatDb&) = delete;
    SurfaceMatDb& operator=(const SurfaceMatDb&) = delete;

    // True while the database is open and no write failed.
    bool valid() const { return m_db != nullptr && !m_failed; }
    // Adds an entry to a database made by this object; texture may be null
    // (no bytes). False with an ERROR when it cannot be written.
    bool add(const GeometryBuffer& boundary, const unsigned char* texture, size_t textureBytes,
             const std::wstring& material, const Color4B& ambient, const Color4B& diffuse);
    // Commits what was added and closes; false when the commit failed (the
    // file then holds no entries).
    bool close();
    // Closes and removes the file: nothing of it stays.
    void discard();

    // The entries in the order they were added.
    bool entries(std::vector<Entry>& out) const;
    // The coordinate system text of the boundaries (WKT), empty when none.
    std::wstring coordinateSystem() const;

    static const wchar_t* TableName() { return L"SURFACE_MATERIALS"; }
    static const wchar_t* FormatTableName() { return L"SURFACE_MATERIAL_FORMAT"; }
    static const wchar_t* FormatVersion() { return L"1"; }

    // A colour as the integer 0xAARRGGBB, and back.
    static int64_t ColorToInt(const Color4B& c);
    static Color4B IntToColor(int64_t value);

private:
    bool create(const std::shared_ptr<SRSCoordSys>& cs);
    bool open();

    std::wstring m_path;
    bool m_writing = false;
    bool m_failed = false;
    vexa::Database* m_db = nullptr;
    vexa::Table* m_table = nullptr;
};

} // namespace zyl
