// The connection widgets and the connect dialog, offscreen: the connection
// strings every widget builds, the remembered services and the password
// cache, readiness and its signal, the generic widget's provider list and
// masking, the dialog's types, and the providers without a client here.
#include "ConnectTestSupport.h"

#include "AppMessageBox.h"
#include "QvlmrDarkStyle.h"
#include "DataSources/ConnectDataSourceDlg.h"
#include "DataSources/ConnectionWidget.h"
#include "DataSources/FileConnectionWidget.h"
#include "DataSources/DataSourceExplorer.h"
#include "DataSources/GenericConnectionWidget.h"
#include "DataSources/ODBCConnectionWidget.h"
#include "DataSources/OracleConnectionWidget.h"
#include "DataSources/ServerConnectionWidget.h"
#include "DataSources/WSConnectionWidget.h"
#include "ui_ConnectDataSourceDlg.h"
#include "ui_FileConnectionWidget.h"
#include "ui_GenericConnectionWidget.h"
#include "ui_ODBCConnectionWidget.h"
#include "ui_ServerConnectionWidget.h"
#include "ui_WSConnectionWidget.h"

#include "DataImportConfig.h"
#include "Enumerators.h"
#include "GenericVexaDataProvider.h"
#include "MakeConnectionString.h"
#include "OdbcTestSource.h"
#include "VexaConnectionString.h"
#include "VexaDataImportConfig.h"
#include "VexaFileDataProvider.h"
#include "VexaServerDataProvider.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QSignalSpy>
#include <QStyle>

#include <vector>

using zyl::ConnectionWidget;

namespace {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
using ConfigVector = std::vector<ConfigPtr>;

// Each test starts with no remembered services of any widget.
class ConnectionWidgets : public ::testing::Test {
protected:
    // Clears the remembered services and replaces the message box, which would otherwise wait for
    // a click, by a hook that notes "title: text" and answers OK. The password cache belongs to
    // the process and is not cleared here, so a test that needs an unknown password must use a
    // service and user that no other test has remembered.
    void SetUp() override
    {
        connecttest::Settings().remove(QStringLiteral("DataImportMru"));
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
            boxes << request.title + QStringLiteral(": ") + request.text;
            return QMessageBox::Ok;
        });
    }
    // The hook captures this fixture, so it has to be gone before the fixture is destroyed.
    void TearDown() override { zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr); }

    // The message boxes of the running test, in the order they were raised, as "title: text".
    QStringList boxes;
    // The providers are made anew for each test. The widgets under test share their ownership, and
    // building connection strings needs no server behind them.
    std::shared_ptr<zyl::api::VexaServerDataProvider> mysql =
        std::make_shared<zyl::api::VexaServerDataProvider>(L"Tesmo.MySQL");
    std::shared_ptr<zyl::api::VexaServerDataProvider> wfs =
        std::make_shared<zyl::api::VexaServerDataProvider>(L"Tesmo.WFS");
    std::shared_ptr<zyl::api::VexaServerDataProvider> odbc =
        std::make_shared<zyl::api::VexaServerDataProvider>(L"Tesmo.ODBC");
};

// --- connection strings ----------------------------------------------------

TEST_F(ConnectionWidgets, WebFeatureServerStringsFollowTheFilledFields)
{
    struct Case {
        QString server, user, password, expected;
    };
    // The address and user name are expected trimmed, the password as typed. The third case has a
    // password but no user name, so neither key is written.
    const std::vector<Case> cases = {
        {QStringLiteral(" http://h/wfs "), QString(), QString(), QStringLiteral("FeatureServer=http://h/wfs;")},
        {QStringLiteral("http://h/wfs"), QStringLiteral(" ann "), QString(),
         QStringLiteral("FeatureServer=http://h/wfs;Username=ann;")},
        {QStringLiteral("http://h/wfs"), QString(), QStringLiteral("pw"),
         QStringLiteral("FeatureServer=http://h/wfs;")},
        // A password is quoted where the grammar needs it, so that it reads
        // back as typed (blanks at its ends, ";", a quote).
        {QStringLiteral("http://h/wfs"), QStringLiteral("ann"), QStringLiteral(" p w "),
         QStringLiteral("FeatureServer=http://h/wfs;Username=ann;Password=\" p w \";")},
        {QStringLiteral("http://h/wfs"), QStringLiteral("ann"), QStringLiteral("a;b\"c"),
         QStringLiteral("FeatureServer=http://h/wfs;Username=ann;Password=\"a;b\"\"c\";")},
    };
    for (const Case& c : cases) {
        zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), nullptr, wfs, nullptr);
        // The order matters: a new address refills the user names and a new user name overwrites
        // the password field, so the password has to be set last.
        widget.form().serverCombo->setEditText(c.server);
        widget.form().userNameComboBox->setEditText(c.user);
        widget.form().passwordLineEdit->setText(c.password);
        EXPECT_EQ(widget.getConnectionString(), c.expected) << c.expected.toStdString();
        EXPECT_EQ(widget.getDataSourceName(), c.server.trimmed());
        EXPECT_TRUE(widget.isReadyForConnect());
        // Only these cases write a Password key. Parsing the string again shows that quoting loses
        // nothing: a;b"c is written as "a;b""c" and reads back as a;b"c.
        if (!c.user.trimmed().isEmpty() && !c.password.isEmpty()) {
            const VexaConnectionString parsed(widget.getConnectionString().toStdWString().c_str());
            EXPECT_EQ(QString::fromWCharArray(parsed.Get(L"Password")), c.password);
        }
    }
    // Three blanks trim to an empty address, so the widget is not ready although the field holds
    // text.
    zyl::WSConnectionWidget blank(QStringLiteral("WfsConnectionWidget"), nullptr, wfs, nullptr);
    blank.form().serverCombo->setEditText(QStringLiteral("   "));
    EXPECT_FALSE(blank.isReadyForConnect());
}

