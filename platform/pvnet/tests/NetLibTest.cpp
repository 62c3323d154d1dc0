/*
 * Asks Qt which proxies it would pick for a URL before and after the start-up, so no request is
 * sent.
 */
#include "NetLib.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Qt answers with a list in order of preference, which is why the test checks that it is not empty
// and then reads the first entry.
QList<QNetworkProxy> ProxiesFor(const char* url)
{
    return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(QString::fromLatin1(url))));
}

} // namespace

// Before the start-up Qt connects directly; afterwards a request follows the
// proxy that the environment names, and the hosts of no_proxy go direct.
TEST(StartupNetLib, TurnsOnTheSystemProxySettings)
{
    setenv("http_proxy", "http://proxy.example:3128", 1);
    setenv("no_proxy", "intranet.example", 1);
    // Forces the switch off, so the first half holds whatever state the process was in.
    QNetworkProxyFactory::setUseSystemConfiguration(false);

    ASSERT_FALSE(QNetworkProxyFactory::usesSystemConfiguration());
    QList<QNetworkProxy> before = ProxiesFor("http://www.example.org/");
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before.first().type(), QNetworkProxy::NoProxy);

    zyl::StartupNetLib();
    // The second call shows that repeating the start-up leaves the switch on.
    zyl::StartupNetLib();
    EXPECT_TRUE(QNetworkProxyFactory::usesSystemConfiguration());

    QList<QNetworkProxy> after = ProxiesFor("http://www.example.org/");
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.first().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(after.first().hostName(), QStringLiteral("proxy.example"));
    EXPECT_EQ(after.first().port(), 3128);

    QList<QNetworkProxy> local = ProxiesFor("http://intranet.example/");
    ASSERT_FALSE(local.isEmpty());
    EXPECT_EQ(local.first().type(), QNetworkProxy::NoProxy);
}
