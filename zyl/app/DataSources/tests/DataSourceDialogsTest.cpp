// The login dialog and the "Choose Data Sources" dialog, offscreen, over
// configurations of a model made by plenvia-city.
#include <gtest/gtest.h>

#include "DataSourceTestSupport.h"

#include "DataImportConfig.h"
#include "LoginDialog.h"
#include "Model/ModelCity.h"
#include "SelectDataSourceDlg.h"
#include "VexaDataImportConfig.h"
#include "ZylDocument.h"
#include "ui_LoginDialog.h"
#include "ui_SelectDataSourceDlg.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <memory>

using dstest::app;

namespace {

// --- Login dialog.

TEST(LoginDialogTest, OpensWithTheSourceInBoldPlainSelectableTextAndOkEnabledEvenWithoutUser)
{
    zyl::LoginDialog dialog(nullptr, QStringLiteral("<b>Parcels</b> & roads"), QString());
    Ui_LoginDialog& ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter Credentials"));
    // Tested with &, so only this one bit has to be absent; the other window flags may be
    // anything.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(ui.pbOk->isEnabled());
    EXPECT_EQ(ui.leUserName->text(), QString());
    // The name as it is: markup in it is text, not formatting.
    EXPECT_EQ(ui.labelDataSource->text(), QStringLiteral("<b>Parcels</b> & roads"));
    // text() gives back the raw string whatever the format, so this is the check that shows the
    // tags aren't interpreted. With Qt::AutoText, Qt would take this same string for rich text and
    // render "Parcels" in bold.
    EXPECT_EQ(ui.labelDataSource->textFormat(), Qt::PlainText);
    EXPECT_TRUE(ui.labelDataSource->font().bold());
    EXPECT_TRUE(ui.labelDataSource->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(ui.labelDataSource->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(ui.lePassword->echoMode(), QLineEdit::Password);
    // A label hands keyboard focus to its buddy when its mnemonic is pressed, so swapped buddies
    // would lead to the wrong field.
    EXPECT_EQ(ui.label->buddy(), ui.leUserName);
    EXPECT_EQ(ui.label_2->buddy(), ui.lePassword);
}

TEST(LoginDialogTest, UserNameIsTrimmedAndPasswordTakenExactlyAsTyped)
{
    // Only the user name loses its outer whitespace, tabs and line ends included: "\tcarl\n" gives
    // "carl". The password "   " has to survive as three spaces, since trimming it would turn it
    // into an empty one.
    const struct {
        const char* user;
        const char* password;
        const char* expectedUser;
    } rows[] = {
        {"  ann  ", "  s3cret  ", "ann"},
        {"bob", "   ", "bob"},
        {"", "", ""},
        {"\tcarl\n", "pa ss", "carl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.user);
        // A new dialog for each row, filled with "given", so that no row sees the text of the one
        // before. In the empty row the cleared field must win: the result is "", not a fall back
        // to "given".
        zyl::LoginDialog dialog(nullptr, QStringLiteral("Source"), QStringLiteral("given"));
        EXPECT_EQ(dialog.form().leUserName->text(), QStringLiteral("given"));
        dialog.form().leUserName->setText(QString::fromUtf8(row.user));
        dialog.form().lePassword->setText(QString::fromUtf8(row.password));
        // Read without exec(), so the getters must work from the fields alone, whether or not the
        // dialog was accepted.
        EXPECT_EQ(dialog.getUserName(), QString::fromUtf8(row.expectedUser));
        EXPECT_EQ(dialog.getPassword(), QString::fromUtf8(row.password));
    }
}

TEST(LoginDialogTest, OkAcceptsAndCancelRejects)
{
    for (const bool ok : {true, false}) {
        zyl::LoginDialog dialog(nullptr, QStringLiteral("Source"), QString());
        QPushButton* button = ok ? dialog.form().pbOk : dialog.form().pbCancel;
        // The zero timer fires only once an event loop runs, here the one inside exec(). A direct
        // click before exec() would be spent on a dialog that isn't open yet, and exec() would
        // then wait for ever.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(dialog.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

// --- Choose Data Sources.

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
using SourceMap = QMap<QString, QList<ConfigPtr>>;

// Gives each test its own model, opened as a document, because a configuration can't be built here
// without a city. The dialog itself gets nothing but the map of sources.
class SelectDataSourceDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString out;
        model = dstest::MakeModel(QString::fromStdString(scratch.path()), QStringLiteral("Choice"), {}, &out);
        // A fatal failure in SetUp skips the test body, so no test goes on to use a null document;
        // the output collected in out becomes the failure message.
        ASSERT_FALSE(model.isEmpty()) << out.toStdString();
        document = dstest::OpenDocument(model);
        ASSERT_NE(document, nullptr);
    }
    // Runs after the locals of the test body are gone, so the dialogs and configurations are
    // released while the city they were built on is still open. It also runs when SetUp failed.
    void TearDown() override { dstest::CloseAllDocuments(); }

    // Needs the open document: the configuration is given a bare pointer to its city. The name set
    // here is the text the tests look for in the tree.
    ConfigPtr make(const QString& name)
    {
        auto config = std::make_shared<zyl::api::VexaDataImportConfig>(document->City().get());
        config->m_name = name.toStdWString();
        return config;
    }

    static QStringList names(const QList<ConfigPtr>& configs)
    {
        QStringList out;
        for (const ConfigPtr& config : configs)
            out << QString::fromStdWString(config->m_name);
        return out;
    }

    // Collects the second level only, source by source from the top, so a source without
    // configurations adds nothing. The items belong to the tree, and the pointers are good only as
    // long as the dialog lives.
    static QList<QTreeWidgetItem*> configItems(zyl::SelectDataSourceDlg& dialog)
    {
        QList<QTreeWidgetItem*> items;
        QTreeWidget* tree = dialog.form().treeDataSources;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                items << tree->topLevelItem(i)->child(j);
        return items;
    }

    plenviatest::ScratchFolder scratch{"plenvia-choice"};
    QString model;
    zyl::ZylDocument* document = nullptr;
};

TEST_F(SelectDataSourceDlgTest, ShowsSourcesInKeyOrderWithTheirConfigurationsAllTicked)
{
    SourceMap sources;
    // Put in before "a.gpkg", so the order checked below comes from QMap's ascending keys, not
    // from the order of insertion.
    sources[QStringLiteral("b.shp")] = {make(QStringLiteral("b1")), make(QStringLiteral("b2"))};
    sources[QStringLiteral("a.gpkg")] = {make(QStringLiteral("a1"))};
    zyl::SelectDataSourceDlg dialog(sources);
    Ui_SelectDataSourceDlg& ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Data Sources"));
    EXPECT_TRUE(ui.treeDataSources->isHeaderHidden());
    QTreeWidget* tree = ui.treeDataSources;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("a.gpkg"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("b.shp"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());
        EXPECT_FALSE(tree->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable);
        // The flag alone isn't enough: an item that holds a check state is drawn with a box even
        // when the user can't change it. An invalid QVariant means there is no box at all.
        EXPECT_EQ(tree->topLevelItem(i)->data(0, Qt::CheckStateRole), QVariant());
    }
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("b1"));
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), QStringLiteral("b2"));
    for (QTreeWidgetItem* item : configItems(dialog))
        EXPECT_EQ(item->checkState(0), Qt::Checked) << item->text(0).toStdString();
    EXPECT_TRUE(ui.pbOk->isEnabled());
    EXPECT_TRUE(dialog.selectedConfigs().isEmpty()) << "empty until accepted";
}

TEST_F(SelectDataSourceDlgTest, OkFollowsTheTicksAndIncludeExcludeAllNeverTouchSources)
{
    SourceMap sources;
    sources[QStringLiteral("one")] = {make(QStringLiteral("x")), make(QStringLiteral("y"))};
    zyl::SelectDataSourceDlg dialog(sources);
    Ui_SelectDataSourceDlg& ui = dialog.form();
    // Fetched once and used to the end, so both buttons must change these items in place;
    // rebuilding the tree would leave the pointers dangling.
    const QList<QTreeWidgetItem*> items = configItems(dialog);
    ASSERT_EQ(items.size(), 2);
    // Going from two ticks to one keeps OK enabled, and from one to none disables it. Setting the
    // state in code emits the same itemChanged signal as a user's click.
    items[0]->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(ui.pbOk->isEnabled());
    items[1]->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(ui.pbOk->isEnabled()) << "no configuration ticked";
    items[0]->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(ui.pbOk->isEnabled());
    ui.pbExcludeAll->click();
    EXPECT_FALSE(ui.pbOk->isEnabled());
    for (QTreeWidgetItem* item : items)
        EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    ui.pbIncludeAll->click();
    EXPECT_TRUE(ui.pbOk->isEnabled());
    for (QTreeWidgetItem* item : items)
        EXPECT_EQ(item->checkState(0), Qt::Checked);
    // Checked after both buttons have run: setting a state on every item of the tree, sources
    // included, would have given this one a box.
    EXPECT_EQ(ui.treeDataSources->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant());
}

TEST_F(SelectDataSourceDlgTest, SourcesWithoutConfigurationsLeaveOnlyCancel)
{
    SourceMap sources;
    // An empty list still makes a key in the map, and the source is expected to show as a row
    // without children.
    sources[QStringLiteral("empty.gpkg")] = {};
    sources[QStringLiteral("nothing.shp")] = {};
    zyl::SelectDataSourceDlg dialog(sources);
    EXPECT_EQ(dialog.form().treeDataSources->topLevelItemCount(), 2);
    // Nothing has been ticked or unticked yet, so the state of OK must already be worked out when
    // the dialog is built, not only on a change.
    EXPECT_FALSE(dialog.form().pbOk->isEnabled());
    QTimer::singleShot(0, dialog.form().pbCancel, &QPushButton::click);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(dialog.selectedConfigs().isEmpty());
}

TEST_F(SelectDataSourceDlgTest, TheTickedConfigurationsComeBackInTreeOrder)
{
    // Made last-first, so that the order of their addresses (and of the
    // items made for them) differs from the order of the tree.
    const QStringList keys{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
    SourceMap sources;
    QStringList expected;
    for (int k = keys.size() - 1; k >= 0; --k) {
        QList<ConfigPtr> list;
        // Counts down but prepends, so each list still reads 0 to 5 although number 5 was made
        // first.
        for (int i = 5; i >= 0; --i)
            list.prepend(make(QStringLiteral("%1-%2").arg(keys[k]).arg(i)));
        sources[keys[k]] = list;
    }
    // keys is already in ascending order, the same as the map's, so this walk matches the tree
    // from top to bottom. Of 18 configurations the three ending in "-3" drop out, leaving 15:
    // alpha-0, alpha-1, alpha-2, alpha-4, alpha-5, then beta and gamma likewise.
    for (const QString& key : keys)
        for (const ConfigPtr& config : sources[key])
            if (!QString::fromStdWString(config->m_name).endsWith(QLatin1String("-3")))
                expected << QString::fromStdWString(config->m_name);
    zyl::SelectDataSourceDlg dialog(sources);
    for (QTreeWidgetItem* item : configItems(dialog))
        if (item->text(0).endsWith(QLatin1String("-3")))
            item->setCheckState(0, Qt::Unchecked);
    QTimer::singleShot(0, dialog.form().pbOk, &QPushButton::click);
    // Fatal, because the checks below read a selection that is filled only on acceptance.
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(names(dialog.selectedConfigs()), expected);
    // The very configuration objects, not copies.
    EXPECT_EQ(dialog.selectedConfigs().first(), sources[keys[0]].first());
}

TEST_F(SelectDataSourceDlgTest, CancelOrClosingReturnsNothing)
{
    SourceMap sources;
    sources[QStringLiteral("s")] = {make(QStringLiteral("x"))};
    zyl::SelectDataSourceDlg dialog(sources);
    // Must run inside exec(), when the dialog is visible: QDialog turns the closing of a visible
    // dialog into a rejection. Its one configuration is still ticked then, so the empty result
    // comes from the rejection, not from a lack of ticks.
    QTimer::singleShot(0, &dialog, &QDialog::close);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(dialog.selectedConfigs().isEmpty());
}

} // namespace
