#pragma once

// The widgets' tests: each test has an application object of its own (the
// widgets read the application's settings and units) and shows its widgets
// on the offscreen platform.

#include "FrameworkTestApp.h"

#include <memory>

namespace fwtest {

class WidgetTest : public AppTest {
protected:
    void SetUp() override { application = makeApp(); }
    void TearDown() override { application.reset(); }

    std::unique_ptr<TestApplication> application;
};

} // namespace fwtest
