// The theme dialog over a real model: the class list (order, indentation
// of subsets, empty classes and subsets left out), the distributions each
// column type offers, a property without values, the refusals of more
// than 64 user colours, the bad settings that initFromConfig refuses with
// their log lines, the unique-name question of accept, and the theme and
// configuration the dialog gives back.

#include "Utils/DialogRunner.h"
#include "ThemingTestSupport.h"

#include "LogCapture.h"
#include "Widgets/Theming/ColorTablePreview.h"
#include "Widgets/Theming/NewThemeDlg.h"
#include "Widgets/Theming/UserColorTableDlg.h"

#include "Database.h"
#include "DbHandle.h"
#include "Table.h"
#include "Value.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

namespace {

using themetest::ThemePtr;
using zyl::NewThemeDlg;

// The tests reach the controls by object name, so those names are fixed by them too. Changing one
// in the dialog makes findChild return null here.
class NewThemeDlgTest : public themetest::ThemingTest {
protected:
    // Gives null when no child has both this type and this name; the callers use the result
    // without checking it.
    template <class T>
    static T* part(const NewThemeDlg& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    static QComboBox* combo(const NewThemeDlg& dialog, const char* name) { return part<QComboBox>(dialog, name); }
    static QPushButton* ok(const NewThemeDlg& dialog)
    {
        return part<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
    }
    // Makes the entry with that text (or data) current, as the user would.
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the old entry. Choosing the entry that is already current emits no change signal, so the
        // dialog does not react to it.
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    static void chooseData(QComboBox* box, const QVariant& data)
    {
        const int i = box->findData(data);
        ASSERT_GE(i, 0) << data.toString().toStdString();
        box->setCurrentIndex(i);
    }
    // The number of distinct values (NULL counted) of a building column.
    int distinct(const char* column) const
    {
        // The tests compare this count, read straight from the database, with the limits that the
        // dialog sets for its rules.
        std::set<vexa::Value> values;
        vexa::DbHandle connection(document->City()->Db()->GetPooledConnection());
        vexa::Database* database = connection;
        (*database)[L"Buildings"]->GetDistinctValues(values, QString::fromLatin1(column).toStdWString().c_str(), true,
                                                     nullptr);
        return static_cast<int>(values.size());
    }
};

// A subset is indented by one space per level, then a dash: Tall has one space, Inner two and Deep
// three. Each subset follows its parent, and the classes themselves are in alphabetical order.
TEST_F(NewThemeDlgTest, TheClassListIsSortedWithIndentedSubsetsAndSkipsEmptyClassesAndSubsets)
{
    const QModelIndex tall = addSubset(buildings, "Tall", "RoofHeight > 0");
    ASSERT_TRUE(tall.isValid());
    const QModelIndex inner = addSubset(tall, "Inner", "RoofHeight > 1");
    ASSERT_TRUE(inner.isValid());
    ASSERT_TRUE(addSubset(inner, "Deep", "RoofHeight > 2").isValid());
    // No building has such a roof: the subset and its own subset stay out.
    const QModelIndex none = addSubset(buildings, "None", "RoofHeight > 100000");
    // The condition alone would match buildings, since Tall uses the same one and is listed. It is
    // the parent's condition that leaves this subset without any.
    ASSERT_TRUE(addSubset(none, "Under none", "RoofHeight > 0").isValid());

    NewThemeDlg dialog(explorer.get());
    EXPECT_EQ(comboTexts(combo(dialog, "featureClassCombo")),
              (QStringList{"Buildings", " - Tall", "  - Inner", "   - Deep", "Roads", "Water"}));
    // The entries carry their model explorer nodes.
    EXPECT_EQ(combo(dialog, "featureClassCombo")->itemData(2).value<QModelIndex>(), inner);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Theme Properties"));
    EXPECT_EQ(comboTexts(combo(dialog, "cbPaletteType")), (QStringList{"HSV CCW", "HSV CW", "RGB", "User Defined"}));
    // The data of an entry is the palette type, not its position: RGB has the value 0 but stands
    // third. Only User Defined has the same number for both, so the tests pick palettes by data.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(combo(dialog, "cbPaletteType")->itemData(i).toInt(), (QList<int>{1, 2, 0, 3})[i]);
    // A new dialog: Quantile over the first property of the first class,
    // red to blue on HSV CCW.
    EXPECT_EQ(combo(dialog, "distributionCombo")->currentText(), QStringLiteral("Quantile"));
    EXPECT_EQ(combo(dialog, "cbPaletteType")->currentIndex(), 0);
    ASSERT_FALSE(dialog.colorPalette().empty());
    EXPECT_EQ(dialog.colorPalette().front(), zyl::Color4B(255, 0, 0, 255));
    EXPECT_EQ(dialog.colorPalette().back(), zyl::Color4B(0, 0, 255, 255));
    // The preview has to show the same colours that the dialog would hand on.
    EXPECT_EQ(dialog.preview()->colors(), dialog.colorPalette());
}

TEST_F(NewThemeDlgTest, WithoutAClassNoThemeCanBeMade)
{
    // All classes empty: nothing to offer.
    ASSERT_TRUE(exec(modelPath, "DELETE FROM Buildings; DELETE FROM Transportation; DELETE FROM WaterCovers;"));
    // Built after the rows are deleted, so the dialog meets the empty classes from the start.
    NewThemeDlg dialog(explorer.get());
    EXPECT_EQ(combo(dialog, "featureClassCombo")->count(), 0);
    EXPECT_EQ(combo(dialog, "cbPaletteType")->count(), 0);
    EXPECT_FALSE(ok(dialog)->isEnabled());
    // Called directly, past the disabled Ok button. The dialog closes as accepted all the same,
    // and createTheme gives nothing, so a caller has to test the theme it gets and not just the
    // result.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.createTheme());
}

// Number columns are offered all six distributions; texts, dates and booleans only the first two.
// Quantile is in both lists at index 1 and is the current entry after each change of column.
TEST_F(NewThemeDlgTest, DistributionsAreOfferedByColumnType)
{
    NewThemeDlg dialog(explorer.get());
    choose(combo(dialog, "featureClassCombo"), "Buildings");
    const QStringList all{"Individual Values", "Quantile",           "Equal",
                          "Logarithm",         "Standard Deviation", "Jenks (Natural Breaks)"};
    const QStringList two{"Individual Values", "Quantile"};
    struct Case {
        const char* column;
        QStringList offered;
    };
    const std::vector<Case> cases = {
        {"RoofHeight", all},   // double
        {"FeatId", all},       // 64-bit integer
        {"Name", two},         // string
        {"CreationDate", two}, // date-time
        {"ModelVisible", two}, // boolean
    };
    for (const Case& c : cases) {
        chooseData(combo(dialog, "propertyCombo"), QString::fromLatin1(c.column));
        EXPECT_EQ(comboTexts(combo(dialog, "distributionCombo")), c.offered) << c.column;
        EXPECT_EQ(combo(dialog, "distributionCombo")->currentIndex(), 1) << c.column;
    }
    // Properties show their display names, sorted; the geometry is left out.
    const QStringList properties = comboTexts(combo(dialog, "propertyCombo"));
    EXPECT_TRUE(properties.contains("Roof Height"));
    EXPECT_FALSE(properties.contains("Geometry"));
    // The expected order is that of QString's own comparison, which goes by character codes and
    // not by language rules.
    QStringList sorted = properties;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(properties, sorted);
}

TEST_F(NewThemeDlgTest, RuleCountsFollowTheValuesAndNullsCountForIndividualValuesAndQuantiles)
{
    NewThemeDlg dialog(explorer.get());
    choose(combo(dialog, "featureClassCombo"), "Buildings");
    chooseData(combo(dialog, "propertyCombo"), QStringLiteral("RoofHeight"));
    auto* rules = part<QSpinBox>(dialog, "numRulesSpinBox");
    // RoofHeight must hold at least one NULL, because the limit for Equal is expected to be
    // exactly one lower than this count.
    const int withNull = distinct("RoofHeight");
    ASSERT_GT(withNull, 64);
    // Quantile: all values (NULL included) allowed, 6 shown.
    EXPECT_EQ(rules->maximum(), withNull);
    EXPECT_EQ(rules->value(), 6);
    // Individual values: one rule each.
    choose(combo(dialog, "distributionCombo"), "Individual Values");
    // Here the number of rules is not a choice: it jumps from 6 to the number of distinct values,
    // NULL being one of them.
    EXPECT_EQ(rules->value(), withNull);
    // Equal: NULL is no value.
    choose(combo(dialog, "distributionCombo"), "Equal");
    EXPECT_EQ(rules->maximum(), withNull - 1);
    // The minimum skips the empty text of NULL.
    choose(combo(dialog, "distributionCombo"), "Quantile");
    EXPECT_NE(part<QLineEdit>(dialog, "minValEdit")->text(), QStringLiteral("<empty>"));
    EXPECT_TRUE(ok(dialog)->isEnabled());

    // One rule: the end colour is the start colour and cannot be chosen.
    rules->setValue(1);
    // The palette then has a single entry, the red start colour, and the end field shows it too.
    EXPECT_FALSE(part<QPushButton>(dialog, "endColorBtn")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(dialog, "endColorEdit")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(dialog.colorPalette().size(), 1u);
}

// The building rows have no TerminationDate, so there is no range to divide. Every control that
// shapes the rules goes off together with Ok, while the property list stays usable as the way out
// of this state.
TEST_F(NewThemeDlgTest, APropertyWithoutValuesDisablesTheControlsAndShowsEmpty)
{
    NewThemeDlg dialog(explorer.get());
    choose(combo(dialog, "featureClassCombo"), "Buildings");
    chooseData(combo(dialog, "propertyCombo"), QStringLiteral("TerminationDate"));
    EXPECT_EQ(part<QLineEdit>(dialog, "minValEdit")->text(), QStringLiteral("<empty>"));
    EXPECT_EQ(part<QLineEdit>(dialog, "maxValEdit")->text(), QStringLiteral("<empty>"));
    for (const char* name : {"distributionCombo", "numRulesSpinBox", "transparencySlider", "cbPaletteType",
                             "startColorBtn", "endColorBtn", "bttConfigureUserColors"})
        EXPECT_FALSE(part<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(ok(dialog)->isEnabled());
    EXPECT_TRUE(dialog.preview()->colors().empty());
    // The colour field takes the dialog's window colour and so looks blank instead of keeping the
    // last start colour.
    EXPECT_EQ(part<QLineEdit>(dialog, "startColorEdit")->palette().color(QPalette::Base),
              dialog.palette().color(QPalette::Window));

    // Back to a property with values: all usable again.
    chooseData(combo(dialog, "propertyCombo"), QStringLiteral("RoofHeight"));
    EXPECT_TRUE(ok(dialog)->isEnabled());
    EXPECT_TRUE(part<QWidget>(dialog, "numRulesSpinBox")->isEnabled());
    EXPECT_FALSE(dialog.preview()->colors().empty());
}

// The limit can be broken in three ways: by the number of rules, by the distribution and by the
// palette. Each way has its own message, and afterwards the control that was changed must be back
// at its earlier value.
TEST_F(NewThemeDlgTest, MoreThan64UserColoursAreRefusedAndThePreviousStateStays)
{
    NewThemeDlg dialog(explorer.get());
    choose(combo(dialog, "featureClassCombo"), "Buildings");
    chooseData(combo(dialog, "propertyCombo"), QStringLiteral("RoofHeight"));
    auto* rules = part<QSpinBox>(dialog, "numRulesSpinBox");
    QComboBox* palette = combo(dialog, "cbPaletteType");
    QComboBox* distribution = combo(dialog, "distributionCombo");
    // Equal leaves NULL out, so its maximum is this count less one. To enter 65 rules at all, the
    // column needs at least 66 distinct values; with fewer, the spin box would stop at its maximum
    // and no message would come.
    ASSERT_GT(distinct("RoofHeight"), 65);

    // 64 rules with the user palette are fine, 65 refused.
    choose(distribution, "Equal");
    rules->setValue(64);
    chooseData(palette, 3);
    EXPECT_EQ(palette->currentIndex(), 3);
    EXPECT_TRUE(part<QPushButton>(dialog, "bttConfigureUserColors")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(dialog, "startColorBtn")->isEnabled());
    {
        // The message box opens inside setValue, which returns only after it is closed, so the
        // answer has to be ready beforehand.
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok)});
        rules->setValue(65);
        EXPECT_EQ(answers.given(), 1);
    }
    // The spin box and the dialog's own count are checked separately, since the two could drift
    // apart when a value is taken back.
    EXPECT_EQ(rules->value(), 64);
    EXPECT_EQ(dialog.ruleCount(), 64u);
    ASSERT_EQ(boxTexts.size(), 1);
    EXPECT_EQ(boxTexts[0], "Invalid number of rules.\nUser defined colors are supported for at most 64 rules.");

