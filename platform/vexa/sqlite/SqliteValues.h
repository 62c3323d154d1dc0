#pragma once

// Values as the SQLite provider writes them (internal).

#include "../data/Cell.h"

class VexaValueExpression;

namespace vexasqlite {

struct Prop;

// The value a property stores for a written value: converted to the
// property's type (numbers, texts, date-times, bytes; VGF geometry to WKB).
// Throws a VexaException when it cannot be converted.
// For geometry, box and hasBox (when given) receive its x/y box.
vexadata::Cell StoredValue(VexaValueExpression* value, Prop const& prop, double* box = nullptr,
                           bool* hasBox = nullptr);
// A literal as SQLite stores it without a property to fit (booleans as
// integers, date-times as text, geometry as WKB); null for no value.
vexadata::Cell NaturalValue(VexaValueExpression* value);
// The property's default value, or null.
vexadata::Cell DefaultValue(Prop const& prop);

}  // namespace vexasqlite