TEST_F(ConnectionWidgets, OdbcStringsHoldAllFourKeysInBothModes)
{
    // The type is the index in the source type box: with 0 the source is written under
    // DataSourceName, with 1 under ConnectionString.
    struct Case {
        int type;
        QString source, user, password, expected;
    };
    // Source and user name are trimmed, the password is not: " s3 " keeps its blanks and therefore
    // gets quotes. Empty user names and passwords still write their keys, as in "UserId=;
    // Password=;", unlike the web feature widget, which leaves them out.
    const std::vector<Case> cases = {
        {0, QStringLiteral(" places "), QStringLiteral(" bob "), QStringLiteral(" s3 "),
         QStringLiteral(
             "DataSourceName=places; UserId=bob; Password=\" s3 \"; GenerateDefaultGeometryProperty=false;")},
        {0, QStringLiteral("places"), QStringLiteral("bob"), QStringLiteral("s;3"),
         QStringLiteral("DataSourceName=places; UserId=bob; Password=\"s;3\"; GenerateDefaultGeometryProperty=false;")},
        {1, QStringLiteral("Driver=X;Database=/d.db"), QStringLiteral("bob"), QStringLiteral("pw"),
         QStringLiteral("ConnectionString=\"Driver=X;Database=/d.db\"; UserId=bob; Password=pw; "
                        "GenerateDefaultGeometryProperty=false;")},
        {0, QStringLiteral("places"), QString(), QString(),
         QStringLiteral("DataSourceName=places; UserId=; Password=; GenerateDefaultGeometryProperty=false;")},
        // A quote inside the ODBC string cannot end the value early.
        {1, QStringLiteral("Driver=X;Name=\"a\";Extra=1"), QString(), QString(),
         QStringLiteral("ConnectionString=\"Driver=X;Name=\"\"a\"\";Extra=1\"; UserId=; Password=; "
                        "GenerateDefaultGeometryProperty=false;")},
    };
    for (const Case& c : cases) {
        zyl::ODBCConnectionWidget widget(nullptr, odbc, nullptr);
        // The password is again set after the source and user name, so that it is the typed value
        // that reaches the string.
        widget.form().sourceTypeCombo->setCurrentIndex(c.type);
        widget.form().sourceLineEdit->setText(c.source);
        widget.form().userNameComboBox->setEditText(c.user);
        widget.form().passwordLineEdit->setText(c.password);
        EXPECT_EQ(widget.getConnectionString(), c.expected);
        EXPECT_EQ(widget.getDataSourceName(), c.source.trimmed());
        // The provider reads back the source exactly.
        const VexaConnectionString parsed(widget.getConnectionString().toStdWString().c_str());
        // Reading the string back matters most for the nested ODBC text: Name="a" is written with
        // doubled quotes inside the quoted value, and the parser has to return the single ones,
        // with Extra=1 still part of the same value.
        EXPECT_EQ(QString::fromWCharArray(parsed.Get(c.type == 0 ? L"DataSourceName" : L"ConnectionString")),
                  c.source.trimmed());
        EXPECT_EQ(QString::fromWCharArray(parsed.Get(L"Password")), c.password);
    }
    // A source of blanks only counts as ready in this widget, while its name trims to an empty
    // string. The web feature widget differs: there a blank address is not ready.
    zyl::ODBCConnectionWidget blanks(nullptr, odbc, nullptr);
    blanks.form().sourceLineEdit->setText(QStringLiteral("   "));
    EXPECT_TRUE(blanks.isReadyForConnect());
    EXPECT_EQ(blanks.getDataSourceName(), QString());
}

TEST_F(ConnectionWidgets, ServerStringsQuoteOnlyTheDataStoreNamesThatNeedIt)
{
    struct Case {
        QString store, expectedTail;
    };
    // A ";" or a quote at the start forces quoting; quotes further inside do not, so say "hi"
    // stays bare. The last name, "q, becomes """q": an opening quote, the doubled quote of the
    // name, the q and a closing quote.
    const std::vector<Case> cases = {
        {QStringLiteral("gis"), QStringLiteral(" DataStore=gis")},
        {QStringLiteral("a;Service=evil"), QStringLiteral(" DataStore=\"a;Service=evil\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral(" DataStore=say \"hi\"")},
        {QStringLiteral("\"q"), QStringLiteral(" DataStore=\"\"\"q\"")},
    };
    for (const Case& c : cases) {
        zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), nullptr, mysql, nullptr);
        widget.form().serviceCombo->setEditText(QStringLiteral(" db.example:3306 "));
        widget.form().userNameComboBox->setEditText(QStringLiteral(" ann "));
        widget.form().passwordLineEdit->setText(QStringLiteral(" p;w "));
        // Adding to an empty box makes the item current, which is what getConnectionString()
        // reads. The widget is still logged out; building the string does not depend on the login
        // state.
        widget.form().dataStoreCombo->addItem(c.store);
        // The password as typed, blanks and ";" held by its quotes.
        const QString login = QStringLiteral("Username=ann; Password=\" p;w \"; Service=db.example:3306;");
        EXPECT_EQ(widget.getLoginString(), login);
        EXPECT_EQ(widget.getConnectionString(), login + c.expectedTail);
        // The second case is the telling one: unquoted, its ";Service=evil" would be read as
        // another key. Parsed back, the store name is whole and Service is still the address typed
        // above.
        const VexaConnectionString parsed(widget.getConnectionString().toStdWString().c_str());
        EXPECT_EQ(QString::fromWCharArray(parsed.Get(L"DataStore")), c.store);
        EXPECT_EQ(QString::fromWCharArray(parsed.Get(L"Service")), QStringLiteral("db.example:3306"));
        EXPECT_EQ(QString::fromWCharArray(parsed.Get(L"Password")), QStringLiteral(" p;w "));
    }
}

TEST_F(ConnectionWidgets, GenericStringsPassFileKeysAsTypedAndMakeTheRestForTheProvider)
{
    auto provider = std::make_shared<zyl::api::GenericVexaDataProvider>();
    zyl::GenericConnectionWidget widget(nullptr, provider, nullptr);
    QComboBox* combo = widget.form().comboProvider;
    // The provider is looked up by the name kept as item data, not by the shown text. Without it
    // findData() gives -1 and the rest of the test would mean nothing, hence the assertion.
    const int shp = combo->findData(QStringLiteral("Tesmo.SHP"));
    ASSERT_GE(shp, 0);
    combo->setCurrentIndex(shp);
    struct Case {
        QString typed, expected;
    };
    // The first two texts already name a file key and come back unchanged apart from the trimmed
    // outer blanks. The third is a bare path, for which the string has to be made to suit the
    // chosen provider.
    const std::vector<Case> cases = {
        {QStringLiteral(" DefaultFileLocation=\"/d/a.shp\" "), QStringLiteral("DefaultFileLocation=\"/d/a.shp\"")},
        {QStringLiteral("x=1;MYFILEKEY=/d/b.shp"), QStringLiteral("x=1;MYFILEKEY=/d/b.shp")},
        {QStringLiteral("/d/c.shp"), QString::fromStdWString(vexa::MakeConnectionString(L"Tesmo.SHP", L"/d/c.shp"))},
    };
    for (const Case& c : cases) {
        widget.form().leConnectionString->setText(c.typed);
        EXPECT_EQ(widget.makeProviderConnectionString(), c.expected) << c.typed.toStdString();
    }
    // Guards the third case: if MakeConnectionString gave the path back as it was, that case would
    // pass without any conversion having taken place.
    EXPECT_NE(cases[2].expected, QStringLiteral("/d/c.shp"));
}

