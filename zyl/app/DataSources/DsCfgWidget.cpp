/*
 * Keeps the caller's list and gives the pages one guarded way into update(). The list is stored
 * before update() runs, so a page reads the new one through list(). An exception thrown while the
 * fields are filled ends as a log entry and a false result.
 */
#include "DataSources/DsCfgWidget.h"

#include "DataImportConfig.h"
#include "Log.h"
#include "StringConvert.h"
#include "VexaException.h"

#include <exception>

namespace zyl {

DsCfgWidget::DsCfgWidget(QWidget* parent) : QWidget(parent) {}

DsCfgWidget::~DsCfgWidget() = default;

bool DsCfgWidget::setConfigs(const ConfigList* configs)
{
    m_configs = configs;
    if (!configs || configs->empty())
        return false;
    return runUpdate();
}

bool DsCfgWidget::runUpdate()
{
    try {
        return update();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The configuration page " << metaObject()->className() << L" could not be filled: "
                                                 << A2W_SLOW(e.what()));
    } catch (VexaException* e) {
        ZYL_LOG_ERROR(L"The configuration page " << metaObject()->className() << L" could not be filled: "
                                                 << e->GetExceptionMessage());
        // Caught by pointer, so the handler gives the exception back itself, after reading its
        // message.
        e->Release();
    } catch (...) {
        ZYL_LOG_ERROR(L"The configuration page " << metaObject()->className() << L" could not be filled.");
    }
    return false;
}

bool DsCfgWidget::isComplete() const
{
    return m_complete;
}

const DsCfgWidget::ConfigList& DsCfgWidget::list() const
{
    // Static, so the returned reference outlives the call.
    static const ConfigList none;
    return m_configs ? *m_configs : none;
}

} // namespace zyl
