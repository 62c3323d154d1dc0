// The new model and model properties dialogs, offscreen, over real models
// made by the application's core in a scratch folder. The message boxes
// are answered by a hook that writes down what was asked.
#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <cmath>
#include <memory>

#include "AppMessageBox.h"
#include "AppPreferencesDialog.h"
#include "CubeMapCreator.h"
#include "GeneralAppPrefsPage.h"
#include "VisualEffectsWidget.h"
#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "CityPropertiesDialog.h"
#include "GenerationTimeWidget.h"
#include "NewCityDialog.h"
#include "NewCityModelConfig.h"
#include "SRSCoordSys.h"
#include "LogCapture.h"
#include "ProcessHome.h"
#include "ScratchFolder.h"
#include "TestPaths.h"
#include "UnitConverter.h"
#include "ZylDocument.h"
#include "CityDatabase.h"
#include "DbPool.h"
#include "Model/ModelCity.h"
#include "ui_CityPropertiesDialog.h"
#include "ui_GenerationTimeWidget.h"
#include "ui_NewCityDialog.h"

using zyl::AppMessageBox;
using zyl::AtelioApp;

namespace {

// A document whose closing can be refused. It has no views, so it goes
// when it is closed, as a document does whose last view is removed.
class TestDocument : public zyl::ZylDocument {
public:
    TestDocument() { setAutoClose(false); }
    bool refuseClose = false;
    // While refuseClose is set the base class is not even asked. Once it is false again, the base
    // class still decides, so clearing the flag does not by itself guarantee that the document
    // closes.
    bool AllowClose() override { return !refuseClose && zyl::ZylDocument::AllowClose(); }
    void CloseDocument() override
    {
        // The base class has to finish first, because no member may be touched after the delete.
        // The object must come from new, as in openDocument, and a test's pointer to it dangles
        // once the document has been closed.
        zyl::ZylDocument::CloseDocument();
        delete this;
    }
};

// Opens AddDocumentToList to the tests, so that a TestDocument they made themselves can stand in
// the application's list beside documents the application creates.
class TestApp : public AtelioApp {
public:
    TestApp(int& argc, char** argv) : AtelioApp(argc, argv) {}
    void addDocument(zyl::ZylDocument* document) { AddDocumentToList(document); }
};

// The cast is unchecked. It holds because main builds a TestApp before it runs the tests.
TestApp* app()
{
    return static_cast<TestApp*>(AtelioApp::Instance());
}

// What the message boxes were asked, and the answers they get.
struct Boxes {
    // Both lists grow by one entry per question, so the same index in titles and texts belongs to
    // the same box. A test that clears one list without the other loses that match.
    QStringList titles;
    QStringList texts;
    // Answer to the next questions in turn; when used up, the default.
    QList<QMessageBox::StandardButton> answers;

    // The hook keeps a pointer to this object and is registered for the whole application, so it
    // must be taken out before the object goes. The fixture does that in TearDown, while its boxes
    // member still exists.
    void install()
    {
        zyl::AppServices::Set<AppMessageBox::Hook>([this](const AppMessageBox::Request& request) {
            titles << request.title;
            texts << request.text;
            if (!answers.isEmpty())
                return answers.takeFirst();
            return request.defaultButton;
        });
    }
    static void uninstall() { zyl::AppServices::Set<AppMessageBox::Hook>(nullptr); }
};

// One value of the model item (a column, or an expression over its
// columns), read by SQLite itself.
QString ReadCityColumn(const QString& path, const QString& column)
{
    // The pool's idle connections are closed before a separate one is opened on the same file, so
    // the value is read from the database file and not through the application's own objects.
    vexa::DbPool::CloseAllFreeConnections();
    sqlite3* db = nullptr;
    // This text survives if the file cannot be opened, the SQL fails or the table has no row. A
    // NULL column gives an empty string instead, so a test for isEmpty() cannot pass because of a
    // failed read.
    QString value = QStringLiteral("<unreadable>");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // A bare word is quoted as a column name: MaxTileSize becomes SELECT "MaxTileSize" FROM
        // "City". Text with other characters, such as a function call, is put in unquoted so that
        // SQLite evaluates it.
        const bool plain = QRegularExpression(QStringLiteral("^\\w+$")).match(column).hasMatch();
        const QString expression = plain ? QStringLiteral("\"%1\"").arg(column) : column;
        const QByteArray sql = QStringLiteral("SELECT %1 FROM \"City\"").arg(expression).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The type is asked before the text is fetched, since that call may convert the value.
            // The text belongs to the statement and must be copied into the QString before the
            // statement is finalized.
            value = sqlite3_column_type(statement, 0) == SQLITE_NULL
                        ? QString()
                        : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // Finalizing comes before closing, because sqlite3_close refuses to close a connection
        // that still has a statement. A null statement, left by a failed prepare, is accepted and
        // ignored.
        sqlite3_finalize(statement);
    }
    // Stands outside the condition because SQLite usually hands out a handle even when opening
    // fails, and that handle must be closed too.
    sqlite3_close(db);
    return value;
}

