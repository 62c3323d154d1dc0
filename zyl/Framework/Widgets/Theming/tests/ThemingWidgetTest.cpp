// The theming panel over a real model's themes: the buttons' enabled state
// for each kind of selection, the "View:" class filter, duplicating,
// moving up and down, deleting, editing (reconfigured or recreated, a
// theme whose data is gone, a theme whose subset is gone), export and
// import between two models, a new binding that replaces the earlier one,
// and a theme made through the dialog and the panel that reaches the
// model's theme file when the document is committed.

#include "ThemingTestSupport.h"

#include "Widgets/Theming/NewThemeDlg.h"
#include "Widgets/Theming/ThemingFilterProxy.h"
#include "Widgets/Theming/ThemingModelSerializerDeserializer.h"
#include "Widgets/Theming/ThemingTreeView.h"
#include "Widgets/Theming/ThemingWidget.h"

#include "CityDatabase.h"
#include "TableDef.h"
#include "ThemingCache.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>

namespace {

using themetest::ThemePtr;

// Runs the panel the way a user would: finds its child widgets by object name, clicks them and
// answers the dialogs that open meanwhile. Results are checked in the proxy's rows, in the theme
// collection and in the theme objects themselves, since a change has to reach all of them. Some
// tests change the model's file behind the application or close the document and open one again;
// the panel and the shared pointers to the themes must then be let go before the document closes.
class ThemingWidgetTest : public themetest::ThemingTest {
protected:
    void SetUp() override
    {
        themetest::ThemingTest::SetUp();
        if (HasFatalFailure())
            return;
        makePanel();
    }
    void TearDown() override
    {
        // The panel was given plain pointers to the explorer and the theme model, so it goes
        // before the base releases them.
        panel.reset();
        themetest::ThemingTest::TearDown();
    }
    // Kept apart from SetUp because the import test needs another panel once its second model is
    // open.
    void makePanel()
    {
        panel = std::make_unique<zyl::ThemingWidget>();
        panel->setModelExplorerModel(explorer.get());
        panel->setThemingModel(themes.get());
        panel->resize(300, 620);
    }
    // Finds a button by its object name; a name that matches nothing gives null, and the callers
    // use the result unchecked.
    QToolButton* button(const char* name) const { return panel->findChild<QToolButton*>(QString::fromLatin1(name)); }
    QComboBox* viewCombo() const { return panel->findChild<QComboBox*>(QStringLiteral("comboBoxView")); }
    zyl::ThemingFilterProxy* proxy() const { return panel->proxy(); }
    QModelIndex proxyRowOf(const ThemePtr& theme) const { return proxy()->mapFromSource(rowOf(theme)); }
    // Replaces the selection with the given proxy rows. They are added one by one, so the panel
    // sees a selection change for each row and must end in the right state after the last.
    void select(const QList<QModelIndex>& rows) const
    {
        QItemSelectionModel* selection = panel->treeView()->selectionModel();
        selection->clearSelection();
        for (const QModelIndex& row : rows)
            selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Top-level names in the proxy's order, which shows both what the filter lets through and how
    // the themes are ranked by priority.
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < proxy()->rowCount(); ++row)
            names << proxy()->index(row, 0).data().toString();
        return names;
    }
    // Answers a file dialog with the path.
    static fwtest::ModalAnswer answerFile(const QString& path)
    {
        return [path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
                return;
            }
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        };
    }
    // Answers a theme dialog: edit it, then press Ok.
    static fwtest::ModalAnswer answerThemeDialog(std::function<void(zyl::NewThemeDlg&)> edit)
    {
        return [edit](QWidget* modal) {
            auto* dialog = qobject_cast<zyl::NewThemeDlg*>(modal);
            if (!dialog) {
                if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
                return;
            }
            edit(*dialog);
            // The edit comes first because Ok closes the dialog. click() does nothing on a
            // disabled button, so the edit must leave the dialog in a state that can be accepted.
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
    }
    static void choose(zyl::NewThemeDlg& dialog, const char* comboName, const QString& text)
    {
        auto* box = dialog.findChild<QComboBox*>(QString::fromLatin1(comboName));
        // A text that is not listed gives index -1, which leaves the combo box without a choice.
        box->setCurrentIndex(box->findText(text));
    }

    std::unique_ptr<zyl::ThemingWidget> panel;
};

