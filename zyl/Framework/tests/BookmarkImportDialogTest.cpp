// The bookmark import dialog over a model whose layer is in web Mercator:
// its form and default mappings, the binding of a file, the errors listed
// when OK is pressed, and the whole import into a storyboard with the
// confirmation of a large file (the naturalearth cities of python3-geopandas)
// played by a user answering each modal window.

#include "DocumentTestSupport.h"
#include "ModalAnswers.h"

#include "VEXA2BookmarksDialog.h"
#include "ui_VEXA2BookmarksDialog.h"

#include "ScratchFolder.h"

#include "Layer.h"
#include "SRSCoordSys.h"

#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

using zyl::VEXA2BookmarksDialog;

namespace bookmarktest {
// The bodies of both helpers are in BookmarkImportTest.cpp. No shared header ties them together,
// so a changed signature has to be changed in both places, and the two files must be linked into
// one test program.
QString NaturalEarth(const char* name);
bool WriteShapefile(const QString& folder, const QString& name, const QStringList& rows);
} // namespace bookmarktest

using bookmarktest::NaturalEarth;

namespace {

// Gives each test an open document whose model holds one layer in EPSG:3857 with the origin 0, 0,
// 0, so that the dialog finds a target system in the model.
class BookmarkDialogTest : public doctest::DocumentTest {
protected:
    // The base class goes first because the document is opened with its helpers. A failed ASSERT
    // there only leaves the base SetUp, so HasFatalFailure is asked before going on.
    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        document = open(makeModel(QStringLiteral("bookmarks")));
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use
        // document without checking it again.
        ASSERT_NE(document, nullptr);
        // The model's first layer gives the system the bookmarks land in.
        zyl::Layer layer(document->City()->Db());
        layer.clear();
        layer.setClassNames(L"Buildings");
        layer.setNamePrefix(L"_test");
        // The layer keeps its system as WKT text, so the EPSG code is first turned into a
        // coordinate system object, which then gives the text.
        layer.setSrsWkt(zyl::SRSCoordSys::Create(L"EPSG:3857")->GetWkt());
        layer.setOrigin(0, 0, 0);
        // The row is written only after all its fields are set. Without it the model would have no
        // system for the bookmarks, hence the ASSERT.
        ASSERT_TRUE(layer.insert(nullptr));
    }

    // The texts of a message box shown while step runs, closed with OK.
    struct Shown {
        // Copies taken while the box is still open. They stay empty when no box was seen, so a
        // comparison with the expected text then fails.
        QString title, text, details;
    };

    // Set by SetUp. gtest builds a new fixture object for each test, so the pointer is not carried
    // from one test to the next.
    zyl::ZylDocument* document = nullptr;
};

// Gives null, after recording a failure, when the window is no message box or there is no window.
// Callers test the result before using it. An ASSERT cannot be used here, since the function
// returns a value.
QMessageBox* MessageBoxOf(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    EXPECT_NE(box, nullptr) << (modal ? modal->metaObject()->className() : "no window");
    return box;
}

// Reads what stands in the edit part of the field, which may be typed text that matches no entry
// of its list.
QString Text(const zyl::ExpressionLineEdit* field)
{
    return field->currentText();
}

} // namespace

