/*
 * Lets the user edit a YBXExportConfig: the constructor fills the widgets from it, and accept()
 * checks the input, asks about replacing files and writes the choices back. Targets are held in
 * two forms, the line edit for a single file and the map targetFiles from path to layer ids for
 * several. The table is built from that map, and cell edits flow back into it through
 * onMultiTargetFileChanged(). The offset is expressed in the target system, so config.targetCS
 * follows the target field while the dialog is open and serves as the old system when the offset
 * is converted.
 */
#include "Widgets/DataExport/YBXExportDialog.h"
#include "Utils/DialogRunner.h"

#include "ui_YBXExportDialog.h"

#include "Model/ModelCity.h"
#include "YBXExportConfig.h"

#include "CityDatabase.h"
#include "File.h"
#include "Layer.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "TerrainTexture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

// The object name of the offset preset applied last, for the whole run.
QString lastOffsetPreset = QStringLiteral("Action.POA.ExtentLLF");

// These keys are the object names of the menu actions, and presetOffset() compares against them.
// They are not translated, so the choice does not depend on the language of the menu texts.
const QString PresetExtent = QStringLiteral("Action.POA.ExtentLLF");
const QString PresetProject = QStringLiteral("Action.POA.Project");
const QString PresetNone = QStringLiteral("Action.POA.NoOffset");

// Holds the layer id in the table cells, so a handler can find the layer after sorting has moved
// its row.
constexpr int LayerIdRole = Qt::UserRole + 1;

bool IsValidExportBox(const BBox<2, double>& box)
{
    // A box without width or height passes. The inverted box (minimum +infinity, maximum
    // -infinity) fails, and so does one with a NaN, since comparisons with NaN are false.
    return box.max.x >= box.min.x && box.max.y >= box.min.y;
}