    // Individual values for more than 64 values.
    {
        // Individual Values would need one rule for each distinct value, more than 64 here. After
        // the refusal both the distribution and the 64 rules have to be back.
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok)});
        choose(distribution, "Individual Values");
        EXPECT_EQ(answers.given(), 1);
    }
    EXPECT_EQ(distribution->currentText(), QStringLiteral("Equal"));
    EXPECT_EQ(rules->value(), 64);
    ASSERT_EQ(boxTexts.size(), 2);
    EXPECT_EQ(boxTexts[1], "To many individual values.\nUser defined colors are supported for at most 64 rules.");

    // The user palette with more than 64 rules.
    chooseData(palette, 0);
    // 65 rules are accepted only because the palette was changed to RGB first; under the user
    // palette this call would be refused as above.
    rules->setValue(65);
    ASSERT_EQ(dialog.ruleCount(), 65u);
    {
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok)});
        chooseData(palette, 3);
        EXPECT_EQ(answers.given(), 1);
    }
    // The position is looked up because RGB, with the data 0, stands at index 2.
    EXPECT_EQ(palette->currentIndex(), palette->findData(0));
    EXPECT_EQ(dialog.ruleCount(), 65u);
    EXPECT_EQ(dialog.colorPalette().size(), 65u);
    ASSERT_EQ(boxTexts.size(), 3);
    EXPECT_EQ(boxTexts[2], "Invalid color table type.\nUser defined colors are supported for at most 64 rules.");
}