TEST_F(BookmarkDialogTest, FormHasItsNamesAndDefaultMappings)
{
    // The dialog keeps a reference to this list and fills it when OK succeeds, so the list is
    // declared first and outlives the dialog.
    std::vector<Navora::BookmarkInfo> bookmarks;
    VEXA2BookmarksDialog dialog(bookmarks, document);
    const auto& ui = dialog.form();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("VEXA2BookmarksDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Bookmarks"));
    // Some Qt versions give every dialog this help button by default, so its absence has to be
    // arranged by the dialog itself.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    // These are object names from the form. A widget renamed there is no longer found and fails
    // here, with the name in the message.
    const char* names[] = {"groupBox_5",         "label_4",       "leFilePath",
                           "btnBrowse",          "labelCS",       "editSrcCS",
                           "gbBookmarkSettings", "groupBox_4",    "label_9",
                           "exprEditName",       "label_11",      "exprEditOrderIndex",
                           "groupBox",           "cbAddGeomZ",    "label_5",
                           "exprEditHeight",     "groupBox_2",    "label_3",
                           "exprEditTilt",       "label_6",       "exprEditRotation",
                           "groupBox_3",         "rbSetSpeed",    "rbSetDuration",
                           "labelSpeed",         "exprEditSpeed", "labelDuration",
                           "exprEditDuration",   "label_7",       "exprEditPause",
                           "buttonBox_2"};
    // findChild searches all levels below the dialog, and asking for QWidget accepts labels, group
    // boxes, buttons and fields alike.
    for (const char* name : names)
        EXPECT_NE(dialog.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(ui.leFilePath->isEnabled());
    // Nothing bound yet.
    EXPECT_FALSE(ui.editSrcCS->isEnabled());
    EXPECT_FALSE(ui.gbBookmarkSettings->isEnabled());
    EXPECT_FALSE(ui.labelCS->isEnabled());
    // The single quotes belong to the expression: it is a string literal, not a column name, so it
    // can be evaluated for a file with any columns.
    EXPECT_EQ(Text(ui.exprEditName), QStringLiteral("'Unnamed Shot'"));
    EXPECT_EQ(Text(ui.exprEditOrderIndex), QString());
    EXPECT_EQ(Text(ui.exprEditHeight), QStringLiteral("100"));
    EXPECT_EQ(Text(ui.exprEditTilt), QStringLiteral("45"));
    EXPECT_EQ(Text(ui.exprEditRotation), QStringLiteral("0"));
    EXPECT_EQ(Text(ui.exprEditPause), QStringLiteral("0"));
    EXPECT_EQ(Text(ui.exprEditDuration), QStringLiteral("3"));
    EXPECT_EQ(Text(ui.exprEditSpeed), QString());
    EXPECT_FALSE(ui.cbAddGeomZ->isChecked());
    EXPECT_TRUE(ui.rbSetDuration->isChecked());
    EXPECT_FALSE(ui.rbSetSpeed->isChecked());
    // Within the settings group (disabled until a file is bound).
    const auto enabled = [&ui](const QWidget* widget) { return widget->isEnabledTo(ui.gbBookmarkSettings); };
    // isEnabled would be false for every field in here while the group itself is disabled.
    // isEnabledTo leaves the group's own state out and shows only what the radio buttons decided.
    EXPECT_FALSE(enabled(ui.exprEditSpeed));
    EXPECT_FALSE(enabled(ui.labelSpeed));
    EXPECT_TRUE(enabled(ui.exprEditDuration));
    EXPECT_TRUE(enabled(ui.labelDuration));
    // The speed in the user's units: metres give km/h.
    EXPECT_EQ(ui.exprEditSpeed->unitType(), zyl::SpeedUnitType);
    // Compared with the application's unit and not with a fixed one, so the check does not depend
    // on the settings it runs under.
    EXPECT_EQ(ui.exprEditSpeed->getUnit(), application->GetSpeedUnit());
    EXPECT_EQ(ui.exprEditName->unitType(), zyl::NoUnitType);

    // "Set Speed": the configuration takes the speed field and its unit.
    ui.rbSetSpeed->setChecked(true);
    // Checking one radio button unchecks the other, and the fields follow at once: the speed pair
    // goes on and the duration pair off.
    EXPECT_TRUE(enabled(ui.exprEditSpeed));
    EXPECT_TRUE(enabled(ui.labelSpeed));
    EXPECT_FALSE(enabled(ui.exprEditDuration));
    EXPECT_FALSE(enabled(ui.labelDuration));
    // The unit is chosen after the text, and the text is expected back as typed. getResult hands
    // over 36 with its unit and converts nothing; the conversion to metres per second happens when
    // the file is read.
    ui.exprEditSpeed->setEditText(QStringLiteral("36"));
    ui.exprEditSpeed->setUnit(zyl::MilesPerHour);
    zyl::VEXA2Bookmarks::Config config;
    // The settings can be taken although no file is bound and the whole group is still disabled.
    dialog.getResult(config);
    // One configuration field carries either the speed or the duration, and useDuration says
    // which. The duration field still holds 3, so 36 proves that the speed field was read.
    EXPECT_FALSE(config.useDuration);
    EXPECT_EQ(config.speedOrDurationExpression, L"36");
    EXPECT_EQ(config.speedUnit, zyl::MilesPerHour);
    EXPECT_EQ(config.tiltExpression, L"45");
    // The whole mask is compared, so adding or dropping a supported file type has to be repeated
    // here.
    EXPECT_EQ(VEXA2BookmarksDialog::SupportedExtensions(), zyl::FileExtensionRegistry::FileExts(0x2c00020));
}

