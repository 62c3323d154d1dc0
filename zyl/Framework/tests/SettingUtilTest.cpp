/*
 * Checks the registry of global settings: the bounds of its thread setting, lookup, loading and
 * saving through QSettings, and the step that applies values to the tile generator. The registry
 * and the thread count belong to the process, so the SettingsRegistry fixture puts both back after
 * each of its tests. View options are read from the application's user store instead, and a last
 * test maps class types to tile set bits.
 */
#include "Utils/NumericSetting.h"
#include "Utils/SettingUtil.h"
#include "Utils/TileSetTypeMapper.h"

#include "Processors.h"
#include "TileCacheUpdater.h"
#include "Tools/IView.h"
#include "WidgetTestFixture.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Group and name together form the key in the store, "Generator/Max generator threads".
const QString kGroup = QStringLiteral("Generator");
const QString kName = QStringLiteral("Max generator threads");

// Leaves the process-wide registry and thread count as they were.
class SettingsRegistry : public fwtest::WidgetTest {
protected:
    void TearDown() override
    {
        // Clearing returns the setting to its default, so a value such as 6 from the saving test
        // does not reach the next one. The base class is torn down last.
        if (auto setting = zyl::SettingUtil::GetSetting(kGroup, kName))
            setting->clearValue();
        zyl::TileCacheUpdater::SetMaxGenerationThreadCount(0);
        fwtest::WidgetTest::TearDown();
    }
    QString storePath() const { return folder() + QStringLiteral("/store.ini"); }
};

} // namespace

TEST(SettingUtilThreads, BoundsFollowTheHardwareThreadCount)
{
    // The default is the hardware count but at least 1, and the maximum is twice the default: 8
    // gives 8 and 16, while 0 is treated like 1 and gives 1 and 2.
    struct Case {
        unsigned hardware;
        qint64 def, min, max;
    };
    // 0 is what a machine answers that cannot tell its count.
    const Case cases[] = {{8, 8, 1, 16}, {1, 1, 1, 2}, {64, 64, 1, 128}, {0, 1, 1, 2}};
    for (const Case& c : cases) {
        const auto setting = zyl::SettingUtil::MakeGeneratorThreadsSetting(c.hardware);
        EXPECT_EQ(setting->group(), kGroup);
        EXPECT_EQ(setting->name(), kName);
        EXPECT_TRUE(setting->description().isEmpty());
        EXPECT_EQ(setting->defaultValue().toLongLong(), c.def) << c.hardware;
        EXPECT_EQ(setting->min(), c.min) << c.hardware;
        EXPECT_EQ(setting->max(), c.max) << c.hardware;
        EXPECT_EQ(setting->unit(), 1);
    }
}

// The default is the processors the program may run on, not the machine's:
// under taskset or in a container's cpuset that is fewer.
TEST_F(SettingsRegistry, HoldsTheThreadSettingOfThisMachine)
{
    const zyl::SettingUtil::SettingMap all = zyl::SettingUtil::GetSettings();
    ASSERT_EQ(all.size(), 1);
    ASSERT_EQ(all.value(kGroup).size(), 1);
    const auto numeric = std::dynamic_pointer_cast<zyl::NumericSetting>(zyl::SettingUtil::GetSetting(kGroup, kName));
    ASSERT_NE(numeric, nullptr);
    // The expected setting is built from the same processor count, so the test holds on a machine
    // of any size.
    const auto expected = zyl::SettingUtil::MakeGeneratorThreadsSetting(zyl::UsableProcessors());
    EXPECT_EQ(numeric->defaultValue(), expected->defaultValue());
    EXPECT_EQ(numeric->max(), 2 * numeric->defaultValue().toLongLong());
    // The copy shares the settings.
    EXPECT_EQ(all.value(kGroup).value(kName), zyl::SettingUtil::GetSetting(kGroup, kName));
    EXPECT_EQ(zyl::SettingUtil::GetValue(kGroup, kName), numeric->defaultValue());

    // Group and name must both match; either one alone finds nothing. A failed lookup gives a null
    // setting or an invalid value.
    EXPECT_EQ(zyl::SettingUtil::GetSetting(kGroup, QStringLiteral("Max threads")), nullptr);
    EXPECT_EQ(zyl::SettingUtil::GetSetting(QStringLiteral("View"), kName), nullptr);
    EXPECT_FALSE(zyl::SettingUtil::GetValue(QStringLiteral("View"), kName).isValid());
    // The lookups of the unknown group must not have added it to the registry.
    EXPECT_EQ(zyl::SettingUtil::GetSettings().size(), 1);
    // For an unknown setting the output argument stays untouched, so the caller's own starting
    // value serves as fallback.
    int untouched = -7;
    zyl::SettingUtil::GetNormedNumericValue(QStringLiteral("View"), kName, untouched);
    EXPECT_EQ(untouched, -7);
}

