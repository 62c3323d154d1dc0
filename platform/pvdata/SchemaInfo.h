#pragma once

#include "pvdata_export.h"

#include "SchemaTemplate.h"

#include <map>
#include <string>

namespace zyl {

// The descriptive texts of a model's classes and attribute names (display
// name, category, icon, tooltip, sort priority), read from the model's
// schema information file, which is its copy of the schema template.
// Names are looked up as given; a class entry wins over a column of the
// same name. Read-only after loading, so any thread may ask.
class PVDATA_EXPORT SchemaInfo {
public:
    // The file name of the schema template in the program's resource data
    // folder, and of the schema information file in a model's files folder.
    static const wchar_t* const DefaultSchemaFileName;

    SchemaInfo() = default;
    explicit SchemaInfo(const SchemaTemplate& schema);

    // The display name; the name itself when the schema gives none, so a
    // class or attribute always has a text to show.
    std::wstring displayName(const std::wstring& name) const;
    // Empty when the schema gives none.
    std::wstring category(const std::wstring& name) const;
    std::wstring icon(const std::wstring& name) const;
    std::wstring toolTip(const std::wstring& name) const;
    // Whether the column holds a length in metres (shown in the user's
    // length unit).
    bool isUnitOfLength(const std::wstring& name) const;
    // The sort key of an attribute; names without one sort last.
    long long priority(const std::wstring& name) const;

private:
    const SchemaEntryInfo* Find(const std::wstring& name) const;

    std::map<std::wstring, SchemaEntryInfo> m_entries;
};

} // namespace zyl