TEST_F(ConnectionWidgets, GenericNamesMaskEveryPasswordValue)
{
    struct Case {
        QString in, out;
    };
    // The mask has one asterisk per character of the value, without its quotes and outer blanks,
    // and a single one for an empty value. So " ab " gives two, "a;b c" in quotes gives five, and
    // "p""w" gives three because the doubled quote counts once. The key has to match as a whole:
    // MyPassword stays readable.
    const std::vector<Case> cases = {
        {QStringLiteral("Service=h;Password=abcde;User=u"), QStringLiteral("Service=h;Password=*****;User=u")},
        {QStringLiteral("Password=;;x=1"), QStringLiteral("Password=*;;x=1")},
        {QStringLiteral("PASSWORD = ab ;"), QStringLiteral("PASSWORD =**;")},
        {QStringLiteral("a=1;;b=2"), QStringLiteral("a=1;;b=2")},
        {QStringLiteral("MyPassword=abc"), QStringLiteral("MyPassword=abc")},
        // A quoted password is masked whole: its ";" splits nothing.
        {QStringLiteral("Username=u; Password=\"a;b c\"; Service=s;"),
         QStringLiteral("Username=u; Password=*****; Service=s;")},
        {QStringLiteral("Password=' x;y'';z';DataStore=d"), QStringLiteral("Password=*******;DataStore=d")},
        {QStringLiteral("UserId=u; PWD=\"p\"\"w\""), QStringLiteral("UserId=u; PWD=***")},
    };
    for (const Case& c : cases) {
        // The widget and the explorer have separate entry points for masking; running both over
        // the same table keeps them from drifting apart.
        EXPECT_EQ(zyl::GenericConnectionWidget::maskPasswords(c.in), c.out) << c.in.toStdString();
        // The dock shows connections the same way.
        EXPECT_EQ(zyl::DataSourceExplorer::maskPassword(c.in), c.out) << c.in.toStdString();
    }
}

// --- generic widget --------------------------------------------------------

TEST_F(ConnectionWidgets, GenericProviderListLeavesOutTheFiveExcludedNamesAndRemembersTheChoice)
{
    auto provider = std::make_shared<zyl::api::GenericVexaDataProvider>();
    // Kept outside the block so that the second widget, made after the first is destroyed, can be
    // compared with the choice made in the first.
    int chosen = -1;
    {
        zyl::GenericConnectionWidget widget(nullptr, provider, nullptr);
        QComboBox* combo = widget.form().comboProvider;
        // Makes sure that the loop below has something to check and that the last entry is not
        // also the first.
        ASSERT_GT(combo->count(), 2);
        for (int i = 0; i < combo->count(); ++i) {
            const QString name = combo->itemData(i).toString();
            EXPECT_FALSE(zyl::GenericConnectionWidget::isExcludedProvider(name)) << name.toStdString();
            for (const char* excluded : {"Tesmo.WMS", "Tesmo.ODBC", "Velmora.SqlServer"})
                EXPECT_FALSE(name.contains(QLatin1String(excluded)));
            EXPECT_FALSE(combo->itemText(i).isEmpty());
        }
        // These two have to stay in the list: the exclusion of Velmora.SqlServer must not take
        // Tesmo.SQLServerSpatial with it.
        EXPECT_GE(combo->findData(QStringLiteral("Tesmo.MySQL")), 0);
        EXPECT_GE(combo->findData(QStringLiteral("Tesmo.SQLServerSpatial")), 0);
        // The spy starts after construction, so it counts just the steps below: none for the
        // change of provider, then one for each of the two texts. The blank text sends the signal
        // too, though the widget is not ready afterwards.
        QSignalSpy ready(&widget, &ConnectionWidget::readyForConnectChanged);
        chosen = combo->count() - 1;
        combo->setCurrentIndex(chosen);
        EXPECT_EQ(ready.count(), 0);
        EXPECT_FALSE(widget.isReadyForConnect());
        widget.form().leConnectionString->setText(QStringLiteral("  "));
        EXPECT_FALSE(widget.isReadyForConnect());
        widget.form().leConnectionString->setText(QStringLiteral("x=1"));
        EXPECT_EQ(ready.count(), 2);
        EXPECT_TRUE(widget.isReadyForConnect());
    }
    zyl::GenericConnectionWidget next(nullptr, provider, nullptr);
    // The index can be compared because both widgets build their list from the same provider
    // object.
    EXPECT_EQ(next.form().comboProvider->currentIndex(), chosen);
    // The names are matched as parts, not as a whole: a suffix as in Tesmo.WMS2 or a prefix as in
    // a.Velmora.SqlServer is still excluded.
    for (const char* name : {"Tesmo.WMS2", "Tesmo.ODBC.x", "Velmora.Raster", "a.Velmora.SqlServer", "Tesmo.Gdal"})
        EXPECT_TRUE(zyl::GenericConnectionWidget::isExcludedProvider(QString::fromLatin1(name))) << name;
}