TEST_F(SettingsRegistry, LoadsAndSavesThroughTheStore)
{
    // The default depends on the machine, so the cases compare with the one read here.
    const qint64 def = zyl::SettingUtil::GetSetting(kGroup, kName)->defaultValue().toLongLong();
    struct Case {
        const char* what;
        QVariant stored; // invalid: no key
        qint64 expected;
    };
    const Case cases[] = {
        {"no key gives the default", QVariant(), def},
        {"a stored number", QVariant(3), 3},
        {"a stored number as text", QVariant(QStringLiteral("5")), 5},
        {"a stored non-number falls back to the default", QVariant(QStringLiteral("many")), def},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so no key is left over from the case before.
        QFile::remove(storePath());
        {
            // The block ends the writing store, whose destructor puts the values into the file
            // before the next store reads it.
            QSettings store(storePath(), QSettings::IniFormat);
            if (c.stored.isValid())
                store.setValue(kGroup + QLatin1Char('/') + kName, c.stored);
        }
        QSettings store(storePath(), QSettings::IniFormat);
        zyl::SettingUtil::DeserializeSettings(store);
        EXPECT_EQ(zyl::SettingUtil::GetValue(kGroup, kName).toLongLong(), c.expected) << c.what;
        // No case expects 0, so a call that wrote nothing would be noticed. The same holds for the
        // 64-bit variant below.
        int normed = 0;
        zyl::SettingUtil::GetNormedNumericValue(kGroup, kName, normed);
        EXPECT_EQ(normed, c.expected) << c.what;
        qint64 wide = 0;
        zyl::SettingUtil::GetNormedNumericValue(kGroup, kName, wide);
        EXPECT_EQ(wide, c.expected) << c.what;
    }
    zyl::SettingUtil::GetSetting(kGroup, kName)->setValue(QVariant(qint64(6)));
    {
        QSettings out(storePath(), QSettings::IniFormat);
        zyl::SettingUtil::SerializeSettings(out);
    }
    QSettings back(storePath(), QSettings::IniFormat);
    // The key is spelled out here instead of built from the constants, so a change of its form,
    // which would orphan values already stored, fails the test.
    EXPECT_EQ(back.value(QStringLiteral("Generator/Max generator threads")).toLongLong(), 6);
}

TEST_F(SettingsRegistry, ApplyWithoutADocumentSetsOnlyTheThreadCount)
{
    zyl::SettingUtil::GetSetting(kGroup, kName)->setValue(QVariant(qint64(3)));
    // The count is set to 0 first, so the 3 can come from nowhere but ApplyGlobalSettings.
    zyl::TileCacheUpdater::SetMaxGenerationThreadCount(0);
    zyl::SettingUtil::ApplyGlobalSettings();
    EXPECT_EQ(zyl::TileCacheUpdater::MaxGenerationThreadCount(), 3);
}

TEST_F(SettingsRegistry, VisOptionsFromTheUserStore)
{
    ASSERT_NE(application->UserSettings(), nullptr);
    // With nothing stored these are the defaults. The result is a snapshot, so it has to be
    // fetched again after the store changes below.
    zyl::VisOptions options = zyl::SettingUtil::GetVisOptions();
    EXPECT_FALSE(options.showBackFaces);
    EXPECT_EQ(options.antiAliasing.samples, 2);
    EXPECT_EQ(options.antiAliasing.quality, 0);
    EXPECT_DOUBLE_EQ(options.lodQuality, 1.0);
    EXPECT_FLOAT_EQ(options.fieldOfView, 45.f);
    EXPECT_EQ(options.ssaoQuality, 0);

    application->UserSettings()->setValue(QStringLiteral("View/ShowBackFaces"), true);
    application->UserSettings()->setValue(QStringLiteral("View/Antialiasing"), 4);
    options = zyl::SettingUtil::GetVisOptions();
    EXPECT_TRUE(options.showBackFaces);
    EXPECT_EQ(options.antiAliasing.samples, 4);
}

TEST(TileSetTypeMapper, ClassTypeToTileSetBit)
{
    struct Case {
        int classType;
        int bit;
    };
    // Types next to the known ranges, such as 200 and 211, give 0 instead of a neighbour's bit.
    const Case cases[] = {{101, 128},  {102, 128},  {104, 16384}, {201, 2},    {202, 16}, {203, 32},
                          {204, 64},   {205, 4096}, {206, 8192},  {207, 2048}, {208, 1},  {209, 512},
                          {210, 1024}, {103, 0},    {0, 0},       {200, 0},    {211, 0},  {-1, 0}};
    int ground = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(int(zyl::TileSetTypeMapper::GetTileSetType(zyl::ClassType(c.classType))), c.bit) << c.classType;
        // Gathers the bits of the ground classes for the mask check after the loop. A ground class
        // with bit 1 would fail it, as 0x309E does not contain that bit.
        if (zyl::IsGroundClassType(c.classType))
            ground |= c.bit;
    }
    // The ground classes' bits are all inside the generator's ground value.
    EXPECT_EQ(ground & ~0x309E, 0);
    // Without a database the class name cannot be resolved, and the answer is 0 as for an unknown
    // type.
    EXPECT_EQ(int(zyl::TileSetTypeMapper::GetTileSetType(nullptr, L"Buildings")), 0);
}
