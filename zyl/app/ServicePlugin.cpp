/*
 * Both functions only write a log line and report success; the settings go unread.
 */
#include "ServicePlugin.h"

#include "Log.h"

namespace zyl {

bool InitializeServicePlugin(QSettings*)
{
    ZYL_LOG_INFO(L"Service plug-in started");
    return true;
}

bool UninitializeServicePlugin()
{
    ZYL_LOG_INFO(L"Service plug-in stopped");
    return true;
}

} // namespace zyl
