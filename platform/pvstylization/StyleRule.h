#pragma once

#include "pvstylization_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zyl {

class Database;

// One style rule: the features of a class that a filter selects get a style
// id in their RuleStyle column (README.md gives the rule file format).
class PVSTYLIZATION_EXPORT StyleRule {
public:
    StyleRule() = default;
    StyleRule(const std::wstring& targetClass, const std::wstring& filter, const std::wstring& styleId, int rank);

    // "*" stands for every city feature class.
    static const wchar_t* AllClasses() { return L"*"; }

    const std::wstring& targetClass() const { return m_targetClass; }
    const std::wstring& filter() const { return m_filter; }
    const std::wstring& styleId() const { return m_styleId; }
    int16_t getRank() const { return m_rank; }
    // Clamped into the 16-bit range.
    void setRank(int rank);

    // Whether the rule applies to a class of that name and type code.
    bool targets(const std::wstring& className, int classType) const;

    // Stores the rule among the model's rules (replacing the rule with the
    // same class, filter and style id); false when the model is not open or
    // the file cannot be written.
    bool write(const std::shared_ptr<Database>& database) const;

    // The rule as one line of a rule file (no line break).
    std::wstring toLine() const;

private:
    std::wstring m_targetClass;
    std::wstring m_filter;
    std::wstring m_styleId;
    int16_t m_rank = 0;
};

} // namespace zyl
