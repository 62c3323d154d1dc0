/*
 * Checks single setting records: the fallback to a default, loading from and saving to a QSettings
 * file, and the units and bounds of numeric settings. A record holds a value apart from its
 * default; value() gives the held one if there is one, Load fills it and Save writes it. The last
 * test covers the process-wide slot through which the program finds its SmartCityUIWrapper.
 */
#include "Utils/NumericSetting.h"
#include "Utils/Setting.h"
#include "Utils/SmartCityUIWrapper.h"

#include "ScratchFolder.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A settings store in a file of its own, so that tests see exactly what
// they wrote.
class SettingsRecord : public ::testing::Test {
protected:
    // The folder is declared before the store because the store's path comes from it. Members are
    // destroyed in reverse, so the store writes its file while the folder object still exists.
    plenviatest::ScratchFolder folder{"settings-record"};
    QSettings store{QString::fromStdString(folder.file("store.ini")), QSettings::IniFormat};
};

} // namespace

TEST_F(SettingsRecord, ValueFallsBackToTheDefault)
{
    zyl::Setting setting("View", "Antialiasing", "anti-aliasing mode", 2);
    EXPECT_EQ(setting.key(), QStringLiteral("View/Antialiasing"));
    EXPECT_EQ(setting.value().toInt(), 2);
    setting.setValue(4);
    EXPECT_EQ(setting.value().toInt(), 4);
    // Setting an invalid QVariant counts as having no value, just like clearValue below: both
    // bring back the default 2.
    setting.setValue(QVariant());
    EXPECT_EQ(setting.value().toInt(), 2);
    setting.setValue(5);
    setting.clearValue();
    EXPECT_EQ(setting.value().toInt(), 2);
}

// Save writes what is held, never the default: a record never set writes a
// null value; after a Load from a store without the key it holds (and
// writes) the default.
TEST_F(SettingsRecord, SaveWritesTheHeldValue)
{
    zyl::Setting fresh("View", "ShowBackFaces", "", true);
    fresh.Save(store);
    // The key exists although its value is null. The default true must not show up in the file for
    // a record that was never set.
    EXPECT_TRUE(store.contains("View/ShowBackFaces"));
    EXPECT_TRUE(store.value("View/ShowBackFaces").isNull());

    zyl::Setting loaded("View", "LOD", "", 1.5);
    // The store has no such key yet, so Load makes the default 1.5 the held value, and the Save
    // that follows writes it out.
    loaded.Load(store);
    EXPECT_DOUBLE_EQ(loaded.value().toDouble(), 1.5);
    loaded.Save(store);
    EXPECT_DOUBLE_EQ(store.value("View/LOD").toDouble(), 1.5);

    store.setValue("View/LOD", 0.25);
    loaded.Load(store);
    EXPECT_DOUBLE_EQ(loaded.value().toDouble(), 0.25);
}

TEST_F(SettingsRecord, NumericLoadKeepsIntegersAndDropsText)
{
    // The arguments after the description are default 8, minimum 1 and maximum 16.
    zyl::NumericSetting threads("Generator", "Max generator threads", "", 8, 1, 16, zyl::NumericSetting::NoUnit);
    EXPECT_EQ(threads.value().toLongLong(), 8);

    // Text counts if it is a whole number, so "3.5" and "abc" fall back to 8. Load does not apply
    // the bounds: -7 and 2^40 lie outside 1 to 16 and are kept.
    struct Case {
        QVariant stored;
        qint64 expected;
    } cases[] = {
        {QVariant(QStringLiteral("12")), 12}, {QVariant(QStringLiteral("abc")), 8},
        {QVariant(QStringLiteral("3.5")), 8}, {QVariant(qint64(1) << 40), qint64(1) << 40},
        {QVariant(QStringLiteral("-7")), -7},
    };
    for (const Case& c : cases) {
        store.setValue("Generator/Max generator threads", c.stored);
        // Writes the value to the file now, since the second store is built from the file name.
        store.sync();
        // A new store reads the file as the program does next time.
        QSettings reread(store.fileName(), QSettings::IniFormat);
        threads.Load(reread);
        EXPECT_EQ(threads.value().toLongLong(), c.expected) << c.stored.toString().toStdString();
    }

    // The record still holds -7 from the last case. Loading without the key must replace that by
    // the default and not keep the old value.
    store.remove("Generator/Max generator threads");
    threads.Load(store);
    EXPECT_EQ(threads.value().toLongLong(), 8);
}

