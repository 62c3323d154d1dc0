#pragma once

#include "vexawrap_export.h"

#include <string>

namespace vexa {

// The connection string of a file-based provider of the data access layer
// for a file: "Tesmo.SQLite", "Tesmo.SDF", "Tesmo.SHP" and
// "Velmora.DesignService" (a provider name that begins with one of these
// counts as it). For any other provider the file argument is already the
// connection string and comes back unchanged; so does it for a null
// provider.
//
// The file name stands between double quotes; a double quote inside it is
// written twice, as the layer's connection-string reader expects, so a file
// name can never add or change a name of the connection string.
VEXAWRAP_EXPORT std::wstring MakeConnectionString(wchar_t const* provider, wchar_t const* file);

// The same; with readOnly the "Tesmo.SQLite" string also says
// ";ReadOnly=TRUE", so that the store is opened read-only (other providers'
// strings are as above: theirs say what they need already).
VEXAWRAP_EXPORT std::wstring MakeConnectionString(wchar_t const* provider, wchar_t const* file, bool readOnly);

} // namespace vexa
