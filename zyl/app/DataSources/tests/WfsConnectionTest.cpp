// The web feature server widget against a server of fixture files: a second
// process (wfs_fixture_server.py) on a free port of 127.0.0.1 answers
// GetCapabilities, DescribeFeatureType and GetFeature from the files of
// tests/wfs/, copied into a scratch folder with the server's address filled
// in. GDAL's WFS driver reads the feature type through the widget's
// connection string; the connect dialog offers it for choice.
#include "ConnectTestSupport.h"

#include "AppMessageBox.h"
#include "DataSources/ConnectDataSourceDlg.h"
#include "DataSources/DataSourceAdder.h"
#include "DataSources/WSConnectionWidget.h"
#include "ui_ConnectDataSourceDlg.h"
#include "ui_WSConnectionWidget.h"

#include "DataImportConfig.h"
#include "Enumerators.h"
#include "VexaServerDataProvider.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

namespace {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
using ConfigVector = std::vector<ConfigPtr>;

// gtest builds a new fixture object for each test, so a test starts with its own server process,
// folder and model. The port is known only once the server runs, which is why the files to be
// served are written after its start and not before.
class WfsConnection : public ::testing::Test {
protected:
    // A failed ASSERT or the skip returns from here at once; gtest then leaves out the test body
    // but still calls TearDown, which therefore has to cope with a server that never started and a
    // null model.
    void SetUp() override
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        // The remembered addresses live in the settings, beyond a single test, so an earlier
        // test's entry could otherwise be the first one a widget offers.
        connecttest::Settings().remove(QStringLiteral("DataImportMru"));
        dir = QString::fromStdString(scratch.path());
        const QString portFile = dir + QStringLiteral("/port");
        const QString script =
            QString::fromStdString(plenvia_test::SourceDir() + "/zyl/app/DataSources/tests/wfs_fixture_server.py");
        server.setProcessChannelMode(QProcess::ForwardedChannels);
        server.start(python, {script, dir, portFile});
        ASSERT_TRUE(server.waitForStarted(30000));
        // The wait ends on the port file or on the death of the process, so a script that fails at
        // its start does not use up the whole waiting time. The state check below then tells the
        // two outcomes apart.
        ASSERT_TRUE(connecttest::WaitFor([&] {
            return QFileInfo::exists(portFile) || server.state() != QProcess::Running;
        })) << "the fixture server gave no port";
        ASSERT_EQ(server.state(), QProcess::Running);
        QFile port(portFile);
        ASSERT_TRUE(port.open(QIODevice::ReadOnly));
        url = QStringLiteral("http://127.0.0.1:%1/wfs").arg(QString::fromLatin1(port.readAll()).trimmed());
        const QString fixtures = QString::fromStdString(plenvia_test::SourceDir() + "/zyl/app/DataSources/tests/wfs/");
        // Only the capabilities document is kept as a template with the suffix ".in"; it is
        // written without the suffix. The replacement runs over all three and leaves a text
        // without the marker as it is.
        for (const char* name : {"getcapabilities.xml", "describefeaturetype.xml", "getfeature.xml"}) {
            const QString file = QString::fromLatin1(name);
            QFile in(fixtures + file +
                     (file == QStringLiteral("getcapabilities.xml") ? QStringLiteral(".in") : QString()));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name;
            QByteArray text = in.readAll();
            text.replace("@URL@", url.toUtf8());
            // The file is flushed and closed when it goes out of scope at the end of the pass, so
            // it is complete before a test sends a request.
            QFile out(dir + QLatin1Char('/') + file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        model = connecttest::MakeModel(dir, QStringLiteral("wfs"));
        ASSERT_TRUE(model);
        // Records the message and answers Ok in place of a modal box, which would wait for a user.
        // The hook captures this, so it must be gone before the fixture is.
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
            boxes << request.title + QStringLiteral(": ") + request.text;
            return QMessageBox::Ok;
        });
    }
    // The hooks are cleared first: the dialog runner of a test captures locals by reference that
    // no longer exist when this runs, and a later test must not reach them.
    void TearDown() override
    {
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
        zyl::AppServices::Set<zyl::DataSourceAdder::SelectHook>(nullptr);
        zyl::AppServices::Set<zyl::DataSourceAdder::ConnectDialogRunner>(nullptr);
        // The fixture lets go of the model before the pool is cleared, so that connections the
        // model gives back can be closed with the other free ones.
        model.reset();
        vexa::DbPool::CloseAllFreeConnections();
        // A polite stop gets 30 seconds, then the process is killed. After a skipped SetUp the
        // state is NotRunning and nothing is done.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(30000)) {
                server.kill();
                server.waitForFinished(10000);
            }
        }
    }

    // Reads the log anew on each call, so the result covers the requests up to that moment.
    // Without a log file the open fails and the text is empty.
    QString requests() const
    {
        QFile log(dir + QStringLiteral("/requests.log"));
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(log.readAll());
    }

    // Declared ahead of the process and the model because members are destroyed in reverse order:
    // the folder object outlives both.
    plenviatest::ScratchFolder scratch{"plenvia-wfs"};
    QString dir;
    QString url;
    QProcess server;
    std::shared_ptr<zyl::ModelCity> model;
    QStringList boxes;
    std::shared_ptr<zyl::api::VexaServerDataProvider> provider =
        std::make_shared<zyl::api::VexaServerDataProvider>(L"Tesmo.WFS");
};

