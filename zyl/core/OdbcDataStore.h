#pragma once

#include <list>
#include <string>

#include "OdbcLayer.h"

namespace zyl {

// An ODBC data source as OdbcConfiguration describes it: its connection
// string (set by the user before connecting) and its tables as layers, in
// the order they were found.
struct OdbcDataStore {
    std::wstring connectionString;
    std::list<OdbcLayer> layers;
};

} // namespace zyl
