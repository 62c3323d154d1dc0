// The server connection widget against a real database server: a private
// MariaDB server started by the test as the current user, with its data in
// a scratch folder, listening on a free port of the loopback address only
// (and a socket in that folder for the test's own set-up). Skipped when the
// server is not installed.
#include "ConnectTestSupport.h"

#include "AppMessageBox.h"
#include "DataSources/ConnectDataSourceDlg.h"
#include "DataSources/DataSourceAdder.h"
#include "DataSources/DataSourceExplorer.h"
#include "DataSources/ServerConnectionWidget.h"
#include "ui_ConnectDataSourceDlg.h"
#include "ui_ServerConnectionWidget.h"

#include "DataImportConfig.h"
#include "Enumerators.h"
#include "VexaConnectionString.h"
#include "VexaDataImportConfig.h"
#include "VexaServerDataProvider.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>

#include <unistd.h>
#include <pwd.h>

#include <vector>

namespace {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
using ConfigVector = std::vector<ConfigPtr>;

// The everyday account, used by the tests that are not about quoting. Its name is also part of the
// key under which passwords are remembered.
const QString kUser = QStringLiteral("plenvia");
const QString kPassword = QStringLiteral("Srv-pw 42");
// A password the server's own client takes that the connection-string
// grammar must quote: blanks at both ends, ";", "=", a quote, a comma.
const QString kOddUser = QStringLiteral("odd");
// start() pastes this between single quotes in an SQL statement, so it must hold no single quote
// and no backslash. The fragments tested after masking are taken from this text and have to change
// with it.
const QString kOddPassword = QStringLiteral("  a;b c=d \"q\", e ");

// Tries the search path first and then two fixed folders, since server programs are often in an
// sbin folder that an ordinary user's path leaves out. The result is empty if neither search finds
// the program.
QString FindProgram(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
}

// One server for the test program (for its shard), stopped at its end.
class PrivateMariaDb {
public:
    // Finds the programs, creates the data folder, starts the server and fills it, in that order.
    // A false result does not mean that nothing is running: the last step can fail with the server
    // up, so the caller still calls stop().
    bool start(QString& why)
    {
        const QString server = FindProgram(QStringLiteral("mariadbd"));
        const QString install = FindProgram(QStringLiteral("mariadb-install-db"));
        m_client = FindProgram(QStringLiteral("mariadb"));
        // All three programs are checked before anything is created, so a machine without the
        // server is left untouched.
        if (server.isEmpty() || install.isEmpty() || m_client.isEmpty()) {
            why = QStringLiteral("the MariaDB server (mariadb-server) is not installed");
            return false;
        }
        m_folder = std::make_unique<plenviatest::ScratchFolder>("plenvia-mariadb");
        const QString dir = QString::fromStdString(m_folder->path());
        // getpwuid gives null for a user id without an account entry; the name is then left empty.
        const passwd* me = getpwuid(geteuid());
        const QString user = me ? QString::fromLocal8Bit(me->pw_name) : QString();
        QString output;
        // The server programs accept --no-defaults only as the first argument; it keeps the
        // machine's own option files out. The "normal" root method creates a root account without
        // a password, which sql() depends on.
        if (connecttest::Run(install,
                             {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dir + "/data",
                              QStringLiteral("--user=") + user,
                              QStringLiteral("--auth-root-authentication-method=normal"),
                              QStringLiteral("--skip-test-db")},
                             &output) != 0) {
            why = QStringLiteral("mariadb-install-db failed: ") + output;
            return false;
        }
        m_socket = dir + QStringLiteral("/mysqld.sock");
        // A free port is taken by the time the server binds it only when
        // another process won the race: then once more on another port.
        for (int attempt = 0; attempt < 3; ++attempt) {
            {
                // Port 0 lets the system choose a free one. The probe lives in its own block, so
                // it is closed and the port released before the server is started on it.
                QTcpServer probe;
                if (!probe.listen(QHostAddress::LocalHost, 0)) {
                    why = QStringLiteral("no free port");
                    return false;
                }
                m_port = probe.serverPort();
            }
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            m_server.start(server,
                           {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dir + "/data",
                            QStringLiteral("--user=") + user, QStringLiteral("--bind-address=127.0.0.1"),
                            QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--socket=") + m_socket,
                            QStringLiteral("--pid-file=") + dir + "/mysqld.pid", QStringLiteral("--skip-name-resolve"),
                            QStringLiteral("--skip-log-bin"), QStringLiteral("--innodb-buffer-pool-size=16M"),
                            QStringLiteral("--log-error=") + dir + "/error.log"});
            if (!m_server.waitForStarted(30000)) {
                why = QStringLiteral("mariadbd did not start");
                return false;
            }
            const bool up = connecttest::WaitFor(
                [&] {
                    // The wait also ends when the process has died, so a failed start does not use
                    // up the two minutes. The socket file is tested first, which saves starting
                    // the client before there is anything to connect to.
                    return m_server.state() != QProcess::Running ||
                           (QFileInfo::exists(m_socket) && sql(QStringLiteral("SELECT 1")));
                },
                120000);
            // The wait can succeed because the server is gone, so its state is asked once more
            // before the loop is left.
            if (up && m_server.state() == QProcess::Running)
                break;
            // A QProcess cannot be started again while it runs, so the old process has to be gone
            // before the next attempt. The log is read after that.
            stop();
            QFile log(dir + "/error.log");
            log.open(QIODevice::ReadOnly);
            why = QStringLiteral("mariadbd did not come up: ") + QString::fromLocal8Bit(log.readAll());
        }
        if (m_server.state() != QProcess::Running)
            return false;
        // Host '%' lets the account in over TCP. A "%" without a digit after it is no placeholder
        // for arg(), so it stays. The table notes has no geometry and is there for the warning the
        // login test expects. One database has a semicolon and the word Service in its name, so a
        // connection string that does not quote it would come apart at that point.
        return sql(QStringLiteral(
                       "CREATE USER '%1'@'%' IDENTIFIED BY '%2'; GRANT ALL ON *.* TO '%1'@'%';"
                       "CREATE DATABASE gis; CREATE TABLE gis.pts (id INT PRIMARY KEY AUTO_INCREMENT, name "
                       "VARCHAR(20), "
                       "g POINT NOT NULL); INSERT INTO gis.pts (name, g) VALUES ('a', ST_GeomFromText('POINT(7 47)'));"
                       "CREATE TABLE gis.notes (id INT PRIMARY KEY, body TEXT);"
                       "CREATE DATABASE `odd;Service`; CREATE TABLE `odd;Service`.lines (id INT PRIMARY KEY "
                       "AUTO_INCREMENT, g LINESTRING NOT NULL); INSERT INTO `odd;Service`.lines (g) VALUES "
                       "(ST_GeomFromText('LINESTRING(7 47, 7.1 47.1)'));")
                       .arg(kUser, kPassword)) &&
               sql(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'; GRANT ALL ON *.* TO '%1'@'%';")
                       .arg(kOddUser, kOddPassword));
    }

