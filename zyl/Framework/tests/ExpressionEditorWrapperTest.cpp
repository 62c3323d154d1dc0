// The expression editor wrapper over the tables of a model made by the
// core's writers: the columns of one table with the functions of its
// connection, the columns two tables share, the accepted expression, a
// refused one, the start-up page setting and the region tool of bit 0.
// A timer plays the user inside each modal run.

#include "Utils/DialogRunner.h"
#include "DocumentTestSupport.h"

#include "Tools/SpatialSelectionManipulator.h"
#include "Utils/ZYLExpressionEditor.h"

#include "ExpressionEditorDialog.h"
#include "ExpressionEditorWrapper.h"

#include "DbPool.h"
#include "TableDef.h"
#include "VexaFilterBuilders.h"

#include <QCheckBox>
#include <QPushButton>
#include <QListWidget>
#include <QTimer>

namespace {

using zyl_ExpressionUI::ExpressionEditorDialog;

class ExpressionEditorWrapperTest : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        doctest::ModelContent content;
        content.buildings = 3;
        content.markupExternalIds = {L"m"};
        document = open(makeModel(QStringLiteral("expressions"), content));
        ASSERT_NE(document, nullptr);
        db = document->City()->Db();
        connection = db->GetPooledConnection();
        ASSERT_NE(connection, nullptr);
    }
    void TearDown() override
    {
        if (connection)
            vexa::DbPool::ReleaseConnection(connection, false);
        connection = nullptr;
        doctest::DocumentTest::TearDown();
    }

    // Runs step once the editor's dialog shows.
    static void WhenShown(zyl::ZYLExpressionEditor& editor, std::function<void(ExpressionEditorDialog&)> step)
    {
        auto poll = std::make_shared<std::function<void()>>();
        // The step plays the user until it has run: the dialog waits for it.
        auto user = std::make_shared<zyl::DialogRunner::Answerer>();
        *poll = [&editor, step, poll, user] {
            ExpressionEditorDialog* dialog = editor.dialogWrapper()->Dialog();
            if (dialog && dialog->isVisible()) {
                step(*dialog);
                *poll = nullptr;
                return;
            }
            QTimer::singleShot(10, [poll] {
                if (*poll)
                    (*poll)();
            });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
    }

    static QStringList Names(const QListWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->data(Qt::UserRole).toString();
        return out;
    }

    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<zyl::Database> db;
    vexa::Database* connection = nullptr;
};

TEST_F(ExpressionEditorWrapperTest, OneTableListsItsColumnsAndTheConnectionsFunctions)
{
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    ASSERT_NE(buildings, nullptr);
    zyl::ZYLExpressionEditor editor(connection, 1015, 69664);
    // Bit 0 clear: no region tool and no application window.
    EXPECT_EQ(editor.spatialTool(), nullptr);
    EXPECT_EQ(editor.dialogWrapper()->ZRXAppWindow(), 0u);
    QStringList columns, functions;
    bool regionButton = true;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        columns = Names(*dialog.columnList());
        for (int i = 0; i < dialog.functionList()->count(); ++i)
            functions << dialog.functionList()->item(i)->text();
        regionButton = dialog.regionButton() != nullptr;
        dialog.setExpression(QStringLiteral("FeatId > 1 AND Upper(ExternalID) <> 'X'"));
        dialog.accept();
    });
    // A list of one table takes the one-table way.
    ASSERT_TRUE(editor.ExecuteDialog(connection, std::vector<const vexa::TableDef*>{buildings}, L"Height", L""));
    EXPECT_EQ(editor.Query(), L"FeatId > 1 AND Upper(ExternalID) <> 'X'");
    QStringList expected;
    for (int i = 0; i < buildings->ColumnCount(); ++i)
        expected << QString::fromWCharArray((*buildings)[i].Name());
    EXPECT_EQ(columns, expected);
    EXPECT_TRUE(columns.contains(QStringLiteral("RoofHeight")));
    EXPECT_EQ(functions, (QStringList{"Abs", "Concat", "Length", "Lower", "Trim", "Upper"}));
    EXPECT_FALSE(regionButton);

    // A column the table does not have is refused with the data source's
    // message, checked through the connection.
    QString message;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        dialog.setExpression(QStringLiteral("Colour = 'red'"));
        dialog.accept();
        message = dialog.message();
        dialog.reject();
    });
    EXPECT_FALSE(editor.ExecuteDialog(connection, buildings, L"", L""));
    EXPECT_TRUE(message.contains(QStringLiteral("Colour"))) << message.toStdString();
    EXPECT_EQ(editor.Query(), L"FeatId > 1 AND Upper(ExternalID) <> 'X'") << "kept from the accepted run";
}

