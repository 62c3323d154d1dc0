/*
 * Binds four form controls to the matching fields of every listed model and copies the first
 * model's options into the style that the preview draws. An edit comes back through onModified(),
 * which runs the update again before it announces the change. The preview receives its style only
 * from the timer started by the first show event, so until then update() merely fills the style.
 */
#include "DataSources/DsYbx.h"

#include "ui_DsYbx.h"

#include "Widgets/MultiValueBase.h"

#include "APIStyles.h"
#include "InstancedModelPreviewWidget.h"
#include "Log.h"
#include "StringConvert.h"
#include "YbxDataImportConfig.h"

#include <QCoreApplication>
#include <QTimer>

#include <exception>

namespace zyl {

namespace {

QString YbxPageTr(const char* text)
{
    return QCoreApplication::translate("DsYbx", text);
}

} // namespace

DsYbx::DsYbx(QWidget* parent) : DsCfgWidget(parent), m_ui(std::make_shared<Ui_DsYbx>())
{
    m_ui->setupUi(this);
    m_invertAxis = new MultiBoolValue(m_ui->boxInvertAxis, this);
    m_invertOrientation = new MultiBoolValue(m_ui->boxInvertOrientation, this);
    m_flipYZ = new MultiBoolValue(m_ui->boxFlipYZ, this);
    m_blendMode = new MultiEnumValue({YbxPageTr("Original"), YbxPageTr("Modulate"), YbxPageTr("Decal")},
                                     m_ui->boxBlendMode, this);
    for (MultiValueBase* binding :
         std::initializer_list<MultiValueBase*>{m_invertAxis, m_invertOrientation, m_flipYZ, m_blendMode})
        connect(binding, &MultiValueBase::modified, this, &DsYbx::onModified);

    m_preview = new InstancedModelPreviewWidget(this, false);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_preview->setMinimumSize(400, 300);
    m_preview->showBBox(true);
    m_preview->showGrid(false, 1.0);
    m_ui->verticalLayout_2->addWidget(m_preview);

    m_style = std::make_unique<SmartCity::APIStyles::InstancedModelStyle>(std::wstring(), std::wstring());
}

// The preview is a child widget, deleted by the base destructor after m_style is gone, so its
// pointer is taken back first.
DsYbx::~DsYbx()
{
    // The preview goes before the style it points to.
    m_preview->setStyle(nullptr);
}

QString DsYbx::title() const
{
    return YbxPageTr("3D Model");
}

bool DsYbx::update()
{
    // set() is given pointers into the current configurations, so bindings to an earlier list are
    // dropped before the loop.
    m_invertAxis->reset();
    m_invertOrientation->reset();
    m_flipYZ->reset();
    m_blendMode->reset();
    bool first = true;
    for (const std::shared_ptr<api::DataImportConfig>& config : list()) {
        auto* model = dynamic_cast<api::YbxDataImportConfig*>(config.get());
        if (!model)
            return false;
        m_invertAxis->set(&model->m_invertAxisSign);
        m_invertOrientation->set(&model->m_invertOrientation);
        m_flipYZ->set(&model->m_flipYZ);
        m_blendMode->set(&model->m_texBlendMode);
        // The controls cover all models, but one style can show just one: with two models listed,
        // both are bound and the first fills the style.
        if (first) {
            first = false;
            m_style->flipYZ = model->m_flipYZ;
            m_style->invertAxisSign = model->m_invertAxisSign;
            m_style->invertOrientation = model->m_invertOrientation;
            m_style->anchorType = static_cast<int>(model->m_anchorType);
            m_style->modelFile = model->m_connectionString;
            m_style->texBlendMode = model->m_texBlendMode;
            if (m_shown)
                m_preview->updatePreview();
        }
    }
    // Still true only when the list was empty.
    if (first)
        return false;
    m_preview->setVisible(list().size() == 1);
    return true;
}

void DsYbx::showEvent(QShowEvent* event)
{
    DsCfgWidget::showEvent(event);
    if (m_shown)
        return;
    // Show events recur, for instance on tab changes; the flag lets only the first start the
    // timer. With this page as context, the timer does nothing if the page is destroyed within the
    // 100 ms.
    m_shown = true;
    QTimer::singleShot(100, this, &DsYbx::onTimer);
}

void DsYbx::onTimer()
{
    // Caught here because an exception must not pass through Qt's event loop.
    try {
        m_preview->setStyle(m_style.get());
        m_preview->resetViewPoint();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The model preview failed: " << A2W_SLOW(e.what()));
    }
}

void DsYbx::onModified()
{
    runUpdate();
    emit modified();
}

} // namespace zyl
