#pragma once

#include "pvstylization_export.h"

#include "BBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zyl {

class Database;

// Applies a model's style rules to its features.
//
// Applying makes each feature's RuleStyle what the rules give now: its own
// value (none, or what its import gave it; StyleRuleLedger) with the rules
// applied over it, lower ranks first and equal ranks in stored order, so
// the highest rank that matches wins. A feature that a rule styled before
// and no rule matches any more gets its own value back, also when the
// model has no rules left. A filter that reads RuleStyle sees the value the
// rules before it left. Only features whose value changes are written.
class PVSTYLIZATION_EXPORT StyleRuleProcessor {
public:
    StyleRuleProcessor() = delete;

    struct Result {
        // False: nothing was written; error says why.
        bool ok = false;
        std::wstring error;
        // The 2D extent of the features a rule styles (written or not).
        BBox<2, double> styled;
        // The features whose RuleStyle was written (class id, feature id).
        std::vector<std::pair<short, int64_t>> changed;
    };
    // Called before a feature's RuleStyle is written (an edit command
    // records the row as it was).
    using BeforeWrite = std::function<void(short classId, int64_t featureId)>;

    // Applies the model's rules (StyleRule::write) to the class of that id,
    // or to every city feature class with -1, in one transaction of the
    // calling thread's pooled connection (or inside the one it runs). A
    // rule whose filter the class cannot evaluate is skipped (WARN).
    static Result Apply(const std::shared_ptr<Database>& database, int classId,
                        const BeforeWrite& beforeWrite = BeforeWrite());

    // Apply, answering the extent of the styled features; the empty box
    // when none is styled or the rules cannot be read (WARN).
    static BBox<2, double> ApplyRules(const std::shared_ptr<Database>& database, int classId);
};

} // namespace zyl