    // Does nothing if no process is running, so it can be called after a failed start or a second
    // time. The server is asked to shut down first and gets a minute for it; it is killed only if
    // it is still there after that.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(60000)) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }

    // Runs statements as the server's root over its socket.
    bool sql(const QString& statements) const
    {
        // True if the client ends with exit code 0. In this mode the client stops at the first
        // failing statement, so one bad statement in a batch makes the whole call false.
        return connecttest::Run(m_client, {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + m_socket,
                                           QStringLiteral("-uroot"), QStringLiteral("-e"), statements}) == 0;
    }

    // Host and port as typed into the service field. The same text is the key for the recent
    // services and the remembered passwords, so the tests use this method throughout.
    QString service() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    // Declared before the process and so destroyed after it: the folder with the data and the
    // socket outlives the QProcess that works in it.
    std::unique_ptr<plenviatest::ScratchFolder> m_folder;
    QString m_client;
    QString m_socket;
    quint16 m_port = 0;
    QProcess m_server;
};

// Qt's debug output of the process while the test runs.
QStringList& DebugLines()
{
    // A message handler is a plain function without a context, so the lines need a place it can
    // reach. The list lives as long as the program, which is why a test clears it before
    // collecting.
    static QStringList lines;
    return lines;
}

// Ignores the message type, so warnings and errors are collected along with debug lines. While it
// is installed it passes nothing on to the handler before it.
void CollectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    DebugLines() << message;
}