TEST_F(ConnectionWidgets, GenericConnectsAShapefileByItsBarePath)
{
    plenviatest::ScratchFolder folder("plenvia-generic");
    const QString dir = QString::fromStdString(folder.path());
    const QString shp = dir + QStringLiteral("/parks.shp");
    // Writes a real shapefile with one polygon, so the test needs ogr2ogr on the path. The
    // assertion stops here when the conversion fails, before the widget is blamed for a missing
    // file.
    ASSERT_TRUE(connecttest::Ogr2Ogr(dir, shp, connecttest::PolygonCollection(QStringLiteral("a")),
                                     {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile")}));
    auto model = connecttest::MakeModel(dir, QStringLiteral("generic"));
    ASSERT_TRUE(model);
    auto provider = std::make_shared<zyl::api::GenericVexaDataProvider>();
    zyl::GenericConnectionWidget widget(model.get(), provider, nullptr);
    // The provider is chosen explicitly because a bare path does not name one;
    // makeProviderConnectionString() depends on this choice.
    widget.form().comboProvider->setCurrentIndex(widget.form().comboProvider->findData(QStringLiteral("Tesmo.SHP")));
    widget.form().leConnectionString->setText(shp);
    // An empty configuration field hands none; blanks are handed on as
    // typed.
    for (const QString& configuration : {QString(), QStringLiteral("  ")}) {
        widget.form().leConfigurationString->setText(configuration);
        ConfigVector configs;
        // The sink appends to the vector it was given. Both are made anew in each round, so the
        // expected size of one counts this round's configuration and not the earlier one.
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
        ASSERT_EQ(configs.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(configs[0]->m_name), QStringLiteral("parks"));
        // The source strings are members of the derived configuration, so the shared pointer is
        // cast first; a null result would mean another kind of configuration and ends the test.
        const auto vector = std::dynamic_pointer_cast<zyl::api::VexaDataImportConfig>(configs[0]);
        ASSERT_TRUE(vector);
        // A null and an empty QString compare equal, so the first round accepts an empty wide
        // string. The second expects both blanks to be kept.
        EXPECT_EQ(QString::fromStdWString(vector->m_srcConfigString), configuration);
        EXPECT_EQ(QString::fromStdWString(vector->m_srcProviderName), QStringLiteral("Tesmo.SHP"));
    }
    // The data source is named by the typed text, here the full path, while the configuration
    // above is named "parks" after the file.
    EXPECT_EQ(widget.getDataSourceName(), shp);
}

// --- remembered services and passwords --------------------------------------

TEST_F(ConnectionWidgets, SevenServicesAreSavedAsTheFiveMostRecent)
{
    {
        zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), nullptr, wfs, nullptr);
        // After this loop s7 is the most recent service, followed by s6 down to s1. The next loop
        // adds v1 to v7 to s7 in front of its u7, so its five most recent users are v7 to v3.
        for (int i = 1; i <= 7; ++i)
            widget.serviceMruList().recordService(QStringLiteral("s%1").arg(i), QStringLiteral("u%1").arg(i));
        for (int i = 1; i <= 7; ++i)
            widget.serviceMruList().recordService(QStringLiteral("s7"), QStringLiteral("v%1").arg(i));
        // An empty user name moves s3 to the front without adding a user. S3 then counts as
        // another service, since names are compared with their case. By recency the order is S3,
        // s3, s7, s6, s5, s4, s2, s1, of which the first five are stored.
        widget.serviceMruList().recordService(QStringLiteral("s3"), QString());
        widget.serviceMruList().recordService(QStringLiteral("S3"), QString());
    }
    QSettings& settings = connecttest::Settings();
    // Reads the stored layout directly instead of through a widget: an array of services, each
    // holding an array of user names. The settings object is shared by the whole test program, so
    // every group and array opened here has to be closed again, or later keys would land under
    // this prefix.
    settings.beginGroup(QStringLiteral("DataImportMru/WfsConnectionWidget"));
    const int size = settings.beginReadArray(QStringLiteral("ServiceNames"));
    QStringList services;
    QStringList usersOfS7;
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        services << settings.value(QStringLiteral("ServiceName")).toString();
        // Opened while the outer array stands at index i, so it reads the user names of that
        // service.
        const int users = settings.beginReadArray(QStringLiteral("UserNames"));
        for (int j = 0; j < users; ++j) {
            settings.setArrayIndex(j);
            // All the user arrays are walked, but only those of s7 are kept, as it is the one with
            // more than five users.
            if (services.last() == QStringLiteral("s7"))
                usersOfS7 << settings.value(QStringLiteral("UserName")).toString();
        }
        settings.endArray();
    }
    settings.endArray();
    settings.endGroup();
    EXPECT_EQ(services, (QStringList{"S3", "s3", "s7", "s6", "s5"}));
    EXPECT_EQ(usersOfS7, (QStringList{"v7", "v6", "v5", "v4", "v3"}));

    // A new widget reads them back, most recent first; s3 kept its user.
    zyl::WSConnectionWidget again(QStringLiteral("WfsConnectionWidget"), nullptr, wfs, nullptr);
    EXPECT_EQ(again.serviceMruList().serviceNames(), (QStringList{"S3", "s3", "s7", "s6", "s5"}));
    // The recording with an empty user name left u3 in place, and the S3 entry did not take it
    // over.
    EXPECT_EQ(again.serviceMruList().getUserNames(QStringLiteral("s3")), QStringList{"u3"});
    // Dropped as one of the oldest, s1 is not found, which is reported as -1.
    EXPECT_EQ(again.serviceMruList().indexOfService(QStringLiteral("s1")), -1);
    // The address field starts on the most recent service.
    EXPECT_EQ(again.form().serverCombo->currentText(), QStringLiteral("S3"));
}

TEST_F(ConnectionWidgets, AFirstRunWritesAnEmptyListPerWidget)
{
    {
        // Making and destroying the dialog is the whole action: no service is recorded, and yet
        // each of the names below must have its list in the settings.
        zyl::ConnectDataSourceDlg dialog(nullptr, nullptr);
    }
    QSettings& settings = connecttest::Settings();
    for (const char* name : {"OracleConnectionWidget", "MySqlConnectionWidget", "SqlServerSpatialConnectionWidget",
                             "WfsConnectionWidget", "GenericConnectionWidget"}) {
        // QSettings keeps the length of an array under "size" below the array's name, so this key
        // exists once an array has been written, even an empty one.
        const QString key = QStringLiteral("DataImportMru/%1/ServiceNames/size").arg(QLatin1String(name));
        // Checked apart from the value, because a missing key would also read as 0.
        EXPECT_TRUE(settings.contains(key)) << name;
        EXPECT_EQ(settings.value(key).toInt(), 0) << name;
    }
}

TEST_F(ConnectionWidgets, RecordingMovesToTheFrontWithoutDuplicates)
{
    // The list is used here without a widget. Step by step the services run a; b, a; a, b; a, b;
    // b, a. The users of a run x; z, x; x, z, so the repeated x moves to the front and is not
    // entered twice.
    ConnectionWidget::ServiceMruList list(QStringLiteral("Scratch"));
    list.recordService(QStringLiteral("a"), QStringLiteral("x"));
    list.recordService(QStringLiteral("b"), QStringLiteral("y"));
    list.recordService(QStringLiteral("a"), QStringLiteral("z"));
    list.recordService(QStringLiteral("a"), QStringLiteral("x"));
    list.recordService(QStringLiteral("b"), QString());
    EXPECT_EQ(list.serviceNames(), (QStringList{"b", "a"}));
    EXPECT_EQ(list.getUserNames(QStringLiteral("a")), (QStringList{"x", "z"}));
    // The last recording of b had no user name: it moved the service to the front and left y as
    // its one user.
    EXPECT_EQ(list.getUserNames(QStringLiteral("b")), QStringList{"y"});
    // Looking up a service is case-sensitive, and an unknown one gives an empty list.
    EXPECT_TRUE(list.getUserNames(QStringLiteral("A")).isEmpty());
}

