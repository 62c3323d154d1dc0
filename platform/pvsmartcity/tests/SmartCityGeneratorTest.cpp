/*
 * Checks how SmartCityGenerator hands a run to the installed engine, and how its settings hold the
 * cancel flag and the coordinate transforms. The engine is shared by the whole process: SetEngine
 * swaps it and returns the one before, so each test that installs one puts the previous one back
 * at the end. A small engine and a recording processor, both defined here, show what passes
 * through the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IModelProcessor.h"
#include "SRSCoordSys.h"
#include "SmartCityGenerator.h"

using SmartCity::IModelProcessor;
using SmartCity::SmartCityGenerator;

namespace {

// Records the calls it receives, by name.
class RecordingProcessor : public IModelProcessor {
public:
    std::vector<std::string> calls;

    void BeginModel() override { calls.push_back("BeginModel"); }
    // The id arrives by reference, and ClassEngine passes a short, which is converted to a
    // temporary. The number must be used during the call and the reference not kept.
    void BeginObject(const int64_t& id) override { calls.push_back("BeginObject " + std::to_string(id)); }
    void AddMesh(ObjectLOD, const zyl::TriangleMesh*, const zyl::EffectDefinition*) override
    {
        calls.push_back("AddMesh");
    }
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>&, const wchar_t*) override
    {
        calls.push_back("AddInstanceMesh");
    }
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        calls.push_back("AddTextureFile");
        return name;
    }
    void EndObject() override { calls.push_back("EndObject"); }
    void EndModel() override { calls.push_back("EndModel"); }
};

// Emits one object per class id and remembers the region and date.
class ClassEngine : public SmartCityGenerator::Engine {
public:
    // Region and date are stored as copies, because the arguments may be gone when the test looks
    // at them after the call.
    zyl::BBox<2, double> region;
    std::wstring date;

    void generate(IModelProcessor& processor, const SmartCityGenerator::Settings&, const zyl::BBox<2, double>& r,
                  const wchar_t* dateText, const std::vector<short>& classIDs) override
    {
        region = r;
        // Assigning to a wide string reads up to the terminating zero, so the date may be empty
        // but must not be null.
        date = dateText;
        processor.BeginModel();
        for (short id : classIDs) {
            processor.BeginObject(id);
            processor.EndObject();
        }
        processor.EndModel();
    }
};

TEST(SmartCityGenerator, WithoutAnEngineTheModelIsEmptyButComplete)
{
    const auto previous = SmartCityGenerator::SetEngine(nullptr);
    RecordingProcessor processor;
    SmartCityGenerator::generate(processor, SmartCityGenerator::Settings(), zyl::BBox<2, double>(), L"",
                                 std::vector<short>{1, 2});
    // The two class ids leave no trace without an engine, but the processor still gets a matching
    // begin and end of the model.
    EXPECT_EQ((std::vector<std::string>{"BeginModel", "EndModel"}), processor.calls);
    // The recorder does not override CurrentLevel, so this is the interface's own answer and not a
    // count of the recorded calls.
    EXPECT_EQ(-1, processor.CurrentLevel());
    // The checks above are all EXPECT, so this line is reached even when one of them fails, and
    // later tests find the engine they expect.
    SmartCityGenerator::SetEngine(previous);
}

TEST(SmartCityGenerator, TheInstalledEngineServesTheCall)
{
    auto engine = std::make_shared<ClassEngine>();
    const auto previous = SmartCityGenerator::SetEngine(engine);
    EXPECT_EQ(engine, SmartCityGenerator::GetEngine());
    RecordingProcessor processor;
    const zyl::BBox<2, double> region(zyl::Vec<2, double>(1, 2), zyl::Vec<2, double>(3, 4));
    SmartCityGenerator::generate(processor, SmartCityGenerator::Settings(), region, L"2026-01-01",
                                 std::vector<short>{7});
    EXPECT_EQ((std::vector<std::string>{"BeginModel", "BeginObject 7", "EndObject", "EndModel"}), processor.calls);
    EXPECT_EQ(region, engine->region);
    EXPECT_EQ(L"2026-01-01", engine->date);
    // Restores the earlier engine and checks in the same step that the installed one was still in
    // place after the run.
    EXPECT_EQ(engine, SmartCityGenerator::SetEngine(previous));
}

TEST(SmartCityGenerator, SettingsTransformOnlyBetweenDifferentSystems)
{
    SmartCityGenerator::Settings settings;
    EXPECT_FALSE(settings.cancelled());
    std::atomic<bool> cancel{true};
    // The settings hold a pointer to the flag, so the caller can cancel from outside while a run
    // is going on.
    settings.cancelFlag = &cancel;
    EXPECT_TRUE(settings.cancelled());

    const auto ll84 = zyl::SRSCoordSys::Create(L"LL84");
    const auto utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    ASSERT_TRUE(ll84);
    ASSERT_TRUE(utm);
    settings.setSrs(ll84, utm);
    EXPECT_TRUE(settings.db2target());
    EXPECT_TRUE(settings.target2db());
    // A missing target system clears both transforms set by the call before, so no stale one stays
    // in use.
    settings.setSrs(ll84, nullptr);
    EXPECT_FALSE(settings.db2target());
    EXPECT_FALSE(settings.target2db());

    // Copies share the transforms.
    settings.setSrs(ll84, utm);
    const SmartCityGenerator::Settings copy(settings);
    // Compares the transform objects themselves: the copy refers to the same one and does not
    // build its own.
    EXPECT_EQ(settings.db2target(), copy.db2target());
}

} // namespace