TEST_F(ThemingWidgetTest, TheButtonsFollowTheSelection)
{
    const ThemePtr a = add(config(L"A", 3)), b = add(config(L"B", 3)), c = add(config(L"C", 3));
    ASSERT_EQ(rowNames(), (QStringList{"A", "B", "C"}));
    const char* names[] = {"bttEditTheme", "bttDuplicate", "bttDelete", "bttUpdateSelected",
                           "bttExport",    "bttUp",        "bttDown",   "bttUpdateAll"};
    struct Case {
        const char* what;
        QList<QModelIndex> rows;
        std::vector<bool> enabled; // in the order of names
    };
    // A bucket row below B: selecting it must not count as selecting its theme.
    const QModelIndex bucket = proxy()->index(0, 0, proxyRowOf(b));
    // Each row of flags pairs with the names above. Up is off for the first theme and Down for the
    // last; with A and C both selected only Delete, Update and Export remain, as they work on
    // several themes, while Edit, Duplicate, Up and Down need exactly one. Update All ignores the
    // selection.
    const std::vector<Case> cases = {
        {"none", {}, {false, false, false, false, false, false, false, true}},
        {"first theme", {proxyRowOf(a)}, {true, true, true, true, true, false, true, true}},
        {"middle theme", {proxyRowOf(b)}, {true, true, true, true, true, true, true, true}},
        {"last theme", {proxyRowOf(c)}, {true, true, true, true, true, true, false, true}},
        {"two themes", {proxyRowOf(a), proxyRowOf(c)}, {false, false, true, true, true, false, false, true}},
        {"one bucket", {bucket}, {false, false, false, false, false, false, false, true}},
    };
    for (const Case& k : cases) {
        select(k.rows);
        for (size_t i = 0; i < k.enabled.size(); ++i)
            EXPECT_EQ(button(names[i])->isEnabled(), k.enabled[i]) << k.what << ": " << names[i];
    }
    EXPECT_TRUE(button("bttNewTheme")->isEnabled());
    // No selection: the delete key asks nothing.
    select({});
    // The answer is Yes on purpose: if a question did appear, it would be counted and the themes
    // would be gone.
    fwtest::ModalAnswers answers({pressBox(QMessageBox::Yes)});
    panel->deleteAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.given(), 0);
    EXPECT_EQ(themes->rowCount(), 3);
}

TEST_F(ThemingWidgetTest, AddNeedsAThemableClassWithFeaturesAndFollowsFeatureChanges)
{
    EXPECT_TRUE(button("bttNewTheme")->isEnabled());
    // Written straight to the file, so the panel learns of it only through the signal emitted
    // below. The three classes emptied here are the ones that had features, so no class is left to
    // make a theme for.
    ASSERT_TRUE(exec(modelPath, "DELETE FROM Buildings; DELETE FROM Transportation; DELETE FROM WaterCovers;"));
    const int buildingsId = document->City()->Db()->GetClassID(L"Buildings");
    emit document->FeaturesChanged(buildingsId);
    EXPECT_FALSE(button("bttNewTheme")->isEnabled());
    ASSERT_TRUE(exec(modelPath, "INSERT INTO Buildings (FeatId, Name) VALUES (424242, 'New');"));
    // The signal for a single feature must be heeded as well as the one for a whole class; one row
    // in one class is enough to turn the button on again.
    emit document->FeatureChanged(buildingsId, 424242);
    EXPECT_TRUE(button("bttNewTheme")->isEnabled());
    // A panel without a model explorer keeps what it had.
    panel->setModelExplorerModel(nullptr);
    EXPECT_TRUE(button("bttNewTheme")->isEnabled());
}