TEST_F(ConnectionWidgets, PasswordsAreCachedPerWidgetNameServiceAndUser)
{
    // A service name used by this test alone, because cached passwords outlive a test within the
    // process.
    const QString service = QStringLiteral("cache.example");
    ConnectionWidget::rememberPassword(QStringLiteral("MySqlConnectionWidget"), service, QStringLiteral("ann"),
                                       QStringLiteral("one"));
    EXPECT_EQ(ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), service,
                                                      QStringLiteral("ann")),
              QStringLiteral("one"));
    // Another widget name, or another user, finds nothing.
    EXPECT_TRUE(ConnectionWidget::getRememberedPassword(QStringLiteral("OracleConnectionWidget"), service,
                                                        QStringLiteral("ann"))
                    .isNull());
    // Missing entries are checked with isNull(), which is stricter than isEmpty(): an empty but
    // non-null string would fail here.
    EXPECT_TRUE(
        ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), service, QStringLiteral("bob"))
            .isNull());
    // The triple is told apart however its texts would join: a password
    // for one server is never offered for another.
    EXPECT_TRUE(ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"),
                                                        service + QStringLiteral("a"), QStringLiteral("nn"))
                    .isNull());
    // Widget name, service and user would join to the same text as the stored triple, since the
    // service has moved into the widget name. A key made by plain joining would return "one" here.
    EXPECT_TRUE(ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidgetcache.example"), QString(),
                                                        QStringLiteral("ann"))
                    .isNull());
    // An empty password neither stores nor removes anything.
    ConnectionWidget::rememberPassword(QStringLiteral("MySqlConnectionWidget"), service, QStringLiteral("ann"),
                                       QString());
    EXPECT_EQ(ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), service,
                                                      QStringLiteral("ann")),
              QStringLiteral("one"));
    // Without a user name nothing is stored, so the lookup with the same empty name finds nothing.
    ConnectionWidget::rememberPassword(QStringLiteral("MySqlConnectionWidget"), service, QString(),
                                       QStringLiteral("x"));
    EXPECT_TRUE(
        ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), service, QString()).isNull());
    // A second password for the same triple replaces the first.
    ConnectionWidget::rememberPassword(QStringLiteral("MySqlConnectionWidget"), service, QStringLiteral("ann"),
                                       QStringLiteral("two"));
    EXPECT_EQ(ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), service,
                                                      QStringLiteral("ann")),
              QStringLiteral("two"));
    // Forgetting brings the triple back to the state of one that was not remembered, a null
    // string. The loop below then looks for the last password, "two", among all stored values.
    ConnectionWidget::forgetPassword(QStringLiteral("MySqlConnectionWidget"), service, QStringLiteral("ann"));
    EXPECT_TRUE(
        ConnectionWidget::getRememberedPassword(QStringLiteral("MySqlConnectionWidget"), service, QStringLiteral("ann"))
            .isNull());
    // Nothing of it reaches the settings.
    for (const QString& key : connecttest::Settings().allKeys())
        EXPECT_NE(connecttest::Settings().value(key).toString(), QStringLiteral("two")) << key.toStdString();
}

TEST_F(ConnectionWidgets, ShowingAServerWidgetFillsTheMostRecentServiceUserAndPassword)
{
    {
        // A first widget leaves the services behind and is destroyed before the one under test is
        // made. db.example is recorded last and twice, so it comes first, with ann before bob;
        // old.example is second.
        zyl::ServerConnectionWidget seed(QStringLiteral("MySqlConnectionWidget"), nullptr, mysql, nullptr);
        seed.serviceMruList().recordService(QStringLiteral("old.example"), QStringLiteral("carl"));
        seed.serviceMruList().recordService(QStringLiteral("db.example"), QStringLiteral("bob"));
        seed.serviceMruList().recordService(QStringLiteral("db.example"), QStringLiteral("ann"));
    }
    // The password goes in under the same widget name, service and user that the shown widget will
    // look up; a difference in one of them would leave the field empty.
    ConnectionWidget::rememberPassword(QStringLiteral("MySqlConnectionWidget"), QStringLiteral("db.example"),
                                       QStringLiteral("ann"), QStringLiteral("annpw"));
    zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), nullptr, mysql, nullptr);
    // show() goes through the overridden setVisible(), which fills the services. The new service
    // text loads its user names, and the user name ann loads the password and checks the remember
    // box.
    widget.show();
    EXPECT_EQ(widget.form().serviceCombo->currentText(), QStringLiteral("db.example"));
    EXPECT_EQ(widget.form().userNameComboBox->currentText(), QStringLiteral("ann"));
    EXPECT_EQ(widget.form().passwordLineEdit->text(), QStringLiteral("annpw"));
    EXPECT_TRUE(widget.form().rememberCheckBox->isChecked());
    EXPECT_TRUE(widget.form().loginButton->isEnabled());
    // Another user of the service has no remembered password.
    widget.form().userNameComboBox->setCurrentIndex(1);
    // Index 1 is the less recent user, bob. As he has no remembered password, the slot empties the
    // field and clears the box instead of leaving ann's password there.
    EXPECT_EQ(widget.form().userNameComboBox->currentText(), QStringLiteral("bob"));
    EXPECT_TRUE(widget.form().passwordLineEdit->text().isEmpty());
    EXPECT_FALSE(widget.form().rememberCheckBox->isChecked());
    // The other server widget names have none of it.
    zyl::OracleConnectionWidget oracle(nullptr, std::make_shared<zyl::api::VexaServerDataProvider>(L"Velmora.Oracle"),
                                       nullptr);
    // Shown like the widget above, so its service list is filled too, but under its own widget
    // name, which has no recorded services in this test.
    oracle.show();
    EXPECT_EQ(oracle.connectionWidgetName(), QStringLiteral("OracleConnectionWidget"));
    EXPECT_TRUE(oracle.form().serviceCombo->currentText().isEmpty());
}

TEST_F(ConnectionWidgets, TheLoginButtonNeedsServiceAndUserName)
{
    // One widget runs through all the cases, so each pair of texts replaces the one before. Only
    // the last has both a service and a user name; fields of blanks count as empty because both
    // are trimmed.
    zyl::ServerConnectionWidget widget(QStringLiteral("MySqlConnectionWidget"), nullptr, mysql, nullptr);
    widget.show();
    struct Case {
        QString service, user;
        bool enabled;
    };
    for (const Case& c : std::vector<Case>{{"", "", false},
                                           {"h", "", false},
                                           {"", "u", false},
                                           {"h", "  ", false},
                                           {"  ", "u", false},
                                           {"h", "u", true}}) {
        widget.form().serviceCombo->setEditText(c.service);
        widget.form().userNameComboBox->setEditText(c.user);
        EXPECT_EQ(widget.form().loginButton->isEnabled(), c.enabled)
            << c.service.toStdString() << "/" << c.user.toStdString();
        // Filled fields are not enough: without a login the widget is not ready and the store box
        // stays disabled, also in the case that enables the button.
        EXPECT_FALSE(widget.isReadyForConnect());
        EXPECT_FALSE(widget.form().dataStoreCombo->isEnabled());
    }
}

