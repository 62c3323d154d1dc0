/*
 * Edits a city model's description, user coordinate system, extent, generation time and tile size,
 * and works out at close whether the model needs regenerating. Reset fills the widgets from the
 * model, edits turn on the Save and Reset buttons, and Save checks the entries before it writes
 * them back. The enabled state of the Save button doubles as the mark of unsaved edits, which
 * closeEvent reads. The extent and time taken in the constructor are the baseline for the
 * regeneration decision and are not moved by Save or Reset.
 */
#include "CityPropertiesDialog.h"

#include "AppMessageBox.h"
#include "CityDatabase.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "UnitConverter.h"
#include "ZylApplication.h"
#include "Model/ModelCity.h"
#include "Utils/VexaConversion.h"
#include "ui_CityPropertiesDialog.h"

#include <QCloseEvent>

#include <cmath>

namespace zyl {

namespace {

const char kContext[] = "zyl::CityPropertiesDialog";

QString Translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// The model time of a model that has none.
VexaDateTime UnsetTime()
{
    return VexaDateTime(-1, -1, -1, -1, -1, 0.0f);
}

// Two boxes are equal when all four values are, or when both are empty.
bool SameBox(const BBox<2, double>& a, const BBox<2, double>& b)
{
    // Emptiness is settled first, so the corner values of an empty box never decide the result.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return a == b;
}

// Two model times are the same when both are unset or they fall on the same
// whole second: the stored seconds are a float, whose milliseconds do not
// always come back as they went in.
bool SameTime(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // For example, 12:00:05.400 and 12:00:05.399 both give second 5 and count as the same time.
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

Unit LengthUnit()
{
    const ZylApplication* app = ZylApplication::Instance();
    // Without an application object lengths are shown in meters, the unit the model's tile size is
    // kept in.
    return app ? app->GetLengthUnit() : Meters;
}

// A corner of the round trip may move by this share of the extent's size
// (or by this much in the system's unit for a point-sized extent) before
// the transform counts as unusable.
constexpr double kRoundTripTolerance = 1e-6;

} // namespace

CityPropertiesDialog::CityPropertiesDialog(const std::shared_ptr<ModelCity>& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_ui(std::make_shared<Ui_CityPreferencesDialog>())
{
    if (m_model) {
        // Read with the same argument as in closeEvent, so that the two extents can be compared.
        m_extent = m_model->getExtent(true);
        m_time = m_model->getGenerationTime();
    }
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->m_pbSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_ui->m_pbReset, &QPushButton::clicked, this, &CityPropertiesDialog::Reset);
    connect(m_ui->m_pbClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->m_teDescription, &QPlainTextEdit::textChanged, this, &CityPropertiesDialog::PropertiesChanged);
    connect(m_ui->m_gbGenerationTime, &GenerationTimeWidget::dateTimeChanged, this,
            &CityPropertiesDialog::PropertiesChanged);
    connect(m_ui->m_maxTileSize, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CityPropertiesDialog::PropertiesChanged);
    connect(m_ui->m_leUCS, &CSLineEdit::coordSysChanged, this, &CityPropertiesDialog::UserCSChanged);
    connect(m_ui->m_gbExtent, &CityExtentWidget::extentChanged, this, &CityPropertiesDialog::ExtentChanged);
    // Filling the widgets sets off the signals connected above; Reset ends by turning the buttons
    // off again, so the dialog opens without pending edits.
    Reset();
}

CityPropertiesDialog::~CityPropertiesDialog() = default;

bool CityPropertiesDialog::Overlaps(const BBox<2, double>& boundary, const BBox<2, double>& extent)
{
    // Boxes that share just an edge overlap, as the comparisons are strict: a boundary from 0 to
    // 10 meets an extent from 10 to 20, but not one from 11 to 20. One separated axis is enough to
    // rule an overlap out.
    for (int axis = 0; axis < 2; ++axis)
        if (boundary.min[axis] > extent.max[axis] || extent.min[axis] > boundary.max[axis])
            return false;
    return true;
}

bool CityPropertiesDialog::ValidateExtent(QWidget* parent, const std::shared_ptr<SRSCoordSys>& cs,
                                          const BBox<2, double>& extent)
{
    const QString title = Translated("Invalid Extent");
    // Without a coordinate system there is no boundary or projection to check against, so the
    // extent passes.
    if (!cs)
        return true;
    if (!Overlaps(cs->GetBoundary(), extent)) {
        AppMessageBox::Inform(parent, title,
                              Translated("The given extent does not intersect the defined boundaries of the model "
                                         "coordinate system."));
        return false;
    }
    const std::shared_ptr<SRSCoordSys> utm = cs->GetBestFittingUTM84Projection(extent);
    if (!utm) {
        AppMessageBox::Inform(parent, title,
                              Translated("The given extent cannot be mapped to an UTM projection. Larger extents are "
                                         "not supported."));
        return false;
    }
    const std::shared_ptr<SRSTransform> there = SRSTransform::Create(cs, utm);
    const std::shared_ptr<SRSTransform> back = SRSTransform::Create(utm, cs);
    // The round trip needs both directions; if either is missing, the extent passes on the checks
    // above.
    if (!there || !back)
        return true;
    // Each corner goes to the zone and back; one that fails or does not
    // come back where it was shows that the zone cannot carry the extent.
    const double size = std::max(extent.max.x - extent.min.x, extent.max.y - extent.min.y);
    // An extent of 2000 by 500 units gives 1e-6 * 2000 = 0.002 units. For sizes under 1 the floor
    // of 1.0 applies and the tolerance stays at 1e-6.
    const double tolerance = kRoundTripTolerance * std::max(size, 1.0);
    const Vec<2, double> corners[4] = {{extent.min.x, extent.min.y},
                                       {extent.max.x, extent.min.y},
                                       {extent.max.x, extent.max.y},
                                       {extent.min.x, extent.max.y}};
    for (const Vec<2, double>& corner : corners) {
        Vec<2, double> p = corner;
        // Both transforms work on p in place, and the chain stops at the first failure. The finite
        // checks are needed because comparisons with NaN are false, so a NaN corner would slip
        // through the tolerance test below.
        const bool ok = there->Transform(p) && std::isfinite(p.x) && std::isfinite(p.y) && back->Transform(p) &&
                        std::isfinite(p.x) && std::isfinite(p.y);
        if (!ok || std::abs(p.x - corner.x) > tolerance || std::abs(p.y - corner.y) > tolerance) {
            AppMessageBox::Inform(parent, title,
                                  Translated("Model extent could not be transformed from model coordinate system to "
                                             "an UTM-SRS and vice versa. This problem usually indicates that the "
                                             "specified extent is too large."));
            return false;
        }
    }
    return true;
}

std::shared_ptr<SRSCoordSys> CityPropertiesDialog::DatabaseCS() const
{
    // Null stands for a missing model, a missing database or a database without a system. Validate
    // and Save then treat the model as one that cannot be placed.
    if (!m_model || !m_model->Db())
        return nullptr;
    return m_model->Db()->GetCoordinateSystem();
}

void CityPropertiesDialog::SetPending(bool pending)
{
    m_ui->m_pbReset->setEnabled(pending);
    m_ui->m_pbSave->setEnabled(pending);
}

void CityPropertiesDialog::PropertiesChanged()
{
    SetPending(true);
}

void CityPropertiesDialog::CityNameChanged(const QString&)
{
    SetPending(true);
}

void CityPropertiesDialog::UserCSChanged()
{
    SetPending(true);
    // The extent widget follows the user system, so Validate and Save ask the widget which system
    // its numbers are in.
    m_ui->m_gbExtent->setCoordSys(m_ui->m_leUCS->coordSys());
}

void CityPropertiesDialog::ExtentChanged()
{
    SetPending(true);
    m_extentEdited = true;
}

void CityPropertiesDialog::Reset()
{
    m_needsRegeneration = false;
    if (!m_model)
        return;
    m_ui->m_labelCityName->setText(m_model->GetName());
    m_ui->m_teDescription->setPlainText(m_model->GetDescription());
    const std::shared_ptr<SRSCoordSys> dbCs = DatabaseCS();
    m_ui->m_labelCoordSysCity->setText(
        dbCs ? QStringLiteral("%1 (%2)").arg(QString::fromStdWString(dbCs->GetCode()),
                                             QString::fromStdWString(dbCs->GetDescription()))
             : Translated("N/A"));
    const std::shared_ptr<SRSCoordSys> userCs = m_model->getUserCS();
    m_ui->m_leUCS->setCoordSys(userCs);
    m_ui->m_leUCS->setEnabled(dbCs != nullptr);
    // The model's extent is in the database system, so the widget takes the numbers under that
    // system first and is switched to the user system afterwards. Setting the user system first
    // would make it read them in the wrong one.
    m_ui->m_gbExtent->setCoordSys(dbCs);
    const BBox<2, double> userExtent = m_model->getExtent(false);
    if (!userExtent.isEmpty())
        m_ui->m_gbExtent->setExtent(userExtent);
    m_ui->m_gbExtent->setCoordSys(userCs);
    // Cleared after the extent widget is filled, since filling it may raise extentChanged, which
    // sets the flag.
    m_extentEdited = false;
    m_ui->m_gbGenerationTime->setState(m_model->hasGenerationTime(), vexa2qtDateTime(m_model->getGenerationTime()));
    const Unit unit = LengthUnit();
    // The decimals come before the value because a QDoubleSpinBox rounds a value to the decimals
    // it has when the value is set.
    m_ui->m_maxTileSize->setDecimals(UnitConverter::Precision(unit, Meters));
    m_ui->m_maxTileSize->setValue(UnitConverter::MetersToUnit(unit, m_model->getMaxTileSize()));
    // Must follow the filling: setPlainText and setValue raise the same signals as typing, and
    // those mark the dialog as pending.
    SetPending(false);
    m_ui->m_teDescription->setFocus();
}

bool CityPropertiesDialog::Validate()
{
    // A model without a coordinate system has no user system to check, and
    // an extent for it could be neither checked nor placed.
    if (!DatabaseCS()) {
        // An extent nobody edited is let through, because Save writes the extent only after an
        // edit.
        if (m_extentEdited && !m_ui->m_gbExtent->isEmpty()) {
            AppMessageBox::Inform(this, Translated("Invalid Extent"),
                                  Translated("The model has no coordinate system, so it cannot be given an extent."));
            return false;
        }
    } else if (!m_ui->m_leUCS->isValidCoordSys()) {
        AppMessageBox::Inform(this, Translated("Invalid Coordinate System"),
                              Translated("Please enter a valid coordinate system code."));
        return false;
    }
    CityExtentWidget* widget = m_ui->m_gbExtent;
    if (DatabaseCS() && !widget->isEmpty()) {
        const BBox<2, double> entered = widget->extent();
        // The widget holds some input, yet it does not make up a box.
        if (entered.isEmpty()) {
            AppMessageBox::Inform(this, Translated("Invalid Extent"),
                                  Translated("Please enter a valid extent for the model."));
            return false;
        }
        const std::shared_ptr<SRSCoordSys> dbCs = DatabaseCS();
        BBox<2, double> inDatabase = entered;
        // The systems are compared as pointers. The boundary and UTM checks need database
        // coordinates, so a box entered in another system is transformed first.
        if (widget->coordSys() != dbCs)
            if (const auto transform = SRSTransform::Create(widget->coordSys(), dbCs))
                transform->Transform(inDatabase);
        if (!ValidateExtent(this, dbCs, inDatabase))
            return false;
        // This check uses the box as entered, since the boundary belongs to the same user system.
        // Missing that boundary is a question with No as the default, whereas missing the database
        // system's boundary is refused outright.
        if (widget->coordSys() && !Overlaps(widget->coordSys()->GetBoundary(), entered)) {
            const auto answer = AppMessageBox::Ask(
                QMessageBox::Question, this, Translated("Invalid Extent"),
                Translated("The given extent does not intersect the defined boundaries of the user coordinate "
                           "system.\n\n Do you want to continue anyway?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return false;
        }
    }
    // A time that is switched off is not checked; Save stores the unset time for it.
    if (m_ui->m_gbGenerationTime->useTime() && !m_ui->m_gbGenerationTime->dateTime().isValid()) {
        AppMessageBox::Inform(this, Translated("Invalid Generation Time"),
                              Translated("Please enter a valid generation time for the model or disable it."));
        return false;
    }
    return true;
}

// Compares the widget with the time the dialog opened with, not with the last one saved. After a
// new time is saved the result therefore stays true, which closeEvent relies on.
bool CityPropertiesDialog::TimeChanged() const
{
    return !SameTime(m_ui->m_gbGenerationTime->dateTime(), vexa2qtDateTime(m_time));
}

bool CityPropertiesDialog::Save()
{
    // Tells closeEvent a failed check from the other ways Save can return false.
    m_saveRefused = false;
    if (!m_model)
        return false;
    if (!Validate()) {
        m_saveRefused = true;
        return false;
    }
    // Asked before the first write, so answering No leaves the model as it was.
    if (TimeChanged()) {
        const auto answer = AppMessageBox::Ask(
            QMessageBox::Question, this, Translated("Generation Time Changed"),
            Translated("You have changed the generation time, which will trigger a complete regeneration of the "
                       "model. Do you want to proceed?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    m_model->SetDescription(m_ui->m_teDescription->toPlainText());
    // Without a database system the user system and the extent are left alone, while the
    // description, time and tile size are still saved.
    const bool placed = DatabaseCS() != nullptr;
    if (placed)
        m_model->setUserCS(m_ui->m_leUCS->coordSys());
    // Writing the extent only after an edit spares an untouched one the trip through the user
    // system and back, which could shift its values slightly.
    if (placed && m_extentEdited) {
        BBox<2, double> box = m_ui->m_gbExtent->extent();
        const std::shared_ptr<SRSCoordSys> dbCs = DatabaseCS();
        // An empty box has no corners to transform and goes to the model as it is.
        if (!box.isEmpty() && m_ui->m_gbExtent->coordSys() != dbCs)
            if (const auto transform = SRSTransform::Create(m_ui->m_gbExtent->coordSys(), dbCs))
                transform->Transform(box);
        m_model->setExtent(box);
    }
    m_model->setGenerationTime(
        m_ui->m_gbGenerationTime->useTime() ? qt2vexaDateTime(m_ui->m_gbGenerationTime->dateTime()) : UnsetTime());
    // The spin box shows the application's length unit; this undoes the conversion made in Reset.
    m_model->setMaxTileSize(UnitConverter::UnitToMeters(LengthUnit(), m_ui->m_maxTileSize->value()));
    SetPending(false);
    return true;
}

void CityPropertiesDialog::closeEvent(QCloseEvent* event)
{
    if (m_ui->m_pbSave->isEnabled()) {
        const auto answer =
            AppMessageBox::Ask(QMessageBox::Question, this, Translated("Unsaved Changes"),
                               Translated("There are unsaved changes to the properties.\n\nDo you want to save them?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            // A check that failed leaves the dialog open with its message,
            // so that the edits are not lost behind the user's back.
            if (!Save() && m_saveRefused) {
                event->ignore();
                return;
            }
        } else {
            // Puts the model's values back into the widgets, because TimeChanged below reads the
            // widget and would otherwise count an edit just thrown away.
            Reset();
        }
    }
    // The time is read from the widget and the extent from the model, each against its value at
    // opening. A change saved earlier still counts when later edits are discarded.
    m_needsRegeneration = TimeChanged() || (m_model && !SameBox(m_model->getExtent(true), m_extent));
    // The event is accepted here without calling QDialog::closeEvent, which would call reject and,
    // through the override below, close again.
    event->accept();
}

void CityPropertiesDialog::reject()
{
    // Escape closes through the same rule as the Close button.
    close();
}

} // namespace zyl
