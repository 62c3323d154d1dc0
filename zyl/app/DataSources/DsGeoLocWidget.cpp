/*
 * Binds the placement fields to the listed configurations and works out which of them may be
 * edited and whether mandatory data are missing. update() first judges the coordinate systems and
 * positions, then binds the fields, and last sets the enabled states and completeness marks from
 * both results. A change to a coordinate system or the position runs that whole pass again,
 * because the other fields depend on it; offset, scale and rotation only announce the change. The
 * anchor takes a detour through m_anchors, whose values onAnchorModified() copies back into the
 * configurations.
 */
#include "DataSources/DsGeoLocWidget.h"

#include "ui_DsGeoLocWidget.h"

#include "Widgets/MultiValueBase.h"

#include "BBox.h"
#include "DataImportConfig.h"
#include "Model/ModelCity.h"
#include "SRSCoordSys.h"

#include <QCoreApplication>

#include <cmath>

namespace zyl {

namespace {

QString GeoLocTr(const char* text)
{
    return QCoreApplication::translate("DsGeoLocWidget", text);
}

// Whether the active model has an extent to place sources in.
bool ModelHasExtent()
{
    const std::shared_ptr<ModelCity>& city = ModelCity::GetActiveCity();
    if (!city)
        return false;
    const BBox<2, double> extent = city->getExtent(true);
    // Equal bounds still count, so a single point from 5 to 5 is an extent. A maximum below the
    // minimum is none, and neither is a NaN bound, since comparisons with NaN are false.
    return extent.max.x >= extent.min.x && extent.max.y >= extent.min.y;
}

} // namespace

DsGeoLocWidget::DsGeoLocWidget(QWidget* parent) : DsCfgWidget(parent), m_ui(std::make_shared<Ui_DsGeoLocWidget>())
{
    m_ui->setupUi(this);
    m_srcCS = new MultiWktValue(m_ui->edtSrcCS, this);
    m_posCS = new MultiWktValue(m_ui->edtPosCS, this);
    m_anchor = new MultiEnumValue(
        {GeoLocTr("Local Origin"), GeoLocTr("Center 2D"), GeoLocTr("Center 3D"), GeoLocTr("Lower Left Front")},
        m_ui->boxAnchorType, this);
    m_position = new MultiVec3dValue(m_ui->posX, m_ui->posY, m_ui->posZ, this);
    m_offset = new MultiVec3dValue(m_ui->offX, m_ui->offY, m_ui->offZ, this);
    m_scaling = new MultiVec3dValue(m_ui->sclX, m_ui->sclY, m_ui->sclZ, this);
    m_rotation = new MultiVec3dValue(m_ui->rotX, m_ui->rotY, m_ui->rotZ, this);
    // The casts give the braced list one common element type; the list of optional bindings below
    // needs none, as its elements already share a type.
    for (MultiValueBase* mandatory : {static_cast<MultiValueBase*>(m_position), static_cast<MultiValueBase*>(m_srcCS),
                                      static_cast<MultiValueBase*>(m_posCS)})
        connect(mandatory, &MultiValueBase::modified, this, &DsGeoLocWidget::onMandatoryChanged);
    for (MultiValueBase* optional : {m_offset, m_scaling, m_rotation})
        connect(optional, &MultiValueBase::modified, this, &DsCfgWidget::modified);
    connect(m_anchor, &MultiValueBase::modified, this, &DsGeoLocWidget::onAnchorModified);
    connect(m_ui->btnPlacing, &QPushButton::clicked, this, &DsGeoLocWidget::interactivePlacing);
}

DsGeoLocWidget::~DsGeoLocWidget() = default;

QString DsGeoLocWidget::title() const
{
    return GeoLocTr("Geo Location");
}

bool DsGeoLocWidget::update()
{
    for (MultiValueBase* binding : {static_cast<MultiValueBase*>(m_srcCS), static_cast<MultiValueBase*>(m_posCS),
                                    static_cast<MultiValueBase*>(m_anchor), static_cast<MultiValueBase*>(m_position),
                                    static_cast<MultiValueBase*>(m_offset), static_cast<MultiValueBase*>(m_scaling),
                                    static_cast<MultiValueBase*>(m_rotation)})
        binding->reset();
    const ConfigList& configs = list();

    // Every source needs a system; an arbitrary one only where the source
    // can be positioned. The walk stops at the first unusable source.
    bool sourceUsable = true;
    bool arbitrary = false;
    for (const std::shared_ptr<api::DataImportConfig>& config : configs) {
        const std::shared_ptr<SRSCoordSys>& cs = config->srcCS();
        const int own = config->getGeoLocationCapabilities();
        arbitrary = arbitrary || (cs && cs->IsArbitrary());
        // A georeferenced system is usable whatever the capabilities. An arbitrary one passes with
        // 0x4, as position Z alone is enough here, but fails with 0x8, which allows only an
        // offset.
        const bool usable = cs && (!cs->IsArbitrary() || (own & (PositionXY | PositionZ)));
        if (!usable) {
            sourceUsable = false;
            break;
        }
    }

    // A source in a local system is placed by its position, which needs a
    // georeferenced system and X and Y: every such source of the selection,
    // not only the last one (a georeferenced one needs no position).
    bool positionSystemUsable = true;
    bool xSet = true;
    bool ySet = true;
    if (arbitrary) {
        for (const std::shared_ptr<api::DataImportConfig>& config : configs) {
            const std::shared_ptr<SRSCoordSys>& src = config->srcCS();
            // Only a georeferenced source is skipped; one without any system is checked like a
            // local one.
            if (src && !src->IsArbitrary())
                continue;
            const std::shared_ptr<SRSCoordSys>& cs = config->posCS();
            positionSystemUsable = positionSystemUsable && cs && !cs->IsArbitrary();
            // NaN means that the coordinate is not set. The flags are joined over the sources, so
            // one missing X marks X for the whole selection.
            xSet = xSet && !std::isnan(config->m_position.at(0));
            ySet = ySet && !std::isnan(config->m_position.at(1));
        }
    }

    // The anchors' ints must not move while bound.
    m_anchors.assign(configs.size(), 0);
    // Starts with all bits and loses those that some source lacks: capabilities 0x1E and 0x6 leave
    // 0x6, so the position stays editable and the offset does not. An empty list keeps all bits.
    int mask = AllCapabilities;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        api::DataImportConfig& config = *configs[i];
        m_position->set(&config.m_position);
        m_offset->set(&config.m_offset);
        m_rotation->set(&config.m_rotation);
        m_scaling->set(&config.m_scaling);
        m_srcCS->set(&config.m_srcCoordSys);
        m_posCS->set(&config.m_posCoordSys);
        // The binding works on ints, so it gets the address of this copy and not of the
        // configuration's enumeration.
        m_anchors[i] = static_cast<int>(config.m_anchorType);
        m_anchor->set(&m_anchors[i]);
        mask &= config.getGeoLocationCapabilities();
    }
    m_mask = mask;