// Each case spoils one field of a good configuration, so the log line names exactly that field.
// The good one is accepted at the end, which shows that the refusals come from the spoiled fields
// alone.
TEST_F(NewThemeDlgTest, InitFromConfigRefusesEachBadSettingWithItsLogLine)
{
    const zyl::ThemingConfig good = config(L"Heights", 5, true, L"RoofHeight", zyl::ThemingDistributionType::Equal);
    struct Case {
        std::function<void(zyl::ThemingConfig&)> spoil;
        const char* line;
    };
    const std::vector<Case> cases = {
        {[](zyl::ThemingConfig& c) { c.className = L"Moat"; }, "error during init from class: Moat"},
        {[](zyl::ThemingConfig& c) { c.propertyName = L"Nope"; }, "error during init from property name: Nope"},
        {[](zyl::ThemingConfig& c) {
             // Name is a text column, for which only Individual Values and Quantile are offered.
             // Both fields have to change, because Jenks is allowed for RoofHeight.
             c.propertyName = L"Name";
             c.distType = zyl::ThemingDistributionType::Jenks;
         },
         "error during init from distribution type: Jenks (Natural Breaks)"},
        {[](zyl::ThemingConfig& c) { c.colorPaletteType = static_cast<zyl::ColorUtil::EColorPaletteType>(7); },
         "error during init from progression type: 7"},
        {[](zyl::ThemingConfig& c) { c.numBuckets = 100000; }, "error during init from number of buckets: 100000"},
        {[](zyl::ThemingConfig& c) { c.transparencyPercent = 150; }, "error during init from transparency: 150"},
        {[](zyl::ThemingConfig& c) { c.colorPalette.front() = zyl::Color4B(0, 0, 0, 0); },
         "error during init from start color: 0, 0, 0, 0"},
        {[](zyl::ThemingConfig& c) { c.colorPalette.back() = zyl::Color4B(0, 0, 0, 0); },
         "error during init from end color: 0, 0, 0, 0"},
    };
    for (const Case& c : cases) {
        zyl::ThemingConfig bad = good;
        c.spoil(bad);
        // A new dialog for each case keeps a refused configuration from affecting the next one.
        // The capture starts after the dialog is built, so only lines written during
        // initFromConfig are counted.
        NewThemeDlg dialog(explorer.get());
        zyltest::LogCapture log;
        EXPECT_FALSE(dialog.initFromConfig(bad)) << c.line;
        EXPECT_EQ(log.count(c.line), 1) << c.line;
    }
    NewThemeDlg dialog(explorer.get());
    EXPECT_TRUE(dialog.initFromConfig(good));
}