TEST_F(ThemingWidgetTest, TheViewFilterListsOnlyTheThemesOfOneClass)
{
    const ThemePtr heights = add(config(L"Heights", 3));
    const ThemePtr names = add(config(L"Names", 3, true, L"Name", zyl::ThemingDistributionType::Quantile));
    const ThemePtr roads =
        add(config(L"Roads by id", 3, true, L"FeatId", zyl::ThemingDistributionType::Equal, L"Transportation"));
    // The list holds classes that have a theme, each once: two themes share Buildings, and water
    // has none. The class named Transportation in the model appears as Roads.
    EXPECT_EQ(comboTexts(viewCombo()), (QStringList{"View All", "Buildings", "Roads"}));
    viewCombo()->setCurrentIndex(viewCombo()->findText("Roads"));
    EXPECT_EQ(rowNames(), (QStringList{"Roads by id"}));
    viewCombo()->setCurrentIndex(viewCombo()->findText("Buildings"));
    EXPECT_EQ(rowNames(), (QStringList{"Heights", "Names"}));
    // A theme of the class chosen shows at once.
    const ThemePtr more = add(config(L"More", 3));
    EXPECT_EQ(viewCombo()->currentText(), QStringLiteral("Buildings"));
    EXPECT_EQ(rowNames(), (QStringList{"Heights", "Names", "More"}));

    // Active only.
    themes->setData(rowOf(names), Qt::Unchecked, Qt::CheckStateRole);
    panel->findChild<QCheckBox*>(QStringLiteral("checkBoxViewActiveOnly"))->setChecked(true);
    // Both filters apply together: Names is unchecked, and Roads by id is active but belongs to
    // another class, so two of the four themes remain.
    EXPECT_EQ(rowNames(), (QStringList{"Heights", "More"}));
    panel->findChild<QCheckBox*>(QStringLiteral("checkBoxViewActiveOnly"))->setChecked(false);

    // The last theme of the class chosen goes: back to all.
    viewCombo()->setCurrentIndex(viewCombo()->findText("Roads"));
    themes->removeTheme(static_cast<uint>(roads->uniqueID()));
    // With its only theme removed, Roads leaves the list; staying on it would leave the panel
    // empty although three themes exist.
    EXPECT_EQ(viewCombo()->currentText(), QStringLiteral("View All"));
    EXPECT_EQ(rowNames().size(), 3);
}

TEST_F(ThemingWidgetTest, DuplicateGetsTheNextUniqueNameAndTheHighestPriority)
{
    const ThemePtr a = add(config(L"A", 3)), b = add(config(L"B", 4));
    // A is duplicated twice: the second time "A - Copy" is taken, so the name gets a number,
    // starting at 2.
    for (const char* expected : {"A - Copy", "A - Copy (2)"}) {
        select({proxyRowOf(a)});
        button("bttDuplicate")->click();
        // Rows are sorted by ascending priority, so the theme with the highest one is the last
        // row.
        const QModelIndex last = proxy()->index(proxy()->rowCount() - 1, 0);
        EXPECT_EQ(last.data().toString(), QString::fromLatin1(expected));
        EXPECT_EQ(last.data(zyl::ThemingModel::ThemePriorityRole).toUInt(), themings->maxPriority());
        // The copy starts switched off although A is on.
        EXPECT_EQ(last.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_TRUE(panel->treeView()->selectionModel()->isSelected(last));
        // Its name is open for editing.
        QWidget* editor = panel->treeView()->indexWidget(last);
        ASSERT_NE(editor, nullptr);
        // Closes the editor without taking its text, so the proposed name stays and the next pass
        // starts with no editor open.
        emit panel->treeView()->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        const ThemePtr copy = themings->getThemeByName(QString::fromLatin1(expected).toStdWString());
        ASSERT_TRUE(copy);
        // Looked up in the collection rather than in the rows, to show that the copy is a theme of
        // its own with A's property and bucket count.
        EXPECT_EQ(copy->propertyName(), a->propertyName());
        EXPECT_EQ(copy->bucketCount(), a->bucketCount());
    }
}

TEST_F(ThemingWidgetTest, UpAndDownSwapPrioritiesInTheCollection)
{
    const ThemePtr a = add(config(L"A", 3)), b = add(config(L"B", 3)), c = add(config(L"C", 3));
    // Read before the click, which exchanges them.
    const uint pa = a->priority(), pb = b->priority();
    select({proxyRowOf(b)});
    button("bttUp")->click();
    EXPECT_EQ(rowNames(), (QStringList{"B", "A", "C"}));
    // Only the two neighbours trade values: B gets A's old priority and A gets B's, while C is
    // left alone.
    EXPECT_EQ(b->priority(), pa);
    EXPECT_EQ(a->priority(), pb);
    EXPECT_TRUE(panel->treeView()->selectionModel()->isSelected(proxyRowOf(b)));
    // B is now the first row. The button has to follow the move itself, since the test does not
    // select anything anew.
    EXPECT_FALSE(button("bttUp")->isEnabled());
    EXPECT_TRUE(button("bttDown")->isEnabled());
    // Two steps from B, A, C: first A, B, C, then A, C, B. The second click works only if the
    // selection stayed on B after the first.
    button("bttDown")->click();
    button("bttDown")->click();
    EXPECT_EQ(rowNames(), (QStringList{"A", "C", "B"}));
    EXPECT_FALSE(button("bttDown")->isEnabled());
    EXPECT_TRUE(panel->treeView()->selectionModel()->isSelected(proxyRowOf(b)));
    // The collection agrees: C's class list is in the new order.
    EXPECT_LT(a->priority(), c->priority());
    EXPECT_LT(c->priority(), b->priority());
}

TEST_F(ThemingWidgetTest, DeleteAsksFirst)
{
    const ThemePtr a = add(config(L"A", 3)), b = add(config(L"B", 3));
    select({proxyRowOf(a), proxyRowOf(b)});
    {
        // The answers are set up before the click because the question is asked, and answered,
        // inside it.
        fwtest::ModalAnswers answers({pressBox(QMessageBox::No)});
        button("bttDelete")->click();
    }
    EXPECT_EQ(themes->rowCount(), 2);
    // pressBox noted the text while the box was open; value(0) gives an empty string instead of
    // failing hard if no box came up.
    EXPECT_EQ(boxTexts.value(0), QStringLiteral("Are you sure you want to delete the selected theme(s)?"));
    {
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Yes)});
        // The delete key's action must ask the same way as the button and delete both selected
        // themes at once.
        panel->deleteAction()->trigger();
    }
    EXPECT_EQ(themes->rowCount(), 0);
    // The local pointers keep the theme objects alive, so their ids can still be read after the
    // collection has dropped them.
    EXPECT_FALSE(themings->getThemeById(a->uniqueID()));
    EXPECT_FALSE(themings->getThemeById(b->uniqueID()));
}

