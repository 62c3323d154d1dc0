#include "SmartCityUIWrapperImpl.h"

namespace SmartCityUI {

SmartCityUIWrapperImpl::SmartCityUIWrapperImpl(const QSize& previewSize) : m_previews(previewSize) {}

SmartCityUIWrapperImpl::~SmartCityUIWrapperImpl()
{
    // Never leave the framework with a dangling registration.
    if (zyl::SmartCityUIWrapper::Instance() == this)
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
}

QString SmartCityUIWrapperImpl::chooseMaterial(const QString&)
{
    return QString();
}

QString SmartCityUIWrapperImpl::chooseStyle(const QString&, const QString&)
{
    return QString();
}

QString SmartCityUIWrapperImpl::chooseStyleByType(int, const QString&)
{
    return QString();
}

const QPixmap& SmartCityUIWrapperImpl::stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh)
{
    return m_previews.stylePreview(style, refresh);
}

void SmartCityUIWrapperImpl::resetStyles()
{
    m_previews.resetStyles();
}

void SmartCityUIWrapperImpl::refreshCatalogs(const QStringList& catalogueIds)
{
    m_previews.refreshCatalogs(catalogueIds);
}

} // namespace SmartCityUI