// The server is shared by the whole suite because starting one is slow, while the scratch folder,
// the model and the list of message boxes are new for each test.
class ServerConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new PrivateMariaDb;
        // On failure the pointer goes back to null, and that is what SetUp() tests to skip with
        // the reason found here.
        if (!server->start(skipReason)) {
            server->stop();
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        // Free pooled connections are closed while the server is still up, so none is left
        // pointing to a server that has gone.
        vexa::DbPool::CloseAllFreeConnections();
        if (server)
            server->stop();
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // A skip in SetUp() leaves out the test body, but TearDown() still runs. It therefore has
        // to cope with a model that was never made.
        if (!server)
            GTEST_SKIP() << skipReason.toStdString();
        // Recent services and remembered passwords outlast a single test. Without clearing them,
        // the password kept by the first login test would break the check that a wrong one leaves
        // nothing behind.
        connecttest::Settings().remove(QStringLiteral("DataImportMru"));
        zyl::ConnectionWidget::forgetPassword(QStringLiteral("MySqlConnectionWidget"), server->service(), kUser);
        // Records each message box as "title: text" and answers Ok, so no modal box can hold up
        // the run. The tests read the list to see that a login was quiet or failed with the right
        // text.
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
            boxes << request.title + QStringLiteral(": ") + request.text;
            return QMessageBox::Ok;
        });
        folder = std::make_unique<plenviatest::ScratchFolder>("plenvia-server");
        model = connecttest::MakeModel(QString::fromStdString(folder->path()), QStringLiteral("server"));
        ASSERT_TRUE(model);
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and must be taken out before the fixture is
        // destroyed.
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
        zyl::AppServices::Set<zyl::DataSourceAdder::SelectHook>(nullptr);
        zyl::AppServices::Set<zyl::DataSourceAdder::ConnectDialogRunner>(nullptr);
        model.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // Fills in the form but does not log in, so a test can look at the buttons before it clicks.
    void fill(zyl::ServerConnectionWidget& widget, const QString& password, bool remember, const QString& user = kUser)
    {
        widget.form().serviceCombo->setEditText(server->service());
        widget.form().userNameComboBox->setEditText(user);
        widget.form().passwordLineEdit->setText(password);
        widget.form().rememberCheckBox->setChecked(remember);
    }

    static PrivateMariaDb* server;
    static QString skipReason;
    std::unique_ptr<plenviatest::ScratchFolder> folder;
    std::shared_ptr<zyl::ModelCity> model;
    QStringList boxes;
    // A new provider for each test, shared with the widget the test creates.
    std::shared_ptr<zyl::api::VexaServerDataProvider> provider =
        std::make_shared<zyl::api::VexaServerDataProvider>(L"Tesmo.MySQL");
};

PrivateMariaDb* ServerConnection::server = nullptr;
QString ServerConnection::skipReason;

TEST_F(ServerConnection, LoginListsTheDatabasesAndTheChosenOneConnects)
{
    zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), model.get(), provider, nullptr);
    widget.show();
    fill(widget, kPassword, true);
    ASSERT_TRUE(widget.form().loginButton->isEnabled());
    widget.form().loginButton->click();
    ASSERT_TRUE(widget.isLoggedIn()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(widget.dataStores().contains(QStringLiteral("gis"))) << widget.dataStores().join(',').toStdString();
    EXPECT_TRUE(widget.dataStores().contains(QStringLiteral("odd;Service")));
    EXPECT_TRUE(widget.isReadyForConnect());
    // While logged in the service is locked and the database list is open; logging out at the end
    // of the test turns this round and empties the list.
    EXPECT_FALSE(widget.form().serviceCombo->isEnabled());
    EXPECT_TRUE(widget.form().dataStoreCombo->isEnabled());
    EXPECT_FALSE(widget.form().loginButton->isVisible());
    EXPECT_TRUE(widget.form().logoutButton->isVisible());
    // The typed password stays; service and user are remembered, the
    // password only in memory.
    EXPECT_EQ(widget.form().passwordLineEdit->text(), kPassword);
    EXPECT_EQ(widget.serviceMruList().serviceNames(), QStringList{server->service()});
    EXPECT_EQ(widget.serviceMruList().getUserNames(server->service()), QStringList{kUser});
    EXPECT_EQ(
        zyl::ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), server->service(), kUser),
        kPassword);

    struct Case {
        QString store;
        QStringList classes;
    };
    // The database gis holds the tables pts and notes, but only pts has a geometry, so it alone
    // becomes a configuration. The second database checks a name with a semicolon in it.
    for (const Case& c :
         std::vector<Case>{{QStringLiteral("gis"), {"pts"}}, {QStringLiteral("odd;Service"), {"lines"}}}) {
        widget.form().dataStoreCombo->setCurrentIndex(widget.form().dataStoreCombo->findText(c.store));
        EXPECT_EQ(widget.getDataSourceName(), c.store);
        // The capture is made anew in each pass, so the warning from gis is not counted for the
        // second database, where it must be absent.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        ConfigVector configs;
        // The sink appends what the widget delivers to the vector, which is also new in each pass.
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
        QStringList names;
        for (const auto& config : configs)
            names << QString::fromStdWString(config->m_name);
        EXPECT_EQ(names, c.classes) << c.store.toStdString();
        // The class without geometry is told.
        EXPECT_EQ(log.contains("No geometry found for feature class notes"), c.store == QStringLiteral("gis"));
    }

    widget.form().logoutButton->click();
    EXPECT_FALSE(widget.isLoggedIn());
    EXPECT_FALSE(widget.isReadyForConnect());
    EXPECT_EQ(widget.form().dataStoreCombo->count(), 0);
    EXPECT_TRUE(widget.form().serviceCombo->isEnabled());
}

