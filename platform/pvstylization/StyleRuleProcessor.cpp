/*
 * Works out the RuleStyle that the model's rules give each feature and writes the values that
 * differ from the stored ones. Apply has two phases: it first scans the classes, taking each
 * feature's own value from the ledger and running the sorted rules over it, and only collects the
 * changes. Then it saves the ledger and writes the collected ids, grouped by value, in a
 * transaction. A failure while scanning can therefore simply return, as no feature has been
 * touched. ApplyRules is the same run reduced to the extent of the styled features.
 */
#include "StyleRuleProcessor.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "Database.h"
#include "DbHandle.h"
#include "ExprEval.h"
#include "Log.h"
#include "Row.h"
#include "StyleRule.h"
#include "StyleRuleIO.h"
#include "StyleRuleLedger.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaException.h"
#include "VexaFilter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_set>

namespace zyl {

namespace {

using Style = StyleRuleLedger::Style;

// A parsed filter, released at the end of its scope (null: every feature).
struct ParsedFilter {
    VexaFilter* filter = nullptr;
    bool ok = true;
    explicit ParsedFilter(const std::wstring& text)
    {
        // Empty text leaves the filter null with ok still true, which stands for every feature.
        // Text that does not parse also leaves it null, so ok must be checked before the filter is
        // used.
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

// One rule as it applies to one class. A filter that reads RuleStyle is
// evaluated feature by feature on the value the rules before it left;
// any other filter is asked of the database once, for the ids it matches.
struct ClassRule {
    const StyleRule* rule = nullptr;
    // Held by pointer because ParsedFilter can be neither copied nor moved, while a ClassRule is
    // moved into the result list.
    std::unique_ptr<ParsedFilter> filter;
    // Declared after filter and so destroyed before it, as the evaluator is built on that parsed
    // filter.
    std::unique_ptr<vexa::ExprEval> eval;
    std::vector<bool> reads;
    std::unordered_set<int64_t> matched;
    bool skipped = false;
};

// An empty string stays a value of its own; only an invalid or null value, or one without a
// string, becomes no style.
Style StyleOf(const vexa::Value& value)
{
    if (!value.IsValid() || value.IsNull() || !value.AsString())
        return std::nullopt;
    return std::wstring(value.AsString());
}

// The rules of the class, each ready to test a feature; false when a rule
// cannot be read (then nothing is applied).
std::vector<ClassRule> RulesOfClass(const std::vector<std::shared_ptr<StyleRule>>& rules, const std::wstring& name,
                                    int type, vexa::Table& table, int styleColumn)
{
    std::vector<ClassRule> result;
    const vexa::TableDef& def = table.Def();
    for (const auto& rule : rules) {
        if (!rule->targets(name, type))
            continue;
        ClassRule cr;
        // A plain pointer into the caller's list, which must outlive the result.
        cr.rule = rule.get();
        cr.filter = std::make_unique<ParsedFilter>(rule->filter());
        if (!cr.filter->ok) {
            ZYL_LOG_WARN(L"Style rule skipped (its filter does not parse): " << rule->toLine());
            continue;
        }
        if (cr.filter->filter) {
            // One flag a column, all false at first; the evaluator sets those of the columns its
            // filter reads.
            std::unique_ptr<bool[]> used(new bool[def.ColumnCount()]());
            try {
                auto eval = std::make_unique<vexa::ExprEval>(cr.filter->filter, &def, used.get());
                if (used[styleColumn]) {
                    cr.eval = std::move(eval);
                    cr.reads.assign(used.get(), used.get() + def.ColumnCount());
                }
            } catch (...) {
                // Left to the database, which says whether it can.
            }
        }
        // Reached without an evaluator, either because the filter does not read RuleStyle or
        // because none could be built. The matching ids are collected now, so that Matches needs
        // only a lookup for each row.
        if (cr.filter->filter && !cr.eval) {
            table.Query(cr.filter->filter, nullptr, true);
            while (const vexa::Row* row = table.Next())
                cr.matched.insert(row->ID());
            // The failure and its text are fetched before the query ends. Ids from a query that
            // broke off are dropped with the rule, as they may be only part of the matches.
            const bool failed = table.Failed();
            const std::wstring reason = failed ? table.LastError() : L"";
            table.EndQuery();
            if (failed) {
                ZYL_LOG_WARN(L"Style rule skipped for " << name << L" (" << reason << L"): " << rule->toLine());
                continue;
            }
        }
        result.push_back(std::move(cr));
    }
    return result;
}

// Whether the rule matches the feature (row), RuleStyle being the value the
// rules before it left.
bool Matches(ClassRule& cr, const vexa::Row& row, vexa::Row& probe, int styleColumn, const Style& style,
             const std::wstring& name)
{
    if (cr.skipped)
        return false;
    if (!cr.filter->filter)
        return true;
    if (!cr.eval)
        return cr.matched.count(row.ID()) != 0;
    // Only the columns the filter reads are copied. RuleStyle comes from style instead of the row:
    // once a lower rank gave S:Tall, "RuleStyle NULL" no longer matches, though the stored value
    // is still null.
    for (size_t c = 0; c < cr.reads.size(); ++c)
        if (cr.reads[c] && int(c) != styleColumn)
            probe[int(c)].CopyFrom(row.Get(int(c)));
    if (style)
        probe[styleColumn].Reset(style->c_str(), true);
    else
        probe[styleColumn].Reset();
    try {
        return cr.eval->Eval(&probe, nullptr);
    } catch (VexaException* e) {
        e->Release();
    } catch (...) {
    }
    // Turns the rule off for the rest of this class, so the warning is logged once and not for
    // each feature.
    cr.skipped = true;
    ZYL_LOG_WARN(L"Style rule skipped for " << name << L" (its filter cannot be evaluated on RuleStyle): "
                                            << cr.rule->toLine());
    return false;
}

// Writes one value into the RuleStyle of the features, in chunks of ids.
bool WriteStyle(CityFeature& features, const Style& style, const std::vector<int64_t>& ids)
{
    // Keeps the text of one IN list bounded: 1200 ids take three updates, of 500, 500 and 200.
    constexpr size_t kChunk = 500;
    for (size_t start = 0; start < ids.size(); start += kChunk) {
        std::wstring text = std::wstring(DatabaseObject::_ID()) + L" IN (";
        for (size_t i = start; i < std::min(ids.size(), start + kChunk); ++i)
            text += (i > start ? L"," : L"") + std::to_wstring(ids[i]);
        text += L")";
        ParsedFilter filter(text);
        features.clear();
        const bool set = style ? features.setRuleStyle(*style) : features.setNull(CityFeature::_RuleStyle());
        // The parse result is tested before the update runs, because a null filter would stand for
        // every feature.
        if (!filter.ok || !set || features.update(filter.filter) < 0)
            return false;
    }
    return true;
}

} // namespace

StyleRuleProcessor::Result StyleRuleProcessor::Apply(const std::shared_ptr<Database>& database, int classId,
                                                     const BeforeWrite& beforeWrite)
{
    Result result;
    if (!database || !database->IsOpen()) {
        result.error = L"The model is not open.";
        return result;
    }
    std::vector<std::shared_ptr<StyleRule>> rules;
    if (!StyleRuleIO::ReadModelRules(*database, rules)) {
        result.error = L"The model's style rules cannot be read.";
        return result;
    }
    // Later rules overwrite earlier ones, so ascending order lets the highest rank win. The stable
    // sort keeps equal ranks in stored order, where the last match wins.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const std::shared_ptr<StyleRule>& a, const std::shared_ptr<StyleRule>& b) {
                         return a->getRank() < b->getRank();
                     });
    StyleRuleLedger ledger;
    // Without a readable ledger the values that rules wrote earlier would count as the features'
    // own and never be taken back, so nothing is applied.
    if (!ledger.read(*database, &result.error)) {
        ZYL_LOG_WARN(L"Style rules not applied: " << result.error);
        return result;
    }
    std::vector<int> classes;
    if (classId >= 0) {
        if (!database->GetDBClassName(classId).empty())
            classes.push_back(classId);
    } else {
        // Class ids are taken to run from 0 without gaps: the first one without a name ends the
        // list.
        for (int id = 0; !database->GetDBClassName(id).empty(); ++id)
            classes.push_back(id);
    }

