#include "JsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace jstest {

QString EngineTest::writeFile(const QString& relative, const QString& content) const
{
    const QString path = folder() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content.toUtf8());
    return path;
}

} // namespace jstest

// The test program's own main: one application object for the whole process
// (scripts see it as "app"), a home of its own, no screen.
int main(int argc, char** argv)
{
    static plenviatest::ScratchFolder home("pvjavascript-home");
    const std::string base = home.path();
    for (const char* sub : {"/config", "/data", "/machine"})
        QDir().mkpath(QString::fromStdString(base + sub));
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv(zyl::ZylApplication::MachineSettingsDirVariable, (base + "/machine").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    jstest::TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
