#pragma once

namespace zyl {

// The cross-section of a pipeline feature (the PipeType column, stored as
// its number in decimal).
enum PipelineType : int {
    PipelineCircular = 1,
    PipelineElliptical = 2,
    PipelineEgg = 3,
    PipelineRectangular = 5,
    // An open channel with a trapezoid cross-section.
    PipelineChannel = 6,
};

} // namespace zyl