    // What the rules give, class by class: the features whose value changes.
    struct Write {
        int classId;
        std::wstring name;
        // Ids grouped by the value they get, so each value is written in bulk; the null key holds
        // the features that end without a style.
        std::map<Style, std::vector<int64_t>> ids;
    };
    std::vector<Write> writes;
    for (int id : classes) {
        const std::wstring name = database->GetDBClassName(id);
        const int type = database->GetClassType(name);
        if (type < 201)
            continue;
        CityFeature features(database, name);
        vexa::Table* table = features.table();
        const int styleColumn = table ? table->Def().IndexOf(CityFeature::_RuleStyle()) : -1;
        if (styleColumn < 0)
            continue;
        std::vector<ClassRule> classRules = RulesOfClass(rules, name, type, *table, styleColumn);
        // A class without rules is still scanned when the ledger knows it, since its features may
        // hold values to take back.
        if (classRules.empty() && !ledger.knows(name))
            continue;
        Write write{id, name, {}};
        vexa::Row probe(&table->Def());
        table->Query(nullptr, nullptr, true);
        while (const vexa::Row* row = table->Next()) {
            const int64_t featureId = row->ID();
            const Style current = StyleOf(row->Get(styleColumn));
            const Style own = ledger.own(name, featureId, current);
            // Starts from the own value, not the stored one. A feature holding S:Tall from an
            // earlier run, with own value null and no matching rule now, ends at null and is
            // written back to it.
            Style ruled = own;
            bool styled = false;
            for (ClassRule& cr : classRules)
                if (Matches(cr, *row, probe, styleColumn, ruled, name)) {
                    ruled = cr.rule->styleId();
                    styled = true;
                }
            ledger.note(name, featureId, own, ruled);
            if (styled) {
                double box[4];
                row->GeomBBOX(box, -1);
                // A feature without a usable box is left out of the extent, but it is styled all
                // the same.
                if (std::isfinite(box[0]) && std::isfinite(box[2]) && box[0] <= box[2] && box[1] <= box[3])
                    result.styled.grow(BBox<2, double>(Vec<2, double>(box[0], box[1]), Vec<2, double>(box[2], box[3])));
            }
            // Compared with what is stored, so a second run over unchanged rules and features
            // finds nothing to write.
            if (ruled != current)
                write.ids[ruled].push_back(featureId);
        }
        const bool failed = table->Failed();
        const std::wstring reason = failed ? table->LastError() : L"";
        table->EndQuery();
        if (failed) {
            result.error = L"The features of " + name + L" cannot be read: " + reason;
            ZYL_LOG_WARN(L"Style rules not applied: " << result.error);
            return result;
        }
        if (!write.ids.empty())
            writes.push_back(std::move(write));
    }