// Drives the widget through its form without showing it: first the connection with and without a
// login, then the life of a remembered password across three widgets.
TEST_F(WfsConnection, TheWidgetsStringReadsTheFeatureType)
{
    struct Case {
        QString user, password;
    };
    for (const Case& c : std::vector<Case>{{QString(), QString()}, {QStringLiteral("ann"), QStringLiteral("pw")}}) {
        zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), model.get(), provider, nullptr);
        // The blanks around the address are deliberate input; the name check below expects the
        // bare address, so the widget has to trim it.
        widget.form().serverCombo->setEditText(QStringLiteral(" ") + url + QStringLiteral(" "));
        widget.form().userNameComboBox->setEditText(c.user);
        widget.form().passwordLineEdit->setText(c.password);
        // In the first case user and password are empty, so an address alone must be enough to
        // connect.
        ASSERT_TRUE(widget.isReadyForConnect());
        ConfigVector configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
        // One feature type must give exactly one source. The request log is printed on failure to
        // show how far the driver got.
        ASSERT_EQ(configs.size(), 1u) << requests().toStdString();
        EXPECT_EQ(QString::fromStdWString(configs[0]->m_name), QStringLiteral("plv:parks"));
        EXPECT_EQ(QString::fromStdWString(configs[0]->m_connectionString), widget.getConnectionString());
        EXPECT_EQ(widget.getDataSourceName(), url);
        // The address and user are remembered.
        EXPECT_EQ(widget.serviceMruList().serviceNames().value(0), url);
    }
    // Connecting with the remember box checked keeps the password for the
    // process; a new widget on that address offers it, and connecting with
    // the box clear forgets it.
    {
        zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), model.get(), provider, nullptr);
        widget.form().serverCombo->setEditText(url);
        widget.form().userNameComboBox->setEditText(QStringLiteral("ann"));
        widget.form().passwordLineEdit->setText(QStringLiteral("kept-pw"));
        widget.form().rememberCheckBox->setChecked(true);
        ConfigVector configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
        EXPECT_EQ(configs.size(), 1u);
    }
    {
        // Nothing is typed into this widget: address, user, password and tick must all come from
        // what the previous one left behind.
        zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), model.get(), provider, nullptr);
        EXPECT_EQ(widget.form().serverCombo->currentText(), url);
        EXPECT_EQ(widget.form().userNameComboBox->currentText(), QStringLiteral("ann"));
        EXPECT_EQ(widget.form().passwordLineEdit->text(), QStringLiteral("kept-pw"));
        EXPECT_TRUE(widget.form().rememberCheckBox->isChecked());
        widget.form().rememberCheckBox->setChecked(false);
        ConfigVector configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
    }
    // Tests for null and not merely for empty, so a password kept as an empty text would fail here
    // too.
    EXPECT_TRUE(
        zyl::ConnectionWidget::getRememberedPassword(QStringLiteral("WfsConnectionWidget"), url, QStringLiteral("ann"))
            .isNull());
    const QString asked = requests();
    EXPECT_TRUE(asked.contains(QStringLiteral("REQUEST=GetCapabilities"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("REQUEST=DescribeFeatureType"))) << asked.toStdString();
}