TEST_F(ThemingWidgetTest, EditReconfiguresOrRecreatesAndSelectsTheRowAgain)
{
    const ThemePtr a = add(config(L"A", 3)), b = add(config(L"B", 4)), c = add(config(L"C", 3));
    // Same distribution: the theme keeps its identity.
    select({proxyRowOf(b)});
    {
        // Changes only the name and the number of buckets, from 4 to 5.
        fwtest::ModalAnswers answers({answerThemeDialog([](zyl::NewThemeDlg& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("themeNameEdit"))->setText("B2");
            dialog.findChild<QSpinBox*>(QStringLiteral("numRulesSpinBox"))->setValue(5);
        })});
        button("bttEditTheme")->click();
        EXPECT_EQ(answers.given(), 1);
    }
    // Checked through the old pointer: the same object was reconfigured, so whoever holds it sees
    // the new name and buckets.
    EXPECT_EQ(b->name(), L"B2");
    EXPECT_EQ(b->bucketCount(), 5u);
    EXPECT_EQ(proxyRowOf(b).data().toString(), QStringLiteral("B2"));
    EXPECT_EQ(themes->rowCount(rowOf(b)), 5);

    // Another distribution: a new theme in the same row, selected.
    select({proxyRowOf(b)});
    const int64_t oldId = b->uniqueID();
    {
        // A theme's distribution is not changed in place, so this edit makes a new theme object
        // under the same name.
        fwtest::ModalAnswers answers(
            {answerThemeDialog([](zyl::NewThemeDlg& dialog) { choose(dialog, "distributionCombo", "Quantile"); })});
        button("bttEditTheme")->click();
    }
    // The old theme must be gone from the collection, otherwise two themes named B2 would exist.
    EXPECT_FALSE(themings->getThemeById(oldId));
    // Found by name, because the pointer b still refers to the replaced theme.
    const ThemePtr made = themings->getThemeByName(L"B2");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->type(), zyl::ThemingDistributionType::Quantile);
    EXPECT_NE(made->uniqueID(), oldId);
    const QModelIndexList selected = panel->treeView()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // Row 1 lies between A and C: the new theme took over the old one's place instead of going to
    // the end.
    EXPECT_EQ(selected.first().row(), 1);
    (void)a;
    (void)c;
}

