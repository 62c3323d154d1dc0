// The expression editor as a user runs it: the dialog opens over a class
// of a SQLite data store made here (through the Vexa layer) or over a class
// made in memory, and a timer plays the user's part inside its modal run.

#include "ExpressionEditorDialog.h"
#include "ExpressionEditorWrapper.h"

#include "ScratchFolder.h"

#include "VexaCatch.h"
#include "VexaClassCollection.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaFeatureAccessManager.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaFilter.h"
#include "VexaFunctionDefinitionCollection.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaICreateDataStore.h"
#include "VexaIDataStorePropertyDictionary.h"
#include "VexaIDescribeSchema.h"
#include "VexaIExpressionCapabilities.h"
#include "VexaISQLCommand.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using zyl_ExpressionUI::ExpressionEditorDialog;
using zyl_ExpressionUI::ExpressionEditorWrapper;

template <class T>
VexaPtr<T> Command(VexaIConnection* c, int type)
{
    // Takes over the new command's reference; the pointer is null when the command is not of the
    // requested type.
    return VexaPtr<T>(dynamic_cast<T*>(c->CreateCommand(type)));
}

// A SQLite data store with a table Buildings (FeatId, Name, Height, three
// rows), open.
class Store {
public:
    // The order matters: the data store must exist before the connection opens, and the table must
    // exist before the schema is described, or the class lookup would not find Buildings.
    Store() : m_folder("pvexpressionui")
    {
        const std::wstring file = (m_folder.fsPath() / "store.sqlite").wstring();
        const std::wstring text = L"File=\"" + file + L"\";UseVexaMetadata=TRUE";
        VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
        connection = VexaPtr<VexaIConnection>(manager->CreateConnection(L"Tesmo.SQLite"));
        connection->SetConnectionString(text.c_str());
        auto create = Command<VexaICreateDataStore>(connection.get(), VexaCommandType_CreateDataStore);
        VexaPtr<VexaIDataStorePropertyDictionary> props(create->GetDataStoreProperties());
        props->SetProperty(L"File", file.c_str());
        props->SetProperty(L"UseVexaMetadata", L"TRUE");
        create->Execute();
        connection->Open();
        auto sql = Command<VexaISQLCommand>(connection.get(), VexaCommandType_SQLCommand);
        sql->SetSQLStatement(L"CREATE TABLE Buildings (FeatId INTEGER PRIMARY KEY, Name TEXT, Height REAL); "
                             L"INSERT INTO Buildings VALUES (1, 'a', 12.5), (2, 'b', 30), (3, 'c', 4);");
        sql->ExecuteNonQuery();
        auto describe = Command<VexaIDescribeSchema>(connection.get(), VexaCommandType_DescribeSchema);
        VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        buildings = VexaPtr<VexaClassDefinition>(classes->FindItem(L"Buildings"));
    }
    ~Store()
    {
        // The destructor body runs before the members go, so the connection is closed before the
        // scratch folder that holds its file is destroyed.
        if (connection)
            connection->Close();
    }

    VexaPtr<VexaFunctionDefinitionCollection> functions()
    {
        // The capabilities object is released on return; the returned pointer holds its own
        // reference to the collection.
        VexaPtr<VexaIExpressionCapabilities> capabilities(connection->GetExpressionCapabilities());
        return VexaPtr<VexaFunctionDefinitionCollection>(capabilities->GetFunctions());
    }

    VexaPtr<VexaIConnection> connection;
    VexaPtr<VexaClassDefinition> buildings;

private:
    plenviatest::ScratchFolder m_folder;
};

// A class made in memory: Name (text) and Geometry.
VexaPtr<VexaClassDefinition> ParcelClass()
{
    VexaPtr<VexaFeatureClass> cls(VexaFeatureClass::Create(L"Parcels", nullptr));
    VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
    VexaPtr<VexaDataPropertyDefinition> name(VexaDataPropertyDefinition::Create(L"Name", nullptr));
    name->SetDataType(VexaDataType_String);
    props->Add(name.get());
    VexaPtr<VexaGeometricPropertyDefinition> geometry(VexaGeometricPropertyDefinition::Create(L"Geometry", nullptr));
    // The editor recognises the geometry column by its property type, so adding the property is
    // enough for the region test.
    props->Add(geometry.get());
    // Detach gives up the reference without releasing it, and the base class pointer takes it
    // over, so the count stays balanced.
    return VexaPtr<VexaClassDefinition>(cls.Detach());
}

