// The preferences dialog with recording pages and the program's general
// page over the application's user settings, and the coordinate-system field
// and extent box of the model dialogs (offscreen; the application and its
// settings come from the main of ModelDialogsTest.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

#include "AppMessageBox.h"
#include "AppPreferencesDialog.h"
#include "CityGenerator.h"
#include "GeneralAppPrefsPage.h"
#include "UnitConverter.h"
#include "ZylApplication.h"
#include "SRSCoordSys.h"
#include "Utils/NumericSetting.h"
#include "Widgets/CSLineEdit.h"
#include "Widgets/CityExtentWidget.h"
#include "Widgets/Preferences/SettingPage.h"
#include "ui_GeneralAppPrefsPage.h"

#include <QSpinBox>

using zyl::AppMessageBox;

namespace {

// A page that writes down the calls it gets, in one log shared by all.
class RecordingPage : public QWidget, public zyl::IAppPreferencesPageHandler {
public:
    // The title doubles as the prefix of every log entry and is read at the time of each call, so
    // a page renamed after its construction logs under the new name. The log is borrowed, not
    // owned, and must outlive the page.
    RecordingPage(const QString& title, QStringList* log) : log(log) { setWindowTitle(title); }
    bool validate(QString& message) override
    {
        *log << windowTitle() + ":validate";
        // The reason is handed over whether or not the page is valid; an empty one lets a test see
        // what the dialog says when a page refuses without giving a text.
        message = reason;
        return valid;
    }
    bool save() override
    {
        *log << windowTitle() + ":save";
        return true;
    }
    void load() override { *log << windowTitle() + ":load"; }
    void reset() override { *log << windowTitle() + ":reset"; }
    QStringList* log;
    bool valid = true;
    QString reason;
};

// The settings are those of the one application object, so whatever a test stores is still there
// for the next test unless it is removed. The application must exist before the first call.
QSettings& PreferenceStore()
{
    return *zyl::ZylApplication::Instance()->UserSettings();
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts without a stored level or quality and with meters. Other keys are not
        // cleared here, so a test that writes one has to remove it itself.
        PreferenceStore().remove(QStringLiteral("View/LOD"));
        PreferenceStore().remove(QStringLiteral("LOD Quality"));
        zyl::ZylApplication::Instance()->SetLengthUnit(zyl::Meters);
        // Answering with the default button keeps a message box from waiting for a user, and the
        // text is kept as "title: text" for comparison. The hook captures this fixture, so it must
        // not stay installed longer than the fixture lives.
        zyl::AppServices::Set<AppMessageBox::Hook>([this](const AppMessageBox::Request& request) {
            messages << request.title + ": " + request.text;
            return request.defaultButton;
        });
    }
    void TearDown() override { zyl::AppServices::Set<AppMessageBox::Hook>(nullptr); }

    // Three pages added so that the later ones lie lower in memory: an
    // order by address would differ from the order of adding.
    std::vector<RecordingPage*> addPagesAgainstAddressOrder(zyl::AppPreferencesDialog& dialog)
    {
        std::vector<RecordingPage*> pages;
        for (int i = 0; i < 3; ++i)
            pages.push_back(new RecordingPage(QString(), &log));
        // std::greater gives pointers a total order even when they belong to separate allocations,
        // which a plain > does not promise. The titles are set only after the sort, so P0 is the
        // page at the highest address and P2 the one at the lowest.
        std::sort(pages.begin(), pages.end(), std::greater<RecordingPage*>());
        for (int i = 0; i < 3; ++i) {
            pages[i]->setWindowTitle(QStringLiteral("P%1").arg(i));
            // The same object is passed twice, as the widget to show and as the handler to call.
            // Its title must be set before this call, because adding a page already loads it and
            // registers it under that title.
            EXPECT_TRUE(dialog.addPage(pages[i], pages[i]));
        }
        return pages;
    }

    // Being a member, the log outlives the dialogs and pages that the test bodies create and
    // destroy.
    QStringList log;
    QStringList messages;
};

} // namespace