// Gives a test its own scratch folder with two model folders and a message box hook. The
// application object is shared by the whole run, so TearDown has to leave it without documents,
// and SetUp puts back the settings that tests change.
class ModelDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<plenviatest::ScratchFolder>("plenvia-dialogs");
        root = QString::fromStdString(scratch->path());
        models = root + QStringLiteral("/models");
        other = root + QStringLiteral("/other");
        QDir().mkpath(models);
        QDir().mkpath(other);
        boxes.install();
        // The unit lives in the shared application. The test that switches to feet does not switch
        // back, so the next test relies on this line.
        app()->SetLengthUnit(zyl::Meters);
    }
    void TearDown() override
    {
        // A document that still refuses would make CloseAllDocuments fail below, and
        // ReplacingStopsWhenTheOpenDocumentOfThatFileRefusesToClose leaves one behind. Documents
        // of other types are passed over by the cast.
        for (int i = 0; i < app()->DocumentCount(); ++i)
            if (auto* document = dynamic_cast<TestDocument*>(app()->DocumentAt(i)))
                document->refuseClose = false;
        EXPECT_TRUE(app()->CloseAllDocuments());
        // Comes after the documents are closed, so a question asked during closing still gets an
        // answer from the hook instead of waiting for a user.
        Boxes::uninstall();
        // Runs while the scratch folder still exists, since the fixture's members are destroyed
        // after TearDown. Connections that the closed documents gave back are let go before their
        // files' folder is.
        vexa::DbPool::CloseAllFreeConnections();
    }

    // A model made by the core's writer, closed again.
    QString makeModel(const QString& folder, const QString& name, const QString& coordSys = QStringLiteral("LL84"))
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = name.toStdWString();
        config.m_description = L"made by the test";
        config.m_coordSys = coordSys.toStdWString();
        config.m_schemaTemplate =
            QString::fromStdString(PLENVIA_SOURCE_DIR + "/resources/CityModelSchema.pvschema").toStdWString();
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
        // Collects what the application logs while the model is made, so that a failure below
        // reports the reasons and not just the path.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const bool made = app()->NewCityModel(config, path, QString()) != nullptr;
        std::string reasons;
        for (const std::string& message : log.messages())
            reasons += message + "\n";
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one. The path therefore comes back even after a failure, and the
        // caller goes on.
        EXPECT_TRUE(made) << path.toStdString() << "\n" << reasons;
        // Leaves no idle connection to the new file, so a test can open, alter or replace it next.
        vexa::DbPool::CloseAllFreeConnections();
        return path;
    }

    // The document is not owned by the caller: it deletes itself in CloseDocument. The returned
    // pointer is good until a test, a dialog or TearDown closes it.
    TestDocument* openDocument(const QString& path, bool refuse = false)
    {
        auto* document = new TestDocument();
        EXPECT_TRUE(document->Open(path, QString()));
        document->refuseClose = refuse;
        app()->addDocument(document);
        return document;
    }

    static void check(zyl::NewCityDialog& dialog)
    {
        // The method is looked up by name at run time, so the compiler does not notice if it is
        // renamed. The direct connection runs it before this call returns, which lets the tests
        // look at the boxes and the dialog's result on the next line.
        QMetaObject::invokeMethod(&dialog, "CheckValues", Qt::DirectConnection);
    }

    std::unique_ptr<plenviatest::ScratchFolder> scratch;
    QString root, models, other;
    Boxes boxes;
};

} // namespace

// --- New model dialog.

TEST_F(ModelDialogsTest, NewModelDialogStartsWithOkDisabledLL84AndNoExtent)
{
    zyl::NewCityDialog dialog;
    auto& ui = dialog.Form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Model"));
    EXPECT_FALSE(ui.okButton->isEnabled());
    EXPECT_FALSE(ui.groupBoxCityExtent->isEnabled());
    EXPECT_EQ(ui.lineEditCS->text(), QStringLiteral("LL84"));
    ASSERT_TRUE(ui.groupBoxCityExtent->coordSys());
    EXPECT_EQ(ui.groupBoxCityExtent->coordSys()->GetCode(), L"LL84");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    // A folder alone must not enable OK. The name set afterwards completes what the button needs,
    // with the coordinate system already filled in by default.
    dialog.SetDataURI(models);
    EXPECT_FALSE(ui.okButton->isEnabled());
    dialog.SetCityName(QStringLiteral("Town"));
    EXPECT_TRUE(ui.okButton->isEnabled());
    ui.checkBoxExtent->setChecked(true);
    EXPECT_TRUE(ui.groupBoxCityExtent->isEnabled());
}