TEST_F(ConnectionWidgets, WebFeatureServerAddressFillsItsMostRecentUserAndCachedPassword)
{
    {
        // b is recorded after a, so a new widget starts on b. The password is remembered for a
        // alone, which lets the change of address below show that it was loaded.
        zyl::WSConnectionWidget seed(QStringLiteral("WfsConnectionWidget"), nullptr, wfs, nullptr);
        seed.serviceMruList().recordService(QStringLiteral("http://a/wfs"), QStringLiteral("ann"));
        seed.serviceMruList().recordService(QStringLiteral("http://b/wfs"), QStringLiteral("bob"));
    }
    ConnectionWidget::rememberPassword(QStringLiteral("WfsConnectionWidget"), QStringLiteral("http://a/wfs"),
                                       QStringLiteral("ann"), QStringLiteral("pa"));
    zyl::WSConnectionWidget widget(QStringLiteral("WfsConnectionWidget"), nullptr, wfs, nullptr);
    // The widget is not shown first: unlike the server widget, this one fills its address in the
    // constructor.
    EXPECT_EQ(widget.form().serverCombo->currentText(), QStringLiteral("http://b/wfs"));
    EXPECT_EQ(widget.form().userNameComboBox->currentText(), QStringLiteral("bob"));
    QSignalSpy ready(&widget, &ConnectionWidget::readyForConnectChanged);
    // A single edit runs the whole chain: the address loads its user names, ann becomes current,
    // and her password fills the field and checks the box.
    widget.form().serverCombo->setEditText(QStringLiteral("http://a/wfs"));
    // At least one and not exactly one, so that the test does not depend on how many text changes
    // a single edit causes.
    EXPECT_GE(ready.count(), 1);
    EXPECT_EQ(widget.form().userNameComboBox->currentText(), QStringLiteral("ann"));
    EXPECT_EQ(widget.form().passwordLineEdit->text(), QStringLiteral("pa"));
    EXPECT_TRUE(widget.form().rememberCheckBox->isChecked());
    EXPECT_EQ(widget.getConnectionString(), QStringLiteral("FeatureServer=http://a/wfs;Username=ann;Password=pa;"));
}

// --- file widget -------------------------------------------------------------

TEST_F(ConnectionWidgets, FileWidgetFilterReadinessAndName)
{
    // Extensions are added with their dot; the filter puts an asterisk before each, in the order
    // they were added, and ends with an entry for all files.
    auto provider = std::make_shared<zyl::api::VexaFileDataProvider>(L"Tesmo.SQLite", L"SQLite");
    provider->addExtension(L".sdx");
    provider->addExtension(L".sqlite");
    EXPECT_EQ(zyl::FileConnectionWidget::fileFilter(*provider),
              QStringLiteral("SQLite Files (*.sdx *.sqlite);;All Files (*.*)"));

    plenviatest::ScratchFolder folder("plenvia-filewidget");
    const QString dir = QString::fromStdString(folder.path());
    const QString file = dir + QStringLiteral("/roads.sqlite");
    zyl::FileConnectionWidget widget(nullptr, provider, nullptr);
    QSignalSpy ready(&widget, &ConnectionWidget::readyForConnectChanged);
    // The path has blanks around it that getFilePath() takes off. The file does not exist yet, so
    // the widget is not ready although the text is complete.
    widget.form().leFilePath->setText(QStringLiteral("  ") + file + QStringLiteral("  "));
    EXPECT_FALSE(widget.isReadyForConnect());
    // Opening for writing creates an empty file, which the temporary closes again. The text is
    // unchanged, so the next check shows that readiness looks at the disk when asked and is not
    // stored.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(widget.isReadyForConnect());
    EXPECT_EQ(widget.getFilePath(), file);
    EXPECT_EQ(widget.getDataSourceName(), QStringLiteral("roads.sqlite"));
    // A folder counts as ready as well as a file.
    widget.form().leFilePath->setText(dir);
    EXPECT_TRUE(widget.isReadyForConnect());
    // One signal for each of the two texts; the creation of the file sent none.
    EXPECT_EQ(ready.count(), 2);

    // Browsing: the chooser gets the caption and filter; a cancel keeps the
    // typed path.
    QString seenFilter;
    // Stands in for the file dialog. A null string means that the user cancelled; caption and
    // filter are noted for the check below.
    zyl::AppServices::Set<zyl::FileConnectionWidget::FileChooser>(
        [&](QWidget*, const QString& caption, const QString&, const QString& filter) {
            seenFilter = caption + QLatin1Char('|') + filter;
            return QString();
        });
    widget.form().btnBrowse->click();
    EXPECT_EQ(widget.form().leFilePath->text(), dir);
    EXPECT_EQ(seenFilter, QStringLiteral("Select File|SQLite Files (*.sdx *.sqlite);;All Files (*.*)"));
    // This chooser returns the file, which has to replace the folder typed before.
    zyl::AppServices::Set<zyl::FileConnectionWidget::FileChooser>(
        [&](QWidget*, const QString&, const QString&, const QString&) { return file; });
    widget.form().btnBrowse->click();
    EXPECT_EQ(widget.form().leFilePath->text(), file);
    // The chooser refers to local variables of this test, so it must not stay installed after the
    // test ends.
    zyl::AppServices::Set<zyl::FileConnectionWidget::FileChooser>(nullptr);
}

// --- connect dialog ----------------------------------------------------------