    // The ledger first: a feature written is always one it knows.
    if (!writes.empty() && !ledger.write(*database, &result.error)) {
        ZYL_LOG_WARN(L"Style rules not applied: " << result.error);
        return result;
    }
    vexa::DbHandle connection(database->GetPooledConnection());
    // Inside a transaction that is already running, nothing is begun, committed or rolled back
    // here; that stays with whoever started it.
    const bool transaction = connection && !connection->InTransaction() && !writes.empty();
    if (transaction && !connection->BeginTransaction()) {
        result.error = L"The model cannot be written: no transaction can be started.";
        return result;
    }
    bool ok = true;
    for (const Write& write : writes) {
        CityFeature features(database, write.name);
        for (const auto& [style, ids] : write.ids) {
            // The whole group is announced before WriteStyle touches any of it, so the callback
            // still finds the old values.
            for (const int64_t featureId : ids) {
                if (beforeWrite)
                    beforeWrite(short(write.classId), featureId);
                result.changed.emplace_back(short(write.classId), featureId);
            }
            if (!WriteStyle(features, style, ids)) {
                ok = false;
                result.error = L"The style rules cannot be written into " + write.name + L".";
                break;
            }
        }
        if (!ok)
            break;
    }
    if (transaction) {
        if (ok && !connection->CommitTransaction()) {
            ok = false;
            result.error = L"The style rules' changes could not be committed.";
        }
        if (!ok)
            connection->RollbackTransaction();
    }
    if (!ok) {
        // The list was filled ahead of each write, so after a failure it would name features whose
        // change did not last.
        result.changed.clear();
        ZYL_LOG_WARN(L"Style rules not applied: " << result.error);
        return result;
    }
    result.ok = true;
    return result;
}

BBox<2, double> StyleRuleProcessor::ApplyRules(const std::shared_ptr<Database>& database, int classId)
{
    const Result result = Apply(database, classId);
    // A failed run may already have gathered part of the extent, which must not be handed out as
    // styled.
    return result.ok ? result.styled : BBox<2, double>();
}

} // namespace zyl