// Sends values that differ from the defaults of a new dialog, such as Jenks, 30 percent and the
// user palette, so a field that initFromConfig ignored would come back wrong.
TEST_F(NewThemeDlgTest, AConfigurationComesBackAsItWent)
{
    zyl::ThemingConfig given = config(L"Heights", 5, true, L"RoofHeight", zyl::ThemingDistributionType::Jenks);
    given.priority = 7;
    given.transparencyPercent = 30;
    given.colorPaletteType = zyl::ColorUtil::UserPalette;
    NewThemeDlg dialog(explorer.get());
    ASSERT_TRUE(dialog.initFromConfig(given));
    EXPECT_EQ(part<QSlider>(dialog, "transparencySlider")->value(), 30);
    zyl::ThemingConfig back;
    dialog.getConfig(back);
    EXPECT_EQ(back.themeName, given.themeName);
    EXPECT_EQ(back.className, given.className);
    EXPECT_EQ(back.propertyName, given.propertyName);
    EXPECT_EQ(back.numBuckets, given.numBuckets);
    EXPECT_EQ(back.priority, 7u);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.transparencyPercent, 30);
    EXPECT_EQ(back.distType, zyl::ThemingDistributionType::Jenks);
    EXPECT_EQ(back.colorPaletteType, zyl::ColorUtil::UserPalette);
    // A user palette stays as it was.
    EXPECT_EQ(back.colorPalette, given.colorPalette);
    EXPECT_TRUE(back.subsetPath.empty());

    // A subset's theme names its subset.
    const QModelIndex tall = addSubset(buildings, "Tall", "RoofHeight > 0");
    NewThemeDlg subsetDialog(explorer.get());
    // The entry has to be named with its indentation, as it stands in the list.
    choose(combo(subsetDialog, "featureClassCombo"), " - Tall");
    zyl::ThemingConfig subset;
    subsetDialog.getConfig(subset);
    // The cast relies on the node being a subset, which it is because addSubset has just made it.
    auto* item = static_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(tall));
    EXPECT_EQ(QString::fromStdWString(subset.subsetPath), item->subsetPath());
    // The configuration holds the plain name, without the indentation and dash of the list.
    EXPECT_EQ(subset.subsetName, L"Tall");
    EXPECT_EQ(QString::fromStdWString(subset.subsetVexaExpr), item->vexaExpressionPath());

    // Editing that subset's theme shows the subset, open to change.
    zyl::ThemingConfig edited = given;
    edited.subsetPath = subset.subsetPath;
    edited.subsetName = subset.subsetName;
    edited.subsetVexaExpr = subset.subsetVexaExpr;
    NewThemeDlg editDialog(explorer.get());
    ASSERT_TRUE(editDialog.initFromConfig(edited));
    EXPECT_EQ(combo(editDialog, "featureClassCombo")->currentText(), QStringLiteral(" - Tall"));
    EXPECT_TRUE(combo(editDialog, "featureClassCombo")->isEnabled());
    zyl::ThemingConfig editedBack;
    editDialog.getConfig(editedBack);
    EXPECT_EQ(editedBack.subsetPath, edited.subsetPath);
}