// Plays the user: once the dialog is up, runs the step (which may close
// it); polls until the wrapper's dialog exists.
void WhenShown(ExpressionEditorWrapper& wrapper, std::function<void(ExpressionEditorDialog&)> step)
{
    // The function captures the shared pointer to itself, which keeps it alive between timer
    // shots. Clearing it after the step breaks that cycle, and nothing captured may be used after
    // that.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&wrapper, step, poll] {
        ExpressionEditorDialog* dialog = wrapper.Dialog();
        if (dialog && dialog->isVisible()) {
            // The step may accept or reject the dialog and go on using it: that only asks the
            // wrapper's loop to quit, and the dialog is deleted after this call has returned.
            step(*dialog);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    // The timer fires only once an event loop runs, which is the one inside ExecuteDialog.
    // WhenShown must therefore be called before ExecuteDialog, since that call blocks.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

QStringList Texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

TEST(ExpressionEditor, ListsTheColumnsAndTheDataSourcesFunctions)
{
    Store store;
    ASSERT_TRUE(store.buildings);
    VexaPtr<VexaFunctionDefinitionCollection> functions = store.functions();
    ExpressionEditorWrapper wrapper(functions.get(), nullptr, 1015, 69664, nullptr, nullptr, L"", L"en-US");
    wrapper.setShowStartUp(false);
    QStringList columns, names;
    // Starts as the opposite of the expected value, so the test fails if the step never runs.
    bool startPage = true;
    WhenShown(wrapper, [&](ExpressionEditorDialog& dialog) {
        // The lists are copied out here because the dialog no longer exists when ExecuteDialog
        // returns.
        columns = Texts(*dialog.columnList());
        names = Texts(*dialog.functionList());
        startPage = dialog.onStartUpPage();
        // A double-click inserts a column, an operator button its text, a
        // function its call.
        emit dialog.columnList()->itemDoubleClicked(dialog.columnList()->item(2));
        dialog.operatorButton(QStringLiteral(">"))->click();
        dialog.editor()->insertPlainText(QStringLiteral("10"));
        dialog.reject();
    });
    EXPECT_FALSE(wrapper.ExecuteDialog(store.connection.get(), store.buildings.get(), L"Height", L""));
    // The types come from the described schema: INTEGER is listed as Int64, TEXT as String and
    // REAL as Double. The item at index 2, double-clicked above, is Height.
    EXPECT_EQ(columns, (QStringList{"FeatId (Int64)", "Name (String)", "Height (Double)"}));
    EXPECT_EQ(names, (QStringList{"Abs", "Concat", "Length", "Lower", "Trim", "Upper"}));
    EXPECT_FALSE(startPage);
    // Cancelled: no expression.
    EXPECT_EQ(wrapper.Query(), L"");
}

TEST(ExpressionEditor, AValidExpressionIsAcceptedAndReturned)
{
    Store store;
    VexaPtr<VexaFunctionDefinitionCollection> functions = store.functions();
    ExpressionEditorWrapper wrapper(functions.get(), nullptr, 1015, 69664, nullptr, nullptr, L"", L"en-US");
    wrapper.setShowStartUp(false);
    WhenShown(wrapper, [](ExpressionEditorDialog& dialog) {
        // Replaces the initial text Height > 1, so the query checked below can only come from this
        // call. With the connection present the filter is also run on the table, where only row 1
        // (12.5, 'a') meets both conditions.
        dialog.setExpression(QStringLiteral("Height > 10 AND Lower(Name) = 'a'"));
        dialog.accept();
    });
    ASSERT_TRUE(wrapper.ExecuteDialog(store.connection.get(), store.buildings.get(), L"", L"Height > 1"));
    EXPECT_EQ(wrapper.Query(), L"Height > 10 AND Lower(Name) = 'a'");
}

// Each refused text shows the message of the Vexa layer and keeps the
// dialog open; the user then cancels.
TEST(ExpressionEditor, InvalidExpressionsAreRefusedWithTheLayersMessage)
{
    Store store;
    struct Case {
        const wchar_t* text;
        bool parses;
    };
    // The flag tells which stage must refuse the text: the parser for the first two, the trial
    // selection on Buildings for the last.
    const Case cases[] = {
        {L"Height >", false},
        {L"Name = 'unclosed", false},
        {L"Colour = 'red'", true}, // parses, but the table has no such column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        std::wstring expected;
        VexaFilter* parsed = nullptr;
        // Confirms the flag against the parser itself and, for the texts that do not parse,
        // records the message the dialog has to show.
        EXPECT_EQ(VexaCatch([&] { parsed = VexaFilter::Parse(c.text); }, expected), c.parses);
        if (parsed)
            parsed->Release();
        ExpressionEditorWrapper wrapper(nullptr, nullptr, 1015, 69664, nullptr, nullptr, L"", L"en-US");
        wrapper.setShowStartUp(false);
        QString message;
        // Starts false, so a step that never runs cannot pass for a dialog that stayed open.
        bool stillOpen = false;
        WhenShown(wrapper, [&](ExpressionEditorDialog& dialog) {
            dialog.setExpression(QString::fromWCharArray(c.text));
            // The refused accept leaves the dialog open and the loop running, so the step must end
            // the run itself with reject, after it has read the state.
            dialog.accept();
            stillOpen = dialog.isVisible();
            message = dialog.message();
            dialog.reject();
        });
        EXPECT_FALSE(wrapper.ExecuteDialog(store.connection.get(), store.buildings.get(), L"", L""));
        EXPECT_TRUE(stillOpen);
        // A parser message must match in full, which also shows that the filter's message is
        // reported and not the one from the expression parse. The wording of the failed selection
        // belongs to the data source, so only the column name is looked for.
        if (c.parses)
            EXPECT_TRUE(message.contains(QStringLiteral("Colour"))) << message.toStdString();
        else
            EXPECT_EQ(message.toStdString(), QString::fromStdWString(expected).toStdString());
    }
}

// The region's callback gets the chosen shape while the dialog waits
// hidden; the contour handed back becomes a spatial condition on the
// geometry column, and an empty one (cancelled) changes nothing.
int g_shape = 0;
// The start-region callback is a plain function pointer and cannot capture anything, so the test
// shares its state with it through these globals.
ExpressionEditorWrapper* g_wrapper = nullptr;
std::vector<ExpressionEditorWrapper::Point> g_contour;
bool g_hiddenWhileDrawing = false;

void StartRegion(int shape)
{
    g_shape = shape;
    // Dialog must be non-null as well as invisible: a run that had already ended would not count
    // as hidden.
    g_hiddenWhileDrawing = g_wrapper->Dialog() && !g_wrapper->Dialog()->isVisible();
    // The contour comes back from a later timer shot, as it would after a real drawing: this
    // function returns first, and the dialog's own loop delivers the region.
    QTimer::singleShot(20, [] { g_wrapper->SetSpatialContour(g_contour); });
}

TEST(ExpressionEditor, TheRegionButtonDeliversAContour)
{
    VexaPtr<VexaClassDefinition> parcels = ParcelClass();
    ExpressionEditorWrapper wrapper(
        nullptr, nullptr, 2098167, 69681, &StartRegion, [] {}, L"", L"en-US");
    wrapper.setShowStartUp(false);
    g_wrapper = &wrapper;
    // Three points are the fewest that make a condition.
    g_contour = {{0, 0, 0}, {10, 0, 0}, {10, 12.5, 0}};
    WhenShown(wrapper, [](ExpressionEditorDialog& dialog) {
        ASSERT_NE(dialog.regionButton(), nullptr);
        dialog.setExpression(QStringLiteral("Name = 'x'"));
        // The choice is counted from 0 and the shape from 1, so index 2 must reach the callback as
        // 3, the circle.
        dialog.shapeChoice()->setCurrentIndex(2);
        dialog.regionButton()->click();
        // Accepted once the region is back and the dialog shows again.
        auto wait = std::make_shared<std::function<void()>>();
        *wait = [&dialog, wait] {
            // SetSpatialContour passes on the contour before it shows the dialog, so once the
            // dialog is visible the condition is already in the text.
            if (dialog.isVisible()) {
                dialog.accept();
                *wait = nullptr;
                return;
            }
            QTimer::singleShot(10, [wait] {
                if (*wait)
                    (*wait)();
            });
        };
        // The first look comes after about 10 ms and the contour after about 20, so the dialog is
        // normally still hidden at first and the function tries again.
        QTimer::singleShot(10, [wait] { (*wait)(); });
    });
    // There is no connection, so the text is only parsed and the in-memory class needs no table
    // behind it.
    ASSERT_TRUE(wrapper.ExecuteDialog(nullptr, parcels.get(), L"", L""));
    EXPECT_EQ(g_shape, 3);
    EXPECT_TRUE(g_hiddenWhileDrawing);
    // The earlier text is put in brackets before AND joins the condition, the z values are left
    // out, and the first point 0 0 is repeated at the end to close the ring.
    EXPECT_EQ(wrapper.Query(), L"(Name = 'x') AND Geometry INSIDE GeomFromText('POLYGON ((0 0, 10 0, 10 12.5, 0 0))')");
    // The text is a filter of the layer.
    std::wstring message;
    // Acceptance alone does not prove this, because the checker also lets through a text that is
    // only a value expression.
    VexaFilter* parsed = nullptr;
    EXPECT_TRUE(VexaCatch([&] { parsed = VexaFilter::Parse(wrapper.Query().c_str()); }, message)) << message.size();
    if (parsed)
        parsed->Release();

    // Cancelled drawing: the expression stays, the dialog says so.
    g_contour.clear();
    QString shown;
    WhenShown(wrapper, [&shown](ExpressionEditorDialog& dialog) {
        dialog.regionButton()->click();
        // The 100 ms leave time for the empty contour, due after 20 ms, to arrive and bring the
        // dialog back. The message is read before accept, which ends the run.
        QTimer::singleShot(100, [&dialog, &shown] {
            shown = dialog.message();
            dialog.accept();
        });
    });
    // The same wrapper runs a second time, which works because the first run cleared its dialog
    // pointer. The initial text must come back unchanged.
    ASSERT_TRUE(wrapper.ExecuteDialog(nullptr, parcels.get(), L"", L"Name = 'y'"));
    EXPECT_EQ(wrapper.Query(), L"Name = 'y'");
    EXPECT_EQ(shown, QStringLiteral("No region was drawn."));
    // The wrapper is local to this test, so the global must not keep pointing to it.
    g_wrapper = nullptr;
}

TEST(ExpressionEditor, WithoutBitZeroThereIsNoRegionButton)
{
    VexaPtr<VexaClassDefinition> parcels = ParcelClass();
    // 528416 is even, so bit 0 is clear although other bits are set. The dialog then has no region
    // button at all and the accessor returns null.
    ExpressionEditorWrapper wrapper(nullptr, nullptr, 1015, 528416, nullptr, nullptr, L"", L"en-US");
    // Starts true, so the test fails if the step never runs.
    bool hasButton = true;
    WhenShown(wrapper, [&](ExpressionEditorDialog& dialog) {
        hasButton = dialog.regionButton() != nullptr;
        dialog.reject();
    });
    EXPECT_FALSE(wrapper.ExecuteDialog(nullptr, parcels.get(), L"", L""));
    EXPECT_FALSE(hasButton);
}

TEST(ExpressionEditor, TheStartUpPageShowsUntilTheUserTurnsItOff)
{
    VexaPtr<VexaClassDefinition> parcels = ParcelClass();
    ExpressionEditorWrapper wrapper(nullptr, nullptr, 1015, 69664, nullptr, nullptr, L"", L"en-US");
    // A new wrapper shows the start-up page unless it is told otherwise.
    EXPECT_TRUE(wrapper.showStartUp());
    bool startPage = false;
    WhenShown(wrapper, [&](ExpressionEditorDialog& dialog) {
        startPage = dialog.onStartUpPage();
        // Takes the first check box found in the dialog, so this relies on that being the start-up
        // choice.
        dialog.findChild<QCheckBox*>()->setChecked(false);
        // Leaves the start-up page for the editor, as a user would before typing.
        dialog.startButton()->click();
        dialog.setExpression(QStringLiteral("Name LIKE 'a%'"));
        dialog.accept();
    });
    ASSERT_TRUE(wrapper.ExecuteDialog(nullptr, parcels.get(), L"", L""));
    EXPECT_TRUE(startPage);
    // ExecuteDialog copied the choice back from the dialog, so the wrapper's next run would open
    // without the page.
    EXPECT_FALSE(wrapper.showStartUp());
    EXPECT_EQ(wrapper.Query(), L"Name LIKE 'a%'");
}

} // namespace