TEST_F(ThemingWidgetTest, TheTreesConfigureEntryEditsTheTheme)
{
    const ThemePtr a = add(config(L"A", 3));
    select({proxyRowOf(a)});
    QString opened;
    {
        // Notes which dialog came up and cancels it, so the theme must stay as it was.
        fwtest::ModalAnswers answers({[&opened](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }});
        QMenu* menu = panel->treeView()->contextMenu();
        ASSERT_EQ(menu->actions().size(), 1);
        // The action is triggered without showing the menu; the selection made above decides which
        // theme is edited.
        menu->actions().first()->trigger();
        EXPECT_EQ(answers.given(), 1);
    }
    // The meta-object's class name includes the namespace.
    EXPECT_EQ(opened, QStringLiteral("zyl::NewThemeDlg"));
    EXPECT_EQ(a->name(), L"A");
}

TEST_F(ThemingWidgetTest, EditOffersRemoveWhenTheDataIsGone)
{
    const QModelIndex tall = addSubset(buildings, "Tall", "RoofHeight > 0");
    ASSERT_TRUE(tall.isValid());
    // The explorer's item supplies the path and expression that tie the theme to this subset.
    auto* subset = static_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(tall));
    zyl::ThemingConfig c = config(L"Tall roofs", 3);
    c.subsetName = L"Tall";
    c.subsetPath = subset->subsetPath().toStdWString();
    c.subsetVexaExpr = subset->vexaExpressionPath().toStdWString();
    // Added while matching buildings still exist, so the theme is computed from real values first.
    const ThemePtr theme = add(c);
    ASSERT_TRUE(theme->isSubsetTheme());
    // Empties the subset but leaves it in the explorer: its data is gone, not the subset itself.
    ASSERT_TRUE(exec(modelPath, "DELETE FROM Buildings WHERE RoofHeight > 0;"));
    select({proxyRowOf(theme)});
    {
        // Two boxes in a row: the first offers removal on its Ok button, relabelled "Remove"; the
        // second is the usual question before deleting.
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok), pressBox(QMessageBox::Yes)});
        button("bttEditTheme")->click();
        EXPECT_EQ(answers.given(), 2);
    }
    EXPECT_EQ(boxTitles.value(0), QStringLiteral("Edit Theme"));
    EXPECT_TRUE(boxTexts.value(0).startsWith("The data this theme was based on no longer exists."));
    // The text is read from the button actually pressed, so this proves that Ok is the one
    // labelled "Remove".
    EXPECT_EQ(buttonTexts.value(0), QStringLiteral("Remove"));
    EXPECT_EQ(boxTitles.value(1), QStringLiteral("Delete Themes"));
    EXPECT_FALSE(themings->getThemeById(theme->uniqueID()));
    EXPECT_EQ(themes->rowCount(), 0);
}

TEST_F(ThemingWidgetTest, EditOfAThemeWhoseSubsetIsGoneShowsItsClassLocked)
{
    const QModelIndex tall = addSubset(buildings, "Tall", "RoofHeight > 0");
    auto* subset = static_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(tall));
    zyl::ThemingConfig c = config(L"Tall roofs", 3);
    c.subsetName = L"Tall";
    c.subsetPath = subset->subsetPath().toStdWString();
    c.subsetVexaExpr = subset->vexaExpressionPath().toStdWString();
    const ThemePtr theme = add(c);
    {
        // The subset goes, its theme stays.
        fwtest::ModalAnswers answers({[](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // The choice has a text of its own and is found by it. It removes the subset and keeps
            // the themes that use it.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Subset(s) Only"))
                    b->click();
        }});
        explorer->removeSubset({tall});
    }
    ASSERT_TRUE(themings->getThemeById(theme->uniqueID()));
    select({proxyRowOf(theme)});
    QString shownClass;
    bool classLocked = false;
    {
        // The notice about the missing subset comes first, then the theme dialog, which is
        // accepted without an edit.
        fwtest::ModalAnswers answers({pressBox(QMessageBox::Ok), answerThemeDialog([&](zyl::NewThemeDlg& dialog) {
                                          auto* box = dialog.findChild<QComboBox*>(QStringLiteral("featureClassCombo"));
                                          shownClass = box->currentText();
                                          // The class must not be changed here, so its combo box
                                          // is shown but disabled.
                                          classLocked = !box->isEnabled();
                                      })});
        button("bttEditTheme")->click();
        EXPECT_EQ(answers.given(), 2);
    }
    EXPECT_EQ(boxTitles.value(0), QStringLiteral("Edit Themes"));
    EXPECT_EQ(boxTexts.value(0),
              QStringLiteral("The underlying subset doesn't exists anymore,\nbut it can still be used."));
    EXPECT_EQ(shownClass, QStringLiteral("Buildings"));
    EXPECT_TRUE(classLocked);
    // Accepting the dialog turns the theme into one for the whole class: it is the same object,
    // now without a subset path.
    EXPECT_FALSE(theme->isSubsetTheme());
    EXPECT_TRUE(theme->subsetPath().empty());
}