// Goes through the name check step by step on one dialog: empty name, taken name with the new one
// declined, then accepted. The boxes are collected in boxTexts in that order.
TEST_F(NewThemeDlgTest, AcceptRefusesAnEmptyNameAndOffersAUniqueOne)
{
    add(config(L"Heights", 3, false));
    add(config(L"New Theme", 3, false));
    NewThemeDlg dialog(explorer.get());
    auto* name = part<QLineEdit>(dialog, "themeNameEdit");
    // The default name is taken: the proposed one is shown.
    EXPECT_EQ(name->text(), QStringLiteral("New Theme (2)"));

    name->setText("   ");
    EXPECT_FALSE(ok(dialog)->isEnabled());
    // Ok is already disabled for a name of blanks, so accept is called directly to reach the check
    // behind the button.
    name->setText(QString());
    {
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok)});
        dialog.accept();
    }
    EXPECT_EQ(boxTexts.value(0), QStringLiteral("Theme name can't be empty."));
    EXPECT_EQ(boxTitles.value(0), QStringLiteral("Theme properties"));
    // A new QDialog starts with the result Rejected, so this shows that accept stopped before
    // closing and not that someone cancelled.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    name->setText("Heights");
    {
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Cancel)});
        dialog.accept();
    }
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Declining keeps the name as typed, so the user can change it by hand.
    EXPECT_EQ(name->text(), QStringLiteral("Heights"));
    EXPECT_EQ(boxTexts.value(1), QStringLiteral("Do you want to rename \"Heights\" to \"Heights (2)\"?<br>          "
                                                "            There is already a theme with the same name."));
    // Before the dialog is accepted it gives no theme.
    EXPECT_FALSE(dialog.createTheme());
    {
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok)});
        dialog.accept();
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(name->text(), QStringLiteral("Heights (2)"));
    // The theme comes back switched off and is not yet in the document's collection; adding it is
    // left to the caller.
    const ThemePtr theme = dialog.createTheme();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->name(), L"Heights (2)");
    EXPECT_FALSE(theme->enabled());
    EXPECT_FALSE(themings->getThemeById(theme->uniqueID()));

    // Editing a theme under its own name asks nothing.
    NewThemeDlg edit(explorer.get());
    // The name is in use, but by the theme being edited, so it must not count as a duplicate.
    ASSERT_TRUE(edit.initFromConfig(config(L"Heights", 3, false)));
    {
        // The answer is there in case a box does open: the count then fails the test, which would
        // otherwise wait for input forever.
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok)});
        edit.accept();
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.given(), 0);
    }
    EXPECT_EQ(edit.result(), QDialog::Accepted);
}