TEST_F(PreferencesTest, PagesAreListedLoadedValidatedAndSavedInTheOrderAdded)
{
    zyl::AppPreferencesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Application Preferences"));
    const auto pages = addPagesAgainstAddressOrder(dialog);
    // No load is asked for here: addPage itself loads each page, once, as it is added.
    EXPECT_EQ(log, (QStringList{"P0:load", "P1:load", "P2:load"}));
    ASSERT_EQ(dialog.pageList()->count(), 3);
    EXPECT_EQ(dialog.pageList()->item(2)->text(), QStringLiteral("P2"));
    // The first page is shown; later ones do not change that.
    EXPECT_EQ(dialog.pageList()->currentRow(), 0);
    EXPECT_EQ(dialog.pageStack()->currentWidget(), pages[0]);
    log.clear();
    // Calling by name through the meta-object reaches the slot whatever its access. The direct
    // connection runs it before invokeMethod returns, so the log and the result can be checked on
    // the next lines.
    QMetaObject::invokeMethod(&dialog, "validateAndClose", Qt::DirectConnection);
    // All pages are validated before the first one is saved, so a refusal by the last page cannot
    // leave the earlier pages already stored.
    EXPECT_EQ(log, (QStringList{"P0:validate", "P1:validate", "P2:validate", "P0:save", "P1:save", "P2:save"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    log.clear();
    QMetaObject::invokeMethod(&dialog, "reset", Qt::DirectConnection);
    EXPECT_EQ(log, (QStringList{"P0:reset", "P1:reset", "P2:reset"}));
}

TEST_F(PreferencesTest, FirstInvalidPageIsShownWithItsMessageAndNothingIsSaved)
{
    zyl::AppPreferencesDialog dialog;
    const auto pages = addPagesAgainstAddressOrder(dialog);
    struct Case {
        const char* what;
        int invalid[2]; // pages that refuse (-1: none)
        QString reason;
        int shown;
        QString message;
    };
    // In the first case pages 1 and 2 both refuse, and the dialog goes to page 1, the earlier one.
    // In the second only page 2 refuses, with an empty reason, and the dialog puts its own general
    // text in its place.
    const Case cases[] = {
        {"two invalid pages", {1, 2}, "P says no", 1, "Validation Warning: P says no"},
        {"no reason given", {2, -1}, "", 2, "Validation Warning: An invalid value has been specified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the same dialog and pages. Without this reset page 1 would still refuse
        // in the second case and be shown instead of page 2.
        for (RecordingPage* page : pages) {
            page->valid = true;
            page->reason.clear();
        }
        for (int index : c.invalid)
            if (index >= 0) {
                pages[index]->valid = false;
                pages[index]->reason = c.reason;
            }
        log.clear();
        messages.clear();
        QMetaObject::invokeMethod(&dialog, "validateAndClose", Qt::DirectConnection);
        // The whole list is compared, so a second message for the second invalid page would fail
        // here too.
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_FALSE(log.filter(":save").size());
        EXPECT_EQ(dialog.pageList()->currentRow(), c.shown);
        EXPECT_EQ(dialog.pageStack()->currentWidget(), pages[c.shown]);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(PreferencesTest, PagesWithoutHandlerOrWithATakenTitleAreRefused)
{
    zyl::AppPreferencesDialog dialog;
    auto* first = new RecordingPage(QStringLiteral("Same"), &log);
    // This page is meant to be refused each time and so stays a local object. The accepted one is
    // made with new, because a page put into the dialog's stack becomes its child and is deleted
    // with it.
    RecordingPage second(QStringLiteral("Same"), &log);
    EXPECT_TRUE(dialog.addPage(first, first));
    EXPECT_FALSE(dialog.addPage(&second, &second));
    EXPECT_FALSE(dialog.addPage(nullptr, first));
    EXPECT_FALSE(dialog.addPage(&second, nullptr));
    EXPECT_EQ(dialog.pageList()->count(), 1);
    EXPECT_EQ(dialog.pageByTitle(QStringLiteral("Same")), first);
    EXPECT_EQ(dialog.pageByTitle(QStringLiteral("Other")), nullptr);
    // An unknown page changes nothing.
    dialog.setCurrentPage(&second);
    EXPECT_EQ(dialog.pageList()->currentRow(), 0);
}

TEST_F(PreferencesTest, QualityOfAStoredValueGivesTheSliderPosition)
{
    // The position is the base-2 logarithm rounded to a whole number: 0.25 gives -2, 3.0 gives
    // 1.58 and so 2, 181 gives just under 7.5 and so 7. Zero and negative values have no logarithm
    // and give 0. Results beyond -7 to 7 also give 0 and are not clamped to the nearest end: 256
    // would be 8, and 0.001 about -10.
    const struct {
        double quality;
        int slider;
    } cases[] = {{1.0, 0},   {0.25, -2}, {3.0, 2},  {181.0, 7}, {0.0078125, -7},
                 {128.0, 7}, {0.0, 0},   {-4.0, 0}, {256.0, 0}, {0.001, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        PreferenceStore().setValue(QStringLiteral("LOD Quality"), c.quality);
        // The page must be made after the value is stored: its constructor fills the form, and
        // load is not called here.
        GeneralAppPrefsPage page;
        EXPECT_EQ(page.Form().lodSlider->value(), c.slider);
    }
}

TEST_F(PreferencesTest, SliderPositionIsStoredAsAPowerOfTwo)
{
    // Position n is stored as 2 to the power n, so -7 becomes 1/128 = 0.0078125. Powers of two are
    // exact in a double, which is why the stored value can be compared for equality.
    const struct {
        int slider;
        double quality;
    } cases[] = {{-7, 0.0078125}, {-1, 0.5}, {0, 1.0}, {3, 8.0}, {7, 128.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        GeneralAppPrefsPage page;
        page.Form().lodSlider->setValue(c.slider);
        QString message;
        ASSERT_TRUE(page.validate(message));
        page.save();
        EXPECT_EQ(PreferenceStore().value(QStringLiteral("LOD Quality")).toDouble(), c.quality);
    }
}

TEST_F(PreferencesTest, GeneralPageStoresLevelUnitAndFallsBackFromAnUnknownLevel)
{
    // 7 is not a level the combo box offers, so the page falls back to index 0. That is not the
    // level Restore Defaults selects, which is 1.
    PreferenceStore().setValue(QStringLiteral("View/LOD"), 7);
    {
        GeneralAppPrefsPage page;
        EXPECT_EQ(page.Form().comboBoxLOD->currentIndex(), 0);
        // Saving the untouched page replaces the stored 7 with the fallback and also passes it on
        // to the generator.
        page.save();
        EXPECT_EQ(PreferenceStore().value(QStringLiteral("View/LOD")).toInt(), 0);
        EXPECT_EQ(zyl::CityGenerator::GetGeneratorLOD(), 0);
    }
    GeneralAppPrefsPage page;
    page.Form().comboBoxLOD->setCurrentIndex(2);
    page.Form().comboBoxUnits->setCurrentLengthUnit(zyl::Feet);
    page.save();
    EXPECT_EQ(PreferenceStore().value(QStringLiteral("View/LOD")).toInt(), 2);
    EXPECT_EQ(zyl::CityGenerator::GetGeneratorLOD(), 2);
    EXPECT_EQ(zyl::ZylApplication::Instance()->GetLengthUnit(), zyl::Feet);
    // Index -1 leaves the combo box without a selection, the one state in which validation refuses
    // the level.
    page.Form().comboBoxLOD->setCurrentIndex(-1);
    QString message;
    EXPECT_FALSE(page.validate(message));
    EXPECT_EQ(message, QStringLiteral("A Level-of-Detail must be selected."));
    // A level is selected again so that the missing unit is the only thing left to refuse.
    page.Form().comboBoxLOD->setCurrentIndex(1);
    page.Form().comboBoxUnits->setCurrentIndex(-1);
    EXPECT_FALSE(page.validate(message));
    EXPECT_EQ(message, QStringLiteral("A valid default unit of measure must be selected."));
}

TEST_F(PreferencesTest, RestoreDefaultsStoresNothingUntilOk)
{
    PreferenceStore().setValue(QStringLiteral("View/LOD"), 2);
    PreferenceStore().setValue(QStringLiteral("LOD Quality"), 16.0);
    zyl::ZylApplication::Instance()->SetLengthUnit(zyl::Feet);
    // Cancel has to come first: it leaves 2, 16.0 and feet in place, and the second pass starts
    // from them again. After OK the slider would begin at 0 instead of 4, the position for 16 = 2
    // to the power 4.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        zyl::AppPreferencesDialog dialog;
        auto* general = new GeneralAppPrefsPage();
        ASSERT_TRUE(dialog.addPage(general, general));
        EXPECT_EQ(general->Form().lodSlider->value(), 4);
        // Reset changes only the widgets, to level 1, meters and slider 0; the settings and the
        // application's unit are compared separately below.
        QMetaObject::invokeMethod(&dialog, "reset", Qt::DirectConnection);
        EXPECT_EQ(general->Form().comboBoxLOD->currentIndex(), 1);
        EXPECT_EQ(general->Form().comboBoxUnits->currentLengthUnit(), zyl::Meters);
        EXPECT_EQ(general->Form().lodSlider->value(), 0);
        if (!ok) {
            dialog.reject();
            EXPECT_EQ(PreferenceStore().value(QStringLiteral("View/LOD")).toInt(), 2);
            EXPECT_EQ(PreferenceStore().value(QStringLiteral("LOD Quality")).toDouble(), 16.0);
            EXPECT_EQ(zyl::ZylApplication::Instance()->GetLengthUnit(), zyl::Feet);
            continue;
        }
        QMetaObject::invokeMethod(&dialog, "validateAndClose", Qt::DirectConnection);
        EXPECT_EQ(PreferenceStore().value(QStringLiteral("View/LOD")).toInt(), 1);
        EXPECT_EQ(PreferenceStore().value(QStringLiteral("LOD Quality")).toDouble(), 1.0);
        EXPECT_EQ(zyl::ZylApplication::Instance()->GetLengthUnit(), zyl::Meters);
    }
}

TEST_F(PreferencesTest, SettingPageEditsItsGroupsSettings)
{
    // The test keeps its own shared pointer to the setting, so it can check the value the page
    // writes into the very object it was given.
    auto threads =
        std::make_shared<zyl::NumericSetting>(QStringLiteral("Generator"), QStringLiteral("Threads"),
                                              QStringLiteral("how many"), 4, 1, 16, zyl::NumericSetting::NoUnit);
    QMap<QString, std::shared_ptr<zyl::Setting>> group;
    group.insert(threads->name(), threads);
    zyl::SettingPage page(group, QStringLiteral("Generator"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Generator"));
    // Editors are looked up by the setting's name. The cast gives null for any widget other than a
    // spin box, so the check below must precede its use.
    auto* spin = qobject_cast<QSpinBox*>(page.editor(QStringLiteral("Threads")));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 4);
    spin->setValue(9);
    page.save();
    EXPECT_EQ(threads->value().toLongLong(), 9);
    EXPECT_EQ(PreferenceStore().value(QStringLiteral("Generator/Threads")).toLongLong(), 9);
    // Reset brings back the default 4 in the editor alone. The load that follows shows 9 again,
    // which proves that the saved value was not touched.
    page.reset();
    EXPECT_EQ(spin->value(), 4);
    page.load();
    EXPECT_EQ(spin->value(), 9);
    // The fixture does not clear this key, so it is removed here to keep the 9 out of later tests.
    PreferenceStore().remove(QStringLiteral("Generator/Threads"));
}

// --- The coordinate-system field and the extent box the dialogs are made of.

TEST(CoordinateWidgets, FieldNamesASystemAndAnnouncesEachNewOne)
{
    zyl::CSLineEdit field;
    int announced = 0;
    QObject::connect(&field, &zyl::CSLineEdit::coordSysChanged, [&] { ++announced; });
    // The rows build on each other, since a change is judged against the row before. "LL84 " with
    // a trailing blank is still the same system and announces nothing; the unknown name goes from
    // a system to none and does; the empty text after it stays at none and does not.
    const struct {
        const char* text;
        bool valid;
        bool announces; // another system (or none) than before
    } cases[] = {{"LL84", true, true},      {"LL84 ", true, false},
                 {"UTM84-32N", true, true}, {"no such system", false, true},
                 {"", false, false},        {"EPSG:4326", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = announced;
        field.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(field.isValidCoordSys(), c.valid);
        EXPECT_EQ(field.coordSys() != nullptr, c.valid);
        EXPECT_EQ(field.coordSysWkt().isEmpty(), !c.valid);
        // Only whether the signal came is checked, not how often, so more than one signal for a
        // single text would pass.
        EXPECT_EQ(announced > before, c.announces);
    }
    // A well-known text is shown as its code.
    const auto utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    field.setCoordSysWkt(QString::fromStdWString(utm->GetWkt()));
    EXPECT_EQ(field.text(), QStringLiteral("UTM84-32N"));
    field.setCoordSys(nullptr);
    EXPECT_TRUE(field.text().isEmpty());
    // The picker's filter may refuse arbitrary systems.
    field.setText(QStringLiteral("XY-M"));
    EXPECT_TRUE(field.isValidCoordSys());
    // The text stays as it is; forbidding arbitrary systems alone turns the system already entered
    // invalid.
    field.setAllowArbitrary(false);
    EXPECT_FALSE(field.isValidCoordSys());
}

TEST(CoordinateWidgets, ExtentBoxReadsOnlyWholeBoxesAndFollowsItsSystem)
{
    zyl::CityExtentWidget box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(box.extent().isEmpty());
    // A box counts only if all four fields are numbers and it has a size: a missing field, a
    // maximum below its minimum (6 after 7), a single point, a decimal comma and a letter each
    // give an empty extent.
    const struct {
        const char* minX;
        const char* minY;
        const char* maxX;
        const char* maxY;
        bool valid;
    } cases[] = {{"7", "50", "8", "51", true},  {"7", "50", "", "51", false},    {"7", "50", "6", "51", false},
                 {"7", "50", "7", "50", false}, {"7,5", "50", "8", "51", false}, {"x", "50", "8", "51", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minX) + " " + c.minY + " " + c.maxX + " " + c.maxY);
        box.minXField()->setText(QString::fromUtf8(c.minX));
        box.minYField()->setText(QString::fromUtf8(c.minY));
        box.maxXField()->setText(QString::fromUtf8(c.maxX));
        box.maxYField()->setText(QString::fromUtf8(c.maxY));
        EXPECT_EQ(!box.extent().isEmpty(), c.valid);
        // isEmpty speaks of the fields and extent of the box they form: with something typed the
        // widget is not empty, even when no box can be read from it.
        EXPECT_FALSE(box.isEmpty());
    }
    // A new system carries an entered box into it.
    box.setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
    // The system is set before the extent, so these numbers are degrees when the next change of
    // system converts them.
    box.setExtent(zyl::BBox2d({9.0, 48.0}, {9.1, 48.1}));
    box.setCoordSys(zyl::SRSCoordSys::Create(L"UTM84-32N"));
    const zyl::BBox2d utm = box.extent();
    ASSERT_FALSE(utm.isEmpty());
    // 9 degrees east is the central meridian of zone 32, where the easting is 500000, and 9.1 lies
    // about 7.4 km further east. Latitudes 48.0 and 48.1 give northings of about 5316000 and
    // 5327000. The bounds are wide enough for the conversion's details but not for values left in
    // degrees.
    EXPECT_GT(utm.min.x, 400000.0);
    EXPECT_LT(utm.max.x, 600000.0);
    EXPECT_GT(utm.min.y, 5300000.0);
    EXPECT_LT(utm.max.y, 5340000.0);
    // Setting an empty box clears the fields instead of writing numbers into them.
    box.setExtent(zyl::BBox2d());
    EXPECT_TRUE(box.isEmpty());
}
