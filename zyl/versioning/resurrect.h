#pragma once

#include <string>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

// Makes a new model database at path from an exploded tree (the folder that
// holds "schema" and the class folders): creates the file, sets the schema
// stored in the tree, installs the change journal and loads every feature
// file. False when the file was not made, the schema was not read or not
// set, or the schema names a class that cannot be a folder of the tree
// (ERROR); a file made before such a failure stays.
PVGIT_EXPORT bool DeserializeDatabase(const std::wstring& path, const std::wstring& folder);

// Loads the feature files of every table of the connection's schema from
// "<folder>/<table>/", in the order of their file numbers, each table in
// one transaction. Tables whose names cannot be class folders, and class
// folders that do not exist, are left empty. False when a file did not parse
// or a row was refused (the features read before stay); true otherwise.
PVGIT_EXPORT bool DeserializeTables(vexa::Database* db, const std::wstring& folder);

} // namespace zyl
