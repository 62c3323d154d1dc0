#pragma once

#include "Vector3.h"

#include <gtest/gtest.h>

namespace navoratest {

// Each coordinate of actual within tolerance of expected.
inline void ExpectNear(const Navora::Vector3& expected, const Navora::Vector3& actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

} // namespace navoratest