TEST_F(ModelDialogsTest, ExtentIsEmptyUnlessDefinedAndSetExtentChecksTheBox)
{
    zyl::NewCityDialog dialog;
    const zyl::BBox2d box({7.0, 50.0}, {7.1, 50.1});
    dialog.SetExtent(box);
    EXPECT_TRUE(dialog.Form().checkBoxExtent->isChecked());
    EXPECT_NEAR(dialog.Extent().min.x, 7.0, 1e-9);
    EXPECT_NEAR(dialog.Extent().max.y, 50.1, 1e-9);
    // Unticking the box is enough to make Extent() empty, although the corner values were not
    // cleared here.
    dialog.Form().checkBoxExtent->setChecked(false);
    EXPECT_TRUE(dialog.Extent().isEmpty());
    // An empty box means no extent is defined, so handing one over must not tick the check box.
    dialog.SetExtent(zyl::BBox2d());
    EXPECT_FALSE(dialog.Form().checkBoxExtent->isChecked());
}

TEST_F(ModelDialogsTest, CheckValuesRefusesInTheOrderOfTheChecks)
{
    // An existing path that is not a directory, for the row that expects a file to be refused as
    // the data folder.
    QFile file(root + QStringLiteral("/plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* what;
        QString folder;
        QString name;
        QString coordSys;
        bool extent;
        QString minX, minY, maxX, maxY;
        QString schema;
        QString title;    // expected box title, empty: accepted
        QString textPart; // a part of its text
    };
    // A null string has three uses in the table: a blank corner field, no schema template given,
    // or, as the title, a row that must be accepted.
    const QString none;
    // A row normally breaks one rule. The second row breaks two, a file as folder and an empty
    // name, and expects the folder's message, which pins down that the folder is checked before
    // the name.
    const Case cases[] = {
        {"missing folder", root + "/nowhere", "Town", "LL84", false, none, none, none, none, none, "Invalid Data URI",
         "existing data directory"},
        {"folder is a file, bad name too", root + "/plain-file", "", "LL84", false, none, none, none, none, none,
         "Invalid Data URI", "existing data directory"},
        {"empty name", models, "", "LL84", false, none, none, none, none, none, "Invalid Model Name",
         "Please enter a valid model name.\n"},
        {"bad characters", models, "a/b", "LL84", false, none, none, none, none, none, "Invalid Model Name",
         "invalid character"},
        {"unknown system", models, "Town", "NO-SUCH-CS", false, none, none, none, none, none,
         "Invalid Coordinate System", "valid coordinate system"},
        {"extent with a blank field", models, "Town", "LL84", true, "7", "50", "", "51", none, "Invalid Extent",
         "valid extent"},
        {"extent upside down", models, "Town", "LL84", true, "7", "50", "6", "51", none, "Invalid Extent",
         "valid extent"},
        // Typed corners outside the system's boundary give the extent box no
        // extent at all.
        {"extent outside the system's bounds", models, "Town", "LL84", true, "500", "500", "501", "501", none,
         "Invalid Extent", "valid extent"},
        {"extent too wide for a UTM zone", models, "Town", "LL84", true, "-100", "0", "100", "1", none,
         "Invalid Extent", "UTM"},
        {"UTM extent far outside its zone", models, "Town", "UTM84-32N", true, "30000000", "5000000", "30100000",
         "5100000", none, "Invalid Extent", "valid extent"},
        {"missing schema template", models, "Town", "LL84", false, none, none, none, none, root + "/missing.pvschema",
         "Invalid Schema Template URI", "default schema"},
        {"all good", models, "Town", "LL84", true, "7", "50", "7.1", "50.1", none, none, none},
        {"all good without extent, UTM", models, "Town2", "UTM84-32N", false, "x", none, none, none,
         QString::fromStdString(PLENVIA_SOURCE_DIR + "/resources/CityModelSchema.pvschema"), none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.titles.clear();
        boxes.texts.clear();
        // A new dialog per row keeps the entries and the result of one row from reaching the next.
        zyl::NewCityDialog dialog;
        auto& ui = dialog.Form();
        dialog.SetDataURI(c.folder);
        dialog.SetCityName(c.name);
        ui.lineEditCS->setText(c.coordSys);
        // In the last row the box stays unticked while the first corner field holds "x". That row
        // must be accepted, which shows that the corners are not checked when no extent is wanted.
        ui.checkBoxExtent->setChecked(c.extent);
        ui.groupBoxCityExtent->minXField()->setText(c.minX);
        ui.groupBoxCityExtent->minYField()->setText(c.minY);
        ui.groupBoxCityExtent->maxXField()->setText(c.maxX);
        ui.groupBoxCityExtent->maxYField()->setText(c.maxY);
        dialog.SetSchemaTemplateURI(c.schema);
        check(dialog);
        if (c.title.isEmpty()) {
            EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join("|").toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            continue;
        }
        // Exactly one box means that checking stops at the first failure. It is an ASSERT because
        // the lines below read index 0.
        ASSERT_EQ(boxes.titles.size(), 1);
        EXPECT_EQ(boxes.titles[0], c.title);
        EXPECT_TRUE(boxes.texts[0].contains(c.textPart)) << boxes.texts[0].toStdString();
        // The dialog was not run, so its result starts as Rejected. It can read Accepted only if
        // the check itself accepted the dialog.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The entries are left as they were.
        EXPECT_EQ(dialog.CityName(), c.name);
        EXPECT_EQ(ui.lineEditCS->text(), c.coordSys);
    }
}

TEST_F(ModelDialogsTest, ValidateExtentAcceptsACityAndRefusesWhatAZoneCannotCarry)
{
    const auto ll84 = zyl::SRSCoordSys::Create(L"LL84");
    const auto utm32 = zyl::SRSCoordSys::Create(L"UTM84-32N");
    ASSERT_TRUE(ll84 && utm32);
    struct Case {
        const char* what;
        std::shared_ptr<zyl::SRSCoordSys> cs;
        zyl::BBox2d extent;
        bool ok;
    };
    // The corners are minimum and maximum in the units of the row's system: degrees for LL84,
    // metres for UTM. The last row runs from -100 to 100, which is 200 degrees of longitude and so
    // more than half the globe.
    const Case cases[] = {
        {"a city in degrees", ll84, {{13.3, 52.4}, {13.5, 52.6}}, true},
        {"a city in its UTM zone", utm32, {{690000, 5330000}, {700000, 5340000}}, true},
        {"wholly east of the globe", ll84, {{200, 10}, {210, 20}}, false},
        {"wholly north of the globe", ll84, {{10, 100}, {20, 110}}, false},
        {"half round the equator", ll84, {{-100, 0}, {100, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.titles.clear();
        // The check can be called without a dialog and takes a null parent, so the rule is tested
        // here apart from the two dialogs' input fields.
        EXPECT_EQ(zyl::CityPropertiesDialog::ValidateExtent(nullptr, c.cs, c.extent), c.ok);
        // Being refused and being told go together: a refused extent shows one box, an accepted
        // one shows none. Texts are not cleared between rows, so they must not be indexed here.
        EXPECT_EQ(boxes.titles.size(), c.ok ? 0 : 1);
        if (!c.ok && !boxes.titles.isEmpty())
            EXPECT_EQ(boxes.titles[0], QStringLiteral("Invalid Extent"));
    }
}

// --- Replacing a model that is in the way.

TEST_F(ModelDialogsTest, ReplacingAskFirstAndNoKeepsTheModel)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    zyl::NewCityDialog dialog;
    dialog.SetDataURI(models);
    dialog.SetCityName(QStringLiteral("Town"));
    boxes.answers = {QMessageBox::No};
    check(dialog);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("already exists.<br>Do you want to replace it?")));
    // The question carries the application's name as title, unlike the refusals above, which name
    // the entry that is wrong.
    EXPECT_EQ(boxes.titles[0], app()->GetName());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(dialog.CityName(), QStringLiteral("Town"));
}

TEST_F(ModelDialogsTest, ReplacingKeepsAnOpenModelOfTheSameNameInAnotherFolder)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    // The name differs from the first model in case as well as in folder. A search for open
    // documents by name without regard to case would find this one and wrongly close it.
    const QString elsewhere = makeModel(other, QStringLiteral("town"));
    TestDocument* document = openDocument(elsewhere);
    ASSERT_EQ(app()->DocumentCount(), 1);
    app()->UpdateMRUList(QStringLiteral("Mru.Cities"), elsewhere, 5);
    zyl::NewCityDialog dialog;
    dialog.SetDataURI(models);
    dialog.SetCityName(QStringLiteral("Town"));
    boxes.answers = {QMessageBox::Yes};
    check(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(path));
    // A model may have a companion folder beside its database file. Replacing must not leave it
    // behind for the new model of the same name.
    EXPECT_FALSE(QFileInfo::exists(models + QStringLiteral("/Town.files")));
    // The other folder's model stays open, on the list and on disk.
    EXPECT_EQ(app()->DocumentCount(), 1);
    EXPECT_EQ(app()->DocumentAt(0), document);
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_TRUE(app()->GetMRUStringList(QStringLiteral("Mru.Cities")).contains(elsewhere));
}

TEST_F(ModelDialogsTest, ReplacingStopsWhenTheOpenDocumentOfThatFileRefusesToClose)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    // The document will refuse to close, so the Yes given to the replace question below cannot be
    // carried out.
    openDocument(path, true);
    zyl::NewCityDialog dialog;
    dialog.SetDataURI(models);
    dialog.SetCityName(QStringLiteral("Town"));
    boxes.answers = {QMessageBox::Yes};
    check(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(app()->DocumentCount(), 1);
    EXPECT_TRUE(QFile::exists(path));
    // That the file exists would also be true of a new one in its place. The description written
    // by makeModel shows that it is still the old model.
    EXPECT_EQ(ReadCityColumn(path, QStringLiteral("Description")), QStringLiteral("made by the test"));
}

TEST_F(ModelDialogsTest, ReplacingClosesTheDocumentOfThatFileAndTakesItOffTheRecentList)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    // The entry is made from the document's own URI, not from the path the test built, so the list
    // holds the model in the form the document itself reports.
    app()->UpdateMRUList(QStringLiteral("Mru.Cities"), document->City()->GetCityUri(), 5);
    // Without this precondition, the empty list expected at the end would prove nothing.
    ASSERT_TRUE(app()->GetMRUStringList(QStringLiteral("Mru.Cities")).contains(document->City()->GetCityUri()));
    zyl::NewCityDialog dialog;
    dialog.SetDataURI(models);
    dialog.SetCityName(QStringLiteral("Town"));
    boxes.answers = {QMessageBox::Yes};
    check(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Closing made the document delete itself, so the pointer from openDocument must not be used
    // from here on.
    EXPECT_EQ(app()->DocumentCount(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(app()->GetMRUStringList(QStringLiteral("Mru.Cities")).isEmpty());
}

// --- Model properties dialog.

TEST_F(ModelDialogsTest, PropertiesShowTheModel)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    zyl::CityPropertiesDialog dialog(document->City());
    auto& ui = dialog.Form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Model Properties"));
    EXPECT_EQ(ui.m_labelCityName->text(), QStringLiteral("Town"));
    EXPECT_EQ(ui.m_teDescription->toPlainText(), QStringLiteral("made by the test"));
    // The label shows the system's code followed by more in brackets, and the test fixes just the
    // code and the opening bracket.
    EXPECT_TRUE(ui.m_labelCoordSysCity->text().startsWith(QStringLiteral("LL84 (")));
    EXPECT_EQ(ui.m_leUCS->text(), QStringLiteral("LL84"));
    EXPECT_FALSE(ui.m_gbGenerationTime->useTime());
    EXPECT_FALSE(ui.m_pbSave->isEnabled());
    EXPECT_FALSE(ui.m_pbReset->isEnabled());
    // One edit must enable both buttons. Reset then has to restore the model's text and also bring
    // the dialog back to having nothing to save.
    ui.m_teDescription->setPlainText(QStringLiteral("edited"));
    EXPECT_TRUE(ui.m_pbSave->isEnabled());
    EXPECT_TRUE(ui.m_pbReset->isEnabled());
    ui.m_pbReset->click();
    EXPECT_EQ(ui.m_teDescription->toPlainText(), QStringLiteral("made by the test"));
    EXPECT_FALSE(ui.m_pbSave->isEnabled());
}

TEST_F(ModelDialogsTest, PropertiesSavedAreInTheDatabase)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    {
        // The inner block destroys the dialog before CloseAllDocuments deletes the document,
        // because the dialog was built on that document's model.
        zyl::CityPropertiesDialog dialog(document->City());
        auto& ui = dialog.Form();
        ui.m_teDescription->setPlainText(QStringLiteral("the old town"));
        ui.m_leUCS->setText(QStringLiteral("UTM84-32N"));
        // The extent is entered in the user system and stored in the model's.
        ui.m_gbExtent->minXField()->setText(QStringLiteral("690000"));
        ui.m_gbExtent->minYField()->setText(QStringLiteral("5330000"));
        ui.m_gbExtent->maxXField()->setText(QStringLiteral("700000"));
        ui.m_gbExtent->maxYField()->setText(QStringLiteral("5340000"));
        ui.m_gbGenerationTime->setState(true, QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9)));
        ui.m_maxTileSize->setValue(250);
        boxes.answers = {QMessageBox::Yes}; // the model time question
        ui.m_pbSave->click();
        // The whole list is compared, so the test also fails if another box appears, for example a
        // complaint about the extent.
        EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Generation Time Changed")});
        EXPECT_FALSE(ui.m_pbSave->isEnabled());
        dialog.close();
        EXPECT_TRUE(dialog.NeedsRegeneration());
    }
    app()->CloseAllDocuments();
    EXPECT_EQ(ReadCityColumn(path, QStringLiteral("Description")), QStringLiteral("the old town"));
    EXPECT_TRUE(ReadCityColumn(path, QStringLiteral("UserCoordSysWkt")).contains(QStringLiteral("32N")));
    EXPECT_TRUE(ReadCityColumn(path, QStringLiteral("GenerateDateTime")).startsWith(QStringLiteral("2011-05-06")));
    EXPECT_EQ(ReadCityColumn(path, QStringLiteral("MaxTileSize")).toDouble(), 250.0);
    // The stored extent is in degrees, around the UTM box's place.
    openDocument(path);
    // The document was closed and opened again, so this extent comes from the file and not from
    // the object that the dialog changed.
    const zyl::BBox2d stored = app()->DocumentAt(0)->City()->getExtent(true);
    ASSERT_FALSE(stored.isEmpty());
    // Zone 32 is centred on 9 degrees east, where the easting is 500000. An easting of 690000 lies
    // 190 km further east, roughly 2.5 degrees at this latitude, so the box starts near 11.5
    // degrees.
    EXPECT_GT(stored.min.x, 11.0);
    EXPECT_LT(stored.max.x, 12.0);
    EXPECT_GT(stored.min.y, 48.0);
    EXPECT_LT(stored.max.y, 48.3);
}

