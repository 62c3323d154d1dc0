// The YBX export dialog over an open projected model (UTM zone 32 on WGS 84)
// offscreen: the checks of a target file as a table, what Start Export writes
// into the record (single and several files), the refusal of a geographic
// target system and the replace question answered no, with the modal boxes
// answered by zero-delay timers as a user would.
#include "DocumentTestSupport.h"
#include "ModalAnswers.h"

#include "Widgets/DataExport/YBXExportDialog.h"
#include "ui_YBXExportDialog.h"
#include "YBXExportConfig.h"

#include "SRSCoordSys.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

namespace {

using doctest::DocumentTest;
using zyl::YBXExportConfig;
using zyl::YBXExportDialog;

// Each test starts with an open document of three buildings and two layers, and with a record that
// names one target file, an extent and the coordinate systems. The dialog takes its first values
// from the record and writes back into it on Start Export, so the tests compare the record before
// and after the click. A box blocks the click that opens it, so its answer has to be queued before
// that click.
class YBXExportDialogTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the steps below use its application and its folder.
        DocumentTest::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Export";
        config.m_coordSys = L"UTM84-32N";
        const QString path = modelPath("export");
        {
            // Building, layer and this pointer all end with the block, so the test has let go of
            // the model before the document opens the same path.
            std::shared_ptr<zyl::ModelCity> model = application->NewCityModel(config, path, QString());
            ASSERT_TRUE(model);
            zyl::Building building(model->Db());
            for (int i = 0; i < 3; ++i) {
                building.clear();
                // The squares are placed at x 500000, 500010 and 500020, inside the extent set
                // below.
                building.setGeometryText(doctest::Square(500000 + i * 10, 5500000).c_str());
                building.insert(nullptr);
            }
            zyl::Layer layer(model->Db());
            for (const wchar_t* prefix : {L"Houses", L"Ground"}) {
                layer.clear();
                layer.setClassNames(L"Buildings");
                layer.setNamePrefix(prefix);
                int64_t id = 0;
                ASSERT_TRUE(layer.insert(&id));
                // The ids stay in the order of insertion. The single file test compares them with
                // a sorted list, so it relies on ids that grow.
                layers.push_back(uint64_t(id));
            }
        }
        vexa::DbPool::CloseAllFreeConnections();
        document = open(path);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the document
        // without checking it again.
        ASSERT_NE(document, nullptr);
        out = folder() + "/out";
        // One path with the ids of both layers is the single file case. The folder is only named
        // here and not made, which leaves that to the dialog.
        record.targetFiles[(out + "/PV_Export.ybx").toStdWString()] = layers;
        record.extent =
            zyl::BBox<2, double>(zyl::Vec<2, double>(499990, 5499990), zyl::Vec<2, double>(500100, 5500100));
        record.userCS = document->City()->getUserCS();
        record.targetCS = zyl::SRSCoordSys::Create(L"UTM84-32N");
        ASSERT_TRUE(record.targetCS);
    }

    // Start Export is the Ok button of the box under another label, so it is found by its role.
    QPushButton* start(YBXExportDialog& dialog) const { return dialog.form()->btnBox->button(QDialogButtonBox::Ok); }

    zyl::ZylDocument* document = nullptr;
    std::vector<uint64_t> layers;
    YBXExportConfig record;
    QString out;
};

// Notes a message box and presses the button with the role (or text) given.
fwtest::ModalAnswer Press(QString& shown, QMessageBox::StandardButton button, const QString& text = QString())
{
    // The text shown is captured by reference and written when the box appears, so the caller's
    // string must outlive the answer. Button and text are copied.
    return [&shown, button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->windowTitle() + ": " + box->text();
        // A button with a label of its own is looked for first. If none has the text, the standard
        // button is pressed: with Cancel and "Replace", a box without a Replace button is
        // cancelled, and the test then fails on the result.
        if (!text.isEmpty()) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == text) {
                    b->click();
                    return;
                }
        }
        box->button(button)->click();
    };
}

} // namespace

