/*
 * Keeps a 2-D extent and the four text fields that show it in step, in either direction. Text
 * edits flow through updateExtent, which parses and checks the fields and emits extentChanged; a
 * stored extent flows back through updateExtentUI, which writes the fields with m_showing set so
 * that this write is not parsed again. A chosen file goes from chooseFile to updateExtentFromFile,
 * where a raster or vector reader supplies a box and a coordinate system and the box is
 * transformed before it is stored. A change of system takes the same transform step, then replaces
 * the validators and the precision before the fields are rewritten.
 */
#include "Widgets/CityExtentWidget.h"
#include "Utils/DialogRunner.h"

#include "Widgets/CSPickerWidget.h"
#include "Widgets/StandardDoubleValidator.h"
#include "ui_CityExtentWidget.h"
#include "Utils/FileExtensionRegistry.h"
#include "ZylApplication.h"

#include "GeometryBuffer.h"
#include "IRasterData.h"
#include "Log.h"
#include "Progress.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "wexception.h"

#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaException.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

#include <cmath>
#include <limits>

namespace zyl {

namespace {

// Shown without a coordinate system: enough decimals for what is typed.
constexpr int kPrecisionWithoutSystem = 6;

// Points on the boundary's edge count as inside. Testing the min and max corners of a box this way
// is enough to place the whole box, as both are axis-aligned.
bool Inside(const BBox<2, double>& boundary, const Vec<2, double>& p)
{
    return p.x >= boundary.min.x && p.x <= boundary.max.x && p.y >= boundary.min.y && p.y <= boundary.max.y;
}

FileExtensionRegistry::FileExts RasterTypes()
{
    return FileExtensionRegistry::Extensions(FileExtensionRegistry::FileCats(FileExtensionRegistry::TerrainSurface));
}

// "Supported Extent Files (...)": the rasters of the terrain surface
// category and the vector files, built once.
const QString& ExtentFileFilter()
{
    // Built on the first call, so the translated label keeps the language in force at that moment.
    static const QString filter =
        FileExtensionRegistry::QtNameFilter(RasterTypes() | FileExtensionRegistry::Db | FileExtensionRegistry::Sdf |
                                                FileExtensionRegistry::Sqlite | FileExtensionRegistry::Shp,
                                            CityExtentWidget::tr("Supported Extent Files"));
    return filter;
}

// The box and the first polygon's box of the first feature class of a
// vector file, with the class's coordinate system (empty when it has none).
// False when no data source opens the file.
bool ReadVectorExtent(const QString& fileName, BBox<2, double>& extent, BBox<2, double>& polygon,
                      std::shared_ptr<SRSCoordSys>& coordSys)
{
    // The user's file is only read.
    const std::wstring path = fileName.toStdWString();
    vexa::DbHandle db(vexa::DbPool::GetConnection(path.c_str(), nullptr, nullptr, true, true));
    if (!db)
        return false;
    vexa::Database* database = db;
    const vexa::DatabaseDef& schema = database->Def();
    // A source without feature classes counts as opened but leaves the extent empty;
    // updateExtentFromFile turns that into a failed load.
    if (schema.Count() == 0)
        return true;
    const vexa::TableDef& def = schema[0];
    vexa::Table& table = (*database)[0];
    Progress progress(L"Retrieving extent from file...", table.GetRowCount(nullptr, false), Progress::InterruptCancel);
    GeometryBuffer geometry;
    table.Query();
    while (const vexa::Row* row = table.Next()) {
        if (!progress.updateValue(row->ID()))
            break;
        // Rows without geometry, with geometry that does not load or with an empty box are
        // skipped, so one such row does not spoil the extent of the others.
        if (!row->Geom() || row->GeomLen() <= 0)
            continue;
        geometry.Reset(geometry.dimensionality(), false);
        if (!geometry.LoadFromVgf(static_cast<const unsigned char*>(row->Geom()),
                                  static_cast<unsigned long long>(row->GeomLen())))
            continue;
        geometry.RecomputeBBox();
        const BBox<2, double> box = geometry.GetBBox2d();
        if (box.isEmpty())
            continue;
        // The extent grows with each usable row, while polygon keeps the first polygon's box
        // alone. With polygons spanning 0 to 10 and then 20 to 30 in both axes, extent ends as 0
        // to 30 and polygon as 0 to 10.
        extent.grow(box);
        if (polygon.isEmpty() && (geometry.geom_type() == tezora::GeometryType_Polygon ||
                                  geometry.geom_type() == tezora::GeometryType_MultiPolygon))
            polygon = box;
    }
    // The loop's end does not say whether the rows ran out or the read failed, so the table is
    // asked. The state and a copy of the error text are taken before EndQuery, and the throw waits
    // until the query and the progress display are closed.
    const bool failed = table.Failed();
    const std::wstring error = failed ? std::wstring(table.LastError()) : std::wstring();
    table.EndQuery();
    progress.finish();
    if (failed)
        throw wexception(L"An error occurred during fetching feature classes.\n" + error);
    // A missing or blank definition leaves coordSys null, which makes updateExtentFromFile ask the
    // user for a system.
    if (def.HasGeom() && def.Geom().SRS() && *def.Geom().SRS()->Wkt())
        coordSys = SRSCoordSys::Create(def.Geom().SRS()->Wkt());
    return true;
}

// The box around the four corners of box carried by transform. False, box
// untouched, when a corner cannot be carried over (outside the area the
// target system covers, say).
bool TransformCorners(const SRSTransform& transform, BBox<2, double>& box)
{
    BBox<2, double> moved = box;
    if (!transform.Transform(moved) || moved.isEmpty())
        return false;
    for (double v : {moved.min.x, moved.min.y, moved.max.x, moved.max.y})
        if (!std::isfinite(v))
            return false;
    // Written back after all checks have passed, so a caller never sees a half-converted box.
    box = moved;
    return true;
}

} // namespace

CityExtentWidget::CityExtentWidget(QWidget* parent)
    : QGroupBox(parent)
    , ui(std::make_shared<Ui::CityExtentWidget>())
    , m_precision(kPrecisionWithoutSystem)
{
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("QFrame { border-style: none; }"));
    setAllowLoadingFromFile(true);
    // No system is set yet, so this installs the validators that accept the full range of double.
    initExtentValidators();
    // Every change of a text counts, typed or set by the owner, so that the
    // extent always agrees with what the fields show.
    for (QLineEdit* field : {ui->m_leMinX, ui->m_leMinY, ui->m_leMaxX, ui->m_leMaxY})
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_showing)
                updateExtent();
        });
    // Toggling changes which box extent() returns, so updateExtent runs to emit extentChanged. The
    // next connection disables the typed fields while the polygon's box is chosen.
    connect(ui->m_chbUsePolygon, &QCheckBox::toggled, this, &CityExtentWidget::updateExtent);
    connect(ui->m_chbUsePolygon, &QCheckBox::toggled, ui->m_frameExtent, &QWidget::setDisabled);
    connect(ui->m_pbFileName, &QPushButton::released, this, &CityExtentWidget::chooseFile);
}