TEST_F(ThemingWidgetTest, ExportedThemesImportIntoASecondModelAsTheyWere)
{
    const ThemePtr heights = add(config(L"Heights", 5));
    const ThemePtr names = add(config(L"Names", 4, true, L"Name", zyl::ThemingDistributionType::Quantile));
    add(config(L"Not exported", 3));
    select({proxyRowOf(heights), proxyRowOf(names)});
    // Given without an extension; the export adds ".xml", as checked below.
    const QString file = folder() + QStringLiteral("/exported");
    {
        fwtest::ModalAnswers answers({answerFile(file)});
        button("bttExport")->click();
        EXPECT_EQ(answers.given(), 1);
    }
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".xml")));
    // The settings are copied out now, because the themes themselves do not outlive the first
    // document here.
    zyl::ThemingConfig before[2];
    heights->getConfig(before[0]);
    names->getConfig(before[1]);

    // A second model: a fresh copy without themes, in a panel of its own.
    panel.reset();
    // The panel is already gone, so nothing uses the theme model when it is let go; the document
    // closes only after that.
    themes.reset();
    themings.reset();
    application->CloseAllDocuments();
    namespace fs = std::filesystem;
    const fs::path second = fs::path(folder().toStdString()) / "second";
    fs::create_directories(second);
    const fs::path base = fs::path(mxtest::BaseModel().toStdString()).parent_path();
    fs::copy_file(base / "city.sqlite", second / "city.sqlite");
    // The model consists of the database and the folder beside it, so both are copied.
    fs::copy(base / "city.files", second / "city.files", fs::copy_options::recursive);
    modelPath = QString::fromStdString((second / "city.sqlite").string());
    // The same changes as in the first model, made before opening, so that the imported themes
    // meet the same values.
    ASSERT_TRUE(prepare(modelPath));
    document = open();
    ASSERT_NE(document, nullptr);
    themes = std::dynamic_pointer_cast<zyl::ThemingModel>(document->Service<zyl::IThemingModel>());
    themings = view->getHighlightingManager()->getThemings();
    makePanel();
    // Makes sure that every theme found after the import came from the file.
    ASSERT_EQ(themes->rowCount(), 0);
    {
        fwtest::ModalAnswers answers({answerFile(file + QStringLiteral(".xml"))});
        button("bttImport")->click();
        EXPECT_EQ(answers.given(), 1);
    }
    // The theme that was not selected for the export is absent, and the other two keep their
    // order.
    ASSERT_EQ(rowNames(), (QStringList{"Heights", "Names"}));
    for (int row = 0; row < 2; ++row) {
        // The row comes from the proxy, but the theme model's items are found only by its own
        // indexes. Row 0 pairs with before[0], Heights, and row 1 with before[1], Names.
        const QModelIndex source = proxy()->mapToSource(proxy()->index(row, 0));
        auto* item = dynamic_cast<zyl::ThemingModelItem*>(themes->itemFromIndex(source));
        ASSERT_NE(item, nullptr);
        zyl::ThemingConfig after;
        item->getConfig(after);
        EXPECT_EQ(after.themeName, before[row].themeName);
        EXPECT_EQ(after.className, before[row].className);
        EXPECT_EQ(after.propertyName, before[row].propertyName);
        EXPECT_EQ(after.numBuckets, before[row].numBuckets);
        EXPECT_EQ(after.distType, before[row].distType);
        EXPECT_EQ(after.colorPaletteType, before[row].colorPaletteType);
        EXPECT_EQ(after.colorPalette, before[row].colorPalette);
        EXPECT_EQ(after.transparencyPercent, before[row].transparencyPercent);
    }
    EXPECT_EQ(comboTexts(viewCombo()), (QStringList{"View All", "Buildings"}));
}

