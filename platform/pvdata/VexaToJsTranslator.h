#pragma once

#include "pvdata_export.h"

#include <string>
#include <vector>

namespace vexa {
class TableDef;
}

namespace zyl {

// Turns the property mappings of a vector import (target property <-
// expression over the source's columns, in the data access library's
// expression syntax) into the mapping script the script layer runs for
// every source row:
//
//   function Process(src, dst) {
//     dst["Height"] = pvdataScale((src["h"] + 2), 0.3048);
//     ...
//   }
//
// Expressions: numbers, 'text' ('' for a quote), identifiers (plain words
// or "quoted", "" for a quote), NULL, TRUE, FALSE, unary -, + - * /,
// = <> != < <= > >=, AND, OR, NOT, parentheses, IF(condition, then, else),
// CONCAT(...), UPPER(x), LOWER(x), ABS(x), ROUND(x). Every identifier and
// text goes into the script as an escaped string literal, so no column name
// or value can add code. A mapping whose expression cannot be read is left
// out (WARN) and counted by ErrorCount.
//
// Units: the unit of a mapping is a zyl::Unit code of the source values;
// lengths are converted to metres and speeds to metres per second, and
// Undefined (or any other code) means no conversion. Only numbers are scaled.
class PVDATA_EXPORT VexaToJsTranslator {
public:
    // source may be null; its name is used in the script's first comment
    // line only (escaped).
    VexaToJsTranslator(const vexa::TableDef* source, const std::wstring& targetClassName);

    // False when the expression cannot be read (the mapping is left out).
    bool AddMapping(const std::wstring& property, const std::wstring& expression, int unit);
    std::wstring GetResult() const;
    int ErrorCount() const { return m_errors; }

    // The metres per unit of a unit code; 0 for "no conversion".
    static double UnitFactor(int unit);
    // A JavaScript string literal of text (double quotes, escapes for
    // quotes, backslashes, controls and line separators).
    static std::wstring JsString(const std::wstring& text);
    // The JavaScript text of one expression; throws std::runtime_error when
    // it cannot be read.
    static std::wstring TranslateExpression(const std::wstring& expression);

private:
    std::wstring m_header;
    std::vector<std::wstring> m_lines;
    int m_errors = 0;
};

} // namespace zyl