TEST_F(ConnectionWidgets, TheDialogOffersItsTypesAndOpensOnTheLastChosen)
{
    {
        zyl::ConnectDataSourceDlg dialog(nullptr, nullptr);
        QComboBox* types = dialog.form().comboConnectionType;
        ASSERT_EQ(types->count(), 7);
        // The positions matter as much as the texts: the tests pass the dialog's type constants
        // both to this box and to connectionWidget().
        EXPECT_EQ(types->itemText(0), QStringLiteral("Oracle"));
        EXPECT_EQ(types->itemText(1), QStringLiteral("MySQL"));
        EXPECT_EQ(types->itemText(2), QStringLiteral("SQLServerSpatial"));
        EXPECT_EQ(types->itemText(3), QStringLiteral("WFS"));
        EXPECT_EQ(types->itemText(4), QStringLiteral("Generic"));
        EXPECT_EQ(types->itemText(5), QStringLiteral("ODBC"));
        EXPECT_EQ(types->itemText(6), QStringLiteral("File"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect to Data Source"));
        const QStringList names = {
            "OracleConnectionWidget", "MySqlConnectionWidget",   "SqlServerSpatialConnectionWidget",
            "WfsConnectionWidget",    "GenericConnectionWidget", "ODBCConnectionWidget",
            "FileConnectionWidget"};
        // Ties each entry to its widget by index. The widget names are also the keys of the
        // remembered services, so a renamed widget would lose what was stored for it.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(dialog.connectionWidget(i)->connectionWidgetName(), names[i]);
        EXPECT_FALSE(dialog.form().pbOk->isEnabled());
        // The stack starts with the error page.
        EXPECT_EQ(dialog.form().swConn->widget(0), dialog.form().swPageErr);
        // Seven connection widgets and the error page, which comes first; the page of a type is
        // thus not at the type's own index.
        EXPECT_EQ(dialog.form().swConn->count(), 8);
        // A type chosen becomes the next dialog's, also when cancelled.
        types->setCurrentIndex(zyl::ConnectDataSourceDlg::Wfs);
        EXPECT_EQ(dialog.form().swConn->currentWidget(), dialog.connectionWidget(zyl::ConnectDataSourceDlg::Wfs));
        dialog.reject();
    }
    zyl::ConnectDataSourceDlg next(nullptr, nullptr);
    // The first dialog was rejected, so the choice is carried over when it is made and does not
    // wait for OK.
    EXPECT_EQ(next.currentType(), int(zyl::ConnectDataSourceDlg::Wfs));
    EXPECT_EQ(next.form().swConn->currentWidget(), next.connectionWidget(zyl::ConnectDataSourceDlg::Wfs));
    // Puts the choice back to Oracle, since it would otherwise carry over to dialogs made later.
    next.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

TEST_F(ConnectionWidgets, OkFollowsTheShownWidgetsReadiness)
{
    zyl::ConnectDataSourceDlg dialog(nullptr, nullptr);
    dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Generic);
    // The cast is unchecked; it relies on the Generic index holding the generic widget, which the
    // test before this one confirms by name.
    auto* generic =
        static_cast<zyl::GenericConnectionWidget*>(dialog.connectionWidget(zyl::ConnectDataSourceDlg::Generic));
    EXPECT_FALSE(dialog.form().pbOk->isEnabled());
    generic->form().leConnectionString->setText(QStringLiteral("File=/nothing.sqlite"));
    EXPECT_TRUE(dialog.form().pbOk->isEnabled());
    // The dialog passes on the name of the shown widget while that is ready. Once the text is a
    // blank, the name is empty.
    EXPECT_EQ(dialog.getDataSourceName(), QStringLiteral("File=/nothing.sqlite"));
    generic->form().leConnectionString->setText(QStringLiteral(" "));
    EXPECT_FALSE(dialog.form().pbOk->isEnabled());
    EXPECT_TRUE(dialog.getDataSourceName().isEmpty());
    // A widget that is not ready connects nothing.
    ConfigVector configs;
    // Collects whatever the dialog would connect. With a blank connection text the vector must
    // stay empty.
    zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
    dialog.connectDataSource(sink);
    EXPECT_TRUE(configs.empty());
    // Showing another type asks that widget: a ready generic string does
    // not leave OK enabled for a server widget that is logged out.
    generic->form().leConnectionString->setText(QStringLiteral("File=/nothing.sqlite"));
    EXPECT_TRUE(dialog.form().pbOk->isEnabled());
    // The generic widget stays ready in the background. OK has to follow the MySQL widget now
    // shown, and come back when the generic one is chosen again without its text being touched.
    dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::MySql);
    EXPECT_FALSE(dialog.form().pbOk->isEnabled());
    EXPECT_TRUE(dialog.getDataSourceName().isEmpty());
    dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Generic);
    EXPECT_TRUE(dialog.form().pbOk->isEnabled());
    generic->form().leConnectionString->setText(QStringLiteral(" "));
    // Choosing the shown type again changes nothing.
    QWidget* shown = dialog.form().swConn->currentWidget();
    // Called directly, because setting the box to the index it already has would not reach the
    // dialog.
    dialog.onSelectConnection(zyl::ConnectDataSourceDlg::Generic);
    EXPECT_EQ(dialog.form().swConn->currentWidget(), shown);
    // Leaves Oracle as the remembered type, as the test before does.
    dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
}

// --- providers without a client ----------------------------------------------

TEST_F(ConnectionWidgets, OracleAndSqlServerSpatialFailWithTheProvidersNoClientError)
{
    // The folder is declared before the model, so it is destroyed after it and the model's file
    // stays available for as long as the model is in use.
    plenviatest::ScratchFolder folder("plenvia-noclient");
    auto model = connecttest::MakeModel(QString::fromStdString(folder.path()), QStringLiteral("noclient"));
    ASSERT_TRUE(model);
    // The two providers whose client is absent here go through the same steps. They share one
    // widget name, so a service recorded by mistake in the first round would also show up in the
    // second.
    for (const wchar_t* name : {L"Velmora.Oracle", L"Tesmo.SQLServerSpatial"}) {
        auto provider = std::make_shared<zyl::api::VexaServerDataProvider>(name);
        zyl::ServerConnectionWidget widget(QStringLiteral("NoClientWidget"), model.get(), provider, nullptr);
        widget.show();
        widget.form().serviceCombo->setEditText(QStringLiteral("db.example"));
        widget.form().userNameComboBox->setEditText(QStringLiteral("scott"));
        widget.form().passwordLineEdit->setText(QStringLiteral("tiger"));
        // Emptied in each round so that the comparison sees just the box of this login.
        boxes.clear();
        // The click runs the login to its end before it returns, as the hook answers the failure
        // box at once.
        widget.form().loginButton->click();
        EXPECT_EQ(boxes, QStringList{"Login Failed: Failed to login into the server."});
        EXPECT_FALSE(widget.isLoggedIn());
        // The service is recorded after a successful login only, so a failed attempt leaves
        // nothing to offer the next time.
        EXPECT_TRUE(widget.serviceMruList().serviceNames().isEmpty());

        // Connecting a data store (as a caller would once logged in) says
        // that no client exists and gives nothing.
        widget.form().dataStoreCombo->addItem(QStringLiteral("orcl"));
        // Starts after the login attempt, so the messages examined come from connecting.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        ConfigVector configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        // connectDataSource() does not ask whether the widget is logged in, which is why the
        // provider can be reached here without a login.
        widget.connectDataSource(sink);
        EXPECT_TRUE(configs.empty());
        EXPECT_TRUE(log.contains("No reader for data of the provider \"" + QString::fromWCharArray(name).toStdString()))
            << QString::fromWCharArray(name).toStdString();
        // The password is part of the connection string handed to the provider, so the warning
        // must not quote that string with it.
        EXPECT_FALSE(log.contains("tiger"));
    }
}

// --- ODBC --------------------------------------------------------------------

