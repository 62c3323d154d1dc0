#pragma once

#include <cstdio>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

// Reads a schema file (from disk or from git's output of another version)
// to its end into target. False for a null stream, a syntax error or a file
// that holds no complete schema (ERROR "Schema parsing failed. Aborting.");
// the target is then unchanged.
PVGIT_EXPORT bool DeserializeSchema(vexa::DatabaseDef* target, FILE* stream);

} // namespace zyl
