/*
 * Asks for the name, description and folder of a model's copy and lists the models that the folder
 * already holds. The form class builds the widgets, the dialog fills and checks them, and an
 * adapter offers the dialog to the save-as command through ISaveAsCityDialog. Save runs through
 * ValidateOnAccept: the entries are checked, the disk space is confirmed, a missing folder is
 * made, and only then is the dialog accepted. The list follows the location field: a change of the
 * text empties it, and finishing the edit, picking a folder or showing the dialog fills it again.
 */
#include "Widgets/Dialogs/SaveAsCityDialog.h"
#include "Utils/DialogRunner.h"

#include "Widgets/Dialogs/OkCancelRow.h"

#include "Commands/CitySaveAsCommand.h"
#include "Model/CityDirectory.h"
#include "Model/ModelCity.h"

#include "SRSCoordSys.h"
#include "wexception.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <string>

// The dialog's form: name, description and location rows, the list of the
// folder's models, and the Save and Cancel row.
class Ui_SaveAsCityDialogClass {
public:
    // The pointers are null until setupUi has run. The widgets belong to the dialog as its
    // children, so this class deletes none of them.
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* labelName = nullptr;
    QLineEdit* lineEditCityName = nullptr;
    QLabel* labelDescription = nullptr;
    QLineEdit* lineEditCityDescription = nullptr;
    QLabel* labelLocation = nullptr;
    QHBoxLayout* horizontalLayoutLocation = nullptr;
    QLineEdit* lineEditLocation = nullptr;
    QToolButton* toolButtonLocation = nullptr;
    QLabel* label = nullptr;
    QTreeWidget* treeWidgetCities = nullptr;
    QHBoxLayout* horizontalLayoutButtons = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Must run before anything else touches the form. The widgets get the dialog as parent at
    // once; the inner layouts are made without one and get theirs when they are added to the outer
    // layout.
    void setupUi(QDialog* dialog)
    {
        // A name that the caller has given the dialog already is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("SaveAsCityDialogClass"));
        dialog->resize(627, 327);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

        labelName = new QLabel(dialog);
        labelName->setObjectName(QStringLiteral("labelName"));
        formLayout->setWidget(0, QFormLayout::LabelRole, labelName);
        lineEditCityName = new QLineEdit(dialog);
        lineEditCityName->setObjectName(QStringLiteral("lineEditCityName"));
        lineEditCityName->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        formLayout->setWidget(0, QFormLayout::FieldRole, lineEditCityName);

        labelDescription = new QLabel(dialog);
        labelDescription->setObjectName(QStringLiteral("labelDescription"));
        formLayout->setWidget(1, QFormLayout::LabelRole, labelDescription);
        lineEditCityDescription = new QLineEdit(dialog);
        lineEditCityDescription->setObjectName(QStringLiteral("lineEditCityDescription"));
        lineEditCityDescription->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        formLayout->setWidget(1, QFormLayout::FieldRole, lineEditCityDescription);

        labelLocation = new QLabel(dialog);
        labelLocation->setObjectName(QStringLiteral("labelLocation"));
        formLayout->setWidget(2, QFormLayout::LabelRole, labelLocation);
        horizontalLayoutLocation = new QHBoxLayout();
        horizontalLayoutLocation->setObjectName(QStringLiteral("horizontalLayoutLocation"));
        lineEditLocation = new QLineEdit(dialog);
        lineEditLocation->setObjectName(QStringLiteral("lineEditLocation"));
        horizontalLayoutLocation->addWidget(lineEditLocation);
        toolButtonLocation = new QToolButton(dialog);
        toolButtonLocation->setObjectName(QStringLiteral("toolButtonLocation"));
        horizontalLayoutLocation->addWidget(toolButtonLocation);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayoutLocation);
        verticalLayout->addLayout(formLayout);

        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        verticalLayout->addWidget(label);
        treeWidgetCities = new QTreeWidget(dialog);
        treeWidgetCities->setObjectName(QStringLiteral("treeWidgetCities"));
        // The count must match the header texts in retranslateUi and the columns that
        // RefreshCityList fills.
        treeWidgetCities->setColumnCount(5);
        treeWidgetCities->setRootIsDecorated(false);
        verticalLayout->addWidget(treeWidgetCities);