TEST_F(BookmarkDialogTest, BindingAFileOffersItsAttributesAndSystem)
{
    const QString cities = NaturalEarth("naturalearth_cities");
    // A missing data set fails the test and does not skip it. The ASSERT also keeps the dialog
    // from being judged on a path that names nothing.
    ASSERT_TRUE(QFileInfo::exists(cities)) << "python3-geopandas is not installed";
    std::vector<Navora::BookmarkInfo> bookmarks;
    VEXA2BookmarksDialog dialog(bookmarks, document, nullptr, cities);
    const auto& ui = dialog.form();
    // The constructor only puts the path into the field. The binding is done by onFileChosen,
    // which therefore still returns true for it below.
    EXPECT_EQ(ui.leFilePath->text(), cities);
    ASSERT_TRUE(dialog.onFileChosen());
    EXPECT_TRUE(ui.gbBookmarkSettings->isEnabled());
    EXPECT_TRUE(ui.editSrcCS->isEnabled());
    // The system comes from the file and is asserted before its text is looked at. It need not be
    // the model's: the cities are in WGS 84 and the layer is in web Mercator.
    ASSERT_TRUE(ui.editSrcCS->coordSys());
    EXPECT_FALSE(ui.editSrcCS->text().isEmpty());
    // The first attribute names the shot and orders the path.
    ASSERT_GT(ui.exprEditName->count(), 0);
    // Compared with entry 0 of the list and not with a column name, so the check holds whatever
    // attribute comes first. The edit role gives the text that goes into the expression, which may
    // differ from the one displayed.
    EXPECT_EQ(Text(ui.exprEditName), ui.exprEditName->itemData(0, Qt::EditRole).toString());
    EXPECT_EQ(Text(ui.exprEditOrderIndex), ui.exprEditOrderIndex->itemData(0, Qt::EditRole).toString());
    // Binding replaces the name and order expressions only where an attribute makes sense; the
    // height keeps its default number.
    EXPECT_EQ(Text(ui.exprEditHeight), QStringLiteral("100"));
    QStringList columns;
    for (int i = 0; i < ui.exprEditTilt->count(); ++i)
        columns << ui.exprEditTilt->itemText(i);
    // The tilt keeps a number by default but still offers the file's columns, so any mapping can
    // be taken from an attribute.
    EXPECT_TRUE(columns.contains(QStringLiteral("name"))) << columns.join(",").toStdString();
    // The same path again changes nothing.
    ui.exprEditName->setEditText(QStringLiteral("name"));
    // The result tells whether a new file was bound by this call, not whether one is bound. False
    // here goes with settings that stay usable and keep the typed text.
    EXPECT_FALSE(dialog.onFileChosen());
    EXPECT_EQ(Text(ui.exprEditName), QStringLiteral("name"));
}