TEST_F(ThemingWidgetTest, ANewBindingReplacesTheEarlierOne)
{
    // Counts how often the class filter changes; any handler still connected from an earlier
    // binding would add to the count.
    QSignalSpy filterChanges(viewCombo(), QOverload<int>::of(&QComboBox::currentIndexChanged));
    add(config(L"A", 3));
    // What one added theme causes with a single binding, used below as the measure.
    const int once = filterChanges.size();
    ASSERT_GT(once, 0);
    // Binds both models twice more. With old connections left in place, the next theme would be
    // handled up to three times.
    panel->setModelExplorerModel(explorer.get());
    panel->setThemingModel(themes.get());
    panel->setModelExplorerModel(explorer.get());
    panel->setThemingModel(themes.get());
    // The earlier proxies must be deleted, not just unused, or each new binding would leave one
    // more child in the tree.
    EXPECT_EQ(panel->treeView()->findChildren<zyl::ThemingFilterProxy*>().size(), 1);
    // The view keeps one selection model of its own.
    EXPECT_EQ(panel->treeView()->findChildren<QItemSelectionModel*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(panel->treeView()->model(), panel->proxy());
    filterChanges.clear();
    add(config(L"B", 3));
    EXPECT_EQ(filterChanges.size(), once);
    EXPECT_EQ(rowNames(), (QStringList{"A", "B"}));
    // The rows added after the last binding are still given their span.
    EXPECT_TRUE(panel->treeView()->isFirstColumnSpanned(1, QModelIndex()));
}

TEST_F(ThemingWidgetTest, AThemeMadeInTheDialogReachesTheThemeFileWhenTheDocumentIsCommitted)
{
    {
        fwtest::ModalAnswers answers({answerThemeDialog([](zyl::NewThemeDlg& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("themeNameEdit"))->setText("Made here");
            choose(dialog, "featureClassCombo", "Buildings");
            auto* property = dialog.findChild<QComboBox*>(QStringLiteral("propertyCombo"));
            // The property is found by its data, the name used in the model, not by the text shown
            // to the user.
            property->setCurrentIndex(property->findData(QStringLiteral("RoofHeight")));
            choose(dialog, "distributionCombo", "Equal");
            dialog.findChild<QSpinBox*>(QStringLiteral("numRulesSpinBox"))->setValue(5);
            dialog.findChild<QSlider*>(QStringLiteral("transparencySlider"))->setValue(20);
        })});
        button("bttNewTheme")->click();
        EXPECT_EQ(answers.given(), 1);
    }
    const ThemePtr made = themings->getThemeByName(L"Made here");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->enabled());
    // The theme was computed as it was made, so it needs no refresh.
    EXPECT_FALSE(made->outdated());
    EXPECT_EQ(themes->rowCount(rowOf(made)), 5);
    // The panel also moves to the new theme, so the user sees it at once.
    EXPECT_EQ(panel->treeView()->currentIndex(), proxyRowOf(made));
    zyl::ThemingConfig before;
    made->getConfig(before);

    // The theme file is checked only after this commit.
    document->Commit(view);
    const QString file = zyl::ThemingModelSerializerDeserializer::filePath(*document->City());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("Made here")));
    written.close();

    // The same order as in TearDown: panel, theme model, collection, then the document.
    panel.reset();
    themes.reset();
    themings.reset();
    application->CloseAllDocuments();
    document = open();
    ASSERT_NE(document, nullptr);
    // No panel is made this time; the themes must come back from the file when the document is
    // opened.
    themes = std::dynamic_pointer_cast<zyl::ThemingModel>(document->Service<zyl::IThemingModel>());
    ASSERT_EQ(themes->rowCount(), 1);
    auto* item = dynamic_cast<zyl::ThemingModelItem*>(themes->item(0));
    ASSERT_NE(item, nullptr);
    zyl::ThemingConfig after;
    item->getConfig(after);
    EXPECT_EQ(after.themeName, before.themeName);
    EXPECT_EQ(after.className, L"Buildings");
    EXPECT_EQ(after.propertyName, L"RoofHeight");
    EXPECT_EQ(after.numBuckets, 5u);
    EXPECT_EQ(after.distType, zyl::ThemingDistributionType::Equal);
    // The slider's 20 is kept as a percentage and survives the way through the file.
    EXPECT_EQ(after.transparencyPercent, 20);
    EXPECT_EQ(after.colorPaletteType, before.colorPaletteType);
    EXPECT_EQ(after.colorPalette, before.colorPalette);
    EXPECT_EQ(after.priority, before.priority);
}

