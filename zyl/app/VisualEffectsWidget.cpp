/*
 * Turns the panel's check boxes, lists and sliders into one set of render options and shows a
 * view's options back in them. The slot of a control writes its field of m_options and calls
 * applyOptions, which hands the whole set to the active view's context and stores two of the
 * values. updateWidgetStates runs the other way, from the context into m_options and then into the
 * controls, with their signals held. The context is looked up again for each call, so the panel
 * keeps no pointer to a view that may close.
 */
#include "VisualEffectsWidget.h"

#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsShare.h"
#include "ZylApplication.h"
#include "ZylView.h"
#include "ui_VisualEffectsWidget.h"

#include <QSettings>
#include <QSignalBlocker>

#include <cmath>

namespace zyl {

namespace {

// The two fields of view the wide-angle box chooses between. Unchecking it gives kNormalAngle, not
// the angle the view had before.
constexpr float kWideAngle = 140.f;
constexpr float kNormalAngle = 45.f;

// The options of a new view before the user changed anything.
VisOptions StartOptions()
{
    return VisOptions();
}

std::vector<VisOptions::AntiAliasingMode> Modes()
{
    // A registered service decides alone, even with an empty list. Without it and without a shared
    // device the list stays empty, and so does the anti-aliasing box.
    if (const auto available = AppServices::Get<VisualEffectsWidget::AvailableModes>())
        return available();
    std::vector<VisOptions::AntiAliasingMode> modes;
    if (GrafoGraphicsShare* share = GrafoGraphicsShare::Instance())
        share->GetAvailableAAModes(modes);
    return modes;
}

// Selects the entry whose data is value, none when no entry has it.
void SelectByData(QComboBox* combo, int value)
{
    // findData gives -1 for an unknown value, and index -1 leaves the box blank.
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

VisualEffectsWidget::VisualEffectsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(std::make_shared<Ui_VisualEffectsWidget>())
    , m_options(StartOptions())
{
    m_ui->setupUi(this);
    // One entry per sample count; qualities of one count are one entry.
    for (const VisOptions::AntiAliasingMode& mode : Modes()) {
        if (m_ui->comboAntiAliasing->findData(mode.samples) >= 0)
            continue;
        // One sample per pixel is no anti-aliasing, hence "Off"; 4 samples read "4x". The count
        // itself is the entry's data, which SelectByData looks for.
        const QString text = mode.samples == 1 ? tr("Off") : QStringLiteral("%1x").arg(mode.samples);
        m_ui->comboAntiAliasing->addItem(text, mode.samples);
    }
    m_ui->comboAmbientOcclusion->addItem(tr("Off"), 0);
    m_ui->comboAmbientOcclusion->addItem(tr("Low Quality"), 3);
    m_ui->comboAmbientOcclusion->addItem(tr("Medium Quality"), 8);
    m_ui->comboAmbientOcclusion->addItem(tr("High Quality"), 16);

    // Connected only after the lists are filled: the first addItem makes entry 0 current and emits
    // currentIndexChanged, which would send that entry's value to the view.
    connect(m_ui->cbWireframeMode, &QCheckBox::toggled, this, &VisualEffectsWidget::onWireframeChanged);
    connect(m_ui->cbGreyScaleMode, &QCheckBox::toggled, this, &VisualEffectsWidget::onGreyscaleChanged);
    connect(m_ui->cbSepia, &QCheckBox::toggled, this, &VisualEffectsWidget::onSepiaChanged);
    connect(m_ui->comboAmbientOcclusion, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VisualEffectsWidget::onAmbientOcclusionChanged);
    connect(m_ui->comboAntiAliasing, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VisualEffectsWidget::onAntialiasingChanged);
    connect(m_ui->sliderBrightness, &QSlider::valueChanged, this, &VisualEffectsWidget::onBrightnessChanged);
    connect(m_ui->sliderContrast, &QSlider::valueChanged, this, &VisualEffectsWidget::onContrastChanged);
    connect(m_ui->cbShowWideAngle, &QCheckBox::toggled, this, &VisualEffectsWidget::onWideAngleChanged);
    connect(m_ui->cbShowBackfaces, &QCheckBox::toggled, this, &VisualEffectsWidget::onShowBackfacesChanged);
    connect(m_ui->bttReset, &QPushButton::clicked, this, &VisualEffectsWidget::onResetDefaults);
    updateWidgetStates();
}

VisualEffectsWidget::~VisualEffectsWidget() = default;

int VisualEffectsWidget::SliderOfLevel(float level)
{
    // Rounds to the nearest position: 0.013 gives floor(1.15) + 50 = 51. floor keeps this right
    // below zero, where a plain cast cuts toward zero: -0.013 gives floor(-0.15) + 50 = 49, not
    // 50. The result is not clamped.
    return static_cast<int>(std::floor(level * 50.f + 0.5f)) + 50;
}

float VisualEffectsWidget::LevelOfSlider(int position)
{
    return position * 0.02f - 1.f;
}

GrafoGraphicsContext* VisualEffectsWidget::Context()
{
    // A registered service has the last word: its null means no view, and the application is not
    // asked. Callers must test the result.
    if (const ActiveContext::Function active = AppServices::Get<ActiveContext>())
        return active();
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    return view ? view->GetGC() : nullptr;
}

void VisualEffectsWidget::updateWidgetStates()
{
    m_options = StartOptions();
    if (GrafoGraphicsContext* context = Context())
        m_options = context->getVisOptions();
    // The widgets only show the options: their change signals are held, so
    // that opening the panel leaves the view as it is (a brightness of
    // 0.013 would otherwise come back as the slider's 0.02).
    const VisOptions shown = m_options;
    const QSignalBlocker b1(m_ui->comboAntiAliasing), b2(m_ui->comboAmbientOcclusion), b3(m_ui->sliderBrightness),
        b4(m_ui->spinBoxBrightness), b5(m_ui->sliderContrast), b6(m_ui->spinBoxContrast), b7(m_ui->cbSepia),
        b8(m_ui->cbGreyScaleMode), b9(m_ui->cbWireframeMode), b10(m_ui->cbShowWideAngle), b11(m_ui->cbShowBackfaces);
    SelectByData(m_ui->comboAntiAliasing, shown.antiAliasing.samples);
    SelectByData(m_ui->comboAmbientOcclusion, shown.ssaoQuality);
    m_ui->sliderBrightness->setValue(SliderOfLevel(shown.brightness));
    // With the slider's signals held, nothing carries its value over to the spin box, so both are
    // set here.
    m_ui->spinBoxBrightness->setValue(SliderOfLevel(shown.brightness));
    m_ui->sliderContrast->setValue(SliderOfLevel(shown.contrast));
    m_ui->spinBoxContrast->setValue(SliderOfLevel(shown.contrast));
    m_ui->cbSepia->setChecked(shown.colorFilter == VisOptions::Sepia);
    m_ui->cbGreyScaleMode->setChecked(shown.colorFilter == VisOptions::Greyscale);
    m_ui->cbWireframeMode->setChecked(shown.wireframe);
    // Within 1 of the wide angle counts as wide: 139.5 checks the box, while 139 or 60 leaves it
    // unchecked.
    m_ui->cbShowWideAngle->setChecked(std::abs(shown.fieldOfView - kWideAngle) < 1.f);
    m_ui->cbShowBackfaces->setChecked(shown.showBackFaces);
}

void VisualEffectsWidget::onWireframeChanged(bool on)
{
    m_options.wireframe = on;
    applyOptions();
}

void VisualEffectsWidget::onSepiaChanged(bool on)
{
    // Both filters share one field. Unchecking the other box runs onGreyscaleChanged(false) inside
    // this call, which sets and applies NoFilter; the filter is therefore assigned after it, or it
    // would be lost.
    if (on && m_ui->cbGreyScaleMode->isChecked())
        m_ui->cbGreyScaleMode->setChecked(false);
    m_options.colorFilter = on ? VisOptions::Sepia : VisOptions::NoFilter;
    applyOptions();
}

void VisualEffectsWidget::onGreyscaleChanged(bool on)
{
    if (on && m_ui->cbSepia->isChecked())
        m_ui->cbSepia->setChecked(false);
    m_options.colorFilter = on ? VisOptions::Greyscale : VisOptions::NoFilter;
    applyOptions();
}

void VisualEffectsWidget::onAmbientOcclusionChanged(int index)
{
    // Index -1 (nothing selected) has no data; read as a number it would be 0 and switch the
    // occlusion off.
    if (index < 0)
        return;
    m_options.ssaoQuality = m_ui->comboAmbientOcclusion->itemData(index).toInt();
    applyOptions();
}

void VisualEffectsWidget::onAntialiasingChanged(int index)
{
    if (index < 0)
        return;
    m_options.antiAliasing.samples = m_ui->comboAntiAliasing->itemData(index).toInt();
    // The entries stand for sample counts only, so a choice goes back to quality 0.
    m_options.antiAliasing.quality = 0;
    applyOptions();
}

void VisualEffectsWidget::onWideAngleChanged(bool on)
{
    m_options.fieldOfView = on ? kWideAngle : kNormalAngle;
    applyOptions();
}

void VisualEffectsWidget::onBrightnessChanged(int value)
{
    m_options.brightness = LevelOfSlider(value);
    applyOptions();
}

void VisualEffectsWidget::onContrastChanged(int value)
{
    m_options.contrast = LevelOfSlider(value);
    applyOptions();
}

void VisualEffectsWidget::onShowBackfacesChanged(bool on)
{
    m_options.showBackFaces = on;
    applyOptions();
}

void VisualEffectsWidget::onResetDefaults()
{
    // The level-of-detail quality and the camera light are no effects of
    // this panel: they keep their values.
    const VisOptions previous = m_options;
    m_options = StartOptions();
    m_options.lodQuality = previous.lodQuality;
    m_options.cameraLight = previous.cameraLight;
    // Applied before the controls are refreshed: updateWidgetStates reads the options back from
    // the context and would otherwise replace the defaults with the old ones.
    applyOptions();
    updateWidgetStates();
}

void VisualEffectsWidget::applyOptions()
{
    if (GrafoGraphicsContext* context = Context()) {
        // The level-of-detail quality and the camera light are no effects of
        // this panel: the view keeps its own, which the preferences may have
        // changed since the panel copied them.
        VisOptions copy = m_options;
        copy.lodQuality = context->getVisOptions().lodQuality;
        copy.cameraLight = context->getVisOptions().cameraLight;
        m_options.lodQuality = copy.lodQuality;
        m_options.cameraLight = copy.cameraLight;
        context->setVisOptions(copy);
    }
    ZylApplication* app = ZylApplication::Instance();
    // Reached without a view too, so a choice made with none open is still stored.
    if (QSettings* store = app ? app->UserSettings() : nullptr) {
        store->setValue(QStringLiteral("View/ShowBackFaces"), m_options.showBackFaces);
        store->setValue(QStringLiteral("View/Antialiasing"), m_options.antiAliasing.samples);
    }
}

} // namespace zyl
