// The main of the connection tests: the application with its settings in a
// scratch home (so that every "DataImportMru" group the tests write stays
// there), the resource folder that new models need, and no proxy between
// the tests and their servers on the loopback address.
#include "ConnectTestSupport.h"
#include "ProcessHome.h"
#include "SuiteShards.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    plenviatest::ScratchFolder home("plenvia-connect-home");
    plenviatest::UseHome(home.path());
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(proxy);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    zyl::AtelioApp application(argc, argv);
    if (!application.LoadSettings() || !application.Initialize()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    const QString resources = QString::fromStdString(home.path() + "/resources");
    QDir().mkpath(resources + QStringLiteral("/assets"));
    QDir().mkpath(resources + QStringLiteral("/styles"));
    QFile::copy(QString::fromStdString(plenvia_test::SourceDir() + "/resources/CityModelSchema.pvschema"),
                resources + QStringLiteral("/CityModelSchema.pvschema"));
    application.SetResourceDataPath(resources);
    const int status = RUN_ALL_TESTS();
    vexa::DbPool::CloseAllFreeConnections();
    return status;
}