        // Creates both buttons and hands them back through the reference parameters. They have no
        // text yet, and the tab order and retranslateUi below need them, so this must come first.
        horizontalLayoutButtons = zyl::AddOkCancelRow(dialog, verticalLayout, okButton, cancelButton);

        // The buddies make the "&" letters of the label texts work: Alt+N, for example, moves the
        // focus to the name field.
        labelName->setBuddy(lineEditCityName);
        labelDescription->setBuddy(lineEditCityDescription);
        labelLocation->setBuddy(lineEditLocation);
        label->setBuddy(treeWidgetCities);
        // Each call places its second widget right after its first, so the calls form one chain
        // from the name field to Cancel and must stay in this order.
        QWidget::setTabOrder(lineEditCityName, lineEditCityDescription);
        QWidget::setTabOrder(lineEditCityDescription, lineEditLocation);
        QWidget::setTabOrder(lineEditLocation, toolButtonLocation);
        QWidget::setTabOrder(toolButtonLocation, treeWidgetCities);
        QWidget::setTabOrder(treeWidgetCities, okButton);
        QWidget::setTabOrder(okButton, cancelButton);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        const char* context = "SaveAsCityDialogClass";
        dialog->setWindowTitle(QApplication::translate(context, "Save As", nullptr));
        labelName->setText(QApplication::translate(context, "&New Name:", nullptr));
        labelDescription->setText(QApplication::translate(context, "&Description:", nullptr));
        labelLocation->setText(QApplication::translate(context, "&Location:", nullptr));
        toolButtonLocation->setText(QApplication::translate(context, "...", nullptr));
        label->setText(QApplication::translate(context, "&Models in this Location:", nullptr));
        QTreeWidgetItem* header = treeWidgetCities->headerItem();
        header->setText(0, QApplication::translate(context, "Name", nullptr));
        header->setText(1, QApplication::translate(context, "Description", nullptr));
        header->setText(2, QApplication::translate(context, "Coordinate System", nullptr));
        header->setText(3, QApplication::translate(context, "Extents", nullptr));
        header->setText(4, QApplication::translate(context, "URI", nullptr));
        okButton->setText(QApplication::translate(context, "&Save", nullptr));
        // Setting a text with "&" makes the button's shortcut from that letter and replaces the
        // one before. The explicit shortcut therefore has to be set after the text.
        okButton->setShortcut(QKeySequence(QApplication::translate(context, "S", nullptr)));
        cancelButton->setText(QApplication::translate(context, "&Cancel", nullptr));
    }
};

