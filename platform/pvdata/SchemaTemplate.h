#pragma once

#include "pvdata_export.h"

#include <map>
#include <string>
#include <vector>

namespace zyl {

// The descriptive texts of one class or column name in a schema template.
struct PVDATA_EXPORT SchemaEntryInfo {
    std::wstring display;
    std::wstring category;
    std::wstring icon;
    std::wstring toolTip;
    long long priority = 0;
    bool hasPriority = false;
    // The column holds a length in metres (key unit="length").
    bool length = false;
};

// One column of a template class: name, type word ("Int32", "Int64",
// "Double", "Boolean", "String", "DateTime", "BLOB", "Geometry").
struct PVDATA_EXPORT SchemaColumnSpec {
    std::wstring name;
    std::wstring type;
    SchemaEntryInfo info;
};

struct PVDATA_EXPORT SchemaClassSpec {
    std::wstring name;
    int typeCode = 0;
    std::vector<SchemaColumnSpec> columns;
    SchemaEntryInfo info;
};

// The schema template of a city model: a small line-based text that lists
// the classes in creation order with their type codes, columns and
// descriptive texts (see resources/CityModelSchema.pvschema for the
// grammar). The same file is kept in the model as its schema information.
class PVDATA_EXPORT SchemaTemplate {
public:
    // Throws std::runtime_error naming the line when the text is not a
    // valid template (unknown word, type or group, duplicate class or
    // column name, a class without the identity "FeatId" first).
    static SchemaTemplate Parse(const std::string& utf8Text);
    // Reads and parses a file; throws std::runtime_error when it cannot.
    static SchemaTemplate Load(const std::wstring& path);

    const std::vector<SchemaClassSpec>& Classes() const { return m_classes; }
    const SchemaClassSpec* Find(const std::wstring& className) const;

private:
    std::vector<SchemaClassSpec> m_classes;
};

} // namespace zyl