bool IsZero(const Vec<3, double>& v)
{
    // The comparison is exact on purpose: zero stands for no offset. Callers skip the
    // transformation for it, because the origin of one system is in general not the origin of
    // another.
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// Falls back to the id as text when there is no active database or the layer cannot be read. The
// constructor also builds the default file names from the result, so a change here changes those
// names too.
QString LayerDisplayName(quint64 id)
{
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    if (!db)
        return QString::number(id);
    Layer layer(db);
    if (!layer.queryAndRead(int64_t(id)))
        return QString::number(id);
    const std::wstring classNames = layer.getClassNames();
    if (layer.getNamePrefix() == L"Ground" || classNames == TerrainTexture::ClassName())
        return QObject::tr("Ground");
    return QString::fromStdWString(db->GetSchemaInfo().displayName(classNames));
}

// The save dialog does not ask about overwriting, because accept() asks once for the chosen
// targets. Callers take an empty result as cancelled.
QString ChooseTargetPath(QWidget* parent, const QString& start, bool file)
{
    QString chosen;
    if (file)
        chosen = zyl::DialogRunner::SaveFileName(parent, YBXExportDialog::tr("Select target file for the YBX export"),
                                                 start, YBXExportDialog::tr("YBX files (*.ybx);;DXF files (*.dxf)"),
                                                 nullptr, QFileDialog::DontConfirmOverwrite);
    else
        chosen = zyl::DialogRunner::ExistingDirectory(parent,
                                                      YBXExportDialog::tr("Select target directory for the YBX export"),
                                                      start, QFileDialog::ShowDirsOnly);
    return QDir::toNativeSeparators(chosen);
}

// An empty suffix passes, and case is ignored, so DXF is as good as dxf. The handlers for edited
// paths append .ybx to a name without a suffix.
bool IsSupportedSuffix(const QString& suffix)
{
    return suffix.isEmpty() || suffix.compare(QLatin1String("ybx"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("dxf"), Qt::CaseInsensitive) == 0;
}

bool IsProjective(const std::shared_ptr<SRSCoordSys>& system)
{
    // A null system counts as not projective, so callers need no separate test.
    return system && !system->IsGeographic() && !system->IsArbitrary();
}

void SetOffsetValidatorRanges(const std::shared_ptr<SRSCoordSys>& system, QDoubleValidator* x, QDoubleValidator* y,
                              QDoubleValidator* z)
{
    // Without a system the validators keep the ranges they had.
    if (!system)
        return;
    const int d = system->GetPrecision(-2);
    const BBox<2, double> boundary = system->GetBoundary();
    x->setRange(boundary.min.x, boundary.max.x, d);
    y->setRange(boundary.min.y, boundary.max.y, d);
    // The height has no bounds in the system's boundary, so its range spans the finite doubles.
    z->setRange(-1.7976931348623157e308, 1.7976931348623157e308, 15);
}

int Decimals(const std::shared_ptr<SRSCoordSys>& system)
{
    return system ? int(system->GetPrecision(-2)) : 1;
}

bool SameSystem(const std::shared_ptr<SRSCoordSys>& a, const std::shared_ptr<SRSCoordSys>& b)
{
    // Equal pointers include the case that both are null. With just one null the result is false.
    if (a == b)
        return true;
    return a && b && a->IsSameAs(b.get());
}

} // namespace

YBXExportDialog::YBXExportDialog(YBXExportConfig& record, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , config(record)
    , ui(std::make_shared<Ui_YBXExportDialog>())
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    resize(482, 742);

    const QString firstPath =
        config.targetFiles.empty() ? QString() : QString::fromStdWString(config.targetFiles.begin()->first);
    // The folder of the first target becomes the base for the default paths and the file dialogs.
    // It ends with a separator, because file names are appended to it directly.
    startFolder = QDir::toNativeSeparators(QString::fromStdWString(File::AbsoluteDir(firstPath.toStdWString()))) +
                  QDir::separator();
    recentPath = startFolder;

    const std::shared_ptr<ModelCity>& model = ModelCity::GetActiveCity();
    const std::shared_ptr<SRSCoordSys> dbSystem = model && model->Db() ? model->Db()->GetCoordinateSystem() : nullptr;
    // The extent in the config is in the database's system, and accept() converts it back to that
    // one. The widget must therefore know the database system before it gets the numbers, and is
    // switched to the user's system afterwards.
    ui->gbExtent->setCoordSys(dbSystem);
    ui->gbExtent->setExtent(config.extent);
    ui->gbExtent->setCoordSys(model ? model->getUserCS() : nullptr);
    const std::shared_ptr<SRSCoordSys> extentSystem = ui->gbExtent->coordSys();
    const QString userText =
        extentSystem ? QStringLiteral("%1 (%2)").arg(QString::fromStdWString(extentSystem->GetCode()),
                                                     QString::fromStdWString(extentSystem->GetDescription()))
                     : QString();
    ui->gbExtent->setToolTip(
        tr("Set the extent to be exported to YBX in user coordinates.\nCurrent User CS: %1").arg(userText));

    // Keeps the choices in line with IsProjective(), which refuses geographic and arbitrary
    // systems.
    ui->leTargetCRS->showGeographicCS(false);
    ui->leTargetCRS->showArbitraryCS(false);
    ui->leTargetCRS->setCoordSys(config.targetCS);
    // Connected after the initial system is set, so filling the field does not run the handler.
    connect(ui->leTargetCRS, &CSLineEdit::coordSysChanged, this, &YBXExportDialog::onTargetCRSChanged);
    ui->gbOffset->setToolTip(tr("Set the offset for the data to be exported to YBX in target coordinates."));

    offsetValidatorX = new QDoubleValidator(this);
    offsetValidatorY = new QDoubleValidator(this);
    offsetValidatorZ = new QDoubleValidator(this);
    for (QDoubleValidator* v : {offsetValidatorX, offsetValidatorY, offsetValidatorZ}) {
        // The C locale has a point as its decimal sign. initOffset() writes and getOffset() reads
        // the fields the same way, so all three must change together.
        v->setLocale(QLocale::c());
        v->setNotation(QDoubleValidator::StandardNotation);
    }
    ui->leOffsetX->setValidator(offsetValidatorX);
    ui->leOffsetY->setValidator(offsetValidatorY);
    ui->leOffsetZ->setValidator(offsetValidatorZ);
    SetOffsetValidatorRanges(config.targetCS, offsetValidatorX, offsetValidatorY, offsetValidatorZ);

    auto* menu = new QMenu(ui->tbOffset);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    const std::pair<QString, QString> presets[] = {{tr("Use Extent Offset"), PresetExtent},
                                                   {tr("Use Project Offset"), PresetProject},
                                                   {tr("No Offset"), PresetNone}};
    for (const auto& preset : presets) {
        QAction* action = menu->addAction(preset.first);
        action->setObjectName(preset.second);
        action->setCheckable(true);
        action->setChecked(preset.second == lastOffsetPreset);
        group->addAction(action);
    }
    ui->tbOffset->setMenu(menu);

    // The preset fills the fields and the button's tooltip first, then a stored offset overwrites
    // the numbers. If the stored offset is zero, the values of the preset stay.
    presetOffset();
    if (!IsZero(config.offset))
        initOffset(config.offset, Decimals(config.targetCS));

    connect(ui->tbOffset, &QToolButton::triggered, this, qOverload<QAction*>(&YBXExportDialog::presetOffset));
    connect(ui->tbOffset, &QToolButton::clicked, this, qOverload<>(&YBXExportDialog::presetOffset));
    if (config.singleFile) {
        ui->leSingleFile->setText(QDir::toNativeSeparators(firstPath));
        ui->leSingleFile->setFocus();
    }

    QHeaderView* header = ui->twMultiFile->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    ui->twMultiFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* modes = new QButtonGroup(this);
    modes->setExclusive(true);
    modes->addButton(ui->rbSingleFile);
    modes->addButton(ui->rbMultiFile);
    connect(ui->rbSingleFile, &QRadioButton::toggled, this, &YBXExportDialog::onMultiSingleFileChanged);
    connect(ui->rbMultiFile, &QRadioButton::toggled, this, &YBXExportDialog::onMultiSingleFileChanged);
    ui->rbSingleFile->setChecked(true);
    // Called directly as well, because toggled() is emitted only when the state changes, and the
    // button may already be checked by the form.
    onMultiSingleFileChanged();

    if (!config.targetFiles.empty())
        for (uint64_t id : config.targetFiles.begin()->second) {
            // A layer shown as "City Wall" gets city_wall.ybx in the start folder. Layers with the
            // same display name get the same path and so share one entry. This must run before
            // initFileTableContent(), which reads both containers.
            const QString path = startFolder +
                                 LayerDisplayName(id).toLower().replace(QLatin1Char(' '), QLatin1Char('_')) +
                                 QStringLiteral(".ybx");
            targetFiles[path].insert(id);
            layerIds.insert(id);
        }

    initFileTableContent();
    connect(ui->pbSingleFile, &QPushButton::clicked, this, &YBXExportDialog::changeSingleTargetFile);
    connect(ui->leSingleFile, &QLineEdit::editingFinished, this, &YBXExportDialog::onSingleTargetFileChanged);
    connect(ui->pbMultiFile, &QPushButton::clicked, this, qOverload<>(&YBXExportDialog::changeMultiTargetFile));
    connect(ui->twMultiFile, &QTableWidget::itemClicked, this,
            qOverload<QTableWidgetItem*>(&YBXExportDialog::changeMultiTargetFile));
    connect(ui->twMultiFile, &QTableWidget::itemChanged, this, &YBXExportDialog::onMultiTargetFileChanged);
    ui->ckbMaterials->setChecked(!config.excludeMaterials);
    ui->btnBox->button(QDialogButtonBox::Ok)->setText(tr("Start Export"));
    connect(ui->btnBox, &QDialogButtonBox::accepted, this, &YBXExportDialog::accept);
    connect(ui->btnBox, &QDialogButtonBox::rejected, this, &YBXExportDialog::reject);
}

YBXExportDialog::~YBXExportDialog() = default;

bool YBXExportDialog::Run(YBXExportConfig& record, QWidget* parent, QString& recent)
{
    // The constructor takes the layer ids and the start folder from the first entry, so a record
    // without targets has nothing to export and no dialog is shown.
    if (record.targetFiles.empty())
        return false;
    YBXExportDialog dialog(record, parent);
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return false;
    // The caller's path is changed only after acceptance; on cancel it keeps its value.
    recent = dialog.recentlySetPath();
    return true;
}

// --- Offset

void YBXExportDialog::presetOffset()
{
    presetOffset(nullptr);
}

void YBXExportDialog::presetOffset(QAction* presetAction)
{
    // A null action repeats the preset applied last, which is what the constructor and a click on
    // the button itself do. A menu entry passes its action and becomes the new last preset, also
    // for dialogs opened later in the same run.
    const QString name = presetAction ? presetAction->objectName() : lastOffsetPreset;
    // Starts out inverted, which IsValidExportBox() rejects. A branch that finds no box, such as
    // "No Offset" or a missing active city, therefore ends with the offset (0, 0, 0).
    BBox<2, double> box(
        Vec<2, double>(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()),
        Vec<2, double>(-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()));
    std::shared_ptr<SRSCoordSys> source = config.targetCS;
    if (name == PresetNone) {
        ui->tbOffset->setToolTip(tr("Click to not use any offset for the YBX export."));
    } else if (name == PresetExtent) {
        box = ui->gbExtent->extent();
        source = ui->gbExtent->coordSys();
        ui->tbOffset->setToolTip(
            tr("Click to offset the exported YBX data by\nthe lower left of the currently configured extent."));
    } else if (name == PresetProject) {
        const std::shared_ptr<ModelCity>& model = ModelCity::GetActiveCity();
        if (model) {
            box = model->getExtent(true);
            source = model->Db() ? model->Db()->GetCoordinateSystem() : nullptr;
        }
        ui->tbOffset->setToolTip(
            tr("Click to offset the exported YBX data by\nthe lower left of the current project extent."));
    } else {
        ZYL_LOG_DEBUG(L"unknown preset offset action.");
        return;
    }
    lastOffsetPreset = name;
    Vec<3, double> offset(0.0, 0.0, 0.0);
    // The offset is the lower left corner with height 0: a box from (500000, 5400000) to (501000,
    // 5402000) gives (500000, 5400000, 0), still in the source system.
    if (IsValidExportBox(box))
        offset = Vec<3, double>(box.min.x, box.min.y, 0.0);
    // Zero must stay zero. Transforming it would turn "No Offset" into the image of the source
    // system's origin.
    if (!IsZero(offset)) {
        if (std::shared_ptr<SRSTransform> transform = SRSTransform::Create(source, config.targetCS))
            transform->Transform(offset);
    }
    initOffset(offset, Decimals(config.targetCS));
}

void YBXExportDialog::initOffset(const Vec<3, double>& offset, int decimals)
{
    // The fixed format avoids exponents, which the validators' standard notation does not accept:
    // 1234.5 with two decimals becomes 1234.50. Setting the text from code is not checked by the
    // validator, so a value outside the range still appears.
    ui->leOffsetX->setText(QString::number(offset.x, 'f', decimals));
    ui->leOffsetY->setText(QString::number(offset.y, 'f', decimals));
    ui->leOffsetZ->setText(QString::number(offset.z, 'f', decimals));
}

void YBXExportDialog::getOffset(Vec<3, double>& offset) const
{
    // Text that is no number, an empty field included, reads as 0.
    const QLocale c = QLocale::c();
    offset.x = c.toDouble(ui->leOffsetX->text().trimmed());
    offset.y = c.toDouble(ui->leOffsetY->text().trimmed());
    offset.z = c.toDouble(ui->leOffsetZ->text().trimmed());
}

// --- Target system

void YBXExportDialog::onTargetCRSChanged()
{
    const std::shared_ptr<SRSCoordSys> system = ui->leTargetCRS->coordSys();
    // A text that names no system yet (typing) waits; Start Export refuses
    // it if it stays so.
    if (!system || SameSystem(system, config.targetCS))
        return;
    if (!IsProjective(system)) {
        zyl::DialogRunner::Warning(
            this, tr("Invalid target SRS"),
            tr("Only projective coordinate systems are supported\nas target SRS for the YBX export."), QMessageBox::Ok);
        // Puts the last accepted system back. Should this trigger the handler again, it ends at
        // the comparison above, as the field then matches config.targetCS.
        ui->leTargetCRS->setCoordSys(config.targetCS);
        return;
    }
    // The offset is read in the old system and rewritten in the new one, so it keeps naming the
    // same place. A zero offset is left alone, as it means none.
    Vec<3, double> offset;
    getOffset(offset);
    SetOffsetValidatorRanges(system, offsetValidatorX, offsetValidatorY, offsetValidatorZ);
    if (!IsZero(offset)) {
        if (std::shared_ptr<SRSTransform> transform = SRSTransform::Create(config.targetCS, system)) {
            transform->Transform(offset);
            initOffset(offset, Decimals(system));
        }
    }
    // Assigned last, because the conversion above still needs the old system as its source.
    config.targetCS = system;
}

// --- Single file

void YBXExportDialog::onMultiSingleFileChanged()
{
    // Switching modes toggles both buttons, so this runs twice. It derives the enabled states from
    // the buttons afresh, which makes the repeat harmless.
    const bool single = ui->rbSingleFile->isChecked();
    const bool multi = ui->rbMultiFile->isChecked();
    ui->pbSingleFile->setEnabled(single);
    ui->leSingleFile->setEnabled(single);
    ui->pbMultiFile->setEnabled(multi);
    ui->twMultiFile->setEnabled(multi);
}

void YBXExportDialog::changeSingleTargetFile()
{
    const QString start = ui->leSingleFile->text().isEmpty() ? startFolder : ui->leSingleFile->text();
    const QString chosen = ChooseTargetPath(this, start, true);
    // An empty path means that nothing was chosen, and an unchanged one needs no update.
    if (chosen.isEmpty() || chosen == start)
        return;
    ui->leSingleFile->setText(chosen);
    // Setting the text from code does not emit editingFinished(), so the step that completes the
    // suffix is called here.
    onSingleTargetFileChanged();
}

void YBXExportDialog::onSingleTargetFileChanged()
{
    const QFileInfo info(ui->leSingleFile->text());
    // The path out/city becomes out/city.ybx, while city.dxf stays as it is. A path that ends in a
    // separator has no base name and is left for validation to refuse.
    if (!info.baseName().isEmpty() && info.suffix().isEmpty())
        ui->leSingleFile->setText(ui->leSingleFile->text() + QStringLiteral(".ybx"));
}

// --- Several files

QString YBXExportDialog::getFileForLayer(quint64 layerId) const
{
    // Searches the sets path by path and relies on a layer id being in one set at a time, which
    // onMultiTargetFileChanged() keeps by removing it before inserting. Switched-off layers may
    // sit under the empty path, so an empty result covers both these and unknown ids.
    for (auto it = targetFiles.cbegin(); it != targetFiles.cend(); ++it)
        if (it.value().contains(layerId))
            return it.key();
    return QString();
}

void YBXExportDialog::initFileTableContent()
{
    QTableWidget* table = ui->twMultiFile;
    table->clearContents();
    table->setRowCount(layerIds.size());
    // With sorting on, setting an item could move the row at once, and the next cells would land
    // in another layer's row. It is turned on again after the last row.
    table->setSortingEnabled(false);
    // Keeps itemChanged() from reaching onMultiTargetFileChanged() during the fill, where it would
    // take half-built rows for user edits.
    const QSignalBlocker blocker(table);
    int row = 0;
    for (quint64 id : layerIds) {
        const QString name = LayerDisplayName(id);
        auto* nameItem = new QTableWidgetItem(name);
        QFont italic = nameItem->font();
        italic.setItalic(true);
        nameItem->setFont(italic);
        nameItem->setToolTip(name);
        nameItem->setFlags((nameItem->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        // Layers without a file name (switched off) stay off.
        const QString file = getFileForLayer(id);
        // The check box follows the path: one without a file name, empty or a bare folder, shows
        // the layer as switched off.
        nameItem->setCheckState(QFileInfo(file).fileName().isEmpty() ? Qt::Unchecked : Qt::Checked);
        auto* fileItem = new QTableWidgetItem(file);
        fileItem->setToolTip(file);
        fileItem->setFlags(fileItem->flags() | Qt::ItemIsEditable);
        auto* buttonItem = new QTableWidgetItem(QIcon(QStringLiteral(":/Icons/Common/fileopen.png")), QString());
        buttonItem->setToolTip(tr("Change target file..."));
        buttonItem->setFlags(buttonItem->flags() & ~Qt::ItemIsEditable);
        // The id goes on the cells themselves, not into a list by row number, since the user can
        // sort the table.
        for (QTableWidgetItem* item : {nameItem, fileItem, buttonItem})
            item->setData(LayerIdRole, qulonglong(id));
        table->setItem(row, 0, nameItem);
        table->setItem(row, 1, fileItem);
        table->setItem(row, 2, buttonItem);
        ++row;
    }
    table->setSortingEnabled(true);
}

void YBXExportDialog::changeMultiTargetFile()
{
    changeMultiTargetFile(nullptr);
}

void YBXExportDialog::changeMultiTargetFile(QTableWidgetItem* item)
{
    // No item means the button for the common folder: the file names stay and their folder is
    // replaced, so a/roads.ybx with the folder b becomes b/roads.ybx. The entry of switched-off
    // layers turns into the bare folder path, which has no file name and so still counts as off.
    if (!item) {
        const QString folder = ChooseTargetPath(this, startFolder, false);
        if (folder.isEmpty())
            return;
        startFolder = folder + QDir::separator();
        QMap<QString, QSet<quint64>> moved;
        for (auto it = targetFiles.cbegin(); it != targetFiles.cend(); ++it)
            moved[startFolder + QFileInfo(it.key()).fileName()] = it.value();
        targetFiles = moved;
        recentPath = folder;
        initFileTableContent();
        return;
    }
    const int row = item->row();
    // A click on the path edits it in place, and one on the icon column opens the file dialog. A
    // click on the name column does nothing here; its check box reports through itemChanged().
    if (item->column() == 1) {
        ui->twMultiFile->editItem(item);
        return;
    }
    if (item->column() != 2)
        return;
    QTableWidgetItem* fileItem = ui->twMultiFile->item(row, 1);
    if (!fileItem)
        return;
    const QString start = fileItem->text().isEmpty() ? startFolder : fileItem->text();
    const QString chosen = ChooseTargetPath(this, start, true);
    if (chosen.isEmpty() || chosen == start)
        return;
    // Changing the text emits itemChanged(), and onMultiTargetFileChanged() then moves the layer
    // in targetFiles. The map is not touched here.
    fileItem->setText(chosen);
}

void YBXExportDialog::onMultiTargetFileChanged(QTableWidgetItem* item)
{
    if (!item || item->column() == 2)
        return;
    const int row = item->row();
    QTableWidgetItem* nameItem = ui->twMultiFile->item(row, 0);
    QTableWidgetItem* fileItem = ui->twMultiFile->item(row, 1);
    if (!nameItem || !fileItem)
        return;
    const quint64 id = fileItem->data(LayerIdRole).toULongLong();
    const QString oldPath = getFileForLayer(id);
    // Unchecking a layer gives it the empty path but leaves the text in its cell, so checking it
    // again brings the path back.
    QString newPath = nameItem->checkState() == Qt::Checked ? fileItem->text() : QString();
    // Also ends the calls caused by changes that leave the path alone, such as the tooltip set at
    // the end of this method, which emits itemChanged() again.
    if (oldPath == newPath)
        return;
    const QFileInfo info(newPath);
    if (!info.baseName().isEmpty() && info.suffix().isEmpty()) {
        newPath += QStringLiteral(".ybx");
        fileItem->setText(newPath); // re-enters for this cell, which moves the id
    }
    // After the nested call for an added suffix the id already sits under newPath. Removing it
    // from the old set and inserting it again then change nothing.
    if (targetFiles.contains(oldPath)) {
        targetFiles[oldPath].remove(id);
        // Empty sets are dropped, because validateSettings() counts entries and would otherwise
        // judge paths that no layer uses.
        if (targetFiles[oldPath].isEmpty())
            targetFiles.remove(oldPath);
    }
    targetFiles[newPath].insert(id);
    fileItem->setToolTip(fileItem->text());
}

void YBXExportDialog::initFileTableColumnSizes()
{
    QTableWidget* table = ui->twMultiFile;
    if (!table->isVisible())
        return;
    for (int column = 0; column < 3; ++column)
        table->resizeColumnToContents(column);
    // The name column gets at most half of the width left beside the icon column: with a viewport
    // of 482 and an icon column of 30 the limit is (482 - 30 - 2) / 2 = 225. The path column
    // stretches over the rest.
    const int limit = (table->viewport()->width() - table->columnWidth(2) - 2) / 2;
    if (table->columnWidth(0) > limit)
        table->setColumnWidth(0, std::max(0, limit));
}

void YBXExportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The sizing method returns early while the table is hidden, so the first real sizing happens
    // here.
    initFileTableColumnSizes();
    setMinimumHeight(minimumSizeHint().height());
}

void YBXExportDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    initFileTableColumnSizes();
}

// --- Validation

bool YBXExportDialog::validateTargetFile(const QString& path, QString& message) const
{
    const QFileInfo info(path);
    // The complete base name drops just the last suffix: city.v2.ybx gives city.v2. A path of .ybx
    // alone gives an empty name and counts as missing.
    const QString base = info.completeBaseName();
    if (base.isEmpty()) {
        message = tr("A filename is missing.");
        return false;
    }
    if (File::HasInvalidPathChars(base.toStdWString(), true)) {
        message = tr("The file name contains invalid characters.\n");
        return false;
    }
    if (!IsSupportedSuffix(info.suffix())) {
        message = tr("Unsupported file format.");
        return false;
    }
    // The folder test comes after the checks on the text alone, because it may create the folder.
    // A name that is refused anyway then leaves no new folder behind.
    const QString folder = info.path();
    // A plain file name has the folder ".", so it is refused here as relative.
    if (!File::IsAbsolute(folder.toStdWString())) {
        message = tr("Local relative paths are currently not supported for YBX export.");
        return false;
    }
    // A file in the folder's place is no folder.
    if (!File::CheckCreateDirectory(folder.toStdWString()) || !QFileInfo(folder).isDir()) {
        message = tr("Target directory does not exist and could not be created.");
        return false;
    }
    // A file that does not exist yet passes, since its folder has just been checked.
    if (info.exists() && !info.isWritable()) {
        message = tr("'%1' cannot be accessed for writing.").arg(info.filePath());
        return false;
    }
    message.clear();
    return true;
}

// Returns false with a message for the caller to show, or with an empty one when the user
// cancelled the question asked here. Without interactive no question is asked, and invalid paths
// end in a message.
bool YBXExportDialog::validateSettings(QString& message, bool interactive) const
{
    if (!IsValidExportBox(ui->gbExtent->extent())) {
        message = tr("Invalid extent.");
        return false;
    }
    if (!ui->leTargetCRS->isValidCoordSys()) {
        message = tr("Invalid target CRS.");
        return false;
    }
    if (!IsProjective(ui->leTargetCRS->coordSys())) {
        message = tr("Unsupported target CRS.");
        return false;
    }
    if (ui->rbSingleFile->isChecked())
        return validateTargetFile(ui->leSingleFile->text(), message);
    if (!ui->rbMultiFile->isChecked()) {
        message.clear();
        return true;
    }
    QStringList empty;
    QMap<QString, QString> invalid;
    for (auto it = targetFiles.cbegin(); it != targetFiles.cend(); ++it) {
        // An entry without a file name holds switched-off layers. It is no error, but it is no
        // target either, so it is counted apart.
        if (QFileInfo(it.key()).fileName().isEmpty()) {
            empty << it.key();
            continue;
        }
        QString why;
        if (!validateTargetFile(it.key(), why))
            invalid.insert(it.key(), why);
    }
    // Refuses when nothing usable is left: one empty and two invalid entries out of three make 3
    // == 3. An empty map gives 0 == 0 and is refused as well.
    if (empty.size() + invalid.size() == targetFiles.size()) {
        message = tr("Missing valid target files.");
        return false;
    }
    if (invalid.isEmpty()) {
        message.clear();
        return true;
    }
    if (!interactive) {
        message = tr("Invalid target files:\n\n - %1").arg(invalid.keys().join(QStringLiteral("\n - ")));
        return false;
    }
    QStringList rows;
    // The table has one row per layer, so a bad path shared by two layers is listed twice.
    for (quint64 id : layerIds) {
        QString path = getFileForLayer(id);
        QString result;
        if (empty.contains(path)) {
            result = tr("Ignored");
        } else if (invalid.contains(path)) {
            result = tr("Invalid: ") + invalid.value(path);
            path = QStringLiteral("<b>") + path + QStringLiteral("</b>");
        } else {
            result = tr("Ok");
        }
        rows << QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>").arg(LayerDisplayName(id), path, result);
    }
    QMessageBox box(QMessageBox::Question, tr("Invalid Target Files"),
                    tr("There are invalid target files configured for the YBX export.<br><br>Do you want to <b>ignore "
                       "invalid</b> and proceed export with the valid file targets?"),
                    QMessageBox::Ignore | QMessageBox::Cancel, const_cast<YBXExportDialog*>(this));
    box.setTextFormat(Qt::RichText);
    box.button(QMessageBox::Ignore)->setStyleSheet(QStringLiteral("font-weight: bold"));
    box.setInformativeText(tr("<br><br>Validation Results:<br><table border=1 cellpadding=5><tr><th>Feature "
                              "Type</th><th>Target File</th><th>Validation Result</th></tr>%1</table>")
                               .arg(rows.join(QStringLiteral("\n"))));
    // Cleared before the question, so that after Cancel accept() finds no message and shows no
    // second box.
    message.clear();
    return zyl::DialogRunner::Exec(box) == QMessageBox::Ignore;
}

void YBXExportDialog::accept()
{
    const bool single = ui->rbSingleFile->isChecked();
    config.singleFile = single;
    if (ui->rbMultiFile->isChecked()) {
        // Commits a cell that is still being edited.
        ui->twMultiFile->setEnabled(false);
        ui->twMultiFile->setEnabled(true);
    }
    QString message;
    if (!validateSettings(message, true)) {
        if (!message.isEmpty())
            zyl::DialogRunner::Warning(this, tr("Invalid Export Settings"), message, QMessageBox::Ok);
        return;
    }
    bool exists = false;
    if (single) {
        exists = QFile::exists(ui->leSingleFile->text());
    } else {
        // Folder paths and the empty path of switched-off layers are not files and do not count.
        // The search stops at the first hit.
        for (auto it = targetFiles.cbegin(); it != targetFiles.cend() && !exists; ++it)
            exists = QFileInfo(it.key()).isFile();
    }
    if (exists) {
        const QString what = single ? tr("File") : tr("Files");
        const QString lower = single ? tr("file") : tr("files");
        QMessageBox box(QMessageBox::Question, tr("Replace Existing %1").arg(what),
                        tr("Target %1 already exists.\nDo you want to replace the %1?").arg(lower), QMessageBox::Cancel,
                        this);
        QPushButton* replace = box.addButton(tr("Replace"), QMessageBox::AcceptRole);
        zyl::DialogRunner::Exec(box);
        // Closing the box in another way than with Replace leaves the dialog open and the files as
        // they are.
        if (box.clickedButton() != replace)
            return;
        QCoreApplication::processEvents();
    }
    getOffset(config.offset);
    BBox<2, double> extent = ui->gbExtent->extent();
    const std::shared_ptr<ModelCity>& model = ModelCity::GetActiveCity();
    if (model && model->Db()) {
        // The reverse of the constructor's step: the widget's extent goes from the user's system
        // back to the database's, in which the config keeps it.
        if (std::shared_ptr<SRSTransform> transform =
                SRSTransform::Create(ui->gbExtent->coordSys(), model->Db()->GetCoordinateSystem()))
            transform->Transform(extent);
    }
    config.extent = extent;
    if (single) {
        const QString file = ui->leSingleFile->text();
        const QString first =
            config.targetFiles.empty() ? QString() : QString::fromStdWString(config.targetFiles.begin()->first);
        // A changed path replaces the targets with one entry that holds the ids of all layers.
        // With an unchanged path the entry and its id list stay as they came.
        if (first != file) {
            std::vector<uint64_t> ids(layerIds.cbegin(), layerIds.cend());
            config.targetFiles.clear();
            config.targetFiles[file.toStdWString()] = ids;
        }
        recentPath = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    } else {
        config.targetFiles.clear();
        for (auto it = targetFiles.cbegin(); it != targetFiles.cend(); ++it) {
            QString why;
            // Checked again because the user may have chosen to ignore invalid targets. Those and
            // the switched-off entry are left out: of three paths with one invalid, two reach the
            // config.
            if (!validateTargetFile(it.key(), why))
                continue;
            config.targetFiles[it.key().toStdWString()] = std::vector<uint64_t>(it.value().cbegin(), it.value().cend());
        }
    }
    config.excludeMaterials = !ui->ckbMaterials->isChecked();
    QDialog::accept();
}

} // namespace zyl
