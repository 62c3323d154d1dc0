#pragma once

// Aggregates computed over the rows of a feature reader (internal), for the
// providers that cannot compute them in their store: Count(), Count(p)
// (rows where p is not null) and SpatialExtents(p) (a VGF box polygon; null
// without geometry), each a computed identifier of the property list.

#include "../VexaIReader.h"

#include <functional>

class VexaIFeatureReader;
class VexaIdentifierCollection;

namespace vexadata {

// Checks the identifiers first (throws for any other aggregate), then reads
// every row of the reader that open makes; one result row.
VexaIDataReader* AggregateRows(VexaIdentifierCollection* properties, std::function<VexaIFeatureReader*()> const& open);

} // namespace vexadata
