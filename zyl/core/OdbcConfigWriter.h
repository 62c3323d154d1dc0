#pragma once

#include <string>

#include "ConfigWriter.h"
#include "pvcore_export.h"

class VexaClassDefinition;

namespace zyl {

// The configuration writer of "Tesmo.ODBC" connections: its documents carry
// an ODBC physical schema mapping, and AddClass makes a table's class a
// point feature class whose geometry is made of its X, Y and Z columns.
class PVCORE_EXPORT OdbcConfigWriter : public ConfigWriter {
public:
    OdbcConfigWriter() = default;
    ~OdbcConfigWriter() override;

    // As the base; without describe the document gets a new, empty ODBC
    // mapping named schemaName.
    bool Initialize(const std::wstring& schemaName, VexaIConnection* connection, bool describe) override;

    // Writes the class className after source (null: a class of no
    // properties): every data property except those named x, y or z, and
    // every geometry, each mapped to the column of its name in the table
    // className. With x and y set the class is a point feature class whose
    // "Geometry" is made of the x, y and (when set) z columns, in the spatial
    // context given ("Default" when empty). A class of that name in the
    // schema and its override in the mapping are replaced. False when not
    // initialised, for a point layer on a source that has geometry or a
    // property named "Geometry", when the document has no schema or no ODBC
    // mapping to add to, and for any library error.
    bool AddClass(const std::wstring& className, const std::wstring& x, const std::wstring& y, const std::wstring& z,
                  const std::wstring& spatialContext, VexaClassDefinition* source);
};

} // namespace zyl