namespace zyl {

namespace {

// The same context as in retranslateUi, so the messages and the form's texts are looked up in one
// translation group.
const char Context[] = "SaveAsCityDialogClass";

// Stands in for tr(), which would look the text up under the dialog class's own name.
QString SaveAsTranslated(const char* text)
{
    return QApplication::translate(Context, text);
}

// Where a missing folder would be made: its nearest existing ancestor.
QString NearestExisting(const QString& folder)
{
    // With only /data existing, /data/a/b goes to /data/a and then to /data, which is returned.
    // The result may be a file, and the caller has to test for that.
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        // At a root, or at "." for relative text, the parent is the path itself. Without this test
        // a root that does not exist, such as a missing drive, would keep the loop running for
        // ever; here it is returned although it does not exist.
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

// The save-as command's view of the dialog.
class SaveAsDialogAdapter : public ISaveAsCityDialog {
public:
    // The adapter owns the dialog, which outlives exec(): the command can still read name,
    // description and location after the user has closed it.
    SaveAsDialogAdapter(const std::shared_ptr<ModelCity>& model, QWidget* parent)
        : m_dialog(std::make_unique<SaveAsCityDialog>(model, parent))
    {
    }
    void SetLocation(const QString& location) override { m_dialog->SetLocation(location); }
    void SetName(const QString& name) override { m_dialog->SetName(name); }
    void SetDescription(const QString& description) override { m_dialog->SetDescription(description); }
    void SetCredentials(const QString& credentials) override { m_dialog->SetCredentials(credentials); }
    int exec() override { return DialogRunner::Exec(*m_dialog); }
    QString Location() const override { return m_dialog->Location(); }
    QString Name() const override { return m_dialog->Name(); }
    QString Description() const override { return m_dialog->Description(); }
    QString Credentials() const override { return m_dialog->Credentials(); }

private:
    std::unique_ptr<SaveAsCityDialog> m_dialog;
};

} // namespace

// Only a dialog with a model checks its entries on Save; without one, Save accepts at once and the
// fields start empty. The list of models is not filled here but when the dialog is shown, after
// the caller has had the chance to set the location and the credentials.
SaveAsCityDialog::SaveAsCityDialog(const std::shared_ptr<ModelCity>& model, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_SaveAsCityDialogClass>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (model) {
        m_model = model;
        // Proposes the folder that holds the open model's file. The texts are set before the
        // signals are connected, so no handler runs for them.
        m_ui->lineEditLocation->setText(QFileInfo(model->GetCityUri()).absolutePath());
        m_ui->lineEditCityName->setText(model->GetName());
        m_ui->lineEditCityDescription->setText(model->GetDescription());
        connect(m_ui->okButton, &QPushButton::clicked, this, &SaveAsCityDialog::ValidateOnAccept);
    } else {
        connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    }
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->toolButtonLocation, &QToolButton::clicked, this, &SaveAsCityDialog::ShowURIPicker);
    // editingFinished comes with Enter or when the field loses the focus, so the folder is not
    // read for each typed letter. It does not come when code sets the text, and such callers have
    // to refresh the list themselves.
    connect(m_ui->lineEditLocation, &QLineEdit::editingFinished, this, &SaveAsCityDialog::RefreshCityList);
    connect(m_ui->lineEditLocation, &QLineEdit::textEdited, this, &SaveAsCityDialog::LocationModified);
    // Empties the list as soon as the text differs, also after SetLocation, so that it does not
    // show the models of the former folder beside a new path.
    connect(m_ui->lineEditLocation, &QLineEdit::textChanged, this, &SaveAsCityDialog::LocationModified);
    m_ui->okButton->setAutoDefault(false);
    m_ui->cancelButton->setAutoDefault(false);
}

SaveAsCityDialog::~SaveAsCityDialog() = default;

QString SaveAsCityDialog::Name() const
{
    return m_ui->lineEditCityName->text().trimmed();
}

void SaveAsCityDialog::SetName(const QString& name)
{
    m_ui->lineEditCityName->setText(name);
}

QString SaveAsCityDialog::Description() const
{
    return m_ui->lineEditCityDescription->text().trimmed();
}

void SaveAsCityDialog::SetDescription(const QString& description)
{
    m_ui->lineEditCityDescription->setText(description);
}

QString SaveAsCityDialog::Location() const
{
    return QFileInfo(m_ui->lineEditLocation->text().trimmed()).absoluteFilePath();
}

void SaveAsCityDialog::SetLocation(const QString& location)
{
    m_ui->lineEditLocation->setText(location);
}

QString SaveAsCityDialog::Credentials() const
{
    return m_credentials;
}

void SaveAsCityDialog::SetCredentials(const QString& credentials)
{
    m_credentials = credentials;
}

// The comparisons are strict, so an exact unit stays in the smaller one: 1024 gives "1024 bytes"
// and 1048576 gives "1024 KB (1048576 bytes)". Division drops the rest: 1536 gives "1 KB (1536
// bytes)". The exact count in brackets makes up for that.
QString SaveAsCityDialog::FormatByteSize(int64_t bytes)
{
    constexpr int64_t KB = 1024, MB = KB * 1024, GB = MB * 1024;
    const QString all = QString::number(bytes);
    if (bytes > GB)
        return QStringLiteral("%1 GB (%2 bytes)").arg(QString::number(bytes / GB), all);
    if (bytes > MB)
        return QStringLiteral("%1 MB (%2 bytes)").arg(QString::number(bytes / MB), all);
    if (bytes > KB)
        return QStringLiteral("%1 KB (%2 bytes)").arg(QString::number(bytes / KB), all);
    return QStringLiteral("%1 bytes").arg(all);
}

std::unique_ptr<ISaveAsCityDialog> SaveAsCityDialog::Create(const std::shared_ptr<ModelCity>& model, QWidget* parent)
{
    return std::make_unique<SaveAsDialogAdapter>(model, parent);
}

// The checks build on each other: the name must be valid before it becomes part of a file name,
// and the folder is looked at last. Each failure sets the message and ends the checks, so the user
// sees one problem at a time.
bool SaveAsCityDialog::ValidateParams(QString& message) const
{
    if (!m_model) {
        message = SaveAsTranslated("Please open or create a model first.");
        return false;
    }
    QString reason;
    if (!ModelCity::ValidateCityName(Name(), reason)) {
        message = SaveAsTranslated("Please enter a valid model name.") + QLatin1Char('\n') + reason;
        return false;
    }
    const QString location = Location();
    // Looks for the database file that the copy would get. The form starts with the open model's
    // own folder and name, so where that name is also its file's name, Save is refused until one
    // of the two is changed.
    if (QFileInfo::exists(QDir(location).filePath(Name() + QLatin1String(CityDirectory::DatabaseExtension)))) {
        message = SaveAsTranslated("A model with the specified name already exists. Please use a different name.");
        return false;
    }
    // A missing folder is made only once the user has confirmed; here it
    // must be one that can be made: its nearest existing ancestor a folder
    // that we may write into.
    const QFileInfo folder(location);
    if (!folder.exists()) {
        const QFileInfo ancestor(NearestExisting(location));
        // On Unix, making an entry in a folder needs both the right to write and the right to
        // enter it, which is what isExecutable tells for a folder. A plain file as the nearest
        // ancestor fails here too, since no folder can be made below it.
        if (!ancestor.isDir() || !ancestor.isWritable() || !ancestor.isExecutable()) {
            message = SaveAsTranslated("Failed to create folder: %1").arg(location);
            return false;
        }
        return true;
    }
    // The path exists but is something other than a folder, so no folder of that name can be made.
    if (!folder.isDir()) {
        message = SaveAsTranslated("Failed to create folder: %1").arg(location);
        return false;
    }
    if (!folder.isWritable() || !folder.isExecutable()) {
        message = SaveAsTranslated("The location can't be written to: %1").arg(location);
        return false;
    }
    return true;
}

// Each early return leaves the dialog open with the user's entries in place, so that they can be
// corrected and saved again.
void SaveAsCityDialog::ValidateOnAccept()
{
    if (!m_model)
        return;
    QString message;
    if (!ValidateParams(message)) {
        zyl::DialogRunner::Warning(this, SaveAsTranslated("Save As"), message, QMessageBox::Ok);
        return;
    }
    // Takes the space that the open model uses now as the estimate for its copy.
    const QString size = FormatByteSize(m_model->bytesOnDisk());
    const QMessageBox::StandardButton answer = zyl::DialogRunner::Question(
        this, SaveAsTranslated("Save As"),
        SaveAsTranslated("Saving this model requires %1 of disk space. Would you like to continue?").arg(size),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    const QString location = Location();
    // The disk may have changed while the question was open, so the result is tested here although
    // the checks passed before. A folder that cannot be made keeps the dialog open.
    if (!CityDirectory(location).checkAndCreateCityDir()) {
        zyl::DialogRunner::Warning(this, SaveAsTranslated("Save As"),
                                   SaveAsTranslated("Failed to create folder: %1").arg(location), QMessageBox::Ok);
        return;
    }
    accept();
}

void SaveAsCityDialog::LocationModified(const QString&)
{
    m_ui->treeWidgetCities->clear();
}

// Gathers the rows aside and inserts them together at the end, so a failure halfway leaves an
// empty list and not a part of one.
void SaveAsCityDialog::RefreshCityList()
{
    QTreeWidget* list = m_ui->treeWidgetCities;
    list->clear();
    const QString location = Location();
    // Half-typed or wrong paths end here without a message; ValidateParams judges them when Save
    // is pressed.
    if (!QFileInfo(location).isDir())
        return;
    QList<QTreeWidgetItem*> rows;
    try {
        // Only lists: a folder that does not exist was left above.
        const CityDirectory directory(location);
        if (directory.cityDirectory().isEmpty())
            return;
        for (const QString& path : directory.availableCityPaths(Credentials())) {
            CityInfo info;
            // An entry whose information cannot be read is left out, and the others are still
            // listed.
            if (!CityDirectory::cityInfo(info, path))
                continue;
            QString code;
            if (!info.coordinateSystem.isEmpty()) {
                // When no system comes of the stored text, the code stays empty and the model is
                // listed all the same.
                if (const std::shared_ptr<SRSCoordSys> system =
                        SRSCoordSys::Create(info.coordinateSystem.toStdWString()))
                    code = QString::fromStdWString(system->GetCode());
            }
            // Shows the size of the extent, not its corners: from (100, 200) to (1350.5, 1000) the
            // column reads "1250.5,800". Six significant digits are kept, so 1234567 becomes
            // "1.23457e+06".
            const double width = info.extent.max[0] - info.extent.min[0];
            const double height = info.extent.max[1] - info.extent.min[1];
            auto* row = new QTreeWidgetItem();
            row->setText(0, info.name);
            row->setText(1, info.description);
            row->setText(2, code);
            row->setText(3,
                         QStringLiteral("%1,%2").arg(QString::number(width, 'g', 6), QString::number(height, 'g', 6)));
            row->setText(4, QFileInfo(path).absoluteFilePath());
            rows.append(row);
        }
    } catch (const std::exception& e) {
        // The rows have no owner until the tree takes them over, so each handler has to delete
        // them.
        qDeleteAll(rows);
        qDebug() << "ERROR: exception: " << QString::fromStdWString(ExceptionMessage(e));
        return;
    } catch (const wchar_t* text) {
        // A wide string may be thrown too. A null pointer is replaced by an empty text, because
        // fromWCharArray must read it.
        qDeleteAll(rows);
        qDebug() << "ERROR: exception: " << QString::fromWCharArray(text ? text : L"");
        return;
    } catch (...) {
        // Catches whatever is left: this runs as a slot and from showEvent, and an exception must
        // not pass through Qt's event handling.
        qDeleteAll(rows);
        qDebug() << "Error: SaveAsCityDialog - Unable to load City information from CityDirectory.";
        return;
    }
    // From here on the tree owns the rows; the next clear() deletes them.
    list->insertTopLevelItems(0, rows);
}

void SaveAsCityDialog::ShowURIPicker()
{
    const QString folder =
        zyl::DialogRunner::ExistingDirectory(this, SaveAsTranslated("Select Location"), Location(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means that the user cancelled, and the field and the list stay as they were.
    if (folder.isEmpty())
        return;
    m_ui->lineEditLocation->setText(folder);
    // Setting the text has only emptied the list, since editingFinished does not come from
    // setText. Choosing the same folder again changes no text but still reads the folder anew.
    RefreshCityList();
}

// Filling the list here and not in the constructor takes in a location and credentials set in
// between, and reads the folder anew at each show.
void SaveAsCityDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RefreshCityList();
}

} // namespace zyl
