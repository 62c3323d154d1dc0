#pragma once

// Values as the SQLite provider writes them (internal).

#include "../VexaPtr.h"
#include "../VexaValueExpression.h"
#include "../data/Cell.h"

class VexaDataValue;
class VexaGeometryValue;

namespace vexasqlite {

struct Prop;

// The literal class of a written value, found once for each value object: a
// command run row after row is given the same value objects, changed in
// place. Holds a reference to the value last seen, so that no other object
// can take its address.
class LiteralKind {
public:
    void See(VexaValueExpression* value);
    // Null when the value is of the other class (or neither).
    VexaGeometryValue* Geometry() const { return m_geometry; }
    VexaDataValue* Data() const { return m_data; }

private:
    VexaPtr<VexaValueExpression> m_value;
    VexaGeometryValue* m_geometry = nullptr;
    VexaDataValue* m_data = nullptr;
};

// The value a property stores for a written value: converted to the
// property's type (numbers, texts, date-times, bytes; VGF geometry to WKB).
// Throws a VexaException when it cannot be converted.
// For geometry, box and hasBox (when given) receive its x/y box.
vexadata::Cell StoredValue(VexaValueExpression* value, Prop const& prop, double* box = nullptr, bool* hasBox = nullptr);
// The same into out, whose text and byte buffers it reuses; kind keeps the
// class of the value between the calls for one property.
void StoreValue(vexadata::Cell& out, LiteralKind& kind, VexaValueExpression* value, Prop const& prop, double* box,
                bool* hasBox);
// A literal as SQLite stores it without a property to fit (booleans as
// integers, date-times as text, geometry as WKB); null for no value.
vexadata::Cell NaturalValue(VexaValueExpression* value);
// The property's default value, or null.
vexadata::Cell DefaultValue(Prop const& prop);

} // namespace vexasqlite