CityExtentWidget::~CityExtentWidget() = default;

void CityExtentWidget::setAllowLoadingFromFile(bool allow)
{
    ui->m_pbFileName->setVisible(allow);
    ui->m_chbUsePolygon->setVisible(false);
    if (!ui->m_pbFileName->isVisible() && !ui->m_chbUsePolygon->isVisible())
        ui->line->setVisible(false);
    resize(minimumSize());
}

bool CityExtentWidget::allowLoadingFromFile() const
{
    return ui->m_pbFileName->isVisible();
}

BBox<2, double> CityExtentWidget::extent() const
{
    if (!m_extent.isEmpty() && !m_polygonExtent.isEmpty() && ui->m_chbUsePolygon->isChecked())
        return m_polygonExtent;
    return m_extent;
}

void CityExtentWidget::setExtent(const BBox<2, double>& extent)
{
    m_extent = extent;
    updateExtentUI();
}

// Differs from testing extent() for emptiness: with "abc" in one field this returns false although
// the extent is empty, so an owner can tell a blank form from an invalid entry.
bool CityExtentWidget::isEmpty() const
{
    for (const QLineEdit* field : {ui->m_leMinX, ui->m_leMinY, ui->m_leMaxX, ui->m_leMaxY})
        if (!field->text().isEmpty())
            return false;
    return true;
}

const std::shared_ptr<SRSCoordSys>& CityExtentWidget::coordSys() const
{
    return m_coordSys;
}