TEST_F(ModelDialogsTest, PropertiesTileSizeIsEnteredInFeetAndStoredInMetres)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    document->City()->setMaxTileSize(100);
    // Set before the dialog is built, so that its fields are filled in feet from the start.
    app()->SetLengthUnit(zyl::Feet);
    zyl::CityPropertiesDialog dialog(document->City());
    auto& ui = dialog.Form();
    // 100 m is about 328.08 ft. The spin box rounds to its own number of decimals, so the
    // tolerance is one step of the last decimal shown.
    EXPECT_NEAR(ui.m_maxTileSize->value(), 100 / 0.3048, std::pow(10.0, -ui.m_maxTileSize->decimals()));
    // 1000 ft is 304.8 m. The comparison below rounds both sides, so it expects 305.
    ui.m_maxTileSize->setValue(1000);
    ui.m_pbSave->click();
    EXPECT_TRUE(boxes.titles.isEmpty());
    // Stored in whole metres.
    EXPECT_EQ(std::lround(ReadCityColumn(path, QStringLiteral("MaxTileSize")).toDouble()), std::lround(1000 * 0.3048));
    // A new tile size alone does not ask for regeneration, whereas removing the extent does in
    // PropertiesClearedExtentRemovesTheUserExtent.
    EXPECT_FALSE(dialog.NeedsRegeneration());
}