// The check is called directly, so no box comes up. A row expects true exactly when its message is
// empty.
TEST_F(YBXExportDialogTest, ChecksOfATargetFile)
{
    YBXExportDialog dialog(record, nullptr);
    QFile readOnly(folder() + "/readonly.ybx");
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    ::chmod((folder() + "/readonly.ybx").toUtf8().constData(), 0444);
    // File permissions do not stop root from writing, so under root the read-only file is expected
    // to pass.
    const bool root = ::geteuid() == 0;
    // A plain file stands where the path "plainfile/a.ybx" needs a folder, so making that folder
    // must fail.
    QFile plain(folder() + "/plainfile");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The suffix may be in any case or missing, as "b.DXF", "c.YbX" and "noext" show, but ".ybx"
    // counts as a suffix without a name.
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {folder() + "/a.ybx", ""},
        {folder() + "/b.DXF", ""},
        {folder() + "/c.YbX", ""},
        {folder() + "/noext", ""},
        {folder() + "/.ybx", "A filename is missing."},
        {folder() + "/a*b.ybx", "The file name contains invalid characters.\n"},
        {folder() + "/a.obj", "Unsupported file format."},
        {"relative/a.ybx", "Local relative paths are currently not supported for YBX export."},
        {folder() + "/made/on/the/way/a.ybx", ""},
        {folder() + "/plainfile/a.ybx", "Target directory does not exist and could not be created."},
        {folder() + "/readonly.ybx", root ? "" : "'" + folder() + "/readonly.ybx' cannot be accessed for writing."},
    };
    for (const auto& c : cases) {
        // The start value shows that a passing check clears the message: left untouched it would
        // still be "unset" and differ from the empty text.
        QString message = "unset";
        EXPECT_EQ(dialog.validateTargetFile(c.path, message), c.message.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(message, c.message) << c.path.toStdString();
    }
    // The missing folder was made on the way.
    EXPECT_TRUE(QFileInfo(folder() + "/made/on/the/way").isDir());
}

TEST_F(YBXExportDialogTest, StartExportWritesTheSingleFileIntoTheRecord)
{
    YBXExportDialog dialog(record, nullptr);
    Ui_YBXExportDialog& ui = *dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QString("Export to YBX"));
    EXPECT_EQ(start(dialog)->text(), QString("Start Export"));
    EXPECT_EQ(ui.leSingleFile->text(), out + "/PV_Export.ybx");
    EXPECT_EQ(ui.leTargetCRS->text(), QString("UTM84-32N"));
    // The default offset: the lower left of the extent, with centimetres.
    EXPECT_EQ(ui.leOffsetX->text(), QString("499990.00"));
    EXPECT_EQ(ui.leOffsetY->text(), QString("5499990.00"));
    // A name without suffix is completed when the field is left.
    ui.leSingleFile->setText(out + "/new folder/city");
    // Setting the text from code does not emit this signal, so the test emits it as leaving the
    // field would.
    emit ui.leSingleFile->editingFinished();
    EXPECT_EQ(ui.leSingleFile->text(), out + "/new folder/city.ybx");
    ui.leOffsetZ->setText("12.5");
    ui.ckbMaterials->setChecked(false);
    // No box is expected here. Should one come up, it is reported and closed, and does not block
    // the click for good.
    fwtest::ModalAnswers none({[](QWidget* modal) {
        ADD_FAILURE() << "unexpected " << modal->windowTitle().toStdString();
        modal->close();
    }});
    start(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(record.targetFiles.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(record.targetFiles.begin()->first), out + "/new folder/city.ybx");
    // Sorted first, so the order in which the dialog collects the layers does not matter.
    std::vector<uint64_t> ids = record.targetFiles.begin()->second;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, layers);
    EXPECT_TRUE(QFileInfo(out + "/new folder").isDir());
    EXPECT_EQ(dialog.recentlySetPath(), out + "/new folder");
    // The box and the record have opposite senses: materials unchecked means excludeMaterials is
    // true.
    EXPECT_TRUE(record.excludeMaterials);
    EXPECT_TRUE(record.singleFile);
    EXPECT_DOUBLE_EQ(record.offset.x, 499990.0);
    EXPECT_DOUBLE_EQ(record.offset.z, 12.5);
    // The target system is the one the model was made with, so the extent keeps its numbers but
    // for rounding.
    EXPECT_NEAR(record.extent.min.x, 499990.0, 1e-6);
    EXPECT_NEAR(record.extent.max.y, 5500100.0, 1e-6);
}