// The order matters: the transform needs the old m_coordSys, initExtentValidators reads the new
// one and sets m_precision, and updateExtentUI formats with that precision. Systems are compared
// by pointer, so a second object describing the same system is handled as a change. extentChanged
// is not emitted.
void CityExtentWidget::setCoordSys(const std::shared_ptr<SRSCoordSys>& coordSys)
{
    if (coordSys == m_coordSys)
        return;
    // An extent that cannot be carried into the new system is dropped
    // rather than kept with numbers of the old one.
    if (m_coordSys && coordSys && !m_extent.isEmpty())
        if (const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(m_coordSys, coordSys))
            if (!TransformCorners(*transform, m_extent))
                m_extent = BBox<2, double>();
    m_coordSys = coordSys;
    initExtentValidators();
    updateExtentUI();
}

int CityExtentWidget::precision() const
{
    return m_precision;
}

QLineEdit* CityExtentWidget::minXField() const
{
    return ui->m_leMinX;
}

QLineEdit* CityExtentWidget::minYField() const
{
    return ui->m_leMinY;
}

QLineEdit* CityExtentWidget::maxXField() const
{
    return ui->m_leMaxX;
}

QLineEdit* CityExtentWidget::maxYField() const
{
    return ui->m_leMaxY;
}

const Ui::CityExtentWidget& CityExtentWidget::form() const
{
    return *ui;
}

void CityExtentWidget::initExtentValidators()
{
    // The validators of the previous system go with the new ones.
    QSet<const QValidator*> old;
    // The x fields share one validator and the y fields another, or all four share one, so the set
    // keeps each from being deleted twice. Each field lets go of its validator before the
    // deletion.
    for (QLineEdit* field : {ui->m_leMinX, ui->m_leMinY, ui->m_leMaxX, ui->m_leMaxY}) {
        if (field->validator())
            old.insert(field->validator());
        field->setValidator(nullptr);
    }
    qDeleteAll(old);
    if (!m_coordSys) {
        const double largest = std::numeric_limits<double>::max();
        auto* any = new StandardDoubleValidator(-largest, largest, 15, this);
        for (QLineEdit* field : {ui->m_leMinX, ui->m_leMinY, ui->m_leMaxX, ui->m_leMaxY})
            field->setValidator(any);
        return;
    }
    m_precision = m_coordSys->GetPrecision(-2);
    const BBox<2, double> boundary = m_coordSys->GetBoundary();
    auto* x = new StandardDoubleValidator(boundary.min.x, boundary.max.x, m_precision, this);
    auto* y = new StandardDoubleValidator(boundary.min.y, boundary.max.y, m_precision, this);
    ui->m_leMinX->setValidator(x);
    ui->m_leMaxX->setValidator(x);
    ui->m_leMinY->setValidator(y);
    ui->m_leMaxY->setValidator(y);
}

void CityExtentWidget::updateExtentUI()
{
    // Clearing or setting a field emits textChanged. Without this flag the first clear would run
    // updateExtent, which would empty m_extent before its values are written. It also keeps the
    // stored extent unrounded: 12.3456789 at precision 6 shows as 12.345679, while m_extent holds
    // the full value.
    m_showing = true;
    QLineEdit* fields[4] = {ui->m_leMinX, ui->m_leMinY, ui->m_leMaxX, ui->m_leMaxY};
    for (QLineEdit* field : fields)
        field->clear();
    if (!m_extent.isEmpty()) {
        const double values[4] = {m_extent.min.x, m_extent.min.y, m_extent.max.x, m_extent.max.y};
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(QStringLiteral("%1").arg(values[i], 0, 'f', m_precision));
    }
    m_showing = false;
}

void CityExtentWidget::updateExtent()
{
    // A blank field or a text that is no number gives no extent (it is not
    // read as 0, which would make a box the user never entered).
    double v[4];
    bool numbers = true;
    const QLineEdit* fields[4] = {ui->m_leMinX, ui->m_leMinY, ui->m_leMaxX, ui->m_leMaxY};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = fields[i]->text().toDouble(&ok);
        numbers = numbers && ok;
    }
    // Starts from the empty box, so each failed check below leaves no extent instead of the
    // previous one.
    m_extent = BBox<2, double>();
    // Both comparisons are strict, so a box without width or height is refused. Fields 10, 20, 30,
    // 40 (min x, min y, max x, max y) give the corners (10, 20) and (30, 40); with 30, 20, 10, 40
    // the test 30 < 10 fails and the extent stays empty.
    if (numbers && v[0] < v[2] && v[1] < v[3]) {
        const BBox<2, double> box(Vec<2, double>(v[0], v[1]), Vec<2, double>(v[2], v[3]));
        // Without a system there is no boundary to test against.
        if (!m_coordSys || (Inside(m_coordSys->GetBoundary(), box.min) && Inside(m_coordSys->GetBoundary(), box.max)))
            m_extent = box;
    }
    emit extentChanged();
}

