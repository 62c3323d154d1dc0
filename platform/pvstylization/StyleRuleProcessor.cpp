#include "StyleRuleProcessor.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "Log.h"
#include "StyleRule.h"
#include "StyleRuleIO.h"
#include "VexaException.h"
#include "VexaFilter.h"

#include <algorithm>
#include <vector>

namespace zyl {

namespace {

// A parsed filter, released at the end of its scope (null: every feature).
struct ParsedFilter {
    VexaFilter* filter = nullptr;
    bool ok = true;
    explicit ParsedFilter(const std::wstring& text)
    {
        if (text.empty())
            return;
        try {
            filter = VexaFilter::Parse(text.c_str());
        } catch (VexaException* e) {
            e->Release();
            ok = false;
        } catch (...) {
            ok = false;
        }
    }
    ~ParsedFilter()
    {
        if (filter)
            filter->Release();
    }
    ParsedFilter(const ParsedFilter&) = delete;
    ParsedFilter& operator=(const ParsedFilter&) = delete;
};

} // namespace

BBox<2, double> StyleRuleProcessor::ApplyRules(const std::shared_ptr<Database>& database, int classId)
{
    BBox<2, double> styled;
    if (!database || !database->IsOpen())
        return styled;
    std::vector<std::shared_ptr<StyleRule>> rules;
    if (!StyleRuleIO::ReadModelRules(*database, rules))
        return styled;
    std::stable_sort(rules.begin(), rules.end(),
                     [](const std::shared_ptr<StyleRule>& a, const std::shared_ptr<StyleRule>& b) {
                         return a->getRank() < b->getRank();
                     });
    std::vector<int> classes;
    if (classId >= 0) {
        if (!database->GetDBClassName(classId).empty())
            classes.push_back(classId);
    } else {
        for (int id = 0; !database->GetDBClassName(id).empty(); ++id)
            classes.push_back(id);
    }
    for (const auto& rule : rules) {
        for (int id : classes) {
            const std::wstring name = database->GetDBClassName(id);
            const int type = database->GetClassType(name);
            if (type < 201 || !rule->targets(name, type))
                continue;
            ParsedFilter filter(rule->filter());
            if (!filter.ok) {
                ZYL_LOG_WARN(L"Style rule skipped (its filter does not parse): " << rule->toLine());
                break;
            }
            CityFeature features(database, name);
            if (!features.isValid())
                continue;
            const BBox<2, double> box = features.queryExtent(filter.filter);
            features.clear();
            if (!features.setRuleStyle(rule->styleId()))
                continue;
            const int changed = features.update(filter.filter);
            if (changed < 0)
                ZYL_LOG_WARN(L"Style rule not applied to " << name << L": " << rule->toLine());
            else if (changed > 0 && !box.isEmpty())
                styled.grow(box);
        }
    }
    return styled;
}

} // namespace zyl
