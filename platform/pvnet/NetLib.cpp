/*
 * Sets one process-wide Qt switch and keeps no state of its own.
 */
#include "NetLib.h"

#include <QNetworkProxyFactory>

namespace zyl {

void StartupNetLib()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

} // namespace zyl