void CityExtentWidget::chooseFile()
{
    ZylApplication* app = ZylApplication::Instance();
    const QString fileName = zyl::DialogRunner::OpenFileName(
        this, tr("Select Data File"), app ? app->GetUserDataSourcePath() : QString(), ExtentFileFilter());
    // A cancelled file dialog ends here with no message and no change.
    if (fileName.isEmpty())
        return;
    // A failing data source or raster must not leave the slot: it is a
    // failed load like any other, with the reason in the details.
    QString reason;
    bool read = false;
    try {
        read = updateExtentFromFile(fileName);
    } catch (const std::exception& e) {
        reason = QString::fromStdWString(ExceptionMessage(e));
    } catch (VexaException* e) {
        // This exception arrives as a pointer, so its message is copied into reason before Release
        // gives the object up.
        const wchar_t* message = e->GetExceptionMessage();
        reason = QString::fromWCharArray(message ? message : L"");
        e->Release();
    } catch (...) {
        reason = tr("Unknown error.");
    }
    if (read) {
        // updateExtentUI suppresses the reaction to its own field changes, so the signal is
        // emitted here, once for the whole load.
        updateExtentUI();
        emit extentChanged();
        return;
    }
    // The reason is empty when the load ended without an exception, for example when the file held
    // no geometry; then nothing is logged and the message has no details.
    if (!reason.isEmpty())
        ZYL_LOG_WARN(L"Widgets\\CityExtentWidget: reading the extent of " << fileName.toStdWString() << L" failed: "
                                                                          << reason.toStdWString());
    QMessageBox box(QMessageBox::Warning, tr("Error Reading File"),
                    tr("Failed to retrieve an extent from the chosen file."), QMessageBox::Ok, this);
    if (!reason.isEmpty())
        box.setDetailedText(reason);
    zyl::DialogRunner::Exec(box);
}

// Works on local variables and assigns the members at the very end, so a false return or an
// exception leaves the previous extent in place.
bool CityExtentWidget::updateExtentFromFile(const QString& fileName)
{
    BBox<2, double> fileExtent;
    BBox<2, double> filePolygon;
    std::shared_ptr<SRSCoordSys> fileCoordSys;
    const QFileInfo file(fileName);
    const FileExtensionRegistry::FileExt type = FileExtensionRegistry::Extension(file);
    // Files outside the raster types, including those with no recognised extension, go to the
    // vector reader.
    if (type != FileExtensionRegistry::NoFileExt && RasterTypes().testFlag(type)) {
        const std::shared_ptr<IRasterData> raster = IRasterData::Open(file.absoluteFilePath().toStdWString());
        if (raster) {
            fileExtent = RasterUtils::BBox(*raster);
            if (!fileExtent.isEmpty())
                fileCoordSys = raster->getCoordinateSystem();
        }
    } else if (!ReadVectorExtent(fileName, fileExtent, filePolygon, fileCoordSys)) {
        return false;
    }
    // Catches a raster that did not open as well as sources without usable geometry, and does so
    // before the picker, so the user is not asked for a system in vain.
    if (fileExtent.isEmpty())
        return false;
    if (!fileCoordSys) {
        CSPickerWidget picker(this, false);
        if (zyl::DialogRunner::Exec(picker) != QDialog::Accepted)
            return false;
        fileCoordSys = SRSCoordSys::Create(picker.currentCS().toStdWString());
    }
    if (fileCoordSys != m_coordSys)
        if (const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(fileCoordSys, m_coordSys)) {
            // An extent that the widget's system cannot hold is no extent.
            if (!TransformCorners(*transform, fileExtent))
                return false;
            // A polygon box that cannot be transformed is dropped by itself; the load still
            // succeeds with the full extent.
            if (!filePolygon.isEmpty() && !TransformCorners(*transform, filePolygon))
                filePolygon = BBox<2, double>();
        }
    m_extent = fileExtent;
    m_polygonExtent = filePolygon;
    return true;
}

} // namespace zyl
