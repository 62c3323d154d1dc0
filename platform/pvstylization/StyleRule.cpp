/*
 * Holds one style rule, tells which classes it applies to and stores it in the model's rule file.
 * Storing goes through StyleRuleIO: the whole file is read, one rule is changed or added, and
 * everything is written back under one lock. The text from toLine has the field order that
 * StyleRuleIO::ParseLine expects.
 */
#include "StyleRule.h"

#include "CityDatabase.h"
#include "StyleRuleIO.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace zyl {

namespace {
// The model rule files are read, changed and written back as a whole: one
// writer at a time in this process.
std::mutex& ModelRuleFileMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

StyleRule::StyleRule(const std::wstring& targetClass, const std::wstring& filter, const std::wstring& styleId, int rank)
    : m_targetClass(targetClass)
    , m_filter(filter)
    , m_styleId(styleId)
{
    setRank(rank);
}

void StyleRule::setRank(int rank)
{
    // Clamped before the narrowing cast: 40000 becomes 32767, where the cast alone would give
    // -25536.
    rank = std::max<int>(std::numeric_limits<int16_t>::min(), std::min<int>(std::numeric_limits<int16_t>::max(), rank));
    m_rank = static_cast<int16_t>(rank);
}

bool StyleRule::targets(const std::wstring& className, int classType) const
{
    // The type code counts only for "*"; a named class is compared by name alone.
    if (m_targetClass == AllClasses())
        return classType >= 201;
    return m_targetClass == className;
}

std::wstring StyleRule::toLine() const
{
    return m_targetClass + L" | " + std::to_wstring(m_rank) + L" | " + m_styleId + L" | " + m_filter;
}

bool StyleRule::write(const std::shared_ptr<Database>& database) const
{
    if (!database || !database->IsOpen())
        return false;
    std::lock_guard<std::mutex> lock(ModelRuleFileMutex());
    std::vector<std::shared_ptr<StyleRule>> rules;
    // Going on after a failed read would overwrite the existing rules with this one.
    if (!StyleRuleIO::ReadModelRules(*database, rules))
        return false;
    bool replaced = false;
    for (auto& rule : rules)
        if (rule->m_targetClass == m_targetClass && rule->m_filter == m_filter && rule->m_styleId == m_styleId) {
            rule->m_rank = m_rank;
            replaced = true;
        }
    if (!replaced)
        rules.push_back(std::make_shared<StyleRule>(*this));
    return StyleRuleIO::WriteModelRules(*database, rules);
}

} // namespace zyl
