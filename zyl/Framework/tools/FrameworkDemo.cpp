// framework-demo: starts a small application on the framework as the
// program does (settings root, initialisation, shut-down through the event
// loop), prints its folders, locale, units and recently-used lists, and
// ends. Exit status 0 done, 255 when the settings root or the start-up
// failed (as the program).

#include "FrameworkConstants.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"

#include "Log.h"
#include "UnitConverter.h"

#include <log4cplus/consoleappender.h>
#include <log4cplus/logger.h>

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class DemoApplication : public zyl::ZylApplication {
public:
    DemoApplication(int& argc, char** argv)
        : zyl::ZylApplication(argc, argv)
    {
    }
    QString GetName() const override { return QStringLiteral("Plenvia Framework Demo"); }
    QString GetVersion() const override { return QStringLiteral("0.1"); }
    int GetVersionYear() const override { return 2026; }
    int GetBuildNumber() const override { return 1; }
    int GetBuildBits() const override { return int(sizeof(void*) * 8); }
    QString GetOrganizationName() const override { return QStringLiteral("Plenvia"); }
    QString GetOrganizationDomain() const override { return QStringLiteral("plenvia.example"); }

protected:
    // The demo shows no window.
    zyl::ZylMainWindow* MainWindowFactory() override { return nullptr; }
};

void Print(const char* label, const QString& value)
{
    std::printf("%-28s %s\n", label, value.toUtf8().constData());
}

void PrintList(const char* label, const QStringList& list)
{
    Print(label, list.isEmpty() ? QStringLiteral("(empty)") : list.join(QStringLiteral(", ")));
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the demo still runs, on Qt's screenless platform.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Warnings and errors of the start-up go to standard error.
    log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true));
    zyl::Log::getZYLLogger().addAppender(console);
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Warn);
    DemoApplication app(argc, argv);
    if (!app.LoadSettings()) {
        std::fprintf(stderr, "The application settings could not be loaded.\n");
        return 255;
    }
    if (!app.Initialize()) {
        std::fprintf(stderr, "Failed to Initialize the application\n");
        return 255;
    }

    Print("Resource folder:", app.GetResourceDataPath());
    Print("Assets folder:", app.GetAssetsDataPath());
    Print("User data folder:", app.GetUserDataPath());
    Print("Data source folder:", app.GetUserDataSourcePath());
    Print("Save-as folder:", app.GetUserSaveAsPath());
    Print("Locale:", QStringLiteral("%1 (id %2)").arg(app.GetLocaleStr()).arg(app.GetLocaleID()));
    const zyl::Unit length = app.GetLengthUnit();
    const zyl::Unit speed = app.GetSpeedUnit();
    Print("Length unit:", QStringLiteral("%1 (%2)").arg(QString::fromLatin1(zyl::UnitConverter::UnitToEnglish(length)),
                                                        QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(length))));
    Print("Speed unit:", QStringLiteral("%1 (%2)").arg(QString::fromLatin1(zyl::UnitConverter::UnitToEnglish(speed)),
                                                       QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(speed))));
    PrintList("Recent models:", app.GetMRUStringList(zyl::MruListNames::Cities));
    PrintList("Recent coordinate systems:", app.GetMRUStringList(zyl::MruListNames::CoordinateSystems));
    std::fflush(stdout);

    // Shut down as the program does: through the end of the event loop.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