TEST_F(YBXExportDialogTest, SeveralFilesOneOfThemSwitchedOff)
{
    YBXExportDialog dialog(record, nullptr);
    Ui_YBXExportDialog& ui = *dialog.form();
    ui.rbMultiFile->setChecked(true);
    EXPECT_TRUE(ui.twMultiFile->isEnabled());
    EXPECT_FALSE(ui.leSingleFile->isEnabled());
    ASSERT_EQ(ui.twMultiFile->rowCount(), 2);
    // The default names: the layers' display names in lower case.
    const QMap<QString, QSet<quint64>>& targets = dialog.multiFileTargets();
    EXPECT_TRUE(targets.contains(out + "/ground.ybx")) << targets.keys().join(", ").toStdString();
    EXPECT_TRUE(targets.contains(out + "/buildings.ybx")) << targets.keys().join(", ").toStdString();
    // The rows are told apart by their text, not their position. If both fell on the same side,
    // one index would stay -1, and the asserts stop the test before item() returns null for it.
    int groundRow = -1, houseRow = -1;
    for (int row = 0; row < 2; ++row)
        (ui.twMultiFile->item(row, 0)->text() == "Ground" ? groundRow : houseRow) = row;
    ASSERT_GE(groundRow, 0);
    ASSERT_GE(houseRow, 0);
    // The houses go to a DXF without suffix typed: completed as .ybx, then
    // renamed; the ground is switched off.
    ui.twMultiFile->item(houseRow, 1)->setText(out + "/houses");
    EXPECT_EQ(ui.twMultiFile->item(houseRow, 1)->text(), out + "/houses.ybx");
    ui.twMultiFile->item(houseRow, 1)->setText(out + "/houses.dxf");
    ui.twMultiFile->item(groundRow, 0)->setCheckState(Qt::Unchecked);
    // A row that is switched off is kept under the empty path. Start Export has to leave that key
    // out, so of the two targets only "houses.dxf" reaches the record.
    EXPECT_TRUE(dialog.multiFileTargets().contains(QString()));
    start(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(record.singleFile);
    ASSERT_EQ(record.targetFiles.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(record.targetFiles.begin()->first), out + "/houses.dxf");
    EXPECT_EQ(record.targetFiles.begin()->second.size(), 1u);

    // Every row off: nothing to export.
    YBXExportDialog second(record, nullptr);
    second.form()->rbMultiFile->setChecked(true);
    // The record now holds what the first dialog wrote, one file with one layer, so the number of
    // rows is asked for and not taken to be two.
    for (int row = 0; row < second.form()->twMultiFile->rowCount(); ++row)
        second.form()->twMultiFile->item(row, 0)->setCheckState(Qt::Unchecked);
    QString shown;
    fwtest::ModalAnswers answers({Press(shown, QMessageBox::Ok)});
    start(second)->click();
    EXPECT_EQ(shown, QString("Invalid Export Settings: Missing valid target files."));
    EXPECT_NE(second.result(), QDialog::Accepted);
}

TEST_F(YBXExportDialogTest, AGeographicTargetIsRefusedAndTheSystemKept)
{
    YBXExportDialog dialog(record, nullptr);
    Ui_YBXExportDialog& ui = *dialog.form();
    // This keeps the object itself, so the comparison below shows that the record still has the
    // same system and not just an equal one.
    const std::shared_ptr<zyl::SRSCoordSys> before = record.targetCS;
    QString shown;
    // Setting the text is enough to bring up the box, so the answer must be waiting before the
    // next line.
    fwtest::ModalAnswers answers({Press(shown, QMessageBox::Ok)});
    ui.leTargetCRS->setText("LL84");
    EXPECT_EQ(shown, QString("Invalid target SRS: Only projective coordinate systems are supported\nas target SRS "
                             "for the YBX export."));
    EXPECT_EQ(ui.leTargetCRS->text(), QString("UTM84-32N"));
    EXPECT_EQ(record.targetCS, before);
    // Another projected system is taken at once, the offset carried over.
    ui.leTargetCRS->setText("UTM84-33N");
    ASSERT_TRUE(record.targetCS);
    EXPECT_EQ(QString::fromStdWString(record.targetCS->GetCode()), QString("UTM84-33N"));
    // An easting near 500000 lies at the central meridian of zone 32, six degrees west of that of
    // zone 33. Counted in zone 33 it is smaller by hundreds of kilometres, so 1000 is a loose
    // bound.
    EXPECT_LT(ui.leOffsetX->text().toDouble(), 499990.0 - 1000.0);
    // A text that names no system stops Start Export.
    ui.leTargetCRS->setText("NoSuchSystem");
    QString invalid;
    fwtest::ModalAnswers more({Press(invalid, QMessageBox::Ok)});
    start(dialog)->click();
    EXPECT_EQ(invalid, QString("Invalid Export Settings: Invalid target CRS."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(YBXExportDialogTest, ReplacingAnExistingFileIsAsked)
{
    QDir().mkpath(out);
    // An empty file at the path named by the record is enough to raise the question.
    QFile existing(out + "/PV_Export.ybx");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    {
        YBXExportDialog dialog(record, nullptr);
        QString shown;
        fwtest::ModalAnswers answers({Press(shown, QMessageBox::Cancel)});
        start(dialog)->click();
        EXPECT_EQ(shown,
                  QString("Replace Existing File: Target file already exists.\nDo you want to replace the file?"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    {
        // The cancelled dialog left the target in the record as it was, so this one meets the same
        // existing file.
        YBXExportDialog dialog(record, nullptr);
        dialog.form()->ckbMaterials->setChecked(true);
        QString shown;
        fwtest::ModalAnswers answers({Press(shown, QMessageBox::Cancel, "Replace")});
        start(dialog)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(record.excludeMaterials);
        EXPECT_EQ(QString::fromStdWString(record.targetFiles.begin()->first), out + "/PV_Export.ybx");
    }
}

TEST_F(YBXExportDialogTest, AnInvalidExtentStopsStartExport)
{
    // Only the extent is replaced, by that of a default record. The other settings stay valid, so
    // the message can come from the extent alone.
    record.extent = YBXExportConfig().extent;
    YBXExportDialog dialog(record, nullptr);
    QString shown;
    fwtest::ModalAnswers answers({Press(shown, QMessageBox::Ok)});
    start(dialog)->click();
    EXPECT_EQ(shown, QString("Invalid Export Settings: Invalid extent."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(YBXExportDialogTest, TheDocumentsExportRunsTheDialogAndRemembersItsFolder)
{
    // The document calls its dialog through this registered function. The registration is shared
    // by the whole process, so it is taken back after the export and does not reach later tests.
    zyl::AppServices::Set<zyl::ZylDocument::ExportDialog>(&YBXExportDialog::Run);
    // The export that follows the dialog writes nothing here (no exporter is
    // installed); its progress window is closed if it is seen.
    zyl::YBXExportConfig config = record;
    // Without targets in the record, the file name seen in the dialog must come from the argument
    // of ExportToYBX.
    config.targetFiles.clear();
    const QString file = out + "/chosen/PV_Export.ybx";
    fwtest::ModalAnswers answers({[&](QWidget* modal) {
                                      auto* dialog = qobject_cast<YBXExportDialog*>(modal);
                                      ASSERT_NE(dialog, nullptr);
                                      EXPECT_EQ(dialog->form()->leSingleFile->text(), file);
                                      dialog->form()->btnBox->button(QDialogButtonBox::Ok)->click();
                                  },
                                  [](QWidget* modal) { modal->close(); }, [](QWidget* modal) { modal->close(); }});
    document->ExportToYBX(config, file, QString());
    zyl::AppServices::Set<zyl::ZylDocument::ExportDialog>(nullptr);
    // The first answer must have been used. The other two are for windows that may or may not
    // appear, so the count has no upper limit.
    EXPECT_GE(answers.given(), 1);
    EXPECT_EQ(application->UserSettings()->value("RecentlyUsedYbxExportDir").toString(), out + "/chosen");
}
