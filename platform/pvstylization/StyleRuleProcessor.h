#pragma once

#include "pvstylization_export.h"

#include "BBox.h"

#include <memory>

namespace zyl {

class Database;

// Applies a model's style rules to its features.
class PVSTYLIZATION_EXPORT StyleRuleProcessor {
public:
    StyleRuleProcessor() = delete;

    // Applies the model's rules (StyleRule::write) to the class of that id,
    // or to every class with -1: lower ranks first, equal ranks in stored
    // order, so the highest rank is written last. Returns the 2D extent of
    // the features that got a style; the empty box when none did, when the
    // model has no rules or they cannot be read (WARN). A rule whose filter
    // the model's class cannot evaluate is skipped with a WARN line.
    static BBox<2, double> ApplyRules(const std::shared_ptr<Database>& database, int classId);
};

} // namespace zyl