TEST_F(ModelDialogsTest, PropertiesFailedCheckOnCloseKeepsTheDialogOpenWithTheEdits)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    zyl::CityPropertiesDialog dialog(document->City());
    auto& ui = dialog.Form();
    // The dialog has to be visible first, or the later checks that it stayed open and then went
    // away would mean nothing.
    dialog.show();
    ui.m_teDescription->setPlainText(QStringLiteral("kept"));
    ui.m_leUCS->setText(QStringLiteral("NO-SUCH-CS"));
    // The one answer goes to the question about unsaved changes. The coordinate system message
    // that follows finds the list empty and gets its default button.
    boxes.answers = {QMessageBox::Yes}; // save the unsaved changes
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes.titles,
              (QStringList{QStringLiteral("Unsaved Changes"), QStringLiteral("Invalid Coordinate System")}));
    EXPECT_EQ(ui.m_teDescription->toPlainText(), QStringLiteral("kept"));
    // The description itself was valid, yet it was not written: one failed check holds back the
    // whole save.
    EXPECT_EQ(ReadCityColumn(path, QStringLiteral("Description")), QStringLiteral("made by the test"));
    // Cancel keeps it open too; No puts the model's values back and closes.
    boxes.titles.clear();
    boxes.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(dialog.close());
    boxes.answers = {QMessageBox::No};
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ui.m_teDescription->toPlainText(), QStringLiteral("made by the test"));
    EXPECT_FALSE(dialog.NeedsRegeneration());
}