TEST_F(ThemingWidgetTest, ResetThemingsSavesAndReadsTheThemesBack)
{
    const ThemePtr a = add(config(L"A", 3));
    add(config(L"B", 3, false));
    // A's computation filled the shared value cache; the reset empties it.
    const auto cache = zyl::ThemingFactory::Instance().GetCache();
    const zyl::Database* db = document->City()->Db().get();
    // The cache is asked by database, class and column position, so the position is looked up in
    // the schema.
    const int column = db->Schema()[a->classID()].IndexOf(L"RoofHeight");
    // Without values here, the count of 0 after the reset would prove nothing.
    ASSERT_GT(cache->valueCount(db, a->classID(), column), 0u);
    panel->resetThemings();
    // Still 0 with the themes back in place: reading them does not fill the cache again.
    EXPECT_EQ(cache->valueCount(db, a->classID(), column), 0u);
    EXPECT_EQ(rowNames(), (QStringList{"A", "B"}));
    EXPECT_EQ(comboTexts(viewCombo()), (QStringList{"View All", "Buildings"}));
    // Read back from the file as they were: A on, B off.
    EXPECT_EQ(proxy()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(proxy()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// The panel and the dialog as the user sees them; with
// PLENVIA_THEMING_SHOTS naming a folder the pictures are kept there.
TEST_F(ThemingWidgetTest, PanelAndDialogPictures)
{
    zyl::ThemingConfig heights = config(L"Roof heights", 6);
    // One colour for each of the six buckets.
    heights.colorPalette = {zyl::Color4B(220, 40, 40, 255),  zyl::Color4B(240, 150, 30, 255),
                            zyl::Color4B(230, 220, 40, 255), zyl::Color4B(60, 180, 70, 255),
                            zyl::Color4B(40, 170, 210, 255), zyl::Color4B(50, 70, 200, 255)};
    add(heights);
    add(config(L"Names", 4, false, L"Name", zyl::ThemingDistributionType::Quantile));
    addSubset(buildings, "Tall", "RoofHeight > 0");
    panel->show();
    select({proxy()->index(0, 0)});
    QCoreApplication::processEvents();
    // Shown without a modal loop of its own, so no prepared answer is needed.
    zyl::NewThemeDlg dialog(explorer.get());
    dialog.show();
    QCoreApplication::processEvents();
    const QImage dialogShot = dialog.grab().toImage();
    // grab() gives device pixels, so the sizes agree at a device pixel ratio of 1.
    EXPECT_EQ(dialogShot.size(), dialog.size());
    // The lower row's texts are never cut: in a narrow panel its buttons
    // show their icons only, in a wide one their texts under the icons.
    const char* const lower[] = {"bttExpandAll", "bttCollapseAll", "bttImport", "bttExport", "bttUpdateAll"};
    for (int width : {300, 900}) {
        panel->resize(width, 620);
        QCoreApplication::processEvents();
        for (const char* name : lower) {
            // A button at least as wide as its size hint has room for all it shows.
            EXPECT_GE(button(name)->width(), button(name)->sizeHint().width()) << name << " at " << width;
            EXPECT_EQ(button(name)->toolButtonStyle(),
                      width == 300 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon)
                << name << " at " << width;
        }
    }
    panel->resize(300, 620);
    QCoreApplication::processEvents();
    const QImage panelShot = panel->grab().toImage();
    EXPECT_EQ(panelShot.size(), panel->size());
    // Taken last, because it leaves the panel at the greater width.
    const QImage wideShot = [this] {
        panel->resize(600, 620);
        QCoreApplication::processEvents();
        return panel->grab().toImage();
    }();
    EXPECT_GE(dialogShot.width(), 300);
    const QString folderName = qEnvironmentVariable("PLENVIA_THEMING_SHOTS");
    // An unset variable gives an empty name, and nothing is written. Otherwise the folder must
    // already exist, since saving does not create it.
    if (!folderName.isEmpty()) {
        EXPECT_TRUE(panelShot.save(folderName + QStringLiteral("/theming-panel.png")));
        EXPECT_TRUE(wideShot.save(folderName + QStringLiteral("/theming-panel-wide.png")));
        EXPECT_TRUE(dialogShot.save(folderName + QStringLiteral("/theme-dialog.png")));
    }
}

} // namespace
