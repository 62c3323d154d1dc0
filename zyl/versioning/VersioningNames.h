#pragma once

#include <string>

#include "pvgit_export.h"

namespace zyl {

// Names that come from a model database or from a repository (table and
// class names) reach SQL and the file system only through these two gates.

// The name as one SQL identifier: in double quotes, an embedded double quote
// doubled, so that no character of the name can end the identifier.
PVGIT_EXPORT std::wstring QuoteSqlIdentifier(const std::wstring& name);

// True when the name can be a class folder below "exploded/" as it stands:
// not empty, no "/" or "\\" or control character, not "." or "..", not
// starting with "-" or ".", and not "schema" (the schema file beside the
// class folders). A folder of such a name can never leave the exploded tree,
// be taken for an option by git, or be hidden from it.
PVGIT_EXPORT bool IsSafeClassFolderName(const std::wstring& name);

} // namespace zyl
