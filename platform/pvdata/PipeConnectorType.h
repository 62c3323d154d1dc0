#pragma once

namespace zyl {

// The body of a pipe connector feature (the ConnectorType column, stored as
// its number in decimal).
enum PipeConnectorType : int {
    // A box: size x by size y.
    PipeConnectorRectangular = 0,
    // A cylinder of diameter size x.
    PipeConnectorCylindrical = 1,
    // Where pipes meet without a body of their own (inlets, outlets,
    // connections).
    PipeConnectorJunction = 2,
    // Nothing is known of the body.
    PipeConnectorUndefined = 3,
};

} // namespace zyl
