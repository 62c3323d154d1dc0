/*
 * Binds the raster settings of the listed configurations and shows the panel and band boxes that
 * fit their raster type and colour mode. update() accepts the list only if it consists of raster
 * configurations, merges their band names into one set of choices and then binds the fields by
 * address. A new colour mode runs update() again, since it decides which band boxes are enabled. A
 * colour from the picker is written into the configurations directly and the mask field is bound
 * anew, without a full update().
 */
#include "DataSources/DsRaster.h"
#include "Utils/DialogRunner.h"

#include "ui_DsRaster.h"

#include "Widgets/MultiValueBase.h"

#include "Color4B.h"
#include "RasterDataImportConfig.h"
#include "Utils/ColorConversion.h"

#include <QColorDialog>
#include <QCoreApplication>

#include <vector>

namespace zyl {

namespace {

QString RasterTr(const char* text)
{
    return QCoreApplication::translate("DsRaster", text);
}

using RasterConfig = api::RasterDataImportConfig;

} // namespace

DsRaster::DsRaster(QWidget* parent) : DsCfgWidget(parent), m_ui(std::make_shared<Ui_DsRaster>())
{
    Ui_DsRaster& ui = *m_ui;
    ui.setupUi(this);
    m_clip = new MultiBoolValue(ui.boxClip, this);
    m_noData = new MultiFloatValue(ui.edtNoData, this);
    m_classification =
        new MultiEnumValue({RasterTr("Undefined"), RasterTr("Aerial"), RasterTr("Satellite"),
                            RasterTr("Topographic Map"), RasterTr("Smooth Colors"), RasterTr("Discrete Colors")},
                           ui.boxClass, this);
    m_colorMode = new MultiEnumValue(
        {RasterTr("Undefined"), RasterTr("Gray"), RasterTr("Gray + Alpha"), RasterTr("RGB"), RasterTr("RGB + Alpha")},
        ui.boxType, this);
    // The band boxes start without entries, because their choices depend on the sources; update()
    // supplies them through reset(m_bandNames).
    m_grayBand = new MultiEnumValue(ui.boxGray, this);
    m_redBand = new MultiEnumValue(ui.boxRed, this);
    m_greenBand = new MultiEnumValue(ui.boxGreen, this);
    m_blueBand = new MultiEnumValue(ui.boxBlue, this);
    m_alphaBand = new MultiEnumValue(ui.boxAlpha, this);
    m_heightBand = new MultiEnumValue(ui.boxHeight, this);
    m_colorMask = new MultiColorValue(ui.edtColorMask, this);
    for (MultiValueBase* binding :
         {static_cast<MultiValueBase*>(m_clip), static_cast<MultiValueBase*>(m_noData),
          static_cast<MultiValueBase*>(m_classification), static_cast<MultiValueBase*>(m_grayBand),
          static_cast<MultiValueBase*>(m_redBand), static_cast<MultiValueBase*>(m_greenBand),
          static_cast<MultiValueBase*>(m_blueBand), static_cast<MultiValueBase*>(m_alphaBand),
          static_cast<MultiValueBase*>(m_heightBand), static_cast<MultiValueBase*>(m_colorMask)})
        connect(binding, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    // Kept out of the list above, so that modified() is emitted once, by the slot, after the band
    // boxes have been adjusted.
    connect(m_colorMode, &MultiValueBase::modified, this, &DsRaster::onTypeModified);
    connect(ui.btnPickColor, &QPushButton::clicked, this, &DsRaster::onPickColor);
}

DsRaster::~DsRaster() = default;

QString DsRaster::title() const
{
    return RasterTr("Raster");
}

// Compares the lists position by position and keeps a name only where all of them agree; the
// result is as long as the longest list. For {Red, Green} and {Red, NIR, Alpha} the first list is
// padded to three entries, then Green differs from NIR and the padding from Alpha, which gives Red
// and twice the multiple-values text.
QStringList DsRaster::MergeBandNames(const std::vector<std::vector<std::wstring>>& descriptions)
{
    QStringList names;
    if (descriptions.empty())
        return names;
    for (const std::wstring& name : descriptions.front())
        names << QString::fromStdWString(name);
    const QString& mixed = MultiValueBase::MultipleValuesString();
    for (std::size_t k = 1; k < descriptions.size(); ++k) {
        const std::vector<std::wstring>& bands = descriptions[k];
        const int count = static_cast<int>(bands.size());
        // Padding comes first so that names[i] exists for every band compared below.
        while (names.size() < count)
            names << mixed;
        // Bands that this shorter list lacks cannot be common to all. A position once marked as
        // mixed stays so, whatever the later lists hold there.
        for (int i = count; i < names.size(); ++i)
            names[i] = mixed;
        for (int i = 0; i < count; ++i)
            if (names[i] != QString::fromStdWString(bands[i]))
                names[i] = mixed;
    }
    return names;
}

bool DsRaster::update()
{
    m_clip->reset();
    m_noData->reset();
    m_classification->reset();
    m_colorMode->reset();
    m_colorMask->reset();

    std::vector<std::shared_ptr<RasterConfig>> rasters;
    std::vector<std::vector<std::wstring>> descriptions;
    for (const std::shared_ptr<api::DataImportConfig>& config : list()) {
        std::shared_ptr<RasterConfig> raster = std::dynamic_pointer_cast<RasterConfig>(config);
        // A single configuration of another kind makes the page inapplicable to the whole list.
        if (!raster)
            return false;
        descriptions.push_back(raster->m_bandDescriptions);
        // Moved last, because the line before still reads through the pointer.
        rasters.push_back(std::move(raster));
    }
    m_bandNames = MergeBandNames(descriptions);
    // The entries must be in place before set() binds a band number to them in the loop below.
    for (MultiEnumValue* band : {m_grayBand, m_redBand, m_greenBand, m_blueBand, m_alphaBand, m_heightBand})
        band->reset(m_bandNames);

    // These values remain for an empty list, which hides both panels and disables the band boxes.
    // Otherwise each pass of the loop overwrites them, so the last raster decides.
    int rasterType = RasterConfig::Neither;
    int colorMode = RasterConfig::UndefinedColorMode;
    for (const std::shared_ptr<RasterConfig>& raster : rasters) {
        m_clip->set(&raster->m_clipToModelExtent);
        m_noData->set(&raster->m_noHeightValues);
        m_classification->set(&raster->m_imageClassification);
        m_colorMode->set(&raster->m_colorMode);
        m_grayBand->set(&raster->m_grayBand);
        m_redBand->set(&raster->m_redBand);
        m_greenBand->set(&raster->m_greenBand);
        m_blueBand->set(&raster->m_blueBand);
        m_alphaBand->set(&raster->m_alphaBand);
        m_heightBand->set(&raster->m_heightBand);
        m_colorMask->set(&raster->m_colorMask);
        rasterType = raster->getType();
        colorMode = raster->m_colorMode;
    }

    Ui_DsRaster& ui = *m_ui;
    ui.wgtTerrain->setVisible(rasterType == RasterConfig::Terrain);
    ui.wgtTexture->setVisible(rasterType == RasterConfig::Texture);
    // Gray with alpha, for example, makes gray and alpha true and rgb false, so only boxGray and
    // boxAlpha are enabled.
    const bool gray = colorMode == RasterConfig::GrayColorMode || colorMode == RasterConfig::GrayAlphaColorMode;
    const bool rgb = colorMode == RasterConfig::RgbColorMode || colorMode == RasterConfig::RgbaColorMode;
    const bool alpha = colorMode == RasterConfig::GrayAlphaColorMode || colorMode == RasterConfig::RgbaColorMode;
    ui.boxGray->setEnabled(gray);
    ui.boxRed->setEnabled(rgb);
    ui.boxGreen->setEnabled(rgb);
    ui.boxBlue->setEnabled(rgb);
    ui.boxAlpha->setEnabled(alpha);
    return true;
}

void DsRaster::onTypeModified()
{
    // The enabled states are renewed first, so a receiver of modified() sees the page in its new
    // state.
    runUpdate();
    emit modified();
}

void DsRaster::onPickColor()
{
    const ConfigList& configs = list();
    // The picker opens with black when the mask field is empty, otherwise with the mask of the
    // first configuration.
    QColor initial(Qt::black);
    if (!m_ui->edtColorMask->text().isEmpty() && !configs.empty())
        if (auto first = std::dynamic_pointer_cast<RasterConfig>(configs.front()))
            ColorConversion::Color4B2QColor(first->m_colorMask, initial);
    const QString title = RasterTr("Pick Color");
    const ColorPicker::Function pick = AppServices::Get<ColorPicker>();
    // A registered ColorPicker takes the place of the dialog and gets the same arguments. An
    // invalid colour from either ends the slot before anything is written.
    const QColor picked = pick ? pick(initial, this, title) : zyl::DialogRunner::Color(initial, this, title);
    if (!picked.isValid())
        return;
    const Color4B mask = ColorConversion::QColor2Color4B(picked);
    MultiValueBase::SetValue(m_ui->edtColorMask, mask, true);
    // The binding shows the new common colour, so leaving the field
    // afterwards writes nothing again.
    m_colorMask->reset();
    for (const std::shared_ptr<api::DataImportConfig>& config : configs)
        if (auto raster = std::dynamic_pointer_cast<RasterConfig>(config)) {
            // Stored before set(), so the binding meets the same mask in each raster and has no
            // differing values to show.
            raster->m_colorMask = mask;
            m_colorMask->set(&raster->m_colorMask);
        }
    // Announced once, after all rasters carry the new mask.
    emit modified();
}

} // namespace zyl
