#pragma once

#include "pvstylization_export.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace zyl {

class Database;

// What the style rules wrote into the RuleStyle column of a model's
// features, so that applying them again takes back what no rule gives any
// more. A feature's RuleStyle may also come from elsewhere (its import maps
// a source attribute onto it): that is the feature's own value, which the
// rules read (a filter "RuleStyle NULL") and which comes back once no rule
// styles the feature.
//
// Per feature the ledger keeps its own value (or none) and every value the
// rules ever wrote into it. A feature whose RuleStyle is one of those values
// carries a rule's style and its own value is the kept one; any other value
// is its own (an import or an edit wrote it since). The record only grows,
// so a feature whose application was undone is still recognised.
//
// File "styles/rules/model.applied" in the model's files folder, beside the
// model's rules: UTF-8 text, one feature a line, fields separated by tabs:
// class name, feature id, own value, then the values the rules wrote. "\N"
// stands for null; a backslash escapes itself, a tab (\t), a line feed (\n)
// and a carriage return (\r). Lines starting with '#' are comments.
class PVSTYLIZATION_EXPORT StyleRuleLedger {
public:
    using Style = std::optional<std::wstring>;

    // The ledger file of the model; empty when the model is not open.
    static std::wstring File(const Database& database);

    // Reads the model's ledger (none yet: empty and true); false with the
    // reason when the file is there but cannot be read whole or is broken.
    bool read(const Database& database, std::wstring* error);
    // Writes it (a new file renamed over the old one); false with the
    // reason when it cannot.
    bool write(const Database& database, std::wstring* error) const;

    // The feature's own value, given its RuleStyle now.
    Style own(const std::wstring& className, int64_t featureId, const Style& current) const;
    // Notes what applying the rules leaves in a feature: its own value and
    // the rules' value (which equals the own value where no rule gives
    // another).
    void note(const std::wstring& className, int64_t featureId, const Style& own, const Style& ruled);
    // Whether the ledger knows features of that class.
    bool knows(const std::wstring& className) const { return m_features.count(className) != 0; }

private:
    struct Feature {
        Style own;
        std::set<std::wstring> given;
    };
    std::map<std::wstring, std::map<int64_t, Feature>> m_features;
};

} // namespace zyl