TEST_F(ModelDialogsTest, PropertiesModelTimeDeclinedWritesNothing)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    zyl::CityPropertiesDialog dialog(document->City());
    auto& ui = dialog.Form();
    ui.m_teDescription->setPlainText(QStringLiteral("not written"));
    ui.m_gbGenerationTime->setState(true);
    boxes.answers = {QMessageBox::No};
    ui.m_pbSave->click();
    EXPECT_TRUE(ui.m_pbSave->isEnabled());
    // Declining the time question cancels the other edits as well, so the description in the file
    // is still the one from makeModel.
    EXPECT_EQ(ReadCityColumn(path, QStringLiteral("Description")), QStringLiteral("made by the test"));
    // The column is expected to be NULL, which ReadCityColumn returns as an empty string.
    EXPECT_TRUE(ReadCityColumn(path, QStringLiteral("GenerateDateTime")).isEmpty());
}

TEST_F(ModelDialogsTest, PropertiesClearedExtentRemovesTheUserExtent)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    document->City()->setExtent(zyl::BBox2d({7, 50}, {7.1, 50.1}));
    zyl::CityPropertiesDialog dialog(document->City());
    auto& ui = dialog.Form();
    // The user system is the model's own LL84, so the stored corner should come back as the same
    // number apart from rounding.
    EXPECT_NEAR(ui.m_gbExtent->extent().max.x, 7.1, 1e-6);
    // Four blank fields together mean that no extent is wanted, so the save below must go through
    // without a box and remove the stored one.
    for (QLineEdit* field : {ui.m_gbExtent->minXField(), ui.m_gbExtent->minYField(), ui.m_gbExtent->maxXField(),
                             ui.m_gbExtent->maxYField()})
        field->clear();
    ui.m_pbSave->click();
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(document->City()->getExtent(true).isEmpty());
    dialog.close();
    EXPECT_TRUE(dialog.NeedsRegeneration());
}

