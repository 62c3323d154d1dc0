/*
 * Moves preferences between the page's widgets and the application's settings. The constructor
 * builds the form, fills the level list and calls load; save writes the widgets' values back.
 * validate reads the widgets and stores nothing, and save does not call it. reset changes widgets
 * alone, so its defaults reach the settings with the next save.
 */
#include "GeneralAppPrefsPage.h"

#include "CityGenerator.h"
#include "Hoplink/HubRegistrationFile.h"
#include "Log.h"
#include "UnitConverter.h"
#include "ZylApplication.h"
#include "ui_GeneralAppPrefsPage.h"

#include <QSettings>

#include <cmath>

namespace {

const char kLodKey[] = "View/LOD";
const char kQualityKey[] = "LOD Quality";
constexpr int kSliderMin = -7;
constexpr int kSliderMax = 7;
constexpr int kDefaultLod = 1;

// Null without an application: load then falls back to the defaults, and save skips the two stored
// values.
QSettings* Store()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    return app ? app->UserSettings() : nullptr;
}

} // namespace

GeneralAppPrefsPage::GeneralAppPrefsPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_shared<Ui::GeneralAppPrefsPageUI>())
{
    m_ui->setupUi(this);
    // The row number is the stored level, so the order matters. The rows must exist before load
    // selects one.
    for (const char* level : {"Low", "Medium", "High"})
        m_ui->comboBoxLOD->addItem(QCoreApplication::translate("GeneralAppPrefsPage", level));
    load();
}

GeneralAppPrefsPage::~GeneralAppPrefsPage() = default;

// Rounds log2 to the nearest whole number: 3.0 gives 1.58 and so 2, 0.3 gives -1.74 and so -2. 200
// gives 8, which is beyond the slider, and so 0.
int GeneralAppPrefsPage::SliderOfQuality(double quality)
{
    // log2 of 0 or a negative number is no position: the middle.
    const double exponent = std::floor(std::log(quality) / std::log(2.0) + 0.5);
    // The finite test has to stay: NaN passes both range comparisons and would reach the cast to
    // int.
    if (!std::isfinite(exponent) || exponent < kSliderMin || exponent > kSliderMax)
        return 0;
    return static_cast<int>(exponent);
}

double GeneralAppPrefsPage::QualityOfSlider(int position)
{
    // Position -3 gives 0.125. Powers of two in this range are exact in a float, so
    // SliderOfQuality returns the same position.
    return static_cast<double>(static_cast<float>(std::ldexp(1.0, position)));
}

void GeneralAppPrefsPage::load()
{
    QSettings* store = Store();
    const int lod = store ? store->value(QLatin1String(kLodKey), kDefaultLod).toInt() : kDefaultLod;
    // A stored level outside the list leaves the current selection as it is.
    if (lod >= 0 && lod <= 2)
        m_ui->comboBoxLOD->setCurrentIndex(lod);
    const double quality = store ? store->value(QLatin1String(kQualityKey), 1.0).toDouble() : 1.0;
    m_ui->lodSlider->setValue(SliderOfQuality(quality));
    m_ui->checkBoxLink->setChecked(zyl::IsHubRegistrationActive());
}

bool GeneralAppPrefsPage::validate(QString& message)
{
    if (m_ui->comboBoxLOD->currentIndex() < 0) {
        message = QCoreApplication::translate("GeneralAppPrefsPage", "A Level-of-Detail must be selected.");
        return false;
    }
    if (m_ui->comboBoxUnits->currentLengthUnit() == zyl::UndefinedLengthUnit) {
        message =
            QCoreApplication::translate("GeneralAppPrefsPage", "A valid default unit of measure must be selected.");
        return false;
    }
    return true;
}

bool GeneralAppPrefsPage::save()
{
    const int row = m_ui->comboBoxLOD->currentIndex();
    // No selection (-1) is saved as 1, like the middle row.
    const int level = row == 0 ? 0 : row == 2 ? 2 : 1;
    zyl::CityGenerator::SetGeneratorLOD(static_cast<zyl::TileSetInfo::GeneratorLOD>(level));
    QSettings* store = Store();
    if (store)
        store->setValue(QLatin1String(kLodKey), level);
    if (zyl::ZylApplication* app = zyl::ZylApplication::Instance())
        app->SetLengthUnit(m_ui->comboBoxUnits->currentLengthUnit());
    if (store)
        store->setValue(QLatin1String(kQualityKey), QualityOfSlider(m_ui->lodSlider->value()));
    // The registration is touched just when the box differs from its present state. A failure is
    // logged, and save still returns true.
    if (m_ui->checkBoxLink->isChecked() != zyl::IsHubRegistrationActive() &&
        !zyl::SetHubRegistrationActive(m_ui->checkBoxLink->isChecked()))
        ZYL_LOG_WARN(L"The application link could not be switched "
                     << (m_ui->checkBoxLink->isChecked() ? L"on" : L"off") << L" (its registration file)");
    return true;
}

void GeneralAppPrefsPage::reset()
{
    m_ui->comboBoxLOD->setCurrentIndex(kDefaultLod);
    m_ui->comboBoxUnits->setCurrentLengthUnit(zyl::Meters);
    m_ui->lodSlider->setValue(SliderOfQuality(1.0));
}
