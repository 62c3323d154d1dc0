#pragma once

namespace vexa {
class Row;
}

namespace zyl {

// The kind of a row decoded from a diff line: the new state of a feature
// (a line whose last sign before the JSON is "+") or its old state ("-").
enum DiffRowKind { RowAdded = 0, RowRemoved = 1 };

// Receives the rows that a JsonFeatureReader decodes.
class IDiffFeatureCallback {
public:
    virtual ~IDiffFeatureCallback() = default;
    // kind is a DiffRowKind; the row is valid during the call only.
    virtual void OnFeature(int kind, const vexa::Row& row) = 0;
};

} // namespace zyl
