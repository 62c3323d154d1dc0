// The text system's start and shut-down around the device's life.

#include "SceneTestSupport.h"

#include "TextSystem.h"

using namespace grafotest;
using Grafo::Text::TextSystem;

// Instance returns one shared object, so the steps build on each other: a refused start, a start,
// a repeated start and two shut-downs, each state check resting on the call before it.
TEST(GrafoTextSystem, StartsWithTheDeviceAndShutsDownTwiceHarmlessly)
{
    GRAFO_REQUIRE_DEVICE();
    TextSystem* text = TextSystem::Instance();
    ASSERT_EQ(text, TextSystem::Instance());
    {
        CollectErrors errors;
        EXPECT_FALSE(text->Initialize(nullptr));
        EXPECT_FALSE(errors.handler->reports.empty()) << "a start without a device is reported";
    }
    EXPECT_FALSE(text->IsInitialized());
    ASSERT_TRUE(text->Initialize(Device()));
    EXPECT_TRUE(text->IsInitialized());
    EXPECT_EQ(text->Device(), Device());
    EXPECT_TRUE(text->Initialize(Device())) << "again on the same device";
    text->ShutDown();
    EXPECT_FALSE(text->IsInitialized());
    // The device pointer has to go with the initialized flag, or a later caller could use a stale
    // device.
    EXPECT_EQ(text->Device(), nullptr);
    text->ShutDown();
    EXPECT_FALSE(text->IsInitialized());
}