TEST_F(ServerConnection, APasswordWithSemicolonsQuotesAndBlanksLogsInConnectsAndIsMaskedWhole)
{
    zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), model.get(), provider, nullptr);
    widget.show();
    fill(widget, kOddPassword, false, kOddUser);
    widget.form().loginButton->click();
    ASSERT_TRUE(widget.isLoggedIn()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty());
    widget.form().dataStoreCombo->setCurrentIndex(widget.form().dataStoreCombo->findText(QStringLiteral("gis")));
    // The strings read back the password exactly as typed.
    const VexaConnectionString login(widget.getLoginString().toStdWString().c_str());
    // Parsed by the connection string class and not compared as raw text, so any valid quoting
    // will do as long as the value comes back with its outer blanks.
    EXPECT_EQ(QString::fromWCharArray(login.Get(L"Password")), kOddPassword);
    ConfigVector configs;
    zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
    widget.connectDataSource(sink);
    ASSERT_EQ(configs.size(), 1u);
    const QString connection = QString::fromStdWString(configs[0]->m_connectionString);
    // Shown masked whole: nothing of the password outside the asterisks.
    const QString masked = zyl::DataSourceExplorer::maskPassword(connection);
    // The fragments lie in different parts of the password. Masking that stopped at the first
    // semicolon would hide the a and leave "c=d" to be seen.
    for (const QString& piece : {QStringLiteral("a;b"), QStringLiteral("c=d"), QStringLiteral("q\"")})
        EXPECT_FALSE(masked.contains(piece)) << masked.toStdString();
    // The opposite case: masking must end with the password and not swallow the entries around it.
    EXPECT_TRUE(masked.contains(QStringLiteral("DataStore=gis"))) << masked.toStdString();

    // Stored, the record holds no password; a login for the refresh with
    // the same password connects, a wrong one does not.
    configs[0]->m_targetClassName = L"Buildings";
    configs[0]->save();
    // An id above zero shows that the record was written, so the stored string read next belongs
    // to it.
    ASSERT_GT(configs[0]->id(), 0);
    const QStringList stored =
        connecttest::StoredConnectionStrings(QString::fromStdString(folder->file("server.sqlite")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].contains(QStringLiteral("a;b"))) << stored[0].toStdString();
    // As in a new run of the program: the stored string, no cached password.
    auto vector = std::dynamic_pointer_cast<zyl::api::VexaDataImportConfig>(configs[0]);
    ASSERT_TRUE(vector);
    auto again = std::make_shared<zyl::api::VexaDataImportConfig>(*vector);
    // With a guid of its own the copy does not pass for the configuration that has just logged in,
    // and it has to ask for credentials.
    again->m_guid = L"another-guid";
    again->m_connectionString = stored[0].toStdWString();
    std::wstring user;
    ASSERT_TRUE(again->needsConnectionCredentials(user));
    EXPECT_EQ(QString::fromStdWString(user), kOddUser);
    // The wrong password is tried first, which also shows that a refused login does not spoil the
    // right one after it.
    EXPECT_FALSE(again->setConnectionCredentials(user, L"wrong"));
    EXPECT_TRUE(again->setConnectionCredentials(user, kOddPassword.toStdWString()));
}

