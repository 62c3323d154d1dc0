#pragma once

// Helpers of the provider tests: temporary folders, connections, schema
// building and reading rows back.

#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaFeatureAccessManager.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "ScratchFolder.h"

namespace vexatest {

// A folder made with mkdtemp, removed with its content at the end.
class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("vexa") {}
    std::wstring File(char const* name) const { return (fsPath() / name).wstring(); }
    std::filesystem::path Path() const { return fsPath(); }
};

inline std::string Narrow(std::wstring const& s)
{
    std::string out;
    for (wchar_t c : s)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Runs f and returns the message of the VexaException it throws ("" if none).
template <class F>
std::wstring ThrownMessage(F&& f)
{
    try {
        f();
    } catch (VexaException* e) {
        std::wstring const m = e->GetExceptionMessage();
        e->Release();
        return m;
    }
    return std::wstring();
}

inline VexaPtr<VexaIConnection> NewConnection(wchar_t const* provider, std::wstring const& text)
{
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    VexaPtr<VexaIConnection> c(manager->CreateConnection(provider));
    c->SetConnectionString(text.c_str());
    return c;
}

inline VexaPtr<VexaByteArray> Vgf(wchar_t const* wkt)
{
    VexaPtr<VexaVgfGeometryFactory> f(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(f->CreateGeometry(wkt));
    return VexaPtr<VexaByteArray>(f->GetVgf(g.get()));
}

inline std::wstring Wkt(uint8_t const* vgf, int count)
{
    VexaPtr<VexaVgfGeometryFactory> f(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(f->CreateGeometryFromVgf(vgf, count));
    return g->GetText();
}

inline double DoubleAt(uint8_t const* bytes, int offset)
{
    double d;
    std::memcpy(&d, bytes + offset, 8);
    return d;
}

// Runs the statements sql on the SQLite file at path; false when opening or
// one of them fails.
inline bool SqliteExec(std::string const& path, char const* sql)
{
    sqlite3* db = nullptr;
    bool const ok =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace vexatest