TEST_F(ConnectionWidgets, OdbcWidgetConnectsADataSourceNameOfTheSqliteDriver)
{
    // Declared first so that the data source name exists for the whole test, including the last
    // blocks.
    plenviatest::OdbcTestSource source;
    if (!source.DriverInstalled())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // Both tables lack a geometry column on purpose: the provider can read them, but has nothing
    // to offer as a configuration.
    source.Exec("CREATE TABLE towers (ID INTEGER PRIMARY KEY, Name TEXT); INSERT INTO towers VALUES (1, 'a');"
                "CREATE TABLE bridges (ID INTEGER PRIMARY KEY, Name TEXT);");
    plenviatest::ScratchFolder folder("plenvia-odbc");
    auto model = connecttest::MakeModel(QString::fromStdString(folder.path()), QStringLiteral("odbc"));
    ASSERT_TRUE(model);
    struct Case {
        int type;
        QString source;
        bool connects;
    };
    // The same source is reached once by its name and once through an ODBC string, and the last
    // name does not exist. The source is also what is recorded as the service, whether or not
    // connecting succeeds.
    const std::vector<Case> cases = {
        {0, QString::fromStdString(source.Dsn()), true},
        {1, QStringLiteral("DSN=%1").arg(QString::fromStdString(source.Dsn())), true},
        {0, QStringLiteral("no_such_dsn"), false},
    };
    for (const Case& c : cases) {
        zyl::ODBCConnectionWidget widget(model.get(), odbc, nullptr);
        widget.form().sourceTypeCombo->setCurrentIndex(c.type);
        widget.form().sourceLineEdit->setText(c.source);
        widget.form().userNameComboBox->setEditText(QStringLiteral("reader"));
        widget.form().passwordLineEdit->setText(QStringLiteral("odbcsecret"));
        ASSERT_TRUE(widget.isReadyForConnect());
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        ConfigVector configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
        // Tables without a configuration have no geometry: the provider read
        // the schema and says so for each.
        EXPECT_TRUE(configs.empty());
        // No case yields a configuration, so the log has to tell them apart: the two tables are
        // named exactly when the source opens, and the connect message appears exactly when it
        // does not.
        EXPECT_EQ(log.contains("No geometry found for feature class towers"), c.connects) << c.source.toStdString();
        EXPECT_EQ(log.contains("No geometry found for feature class bridges"), c.connects);
        EXPECT_EQ(log.contains("Cannot connect to the data source through"), !c.connects) << c.source.toStdString();
        EXPECT_FALSE(log.contains("odbcsecret"));
        // The source and user are remembered for the next time.
        EXPECT_EQ(widget.serviceMruList().getUserNames(c.source), QStringList{"reader"});
    }
    // With the remember box checked the password is kept for the process.
    {
        // Another user name than in the loop above, so that the password found can only come from
        // this connection.
        zyl::ODBCConnectionWidget widget(model.get(), odbc, nullptr);
        widget.form().sourceLineEdit->setText(QString::fromStdString(source.Dsn()));
        widget.form().userNameComboBox->setEditText(QStringLiteral("keeper"));
        widget.form().passwordLineEdit->setText(QStringLiteral("kept"));
        widget.form().rememberPwdCheckBox->setChecked(true);
        ConfigVector configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, ConfigVector> sink(configs);
        widget.connectDataSource(sink);
        // The cache key uses the widget's own name and takes the source in the place of a service.
        EXPECT_EQ(ConnectionWidget::getRememberedPassword(QStringLiteral("ODBCConnectionWidget"),
                                                          QString::fromStdString(source.Dsn()),
                                                          QStringLiteral("keeper")),
                  QStringLiteral("kept"));
    }
    // Typing a remembered source fills its user name.
    {
        // The seeding widget is destroyed at the end of its block, before the widget under test is
        // made.
        zyl::ODBCConnectionWidget seed(model.get(), odbc, nullptr);
        seed.serviceMruList().recordService(QStringLiteral("remembered"), QStringLiteral("carol"));
    }
    zyl::ODBCConnectionWidget widget(model.get(), odbc, nullptr);
    // No user name is typed: it comes from the services recorded for this exact source.
    widget.form().sourceLineEdit->setText(QStringLiteral("remembered"));
    EXPECT_EQ(widget.form().userNameComboBox->currentText(), QStringLiteral("carol"));
}

TEST_F(ConnectionWidgets, LoggedMessagesNeverCarryThePassword)
{
    struct Case {
        QString message, password, expected;
    };
    // The first case is masked by the literal password alone, as the message has no "Password="
    // key. The second has no password to search for and is masked by the key. In the third the
    // given password does not occur, and the quoted value is taken whole, with its ";". The last
    // has neither and must come back unchanged.
    const std::vector<Case> cases = {
        {QStringLiteral("denied for pw s3cr3t"), QStringLiteral("s3cr3t"), QStringLiteral("denied for pw *****")},
        {QStringLiteral("bad: Username=a; Password=xyz; Service=h;"), QString(),
         QStringLiteral("bad: Username=a; Password=*****; Service=h;")},
        {QStringLiteral("PASSWORD=\"q;r\" rest"), QStringLiteral("other"), QStringLiteral("PASSWORD=***** rest")},
        {QStringLiteral("nothing secret"), QString(), QStringLiteral("nothing secret")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zyl::ServerConnectionWidget::loggableMessage(c.message, c.password), c.expected);
}

} // namespace

namespace {

// With PLENVIA_CONNECT_SCREENSHOTS set to a folder, the connect dialog is
// drawn in the program's style once per connection type into that folder
// (for looking at it); skipped otherwise.
TEST_F(ConnectionWidgets, ScreenshotsOfEveryConnectionType)
{
    // An unset variable and an empty one both read as empty, so either skips the test.
    const QByteArray folder = qgetenv("PLENVIA_CONNECT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "PLENVIA_CONNECT_SCREENSHOTS names no folder";
    // The application deletes its style when it gets another: keep the name.
    const QString previous = QApplication::style()->objectName();
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new QvlmrDarkStyle);
    zyl::ConnectDataSourceDlg dialog(nullptr, nullptr);
    dialog.show();
    for (int type = 0; type < zyl::ConnectDataSourceDlg::TypeCount; ++type) {
        dialog.form().comboConnectionType->setCurrentIndex(type);
        // Gives the generic page some text, so that its picture shows a filled field with a
        // password in it.
        if (type == zyl::ConnectDataSourceDlg::Generic)
            static_cast<zyl::GenericConnectionWidget*>(dialog.connectionWidget(type))
                ->form()
                .leConnectionString->setText(QStringLiteral("Service=db.example;Password=abc"));
        // Files are numbered by type, starting with connect-0.png. The folder has to exist
        // already: save() does not create it, and the expectation then fails with the file's name.
        const QString file = QString::fromLocal8Bit(folder) + QStringLiteral("/connect-%1.png").arg(type);
        EXPECT_TRUE(dialog.grab().save(file)) << file.toStdString();
    }
    // The loop left the last type chosen, which the next dialog would open on.
    dialog.form().comboConnectionType->setCurrentIndex(zyl::ConnectDataSourceDlg::Oracle);
    // Brings the earlier style back by its name for the tests that follow; a style without a name
    // is replaced by Fusion.
    QApplication::setStyle(previous.isEmpty() ? QStringLiteral("Fusion") : previous);
}

} // namespace
