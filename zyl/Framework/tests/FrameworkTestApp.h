#pragma once

#include "EventWait.h"

// The application of the framework's tests: a small subclass of
// ZylApplication whose program folder (identity.ini, translations) is a
// scratch folder of the test, and the fixture that makes one per test with
// a settings root of its own.

#include "ZylApplication.h"
#include "ZylMainWindow.h"

#include "QtPrinters.h"
#include "ScratchFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace fwtest {

// Folders the test program's main points the environment at, before the
// first QSettings: $HOME, $XDG_CONFIG_HOME and the machine store's folder.
QString HomeFolder();
QString ConfigFolder();
QString MachineFolder();
// The folder with "en-GB/" and its ".qm" file made by lrelease from the
// test translation.
QString TestTranslationsFolder();

class TestApplication : public zyl::ZylApplication {
public:
    explicit TestApplication(const QString& folder);

    QString ApplicationFolder() const override { return m_folder; }
    QString GetName() const override { return QStringLiteral("Plenvia Test"); }
    QString GetVersion() const override { return QStringLiteral("0.9"); }
    int GetVersionYear() const override { return 2026; }
    int GetBuildNumber() const override { return 42; }
    int GetBuildBits() const override { return 64; }
    QString GetOrganizationName() const override { return QStringLiteral("Plenvia Test Makers"); }
    QString GetOrganizationDomain() const override { return QStringLiteral("test.plenvia.example"); }

    void ShuttingDown() override;

    // Runs a timer event of that id through the application.
    void tick(int timerId);
    int idleTimer() const { return IdleTimerId(); }

    // The command-action targets of the context, and the active document's
    // undo/redo manager; none unless a test sets them.
    zyl::ICommandActionTarget* viewTarget = nullptr;
    zyl::ICommandActionTarget* documentTarget = nullptr;
    zyl::ICommandActionTarget* windowTarget = nullptr;
    zyl::CommandManagerPtr documentManager;
    // The application's own answer as a target (update: false, execute:
    // true); none answers false.
    std::function<bool(QAction*, bool)> ownAnswer;

    zyl::ICommandActionTarget* ActiveViewCommandTarget() const override { return viewTarget; }
    zyl::ICommandActionTarget* ActiveDocumentCommandTarget() const override { return documentTarget; }
    zyl::ICommandActionTarget* MainWindowCommandTarget() const override { return windowTarget; }
    zyl::CommandManagerPtr ActiveCommandManager() const override { return documentManager; }
    bool UpdateCommandAction(QAction* action) override { return ownAnswer ? ownAnswer(action, false) : false; }
    bool ExecuteCommandAction(QAction* action) override { return ownAnswer ? ownAnswer(action, true) : false; }

    int factoryCalls = 0;
    bool factoryFails = false;
    // Thrown by ShuttingDown when set, instead of shutting down.
    std::function<void()> shutdownThrows;
    QStringList criticalMessages;

protected:
    zyl::ZylMainWindow* MainWindowFactory() override;
    void ShowCriticalMessage(const QString& title, const QString& text) override;

private:
    QString m_folder;
};

// Processes events until the condition holds or the time is up (a loaded
// machine may need more than one pass); whether it holds at the end.
inline bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs, 10);
}

// One test's program folder with an identity.ini that names a settings root
// no other test of the process uses ("PlenviaTest\Case<n>").
class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    QString folder() const { return QString::fromStdString(m_folder.path()); }
    void writeIdentity(const QString& content) const;
    // The machine store's file of the root, and the user store's.
    QString machineFile() const;
    QString userFile() const;
    // Writes a key into the machine store's file (before the application
    // opens it).
    void setMachineValue(const QString& key, const QVariant& value) const;
    void setUserValue(const QString& key, const QVariant& value) const;
    // A resource folder with its "assets/" folder inside the program folder.
    QString makeResources() const;
    // makeResources with "styles/" and the default schema as well, made the
    // application's (AppResourcePath in the machine store); the folder.
    QString installResources() const;
    // A copy in this test's "models/" of "<folder>/city.sqlite" and its
    // "city.files/" (a model made once for the program); the copy's file.
    QString copyModel(const QString& model) const;
    // A new application; LoadSettings and Initialize when asked.
    std::unique_ptr<TestApplication> makeApp(bool load = true, bool init = false);

    const QString org = QStringLiteral("PlenviaTest");
    QString app;

private:
    plenviatest::ScratchFolder m_folder{"framework-app"};
};

} // namespace fwtest
