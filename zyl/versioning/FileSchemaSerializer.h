#pragma once

#include <string>

#include "ISchemaSerializer.h"
#include "pvgit_export.h"

namespace zyl {

// Writes the file "schema" of an exploded model tree:
//
//   {
//   "name": "<database>",
//   "classes": [
//   	{
//   	"name": "<table>",
//   	"description": "<tag, empty for 0>" ,
//   	"id": "<identity column>",
//   	"primary_geometry": "<geometry column>",      (only when there is one)
//   	"properties": [
//   		{"name": "<column>", "type": <data type code>},
//   		{"name": "<geometry column>", "type": -1, "srs_name": "<name or Default>",
//   		 "srs_code": "<code>", "srs_wkt": "<well-known text>"}
//   	]
//   	}
//   ]}
//
// (a geometry property stands on one line). Every text is escaped as a JSON
// string, so names with quotes, backslashes or line ends read back unchanged.
// The text is collected in memory and End() replaces the file in one rename,
// so a failed write never leaves a half file behind.
class PVGIT_EXPORT FileSchemaSerializer : public ISchemaSerializer {
public:
    explicit FileSchemaSerializer(const std::wstring& folder);

    void Begin(const char* databaseName) override;
    void BeginClass(const char* name, const char* description) override;
    void Id(const char* columnName) override;
    void PrimaryGeometry(const char* columnName) override;
    void BeginProperties() override;
    void Property(const char* name, int dataType) override;
    void GeometryProperty(const char* name, const char* srsName, const char* srsCode, const char* srsWkt) override;
    void EndProperties() override;
    void EndClass() override;
    void End() override;

    // True once End() has replaced the file.
    bool Written() const { return m_written; }
    // The path of the file: the folder joined with "schema".
    const std::string& Path() const { return m_path; }

private:
    void Separate();
    void Quoted(const char* text);

    std::wstring m_folder;
    std::string m_path;
    std::string m_text;
    bool m_open = false;
    bool m_separator = false;
    bool m_written = false;
};

} // namespace zyl
