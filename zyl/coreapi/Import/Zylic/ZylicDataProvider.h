#pragma once

#include "IDataProvider.h"

namespace zyl {
namespace api {

// The provider of the program's own exchange files (".pvx"): a SQLite
// store with the version table "PVX_VERSION" (the row with feature id 1
// holds "1.1" in "VERSION") and up to four feature tables, "CORRIDORS",
// "SURFACES", "PIPELINES" and "STRUCTURES". Each importable table (one
// with a geometry column and rows) gives one exchange-file configuration;
// only stored tables are read, never views of the same names (a recursive
// view yields rows without end).
//
// Exchange files are only read: they are opened read-only, and a file
// whose version cannot be read is refused with a WARN naming the file and
// what was found. Holds no state; any thread may use it.
class PVCOREAPI_EXPORT ZylicDataProvider : public IDataProvider {
public:
    int getType() const override { return FileType; }
    const wchar_t* getName() const override { return L"Velmora PVX"; }
    void fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                     const wchar_t* path) override;
    void getExtensions(IEnumerate<const wchar_t*>& extensions) const override;

    static const wchar_t* SupportedVersion() { return L"1.1"; }
};

} // namespace api
} // namespace zyl