TEST_F(ModelDialogsTest, PropertiesOfAModelWithoutCoordinateSystemCanBeSavedButGetNoExtent)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    {
        // makeModel gives its models a system, so it is removed by SQL in the file itself. This
        // happens before the document is opened and the connection is closed again, so the
        // application loads the model without one.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE \"City\" SET \"CoordSysWkt\" = NULL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    TestDocument* document = openDocument(path);
    ASSERT_TRUE(document->City());
    // Confirms that the update took effect and that the application really sees no system, on
    // which the rest of the test depends.
    ASSERT_FALSE(document->City()->Db()->GetCoordinateSystem());
    zyl::CityPropertiesDialog dialog(document->City());
    auto& ui = dialog.Form();
    EXPECT_EQ(ui.m_labelCoordSysCity->text(), QStringLiteral("N/A"));
    EXPECT_FALSE(ui.m_leUCS->isEnabled());
    ui.m_teDescription->setPlainText(QStringLiteral("no system"));
    ui.m_pbSave->click();
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(ReadCityColumn(path, QStringLiteral("Description")), QStringLiteral("no system"));
    // The corners are well ordered, so what is wrong with them can only be that there is no system
    // to read them in.
    ui.m_gbExtent->minXField()->setText(QStringLiteral("1"));
    ui.m_gbExtent->minYField()->setText(QStringLiteral("2"));
    ui.m_gbExtent->maxXField()->setText(QStringLiteral("3"));
    ui.m_gbExtent->maxYField()->setText(QStringLiteral("4"));
    ui.m_pbSave->click();
    // The titles were not cleared after the first save, so a single entry covers both: the first
    // save asked nothing and the second was refused once.
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Invalid Extent")});
    EXPECT_TRUE(document->City()->getExtent(true).isEmpty());
    EXPECT_TRUE(ui.m_pbSave->isEnabled());
}

TEST_F(ModelDialogsTest, GenerationTimeBoxBlanksWhenOff)
{
    zyl::GenerationTimeWidget box;
    int announced = 0;
    QDateTime last;
    QObject::connect(&box, &zyl::GenerationTimeWidget::dateTimeChanged, [&](QDateTime time) {
        ++announced;
        last = time;
    });
    const QDateTime time(QDate(2010, 1, 2), QTime(3, 4, 5));
    box.setState(true, time);
    EXPECT_TRUE(box.useTime());
    EXPECT_EQ(box.dateTime(), time);
    EXPECT_TRUE(box.Form().m_dteTime->isEnabled());
    box.setState(false);
    EXPECT_FALSE(box.dateTime().isValid());
    EXPECT_FALSE(box.Form().m_dteTime->isEnabled());
    EXPECT_FALSE(last.isValid());
    // At least one signal is expected for each of the two changes. More are allowed, because the
    // editor inside may send its own.
    EXPECT_GE(announced, 2);
    // Qt gives the editor inside a spin box this object name. The text is read there because the
    // widget's date alone does not show whether the field looks blank.
    auto* line = box.Form().m_dteTime->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().isEmpty()) << line->text().toStdString()
                                        << " parent=" << line->parent()->objectName().toStdString();
}