TEST_F(BookmarkDialogTest, OkListsWhatIsWrongAndAddsNothing)
{
    plenviatest::ScratchFolder scratch("bookmark-dialog");
    const QString folder = QString::fromStdString(scratch.path());
    // The order values 3, 1, 2 differ from the file order, so the last block can tell sorted
    // bookmarks (b, c, a) from unsorted ones (a, b, c).
    ASSERT_TRUE(
        bookmarktest::WriteShapefile(folder, QStringLiteral("three"),
                                     {QStringLiteral("\"POINT (0 0)\",3,a"), QStringLiteral("\"POINT (10 0)\",1,b"),
                                      QStringLiteral("\"POINT (10 10)\",2,c")}));
    const QString gpkg = folder + QStringLiteral("/three.gpkg");
    // The GeoPackage is made from the same points, so it exists and has content, and only its
    // extension can be the reason for refusing it. execute returns a negative number when the
    // program does not start, which fails here too.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ogr2ogr"),
                                {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("GPKG"), gpkg,
                                 folder + QStringLiteral("/three.shp")}),
              0);
    // Presses OK on a dialog that is expected to refuse, and returns the texts of the box it
    // shows. It also checks that the dialog was not accepted and that the list is still empty.
    const auto press = [](VEXA2BookmarksDialog& dialog, std::vector<Navora::BookmarkInfo>& bookmarks) {
        Shown shown;
        // The answers must be in place before the click, because the click does not return while
        // the message box is open.
        fwtest::ModalAnswers answers({[&](QWidget* modal) {
            if (QMessageBox* box = MessageBoxOf(modal)) {
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.details = box->detailedText();
                // Ends the box's own event loop, which lets the click below return.
                box->accept();
            }
        }});
        dialog.form().buttonBox_2->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(answers.done());
        // The dialog is never run modally here. Its result starts as Rejected and becomes Accepted
        // only through a successful OK.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(bookmarks.empty());
        return shown;
    };
    // Shared by all the blocks below: since each refused dialog leaves it empty, the three
    // bookmarks at the end can only come from the last OK.
    std::vector<Navora::BookmarkInfo> bookmarks;
    {
        // A GeoPackage is no supported file: nothing is bound, and OK says
        // why, extension first.
        VEXA2BookmarksDialog dialog(bookmarks, document, nullptr, gpkg);
        EXPECT_FALSE(dialog.onFileChosen());
        EXPECT_FALSE(dialog.form().gbBookmarkSettings->isEnabled());
        const Shown shown = press(dialog, bookmarks);
        EXPECT_EQ(shown.title, QStringLiteral("Configuration Error"));
        EXPECT_EQ(shown.text, QStringLiteral("Some of the inputs are invalid and must be fixed before continuing. See "
                                             "details for more information."));
        // The errors are collected, one per line, and not stopped at the first. The second follows
        // from the first: with no file bound, the system field has nothing in it.
        EXPECT_EQ(shown.details, QStringLiteral("The file extension 'gpkg' is not supported.\n"
                                                "The specified coordinate system is invalid.\n"));
    }
    {
        // The suffix is compared as written: capitals are not supported.
        const QString upper = folder + QStringLiteral("/upper.SHP");
        // Only the .shp is copied, without the files that belong to it. That is enough, as the
        // suffix already rules the file out.
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/three.shp"), upper));
        VEXA2BookmarksDialog dialog(bookmarks, document, nullptr, upper);
        EXPECT_FALSE(dialog.onFileChosen());
        EXPECT_EQ(press(dialog, bookmarks).details, QStringLiteral("The file extension 'SHP' is not supported.\n"
                                                                   "The specified coordinate system is invalid.\n"));
        // A path that names nothing.
        VEXA2BookmarksDialog missing(bookmarks, document, nullptr, folder + QStringLiteral("/none.shp"));
        EXPECT_FALSE(missing.onFileChosen());
        // The extension is a supported one, so that line is absent, but a missing path fails two
        // checks and gives two lines. arg replaces both places of %1 with the folder.
        EXPECT_EQ(press(missing, bookmarks).details,
                  QStringLiteral("The file: '%1/none.shp' does not exist.\n'%1/none.shp' is not a file.\n"
                                 "The specified coordinate system is invalid.\n")
                      .arg(folder));
    }
    {
        // A tilt that does not parse: the file and the parser's message.
        const QString three = folder + QStringLiteral("/three.shp");
        VEXA2BookmarksDialog dialog(bookmarks, document, nullptr, three);
        // This file binds, so the checks on path and system pass, and the error below comes from
        // reading it with the given expressions.
        ASSERT_TRUE(dialog.onFileChosen());
        dialog.form().exprEditTilt->setEditText(QStringLiteral("45 +* 2"));
        const Shown shown = press(dialog, bookmarks);
        // Only the beginning is compared, because the text after "Details: " is the parser's own.
        EXPECT_TRUE(shown.details.startsWith(QStringLiteral("Error reading file: '%1' (Error: Failed to parse "
                                                            "expression\nExpression: 45 +* 2\nDetails: ")
                                                 .arg(three)))
            << shown.details.toStdString();
        // Corrected, OK reads the three points.
        dialog.form().exprEditTilt->setEditText(QStringLiteral("45"));
        dialog.form().exprEditName->setEditText(QStringLiteral("name"));
        dialog.form().exprEditOrderIndex->setEditText(QStringLiteral("ord"));
        // No answers stand ready for this click: the same dialog, after its earlier refusal, must
        // now go through without opening any window.
        dialog.form().buttonBox_2->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(bookmarks.size(), 3u);
        // Sorted by ord the points are b (1), c (2) and a (3), so the first and last names show
        // the order.
        EXPECT_EQ(bookmarks[0].name, L"b");
        EXPECT_EQ(bookmarks[2].name, L"a");
    }
}