    Ui_DsGeoLocWidget& ui = *m_ui;
    const bool positioned = arbitrary && (mask & (PositionXY | PositionZ));
    ui.posBox->setEnabled(positioned);
    ui.posX->setEnabled(mask & PositionXY);
    ui.posY->setEnabled(mask & PositionXY);
    ui.posZ->setEnabled(mask & PositionZ);
    ui.offBox->setEnabled(mask & (OffsetXY | OffsetZ));
    ui.offX->setEnabled(mask & OffsetXY);
    ui.offY->setEnabled(mask & OffsetXY);
    ui.offZ->setEnabled(mask & OffsetZ);
    ui.sclBox->setEnabled(mask & (ScaleXY | ScaleZ));
    // Scaling in X and Y also needs an arbitrary source, scaling in Z does not: with mask 0x60 and
    // georeferenced sources only, the box and sclZ are enabled while sclX and sclY are not.
    ui.sclX->setEnabled(arbitrary && (mask & ScaleXY));
    ui.sclY->setEnabled(arbitrary && (mask & ScaleXY));
    ui.sclZ->setEnabled(mask & ScaleZ);
    ui.rotBox->setEnabled(arbitrary && (mask & (RotationXY | RotationZ)));
    ui.rotX->setEnabled(mask & RotationXY);
    ui.rotY->setEnabled(mask & RotationXY);
    ui.rotZ->setEnabled(mask & RotationZ);
    // The model's extent is queried only when the sources can be positioned at all.
    ui.btnPlacing->setEnabled(positioned && ModelHasExtent());

    m_srcCS->markComplete(sourceUsable);
    m_posCS->markComplete(positionSystemUsable);
    // Z is passed as complete because a missing Z does not hold the page back.
    m_position->markComplete(xSet, ySet, true);
    m_complete = sourceUsable && positionSystemUsable && xSet && ySet;
    return true;
}

void DsGeoLocWidget::onMandatoryChanged()
{
    // Runs before the signal, so receivers find m_complete and the enabled states already renewed.
    runUpdate();
    emit modified();
}

void DsGeoLocWidget::onAnchorModified()
{
    const ConfigList& configs = list();
    // The second bound keeps the index inside m_anchors, which has the size of the list at the
    // last update().
    for (std::size_t i = 0; i < configs.size() && i < m_anchors.size(); ++i)
        configs[i]->m_anchorType = static_cast<api::DataImportConfig::AnchorType>(m_anchors[i]);
    emit modified();
}

} // namespace zyl