// Without dialogs nobody could answer a modal dialog: it is only shown to a
// listener of DialogOpened, which gets it once its loop runs.
TEST_F(ModelDialogsTest, WindowRunsADialogOnlyWhenSomeoneCanAnswerIt)
{
    zyl::AtelioMainWindow window;
    // The window is a local variable, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // The switch belongs to the shared application. It is remembered here and put back at the end,
    // so later tests find it as it was.
    const bool dialogs = app()->IsUseDialogsEnabled();
    app()->SetUseDialogsEnabled(false);
    {
        // Nothing is connected to DialogOpened yet, so ExecDialog has to return Rejected at once.
        // If it ran the dialog, the test would hang here.
        QDialog dialog(&window);
        EXPECT_EQ(window.ExecDialog(dialog), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    QObject* announced = nullptr;
    bool visible = false;
    QObject::connect(&window, &zyl::AtelioMainWindow::DialogOpened, &window, [&](QObject* opened) {
        announced = opened;
        auto* dialog = qobject_cast<QDialog*>(opened);
        // Visibility must be noted before accept, which hides the dialog and ends its loop. After
        // ExecDialog returns it could no longer be seen.
        visible = dialog && dialog->isVisible();
        if (dialog)
            dialog->accept();
    });
    QDialog dialog(&window);
    EXPECT_EQ(window.ExecDialog(dialog), QDialog::Accepted);
    EXPECT_EQ(announced, &dialog);
    EXPECT_TRUE(visible);
    app()->SetUseDialogsEnabled(dialogs);
}

// Each dialog and panel draws its whole form; with PLENVIA_DIALOG_SHOTS set,
// the pictures are written into that folder for a look.
TEST_F(ModelDialogsTest, EveryFormDraws)
{
    const QString path = makeModel(models, QStringLiteral("Town"));
    TestDocument* document = openDocument(path);
    // An unset variable gives an empty string, and then no picture is written.
    const QString folder = QString::fromLocal8Bit(qgetenv("PLENVIA_DIALOG_SHOTS"));
    // The widgets are owned by this local list and go at the end of the test body, before TearDown
    // closes the document that the properties dialog uses.
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> widgets;
    widgets.emplace_back(QStringLiteral("new-model"), std::make_unique<zyl::NewCityDialog>());
    widgets.emplace_back(QStringLiteral("model-properties"),
                         std::make_unique<zyl::CityPropertiesDialog>(document->City()));
    auto preferences = std::make_unique<zyl::AppPreferencesDialog>();
    auto* general = new GeneralAppPrefsPage();
    preferences->addPage(general, general);
    widgets.emplace_back(QStringLiteral("preferences"), std::move(preferences));
    widgets.emplace_back(QStringLiteral("visual-effects"), std::make_unique<zyl::VisualEffectsWidget>());
    widgets.emplace_back(QStringLiteral("cube-map"), std::make_unique<zyl::CubeMapCreator>(root));
    for (auto& [name, widget] : widgets) {
        SCOPED_TRACE(name.toStdString());
        widget->show();
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QPixmap picture = widget->grab();
        ASSERT_FALSE(picture.isNull());
        // A pixmap's size is in device pixels and a widget's is not, so the two agree at a device
        // pixel ratio of 1.
        EXPECT_EQ(picture.size(), widget->size());
        if (!folder.isEmpty())
            picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        widget->hide();
    }
}

// The scratch home is set before the application is built and loads its settings, so the order of
// these lines matters. Being declared first, the home also outlives the application. The
// application stays alive through the whole test run, which app() depends on.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    plenviatest::ScratchFolder home("plenvia-dialogs-home");
    plenviatest::UseHome(home.path());
    TestApp application(argc, argv);
    // Initialize runs only if the settings were loaded. A failure ends the program with 1 before a
    // test starts, since the tests cannot do without the application.
    if (!application.LoadSettings() || !application.Initialize()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    // New models need the resource folder with its assets and the schema.
    const QString resources = QString::fromStdString(home.path() + "/resources");
    QDir().mkpath(resources + QStringLiteral("/assets"));
    QDir().mkpath(resources + QStringLiteral("/styles"));
    QFile::copy(QString::fromStdString(PLENVIA_SOURCE_DIR + "/resources/CityModelSchema.pvschema"),
                resources + QStringLiteral("/CityModelSchema.pvschema"));
    application.SetResourceDataPath(resources);
    return RUN_ALL_TESTS();
}