// Runs the whole path of addDatabase: the runner fills in the dialog and accepts it, the feature
// type found is offered, and the one taken ends up in the model's database file.
TEST_F(WfsConnection, TheConnectDialogOffersTheFeatureTypeForChoice)
{
    zyl::DataSourceAdder adder(nullptr);
    adder.setModel(model);
    QList<zyl::DataSourceAdder::SourceMap> offered;
    connecttest::TakeEveryOffer(offered);
    // Stands in for running the dialog modally, so it returns the result code that accepting would
    // give.
    zyl::AppServices::Set<zyl::DataSourceAdder::ConnectDialogRunner>([&](zyl::ConnectDataSourceDlg& dialog) {
        // The enumerator serves as the index in the combo box. The cast below is unchecked and
        // relies on the Wfs page being a WSConnectionWidget.
        dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Wfs);
        auto* widget = static_cast<zyl::WSConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::Wfs));
        widget->form().serverCombo->setEditText(url);
        // The form creates this button disabled, so typing the address must have enabled it.
        EXPECT_TRUE(dialog.form().pbOk->isEnabled());
        return int(QDialog::Accepted);
    });
    const zyl::DataSourceAdder::ConfigList added = adder.addDatabase();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].keys(), QStringList{url});
    ASSERT_EQ(offered[0].value(url).size(), 1);
    EXPECT_EQ(QString::fromStdWString(offered[0].value(url)[0]->m_name), QStringLiteral("plv:parks"));
    EXPECT_EQ(added.size(), 1);
    // Reads the names back from the file and not from the returned list, which shows that the
    // source was stored.
    EXPECT_EQ(connecttest::StoredDataSourceNames(dir + QStringLiteral("/wfs.sqlite")), QStringList{"plv:parks"});
    EXPECT_TRUE(boxes.isEmpty());
    // Selects Oracle in a fresh dialog, so that Wfs is not the last connection type chosen when
    // this test ends.
    zyl::ConnectDataSourceDlg reset(nullptr, nullptr);
    reset.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

TEST_F(WfsConnection, AServerThatAnswersNothingGivesNoSources)
{
    // The fixture server answers 404 for a request it has no file for.
    QFile::remove(dir + QStringLiteral("/getcapabilities.xml"));
    zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), model.get(), provider, nullptr);
    widget.form().serverCombo->setEditText(url);
    widget.form().userNameComboBox->setEditText(QStringLiteral("ann"));
    // A text this unusual can appear in the log only if the password itself was written there,
    // which the last check rules out.
    widget.form().passwordLineEdit->setText(QStringLiteral("wfs-secret-9"));
    // Capturing has to begin before the connect call, as the warning is logged during it.
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    ConfigVector configs;
    zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
    widget.connectDataSource(sink);
    EXPECT_TRUE(configs.empty());
    EXPECT_TRUE(log.contains("Cannot connect to the data source through \"Tesmo.WFS\""));
    EXPECT_FALSE(log.contains("wfs-secret-9"));
}

} // namespace