// Answers the colour table dialog once the dialog runner announces it,
// whatever modal windows (the progress window of the computation) come
// before it.
class ColourTableAnswer {
public:
    // Works by the signal rather than by the active modal window. The connection has no receiver
    // object that would end it, and its function holds this, so the destructor has to disconnect
    // it.
    explicit ColourTableAnswer(std::function<void(zyl::UserColorTableDlg&)> answer)
    {
        m_connection = QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened,
                                        [this, answer](QObject* opened) {
                                            auto* dialog = qobject_cast<zyl::UserColorTableDlg*>(opened);
                                            // Other dialogs fail the cast and are left alone, and
                                            // only the first colour table is answered.
                                            if (!dialog || m_answered)
                                                return;
                                            // Set before the answer runs, so another announcement
                                            // during the answer is ignored.
                                            m_answered = true;
                                            answer(*dialog);
                                        });
    }
    ~ColourTableAnswer() { QObject::disconnect(m_connection); }
    bool answered() const { return m_answered; }

private:
    QMetaObject::Connection m_connection;
    bool m_answered = false;
};

// The dialog computes a trial theme from its current settings and opens the colour table over it.
// Edits go into that trial theme, and the dialog takes its colours over only when the table is
// accepted.
TEST_F(NewThemeDlgTest, UserColoursComeFromATrialThemeAndTheColourTable)
{
    NewThemeDlg dialog(explorer.get());
    choose(combo(dialog, "featureClassCombo"), "Buildings");
    chooseData(combo(dialog, "propertyCombo"), QStringLiteral("RoofHeight"));
    choose(combo(dialog, "distributionCombo"), "Equal");
    part<QSpinBox>(dialog, "numRulesSpinBox")->setValue(4);
    chooseData(combo(dialog, "cbPaletteType"), 3);
    auto* configure = part<QPushButton>(dialog, "bttConfigureUserColors");
    ASSERT_TRUE(configure->isEnabled());
    const std::vector<zyl::Color4B> before = dialog.colorPalette();
    ASSERT_EQ(before.size(), 4u);

    // Cancelled: nothing changes, and the trial theme joins no collection.
    int rows = 0;
    {
        // Capturing rows by reference is fine because click() returns only after the table has
        // been answered and closed, well within this block.
        ColourTableAnswer answer([&rows](zyl::UserColorTableDlg& table) {
            rows = table.colorTableView()->model()->rowCount();
            // Makes an edit before cancelling, so that an unchanged palette really shows that the
            // edit was dropped. The number is the role under which the table's model accepts
            // colours.
            table.colorTableView()->model()->setData(table.colorTableView()->model()->index(1, 0), QColor(1, 2, 3),
                                                     Qt::UserRole + 1);
            table.reject();
        });
        configure->click();
        EXPECT_TRUE(answer.answered());
    }
    // One row for each of the four rules, so the trial theme had been computed when the table
    // opened.
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(dialog.colorPalette(), before);
    themetest::Gather none;
    themings->getThemes(none);
    EXPECT_TRUE(none.items.empty());

    // Accepted: the table's colours become the palette, its ends the colours.
    {
        ColourTableAnswer answer([](zyl::UserColorTableDlg& table) {
            QAbstractItemModel* model = table.colorTableView()->model();
            // Only the first and the last of the four colours change; the entry between them that
            // is checked below must keep its earlier value.
            model->setData(model->index(0, 0), QColor(10, 20, 30), Qt::UserRole + 1);
            model->setData(model->index(3, 0), QColor(40, 50, 60), Qt::UserRole + 1);
            table.accept();
        });
        configure->click();
        EXPECT_TRUE(answer.answered());
    }
    ASSERT_EQ(dialog.colorPalette().size(), 4u);
    EXPECT_EQ(dialog.colorPalette()[0], zyl::Color4B(10, 20, 30, 255));
    EXPECT_EQ(dialog.colorPalette()[1], before[1]);
    EXPECT_EQ(dialog.colorPalette()[3], zyl::Color4B(40, 50, 60, 255));
    // The start and end fields follow the ends of the new palette, even though their buttons are
    // not used to set them.
    EXPECT_EQ(part<QLineEdit>(dialog, "startColorEdit")->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(part<QLineEdit>(dialog, "endColorEdit")->palette().color(QPalette::Base), QColor(40, 50, 60));
    EXPECT_EQ(dialog.preview()->colors(), dialog.colorPalette());
}

} // namespace