TEST_F(ExpressionEditorWrapperTest, TwoTablesOfferTheColumnsTheyShare)
{
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    const vexa::TableDef* markups = db->Schema()[L"Markups"];
    ASSERT_TRUE(buildings && markups);
    std::vector<const vexa::ColumnDef*> common;
    zyl::VexaPropertyIntersection(common, {buildings, markups});
    ASSERT_FALSE(common.empty());
    QStringList expected;
    for (const vexa::ColumnDef* column : common)
        expected << QString::fromWCharArray(column->Name());

    zyl::ZYLExpressionEditor editor(connection, 1015, 528416);
    QStringList columns;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        columns = Names(*dialog.columnList());
        dialog.setExpression(QStringLiteral("FeatId < 10"));
        dialog.accept();
    });
    ASSERT_TRUE(editor.ExecuteDialog(connection, {buildings, markups}, L"", L""));
    EXPECT_EQ(columns, expected);
    EXPECT_FALSE(columns.contains(QStringLiteral("RoofHeight")));
    EXPECT_EQ(editor.Query(), L"FeatId < 10");
}

TEST_F(ExpressionEditorWrapperTest, AnEmptyTableListGivesFalseWithoutADialog)
{
    zyl::ZYLExpressionEditor editor(connection, 1015, 69664);
    bool shown = false;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    EXPECT_FALSE(editor.ExecuteDialog(connection, std::vector<const vexa::TableDef*>{}, L"", L""));
    EXPECT_FALSE(editor.ExecuteDialog(std::vector<const vexa::TableDef*>{}, L"", L""));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(ExpressionEditorWrapperTest, TheStartUpPageFollowsTheUserSetting)
{
    QSettings* settings = application->UserSettings();
    ASSERT_NE(settings, nullptr);
    settings->setValue(QLatin1String(zyl::ZYLExpressionEditor::ShowStartUpKey), false);
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    zyl::ZYLExpressionEditor editor(connection, 1015, 69664);
    bool startPage = true;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        startPage = dialog.onStartUpPage();
        dialog.findChild<QCheckBox*>()->setChecked(true);
        dialog.reject();
    });
    EXPECT_FALSE(editor.ExecuteDialog(connection, buildings, L"", L""));
    EXPECT_FALSE(startPage);
    EXPECT_TRUE(settings->value(QLatin1String(zyl::ZYLExpressionEditor::ShowStartUpKey)).toBool());
}

// With bit 0 the editor owns a region tool that changes no selection, and
// the dialog belongs to the main window.
TEST_F(ExpressionEditorWrapperTest, BitZeroMakesARegionToolThatChangesNoSelection)
{
    zyl::ZYLExpressionEditor editor(connection, 2098167, 69681);
    ASSERT_NE(editor.spatialTool(), nullptr);
    EXPECT_FALSE(editor.spatialTool()->AllowSelectionSetChange());
    EXPECT_EQ(editor.dialogWrapper()->ZRXAppWindow(), quintptr(window->winId()));
    // A cancelled region hands the dialog an empty contour: it says so.
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    QString message;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        emit editor.spatialTool()->actionCanceled(editor.spatialTool());
        message = dialog.message();
        dialog.reject();
    });
    EXPECT_FALSE(editor.ExecuteDialog(connection, buildings, L"", L""));
    EXPECT_EQ(message, QStringLiteral("No region was drawn."));

    // Without a view that can draw (this view has no graphics), asking for
    // a region gives the dialog back at once with no region.
    bool back = false;
    WhenShown(editor, [&](ExpressionEditorDialog& dialog) {
        dialog.regionButton()->click();
        back = dialog.isVisible();
        message = dialog.message();
        dialog.reject();
    });
    EXPECT_FALSE(editor.ExecuteDialog(connection, buildings, L"", L""));
    EXPECT_TRUE(back);
    EXPECT_EQ(message, QStringLiteral("No region was drawn."));
}

} // namespace