TEST_F(ServerConnection, AWrongPasswordGivesLoginFailedAndRecordsNothing)
{
    zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), model.get(), provider, nullptr);
    widget.show();
    fill(widget, QStringLiteral("wrong-Secret-7"), true);
    // The list is shared by the whole program, so lines from earlier tests are dropped before the
    // login.
    DebugLines().clear();
    // Installed for the click alone and put back before the checks, so the messages of a failing
    // check go their usual way.
    const QtMessageHandler previous = qInstallMessageHandler(CollectDebug);
    widget.form().loginButton->click();
    qInstallMessageHandler(previous);
    EXPECT_EQ(boxes, QStringList{"Login Failed: Failed to login into the server."});
    EXPECT_FALSE(widget.isLoggedIn());
    EXPECT_FALSE(widget.isReadyForConnect());
    // The remember box was ticked, so the missing entries are due to the failed login and not to
    // the setting.
    EXPECT_TRUE(widget.serviceMruList().serviceNames().isEmpty());
    EXPECT_TRUE(
        zyl::ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), server->service(), kUser)
            .isNull());
    for (const QString& line : DebugLines())
        EXPECT_FALSE(line.contains(QStringLiteral("wrong-Secret-7"))) << line.toStdString();
}

TEST_F(ServerConnection, LoggingInWithTheRememberBoxClearForgetsThePassword)
{
    // An older password is planted first. Without it the check for null below would pass even if
    // the login removed nothing.
    zyl::ConnectionWidget::rememberPassword(QStringLiteral("MySqlConnectionWidget"), server->service(), kUser,
                                            QStringLiteral("old"));
    zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), model.get(), provider, nullptr);
    widget.show();
    fill(widget, kPassword, false);
    widget.form().loginButton->click();
    ASSERT_TRUE(widget.isLoggedIn());
    // The test is for null and not for empty, since null stands for nothing remembered.
    EXPECT_TRUE(
        zyl::ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), server->service(), kUser)
            .isNull());
    // Hiding a logged-in widget logs it out.
    widget.hide();
    EXPECT_FALSE(widget.isLoggedIn());
    EXPECT_TRUE(widget.dataStores().isEmpty());
}

TEST_F(ServerConnection, TheConnectDialogAddsTheChosenDataStore)
{
    zyl::DataSourceAdder adder(nullptr);
    adder.setModel(model);
    QList<zyl::DataSourceAdder::SourceMap> offered;
    // Answers the selection step of the adder and notes what was offered, so the test can check
    // that just the chosen database was put forward.
    connecttest::TakeEveryOffer(offered);
    // Takes the place of running the dialog: it works the form and returns Accepted as if OK had
    // been pressed. It uses locals of this test by reference, which holds because addDatabase()
    // below calls it and TearDown() removes it.
    zyl::AppServices::Set<zyl::DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::MySql);
        // The cast is unchecked and right only for the MySql index, so the same constant has to
        // select the type and fetch the widget.
        auto* widget =
            static_cast<zyl::ServerConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::MySql));
        dialog.show();
        fill(*widget, kPassword, false);
        // OK stays disabled while the form is filled in but not logged in; it is enabled after the
        // login and the choice of a database.
        EXPECT_FALSE(dialog.form().pbOk->isEnabled());
        widget->form().loginButton->click();
        widget->form().dataStoreCombo->setCurrentIndex(widget->form().dataStoreCombo->findText("odd;Service"));
        EXPECT_TRUE(dialog.form().pbOk->isEnabled());
        return int(QDialog::Accepted);
    });
    const zyl::DataSourceAdder::ConfigList added = adder.addDatabase();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].keys(), QStringList{"odd;Service"});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(QString::fromStdWString(added[0]->m_name), QStringLiteral("lines"));
    EXPECT_EQ(connecttest::StoredDataSourceNames(QString::fromStdString(folder->file("server.sqlite"))),
              QStringList{"lines"});
    // The stored string names the data store whole and no other service.
    const VexaConnectionString stored(added[0]->m_connectionString.c_str());
    // Both entries are checked for null before they are turned into strings.
    ASSERT_TRUE(stored.Get(L"DataStore") && stored.Get(L"Service"));
    EXPECT_EQ(QString::fromWCharArray(stored.Get(L"DataStore")), QStringLiteral("odd;Service"));
    // If the name "odd;Service" were stored without quoting, it would be cut at the semicolon and
    // the rest could be read as a Service entry. The true service coming back shows that this did
    // not happen.
    EXPECT_EQ(QString::fromWCharArray(stored.Get(L"Service")), server->service());
    // Sets the connection type to another one in a new dialog, so that MySql is not the last type
    // chosen when the test ends.
    zyl::ConnectDataSourceDlg reset(nullptr, nullptr);
    reset.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

} // namespace