TEST_F(BookmarkDialogTest, ImportAsksAboveOneHundredPointsAndAddsOnePathSequence)
{
    const QString cities = NaturalEarth("naturalearth_cities");
    ASSERT_TRUE(QFileInfo::exists(cities)) << "python3-geopandas is not installed";
    Navora::Storyboard storyboard;
    storyboard.Clear();
    // Builds the two answers of one import, in the order in which the windows come: the dialog,
    // then the question. The question is stored through a reference, so the string must live
    // longer than the answers.
    const auto confirm = [](const char* answer, QString& question) {
        return std::vector<fwtest::ModalAnswer>{[](QWidget* modal) {
                                                    auto* dialog = qobject_cast<VEXA2BookmarksDialog*>(modal);
                                                    ASSERT_NE(dialog, nullptr);
                                                    dialog->form().exprEditName->setEditText(QStringLiteral("name"));
                                                    // Binding has put the first attribute here. Emptied,
                                                    // the field asks for no order at all.
                                                    dialog->form().exprEditOrderIndex->setEditText(QString());
                                                    dialog->form().buttonBox_2->button(QDialogButtonBox::Ok)->click();
                                                },
                                                [answer, &question](QWidget* modal) {
                                                    QMessageBox* box = MessageBoxOf(modal);
                                                    if (!box)
                                                        return;
                                                    question = box->windowTitle() + QStringLiteral(": ") + box->text();
                                                    // The buttons are found by their label, with the &
                                                    // of the keyboard shortcut removed. If no label
                                                    // fits, nothing is clicked and the box stays open,
                                                    // so a new wording has to be followed here.
                                                    for (QAbstractButton* button : box->buttons())
                                                        if (button->text().remove(QLatin1Char('&')) ==
                                                            QLatin1String(answer))
                                                            button->click();
                                                }};
    };
    QString question;
    {
        // Refused: nothing reaches the storyboard.
        fwtest::ModalAnswers answers(confirm("Cancel", question));
        // The dialog itself was accepted; only the question was refused, and that is enough for
        // false. The block ends this set of answers before the next import brings its own.
        EXPECT_FALSE(VEXA2BookmarksDialog::ImportBookmarkFile(nullptr, document, cities, storyboard));
        EXPECT_TRUE(answers.done());
    }
    // The file has 243 points, above the limit of 100. The text is checked now because the second
    // import writes into the same string.
    EXPECT_EQ(question,
              QStringLiteral("Warning: Selected file contains more than 100 Points. Do you want to continue?"));
    EXPECT_EQ(storyboard.GetStory()->GetSequenceCount(), 0u);
    {
        fwtest::ModalAnswers answers(confirm("Continue", question));
        EXPECT_TRUE(VEXA2BookmarksDialog::ImportBookmarkFile(nullptr, document, cities, storyboard));
        EXPECT_TRUE(answers.done());
    }
    // Exactly one, so the refused import left nothing behind that the second one could add to.
    ASSERT_EQ(storyboard.GetStory()->GetSequenceCount(), 1u);
    const Navora::Sequence* sequence = storyboard.GetStory()->GetSequence(0);
    // The sequence takes the file's name without folder and extension.
    EXPECT_EQ(sequence->name, L"naturalearth_cities");
    EXPECT_EQ(sequence->type, Navora::Sequence::CameraPathType);
    // One shot for each of the 243 points: the question is a warning and does not cut the list at
    // 100.
    EXPECT_EQ(sequence->GetShotCount(), 243u);
}

// Polygons pass the binding and raise no reading error. It is the empty list that leads to the
// second window, in place of the question about size.
TEST_F(BookmarkDialogTest, ImportOfPolygonsSaysThereAreNoPoints)
{
    const QString countries = NaturalEarth("naturalearth_lowres");
    ASSERT_TRUE(QFileInfo::exists(countries)) << "python3-geopandas is not installed";
    Navora::Storyboard storyboard;
    storyboard.Clear();
    Shown shown;
    fwtest::ModalAnswers answers({[](QWidget* modal) {
                                      auto* dialog = qobject_cast<VEXA2BookmarksDialog*>(modal);
                                      ASSERT_NE(dialog, nullptr);
                                      // The fields keep what the binding put there, as the
                                      // expressions do not matter when there is no point to
                                      // evaluate them for.
                                      dialog->form().buttonBox_2->button(QDialogButtonBox::Ok)->click();
                                  },
                                  [&](QWidget* modal) {
                                      if (QMessageBox* box = MessageBoxOf(modal)) {
                                          shown.title = box->windowTitle();
                                          shown.text = box->text();
                                          box->accept();
                                      }
                                  }});
    EXPECT_FALSE(VEXA2BookmarksDialog::ImportBookmarkFile(nullptr, document, countries, storyboard));
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(shown.title, QStringLiteral("Error Reading File"));
    EXPECT_EQ(shown.text,
              QStringLiteral("Camera Path could not be created. Selected file does not contain Point geometry."));
    // The sequence is added only when there is a path, so a failed import leaves no empty one in
    // the story.
    EXPECT_EQ(storyboard.GetStory()->GetSequenceCount(), 0u);
    // A file the import does not read ends without any window.
    EXPECT_FALSE(
        VEXA2BookmarksDialog::ImportBookmarkFile(nullptr, document, countries + QStringLiteral(".txt"), storyboard));
}