TEST_F(SettingsRecord, NumericUnitsAndBounds)
{
    // The value is kept in units and multiplied when normed: 3 with a unit of 1024 gives 3072. The
    // bounds are reported in units too, so min stays 1.
    zyl::NumericSetting cache("Cache", "Size", "", 3, 1, (qint64(1) << 32) + 5, zyl::NumericSetting::KiloByte);
    EXPECT_EQ(cache.normedValue(), 3072);
    EXPECT_EQ(cache.unit(), 1024);
    EXPECT_EQ(cache.min(), 1);
    // The 64-bit bound stays whole.
    EXPECT_EQ(cache.max(), (qint64(1) << 32) + 5);
    // 2^40 units of 2^10 give 2^50, which needs 64-bit arithmetic. setValue takes the number
    // although it is above the maximum.
    cache.setValue(qint64(1) << 40);
    EXPECT_EQ(cache.normedValue(), qint64(1) << 50);

    // The unit's number is the factor itself. 4096 is a factor without a name and gives an empty
    // text, as the plain 1 does.
    struct Case {
        int unit;
        const char* text;
    } cases[] = {{1, ""},         {1000, "K"},       {1024, "KB"},       {1000000, "M"},
                 {1048576, "MB"}, {1000000000, "G"}, {1073741824, "GB"}, {4096, ""}};
    for (const Case& c : cases) {
        zyl::NumericSetting s("G", "N", "", 0, 0, 1, static_cast<zyl::NumericSetting::Unit>(c.unit));
        EXPECT_EQ(s.unitString(), QString::fromLatin1(c.text)) << c.unit;
    }
}

// Records are shared and copied by value where the preferences edit them.
TEST_F(SettingsRecord, CopiesAreIndependent)
{
    auto shared = std::make_shared<zyl::NumericSetting>("G", "N", "d", 1, 0, 9, zyl::NumericSetting::Mega);
    zyl::NumericSetting copy = *shared;
    // The copy has its own value: 7 with a factor of 1000000 gives 7000000, while the shared
    // record stays at its default of 1.
    copy.setValue(7);
    EXPECT_EQ(shared->value().toLongLong(), 1);
    EXPECT_EQ(copy.normedValue(), 7000000);
    EXPECT_EQ(copy.description(), QStringLiteral("d"));
}

namespace {
class Chooser : public zyl::SmartCityUIWrapper {
public:
    QString chooseMaterial(const QString& current) override { return current + "!"; }
    QString chooseStyle(const QString&, const QString&) override { return QString(); }
    QString chooseStyleByType(int, const QString&) override { return QString(); }
    // Not reached by these tests (a pixmap needs a GUI application).
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase*, bool) override
    {
        // Being static inside the function, the pixmap is created on the first call and not at
        // program start, and the returned reference stays valid afterwards.
        static const QPixmap none;
        return none;
    }
    void resetStyles() override {}
    void refreshCatalogs(const QStringList&) override {}
};
} // namespace

TEST(SmartCityUIWrapper, InstanceSlot)
{
    // The slot starts empty and holds a bare pointer to the caller's object. Setting another
    // wrapper replaces the first.
    EXPECT_EQ(zyl::SmartCityUIWrapper::Instance(), nullptr);
    Chooser first;
    Chooser second;
    zyl::SmartCityUIWrapper::SetInstance(&first);
    EXPECT_EQ(zyl::SmartCityUIWrapper::Instance(), &first);
    zyl::SmartCityUIWrapper::SetInstance(&second);
    EXPECT_EQ(zyl::SmartCityUIWrapper::Instance(), &second);
    EXPECT_EQ(zyl::SmartCityUIWrapper::Instance()->chooseMaterial("brick"), QStringLiteral("brick!"));
    // Both choosers are locals of this test, so the slot is emptied before they go out of scope.
    // Otherwise it would point to a destroyed object.
    zyl::SmartCityUIWrapper::SetInstance(nullptr);
    EXPECT_EQ(zyl::SmartCityUIWrapper::Instance(), nullptr);
}
